/*
 * Drives the sign-in window and its pages through a real TLoginUser controller, with Qt Test
 * clicking, pressing keys and typing on controls found by object name. Before each case, init
 * points data, settings and the cloud address at a fresh temporary folder and a closed local port,
 * so every request fails quickly and no real file is touched. Message boxes are captured into
 * FBoites instead of shown, and the end-of-program and release callbacks only count into FFins and
 * FReleases. Most cases open on the sign-in page through ouvreSurConnexion and then check page
 * changes, focus, captured boxes and the busy state.
 */
#include "FenetresLoginUser.h"
#include "FrmChoixDesDonnees.h"
#include "FrmInscription.h"
#include "FrmInscriptionEtapeFinale.h"
#include "FrmLoginUser.h"
#include "FrmLoginUserConnexion.h"
#include "FrmMotDePasseOublie.h"
#include "FrmSaisieSiren.h"
#include "GardeFenetres.h"
#include "ListesReference.h"
#include "LoginUser.h"

#include "BoiteMessage.h"
#include "Controles.h"
#include "MessagesCatalogue.h"
#include "RegistreFenetres.h"
#include "Translation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>
#include <source_location>
#include <vector>

namespace {

// Used as a well-formed address throughout: typed into fields, stored on the local account, or put
// on the cloud record.
const QString MAIL_STOCKE = QStringLiteral("jean.dupont@zelvo.fr");

// One captured message box, its kind and text, appended by the handler installed in initTestCase
// and cleared in init.
struct TBoite {
    boiteMessage::TGenre genre;
    QString texte;
};

// A port of 127.0.0.1 where nothing listens: a call to the service fails at once.
QByteArray adresseSansService()
{
    // Port 0 makes the system pick a free port. Its number is read before closing, so the returned
    // address names a port with no listener once the server is closed.
    QTcpServer vServeur;
    vServeur.listen(QHostAddress::LocalHost, 0);
    const quint16 vPort = vServeur.serverPort();
    vServeur.close();
    return "http://127.0.0.1:" + QByteArray::number(vPort);
}

// Stand-ins handed back for missing controls, so that the failed case runs to its end without
// touching a null pointer; they go after each case.
std::vector<std::unique_ptr<QObject>> &remplacants()
{
    // A function-local static, shared by every case. cleanup empties it, which destroys the
    // objects it owns.
    static std::vector<std::unique_ptr<QObject>> vRemplacants;
    return vRemplacants;
}

// A control renamed or gone fails the case, at the line that asked for it; the other cases run on.
template <typename T>
T *controle(QWidget *pFenetre, const QString &pNom, const std::source_location pLieu = std::source_location::current())
{
    // A null window counts as a missing control and is never dereferenced; findChild searches the
    // whole subtree, not only direct children.
    if (T *vControle = pFenetre ? pFenetre->findChild<T *>(pNom) : nullptr)
        return vControle;
    // The failure is recorded at the caller's file and line, taken from the defaulted
    // source_location argument, not at this helper. Unlike QFAIL, nothing returns from the case
    // here, so the caller still needs a usable pointer.
    QTest::qFail(
        qPrintable(
            QStringLiteral("no control %1 of type %2").arg(pNom, QLatin1String(T::staticMetaObject.className()))),
        pLieu.file_name(), static_cast<int>(pLieu.line()));
    // A default-constructed object of the requested type, owned by remplacants. Any read or call
    // on it in the rest of the case stays valid until cleanup, and T must be a
    // default-constructible QObject for this to compile.
    auto vRemplacant = std::make_unique<T>();
    T *vPointeur = vRemplacant.get();
    remplacants().push_back(std::move(vRemplacant));
    return vPointeur;
}

} // namespace

// The sign-in window and its pages, driven through a real controller. No service runs: the
// pages' own rules are tested here, and a call that starts fails at once ("HorsConnexion").
class TestFenetresLoginUser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // Each *_data slot declares the columns and rows that the case of the same name fetches with
    // QFETCH, and the case runs once per row.
    void connexionRefusee_data();
    void connexionRefusee();
    void entreeCommeLeBouton();
    void serveurInjoignableLaFenetreSeFerme();
    void motDePasseOublieRefuse_data();
    void motDePasseOublieRefuse();
    void champsDeConnexionEtDOubli();
    void echap_data();
    void echap();
    void jeuDIcones_data();
    void jeuDIcones();
    void informationsSeulementAvecLaConnexion();
    void ouvreSansAttendreEtFermeture();
    void auDessusDeLaFenetrePrincipale();
    void fermetureApresConnexionAcceptee();
    void etape1_data();
    void etape1();
    void etape2TexteTapeDifferent();
    void allerRetourGardeLesValeurs();
    void preRemplissageUneSeuleFois();
    void pasDePreRemplissageAvecSiren();
    void pageFinale();
    void saisieSirenVide();
    void saisieSirenPuis_data();
    void saisieSirenPuis();
    void choixDesDonnees();
    void choixDesDonneesPaysHorsTable();
    void textesDuCatalogue();
    void controlesDansLaTable();
    void capturesDEcran();

private:
    // Rebuilds the controller and its view with the given icon set. init calls it with the default
    // 1, and jeuDIcones calls it again with each row's set.
    void cree(int pJeuDIcones = 1);
    // The top-level window that holds the pages; focus and key presses are checked on it.
    TfrmLoginUser *hote() const { return FVue->frmLoginUser(); }
    // The background widget of a page. Named controls are searched below it, and the page itself
    // is what pageAffichee is compared with.
    QWidget *page(TPageLogin pPage) const { return FVue->page(pPage)->fond(); }
    void ouvreSurConnexion();
    void remplitEtape1(const QString &pMail, const QString &pMdp1, const QString &pMdp2);
    void remplitEtape2();
    void remplitEtape3();
    // The three helpers check their argument with QVERIFY, which returns from the helper only, so
    // the calling case goes on after a failure.
    static void clic(QWidget *pControle);
    static void tape(QLineEdit *pEdit, const QString &pTexte);
    static void choisit(QComboBox *pCombo, int pIndex);

    // Root of the per-case data, config, shared and windows folders. Reset in cleanup, it removes
    // the folder with everything written into it.
    std::unique_ptr<QTemporaryDir> FDossier;
    // Owns the view once it has been handed over with setVue, so resetting it also destroys the
    // view.
    std::unique_ptr<TLoginUser> FLogin;
    // Non-owning pointer to the view that FLogin holds; it is cleared before FLogin changes so it
    // never points at a destroyed view.
    TFenetresLoginUser *FVue = nullptr;
    QList<TBoite> FBoites;
    // Count of end-of-program requests; a case that expects the program to keep running checks
    // that it stays 0.
    int FFins = 0;
    // Count of calls to the release callback passed to the TLoginUser constructor.
    int FReleases = 0;
};

void TestFenetresLoginUser::initTestCase()
{
    // Loads the shipped CSV tables once for the whole run and translates their messages, so
    // texteMessage can give the texts that the cases expect.
    TTranslationDonnees vTables;
    vTables.LoadCsv(QStringLiteral(ZELVO_TABLES_LIVREES));
    vTables.TranslateLesMessages(1);
    // Message lookup now reads the catalogue just loaded. The check below stops the run early if
    // the sign-in messages came out empty.
    setTexteMessage(texteDuMessage);
    QVERIFY(!texteMessage(QStringLiteral("lb_userLogin_Informationsmanquantes")).isEmpty());
    // Every message box goes into FBoites instead of appearing on screen, so cases can count them
    // and read their kind and text. The lambda keeps this, which lives for the whole run.
    boiteMessage::installe([this](boiteMessage::TGenre pGenre, const QString &pTexte) {
        FBoites.append({pGenre, pTexte});
    });
}

void TestFenetresLoginUser::init()
{
    gardeFenetres();
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    // The XDG variables send data and settings into the temporary folder, so each case starts with
    // no stored files and never writes to the user's own.
    qputenv("XDG_DATA_HOME", FDossier->filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", FDossier->filePath(QStringLiteral("config")).toUtf8());
    // The temporary shared folder is searched first; /usr/share stays after it so system-wide
    // files are still found.
    qputenv("XDG_DATA_DIRS", (FDossier->filePath(QStringLiteral("communs")) + QStringLiteral(":/usr/share")).toUtf8());
    qputenv("ZELVO_WINDOWS_DIR", FDossier->filePath(QStringLiteral("windows")).toUtf8());
    // Every request to the service goes to the closed local port and fails at once, which is the
    // HorsConnexion path the cases rely on.
    qputenv("ZELVO_CLOUD_URL", adresseSansService());
    // Counters and captured boxes start from zero in each case, since the box handler and the
    // lambdas from cree outlive any single case.
    FBoites.clear();
    FFins = 0;
    FReleases = 0;
    cree();
}

void TestFenetresLoginUser::cleanup()
{
    remplacants().clear();
    FVue = nullptr;
    FLogin.reset();
    FDossier.reset();
}

void TestFenetresLoginUser::cree(int pJeuDIcones)
{
    // FVue is cleared before the old controller goes, because that controller owns the view and
    // destroying it would leave FVue dangling.
    FVue = nullptr;
    FLogin.reset();
    // The two colours given here are the ones jeuDIcones expects on the page's rectangles, and the
    // last argument counts each release in FReleases.
    FLogin = std::make_unique<TLoginUser>(QStringLiteral("ZELVOORLIMO"), QStringLiteral("Zelvo Digital Tools Hub"), 0,
                                          qRgb(0x1E, 0x5A, 0xA8), qRgb(0xF0, 0x82, 0x00), pJeuDIcones, QString(), 1,
                                          [this] { ++FReleases; });
    // The view is made without a parent window. FVue keeps a raw pointer before ownership moves to
    // the controller, since the unique_ptr is empty after the move.
    auto vVue = std::make_unique<TFenetresLoginUser>(*FLogin, nullptr);
    FVue = vVue.get();
    FLogin->setVue(std::move(vVue));
    // Ending the program only increments FFins, so a case can see whether closing would have ended
    // it without ending the test run.
    FLogin->setFinDuProgramme([this] { ++FFins; });
}

void TestFenetresLoginUser::ouvreSurConnexion()
{
    // Builds the forms, selects the sign-in page, then shows the window. Stored account data set
    // on clientLocal before this call is used to pre-fill the pages.
    FLogin->creationDesForms();
    FLogin->connexion();
    FVue->ouvre();
}

void TestFenetresLoginUser::clic(QWidget *pControle)
{
    QVERIFY(pControle);
    // Clicked at the centre of the control with the left button and no modifier, as a user would.
    QTest::mouseClick(pControle, Qt::LeftButton, {}, pControle->rect().center());
}

void TestFenetresLoginUser::tape(QLineEdit *pEdit, const QString &pTexte)
{
    QVERIFY(pEdit);
    // Cleared first so the given text replaces any pre-filled value instead of being added to it.
    pEdit->clear();
    // As typed (key clicks know no letter beyond ASCII).
    pEdit->insert(pTexte);
}

void TestFenetresLoginUser::choisit(QComboBox *pCombo, int pIndex)
{
    QVERIFY(pCombo);
    // Sets the index directly rather than through the popup; on a change QComboBox emits its index
    // signals as it does for a user's choice.
    pCombo->setCurrentIndex(pIndex);
}

// ---- The sign-in page ----

void TestFenetresLoginUser::connexionRefusee_data()
{
    // Each row must be refused before anything is sent: a field is empty, or the e-mail holds a
    // space, a non-ASCII letter, a colon, or no at sign.
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("mdp");
    QTest::newRow("both empty") << QString() << QString();
    QTest::newRow("no e-mail") << QString() << QStringLiteral("secret-123");
    QTest::newRow("no password") << MAIL_STOCKE << QString();
    QTest::newRow("space") << QStringLiteral("jean dupont@zelvo.fr") << QStringLiteral("secret-123");
    QTest::newRow("a umlaut") << QStringLiteral("jän@zelvo.fr") << QStringLiteral("secret-123");
    QTest::newRow("colon") << QStringLiteral("jean:dupont@zelvo.fr") << QStringLiteral("secret-123");
    QTest::newRow("no at sign") << QStringLiteral("jean.dupont.zelvo.fr") << QStringLiteral("secret-123");
}

void TestFenetresLoginUser::connexionRefusee()
{
    QFETCH(QString, login);
    QFETCH(QString, mdp);
    ouvreSurConnexion();
    QWidget *vPage = page(TPageLogin::Connexion);
    tape(controle<QLineEdit>(vPage, "edLogin"), login);
    tape(controle<QLineEdit>(vPage, "edMdp"), mdp);
    clic(controle<TTexte>(vPage, "btLogin"));

    // Exactly one box, of the error kind, with the literal missing-information text, whatever the
    // row.
    QCOMPARE(FBoites.size(), 1);
    QCOMPARE(FBoites.at(0).genre, boiteMessage::TGenre::Erreur);
    QCOMPARE(FBoites.at(0).texte, QStringLiteral("Informations manquantes"));
    // Nothing sent, and the typed text stays.
    QVERIFY(!FLogin->busyFlux());
    QVERIFY(!FVue->loadingAffiche());
    // Only the e-mail field is checked for keeping what was typed.
    QCOMPARE(controle<QLineEdit>(vPage, "edLogin")->text(), login);
}

void TestFenetresLoginUser::entreeCommeLeBouton()
{
    ouvreSurConnexion();
    QWidget *vPage = page(TPageLogin::Connexion);
    // First an e-mail with a space: Return in the password field must refuse it just as the button
    // does, with one box and nothing sent.
    tape(controle<QLineEdit>(vPage, "edLogin"), QStringLiteral("jean dupont@zelvo.fr"));
    tape(controle<QLineEdit>(vPage, "edMdp"), QStringLiteral("secret-123"));
    QTest::keyClick(controle<QLineEdit>(vPage, "edMdp"), Qt::Key_Return);
    QCOMPARE(FBoites.size(), 1);
    QVERIFY(!FLogin->busyFlux());

    // Then a valid e-mail with the same password, and Enter, the keypad key, must send it.
    tape(controle<QLineEdit>(vPage, "edLogin"), MAIL_STOCKE);
    // The spy is created before the key press so the end of the flow cannot be missed.
    QSignalSpy vFin(FLogin.get(), &TLoginUser::fluxTermine);
    QTest::keyClick(controle<QLineEdit>(vPage, "edMdp"), Qt::Key_Enter);
    // Sent, as a click would: the busy overlay covers the window while the service answers.
    QVERIFY(FLogin->busyFlux());
    QVERIFY(FVue->loadingAffiche());
    // Waits up to 20 seconds for the failed request to finish the flow, so the case does not end
    // while a request is still running.
    QVERIFY(vFin.wait(20000));
}

void TestFenetresLoginUser::serveurInjoignableLaFenetreSeFerme()
{
    ouvreSurConnexion();
    QVERIFY(FVue->estOuverte());
    QWidget *vPage = page(TPageLogin::Connexion);
    tape(controle<QLineEdit>(vPage, "edLogin"), MAIL_STOCKE);
    tape(controle<QLineEdit>(vPage, "edMdp"), QStringLiteral("secret-123"));
    QSignalSpy vFin(FLogin.get(), &TLoginUser::fluxTermine);
    clic(controle<TTexte>(vPage, "btLogin"));
    QVERIFY(vFin.wait(20000));
    QCOMPARE(FBoites.size(), 1);
    // The box carries the catalogue's server-problem text rather than a rejection of the entered
    // details.
    QCOMPARE(FBoites.at(0).texte, texteMessage(QStringLiteral("lb_userLogin_Problèmedeconnexionavecleserveurvousê")));
    // The host goes on with the stored account: released, window closed, program not ended.
    QCOMPARE(FReleases, 1);
    QVERIFY(!FVue->estOuverte());
    QCOMPARE(FFins, 0);
    QVERIFY(!FVue->loadingAffiche());
}

// ---- The forgotten-password page ----

void TestFenetresLoginUser::motDePasseOublieRefuse_data()
{
    QTest::addColumn<QString>("mail");
    QTest::newRow("empty") << QString();
    // Refused addresses: empty, with a space, with no dot in the domain, with parentheses.
    QTest::newRow("space") << QStringLiteral("jean dupont@zelvo.fr");
    QTest::newRow("no dot in domain") << QStringLiteral("jean@zelvo");
    QTest::newRow("parenthesis") << QStringLiteral("jean(1)@zelvo.fr");
}

void TestFenetresLoginUser::motDePasseOublieRefuse()
{
    QFETCH(QString, mail);
    ouvreSurConnexion();
    FLogin->motDePasseOublie();
    QWidget *vPage = page(TPageLogin::MotDePasseOublie);
    tape(controle<QLineEdit>(vPage, "edMail"), mail);
    // Return and the button both try the address, so each row yields two boxes.
    QTest::keyClick(controle<QLineEdit>(vPage, "edMail"), Qt::Key_Return);
    clic(controle<TTexte>(vPage, "btValider"));
    // The second box is checked for the invalid-address text; nothing is sent and the
    // forgotten-password page stays on screen.
    QCOMPARE(FBoites.size(), 2);
    QCOMPARE(FBoites.at(1).texte, texteMessage(QStringLiteral("lb_userLogin_Adressemailinvalide")));
    QVERIFY(!FLogin->busyFlux());
    QCOMPARE(FVue->pageAffichee(), FVue->page(TPageLogin::MotDePasseOublie));
}

void TestFenetresLoginUser::echap_data()
{
    // depart is the page shown first and arrivee the page expected after Escape, both stored as
    // int. fermerFinitLeProgramme is passed to setCanTerminateOnClosing, and fenetreOuverte is
    // whether the window must still be open.
    QTest::addColumn<int>("depart");
    QTest::addColumn<bool>("fermerFinitLeProgramme");
    QTest::addColumn<int>("arrivee");
    QTest::addColumn<bool>("fenetreOuverte");

    // TPageLogin values go into the rows as int and are cast back to the enum in echap.
    const auto vPage = [](TPageLogin pPage) { return int(pPage); };
    QTest::newRow("oubli: retour à la connexion")
        << vPage(TPageLogin::MotDePasseOublie) << true << vPage(TPageLogin::Connexion) << true;
    QTest::newRow("étape 1: retour à la connexion")
        << vPage(TPageLogin::InscriptionEtape1) << true << vPage(TPageLogin::Connexion) << true;
    QTest::newRow("étape 3: retour à l'étape 2")
        << vPage(TPageLogin::InscriptionEtape3) << true << vPage(TPageLogin::InscriptionEtape2) << true;
    QTest::newRow("SIREN: retour à la connexion")
        << vPage(TPageLogin::SaisieSiren) << true << vPage(TPageLogin::Connexion) << true;
    // Closing the gate before signing in would end the program: the key does nothing there.
    QTest::newRow("connexion, avant d'entrer")
        << vPage(TPageLogin::Connexion) << true << vPage(TPageLogin::Connexion) << true;
    // Once closing no longer ends the program, Escape on the sign-in page closes the window.
    QTest::newRow("connexion, compte déjà ouvert")
        << vPage(TPageLogin::Connexion) << false << vPage(TPageLogin::Connexion) << false;
}

void TestFenetresLoginUser::echap()
{
    QFETCH(int, depart);
    QFETCH(bool, fermerFinitLeProgramme);
    QFETCH(int, arrivee);
    QFETCH(bool, fenetreOuverte);

    ouvreSurConnexion();
    // Set before showing the start page, so Escape on the sign-in page can close the window or
    // leave it open depending on the row.
    FLogin->setCanTerminateOnClosing(fermerFinitLeProgramme);
    FVue->montrePage(TPageLogin(depart));
    QCOMPARE(FVue->pageAffichee(), FVue->page(TPageLogin(depart)));

    // From the control that has the focus, as a user presses it.
    QWidget *vCible = hote()->focusWidget() ? hote()->focusWidget() : hote();
    QTest::keyClick(vCible, Qt::Key_Escape);
    QCOMPARE(FVue->estOuverte(), fenetreOuverte);
    if (fenetreOuverte)
        QCOMPARE(FVue->pageAffichee(), FVue->page(TPageLogin(arrivee)));
    // No row ends the program or shows a box, whichever page Escape was pressed on.
    QCOMPARE(FFins, 0);
    QVERIFY(FBoites.isEmpty());

    // While the service answers, the overlay takes the key as it takes the clicks.
    if (fenetreOuverte && depart != arrivee) {
        // Only rows whose page changed try again under the overlay. Going back to the start page
        // first means a page change would show up.
        FVue->montrePage(TPageLogin(depart));
        FVue->afficheLoading();
        QTest::keyClick(hote(), Qt::Key_Escape);
        // The page is unchanged, so the overlay took the Escape.
        QCOMPARE(FVue->pageAffichee(), FVue->page(TPageLogin(depart)));
    }
}

void TestFenetresLoginUser::champsDeConnexionEtDOubli()
{
    // Set before the forms are built, so the sign-in page opens filled with the stored e-mail and
    // focus on that field.
    FLogin->clientLocal()->Mail = MAIL_STOCKE;
    ouvreSurConnexion();
    QWidget *vConnexion = page(TPageLogin::Connexion);
    auto *edLogin = controle<QLineEdit>(vConnexion, "edLogin");
    QCOMPARE(edLogin->text(), MAIL_STOCKE);
    QCOMPARE(hote()->focusWidget(), edLogin);
    tape(edLogin, QStringLiteral("autre@zelvo.fr"));

    // The forgotten-password page starts with the e-mail typed on the sign-in page: the reset is
    // for the account the user is trying to sign in to, not the one stored here.
    clic(controle<TTexte>(vConnexion, "btOublie"));
    QCOMPARE(FVue->pageAffichee(), FVue->page(TPageLogin::MotDePasseOublie));
    QWidget *vOubli = page(TPageLogin::MotDePasseOublie);
    QCOMPARE(controle<QLineEdit>(vOubli, "edMail")->text(), QStringLiteral("autre@zelvo.fr"));
    QCOMPARE(hote()->focusWidget(), controle<QLineEdit>(vOubli, "edMail"));
    // While the forgotten-password page shows, the sign-in background stays under its own page
    // widget. Back on sign-in it is placed in the host's body, as checked below.
    QCOMPARE(vConnexion->parentWidget(), FVue->page(TPageLogin::Connexion));

    // Back on the sign-in page, what the user typed is still there.
    clic(controle<TTexte>(vOubli, "btAnnuler"));
    QCOMPARE(FVue->pageAffichee(), FVue->page(TPageLogin::Connexion));
    QCOMPARE(edLogin->text(), QStringLiteral("autre@zelvo.fr"));
    QCOMPARE(vConnexion->parentWidget(), hote()->lyBody());
    QVERIFY(FBoites.isEmpty());
}

void TestFenetresLoginUser::jeuDIcones_data()
{
    // jeu is the icon set given to the controller and fin the expected end of each icon's source
    // path; set 3 expects no icon at all.
    QTest::addColumn<int>("jeu");
    QTest::addColumn<QString>("fin");
    QTest::newRow("blue") << 1 << QStringLiteral("bleu.svg");
    QTest::newRow("orange") << 2 << QStringLiteral("orange.svg");
    QTest::newRow("none") << 3 << QString();
}

void TestFenetresLoginUser::jeuDIcones()
{
    QFETCH(int, jeu);
    QFETCH(QString, fin);
    // Rebuilds the controller with this row's icon set; the one made by init is dropped.
    cree(jeu);
    ouvreSurConnexion();
    QWidget *vPage = page(TPageLogin::Connexion);
    auto *imgUser = controle<TImage>(vPage, "imgUser");
    auto *imgMdp = controle<TImage>(vPage, "imgMdp");
    if (fin.isEmpty()) {
        QVERIFY(imgUser->source().isEmpty() && imgMdp->source().isEmpty());
        QVERIFY(imgUser->pixmap().isNull() && imgMdp->pixmap().isNull());
    } else {
        // Source path must end with the icon's base name plus the set's suffix, for example
        // loginutilisateur followed by bleu.svg for set 1; on failure the actual path is printed.
        QVERIFY2(imgUser->source().endsWith(QStringLiteral("loginutilisateur") + fin), qPrintable(imgUser->source()));
        QVERIFY(imgMdp->source().endsWith(QStringLiteral("loginmotdepasse") + fin));
        QVERIFY(!imgUser->pixmap().isNull());
    }
    // The colours apply whatever the icons.
    QCOMPARE(controle<TRectangle>(vPage, "Rectangle5")->remplissage(), QColor(0x1E, 0x5A, 0xA8));
    // The second colour fills Rectangle6 and Rectangle7, while the first fills Rectangle5 and
    // draws Rectangle3's contour.
    QCOMPARE(controle<TRectangle>(vPage, "Rectangle6")->remplissage(), QColor(0xF0, 0x82, 0x00));
    QCOMPARE(controle<TRectangle>(vPage, "Rectangle7")->remplissage(), QColor(0xF0, 0x82, 0x00));
    QCOMPARE(controle<TRectangle>(vPage, "Rectangle3")->contour(), QColor(0x1E, 0x5A, 0xA8));
}

void TestFenetresLoginUser::informationsSeulementAvecLaConnexion()
{
    ouvreSurConnexion();
    // The information panel shows only with the sign-in page, and its text starts with the
    // catalogue's single-identifier message.
    QVERIFY(hote()->informationsAffichees());
    QVERIFY(hote()->texteInformations().startsWith(
        texteMessage(QStringLiteral("lb_userLogin_Désormaisilnexistequunseulidentifiant"))));
    const QList<TPageLogin> vAutres{TPageLogin::MotDePasseOublie, TPageLogin::InscriptionEtape1,
                                    TPageLogin::InscriptionEtape2, TPageLogin::InscriptionEtape3,
                                    TPageLogin::SaisieSiren};
    // On every other page the panel is hidden and parked at x 1000, while the requested page is
    // the one shown.
    for (TPageLogin vPage : vAutres) {
        FVue->montrePage(vPage);
        QVERIFY(!hote()->informationsAffichees());
        QCOMPARE(hote()->xInformations(), 1000.0);
        QCOMPARE(FVue->pageAffichee(), FVue->page(vPage));
    }
    // Back on sign-in the panel is shown at once, but its x moves to 1024 through an animation, so
    // it is polled for up to 5 seconds.
    FLogin->connexion();
    QVERIFY(hote()->informationsAffichees());
    // It slides in from the right to its place beside the page.
    QTRY_COMPARE_WITH_TIMEOUT(hote()->xInformations(), 1024.0, 5000);
}

void TestFenetresLoginUser::ouvreSansAttendreEtFermeture()
{
    ouvreSurConnexion();
    // ouvre has returned with the window on screen, modal over the program.
    QVERIFY(FVue->estOuverte());
    // Application-modal, with the application name passed to the controller as its title.
    QCOMPARE(hote()->windowModality(), Qt::ApplicationModal);
    QCOMPARE(hote()->windowTitle(), QStringLiteral("Zelvo Digital Tools Hub"));
    // Closed by its close box before signing in: the program ends.
    hote()->close();
    QVERIFY(!FVue->estOuverte());
    // One end of the program and no release, since no account was accepted.
    QCOMPARE(FFins, 1);
    QCOMPARE(FReleases, 0);
}

void TestFenetresLoginUser::auDessusDeLaFenetrePrincipale()
{
    // At the program's start the gate opens the window before the main window is shown: once it
    // is, the sign-in window is tied to it and centred on it, so no window manager leaves it behind.
    QWidget vPrincipale;
    vPrincipale.resize(1400, 900);
    // Centred on the screen: the sign-in window centred on it lies inside the screen too.
    vPrincipale.move(vPrincipale.screen()->availableGeometry().center() - QPoint(700, 450));
    // The view made by init is dropped first, with FVue cleared before it goes. A new view with
    // the main window as parent is then handed to the controller.
    FVue = nullptr;
    FLogin->setVue(nullptr);
    auto vVue = std::make_unique<TFenetresLoginUser>(*FLogin, &vPrincipale);
    FVue = vVue.get();
    FLogin->setVue(std::move(vVue));
    ouvreSurConnexion();
    QVERIFY(FVue->estOuverte());
    vPrincipale.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vPrincipale));
    // Polls until the native window exists and has the main window's native window as its
    // transient parent.
    QTRY_VERIFY(hote()->windowHandle() && hote()->windowHandle()->transientParent() == vPrincipale.windowHandle());
    // Centred once the window manager has placed and framed both.
    QTRY_VERIFY((hote()->frameGeometry().center() - vPrincipale.frameGeometry().center()).manhattanLength() <= 4);
    hote()->close();
}

void TestFenetresLoginUser::fermetureApresConnexionAcceptee()
{
    ouvreSurConnexion();
    // Closing as after an accepted sign-in: the window closes, the release callback runs once and
    // the program does not end.
    FLogin->closeMainForm(false);
    QVERIFY(!FVue->estOuverte());
    QCOMPARE(FReleases, 1);
    QCOMPARE(FFins, 0);

    // Opened again and closed by the user once the program may go on: it only closes.
    ouvreSurConnexion();
    hote()->close();
    QCOMPARE(FFins, 0);
}

// ---- The sign-up wizard ----

void TestFenetresLoginUser::remplitEtape1(const QString &pMail, const QString &pMdp1, const QString &pMdp2)
{
    // Fills the e-mail and both password fields of step 1 without pressing Next.
    QWidget *vPage = page(TPageLogin::InscriptionEtape1);
    tape(controle<QLineEdit>(vPage, "edMail"), pMail);
    tape(controle<QLineEdit>(vPage, "edMdp1"), pMdp1);
    tape(controle<QLineEdit>(vPage, "edMdp2"), pMdp2);
}

void TestFenetresLoginUser::remplitEtape2()
{
    QWidget *vPage = page(TPageLogin::InscriptionEtape2);
    // Civility 1, trade 9 and role 4 are the indexes that allerRetourGardeLesValeurs later checks
    // against the matching catalogue texts.
    choisit(controle<QComboBox>(vPage, "cbCivilite"), 1);
    choisit(controle<QComboBox>(vPage, "cbMetier"), 9);
    choisit(controle<QComboBox>(vPage, "cbFonction"), 4);
    tape(controle<QLineEdit>(vPage, "edNom"), QStringLiteral("Durand"));
    tape(controle<QLineEdit>(vPage, "edPrenom"), QStringLiteral("Claire"));
}

void TestFenetresLoginUser::remplitEtape3()
{
    QWidget *vPage = page(TPageLogin::InscriptionEtape3);
    tape(controle<QLineEdit>(vPage, "edSociete"), QStringLiteral("Durand Ventilation"));
    // A SIREN with letters and a space; allerRetourGardeLesValeurs expects it back exactly as
    // typed.
    tape(controle<QLineEdit>(vPage, "edSiren"), QStringLiteral("abc 12"));
    tape(controle<QLineEdit>(vPage, "edAdresse"), QStringLiteral("3 rue des Lilas"));
    tape(controle<QLineEdit>(vPage, "edCodePostal"), QStringLiteral("69003"));
    tape(controle<QLineEdit>(vPage, "edVille"), QStringLiteral("Lyon"));
    tape(controle<QLineEdit>(vPage, "edTelephone"), QStringLiteral("0472000000"));
    // INDEX_PAYS_FRANCE, which allerRetourGardeLesValeurs expects to read back as the catalogue's
    // France text.
    choisit(controle<QComboBox>(vPage, "cbPays"), INDEX_PAYS_FRANCE);
}

void TestFenetresLoginUser::etape1_data()
{
    // Rows show the rules: at least 8 characters, confirmation equal with letter case, a
    // confirmation present, and an e-mail with a dot in its domain.
    QTest::addColumn<QString>("mail");
    QTest::addColumn<QString>("mdp1");
    QTest::addColumn<QString>("mdp2");
    QTest::addColumn<bool>("acceptee");
    QTest::newRow("8 characters") << MAIL_STOCKE << QStringLiteral("abcdefgh") << QStringLiteral("abcdefgh") << true;
    QTest::newRow("7 characters") << MAIL_STOCKE << QStringLiteral("abcdefg") << QStringLiteral("abcdefg") << false;
    QTest::newRow("letter case differs") << MAIL_STOCKE << QStringLiteral("Abcdefgh") << QStringLiteral("abcdefgh")
                                         << false;
    QTest::newRow("different") << MAIL_STOCKE << QStringLiteral("abcdefgh") << QStringLiteral("abcdefgi") << false;
    QTest::newRow("confirmation empty") << MAIL_STOCKE << QStringLiteral("abcdefgh") << QString() << false;
    QTest::newRow("e-mail invalid") << QStringLiteral("jean@zelvo") << QStringLiteral("abcdefgh")
                                    << QStringLiteral("abcdefgh") << false;
    QTest::newRow("e-mail empty") << QString() << QStringLiteral("abcdefgh") << QStringLiteral("abcdefgh") << false;
}

void TestFenetresLoginUser::etape1()
{
    QFETCH(QString, mail);
    QFETCH(QString, mdp1);
    QFETCH(QString, mdp2);
    QFETCH(bool, acceptee);
    ouvreSurConnexion();
    // The create-account button leads to step 1 with focus on its e-mail field.
    clic(controle<TTexte>(page(TPageLogin::Connexion), "btCreer"));
    QCOMPARE(FVue->pageAffichee(), FVue->page(TPageLogin::InscriptionEtape1));
    QWidget *vPage = page(TPageLogin::InscriptionEtape1);
    QCOMPARE(hote()->focusWidget(), controle<QLineEdit>(vPage, "edMail"));
    remplitEtape1(mail, mdp1, mdp2);
    clic(controle<TTexte>(vPage, "btSuivant"));
    // The shown page is cast to its step type to read its error state.
    auto *vEtape = static_cast<TfrmInscriptionEtape1 *>(FVue->page(TPageLogin::InscriptionEtape1));
    if (acceptee) {
        QCOMPARE(FVue->pageAffichee(), FVue->page(TPageLogin::InscriptionEtape2));
        QVERIFY(!vEtape->erreurAffichee());
    } else {
        QCOMPARE(FVue->pageAffichee(), vEtape);
        QVERIFY(vEtape->erreurAffichee());
        // On error the Layout5 block is hidden and lbError shown in its place, with no message
        // box.
        QVERIFY(controle<QWidget>(vPage, "Layout5")->isHidden());
        QVERIFY(!controle<QWidget>(vPage, "lbError")->isHidden());
        // Typing clears the error state.
        QTest::keyClicks(controle<QLineEdit>(vPage, "edMdp2"), QStringLiteral("x"));
        QVERIFY(!vEtape->erreurAffichee());
        QVERIFY(!controle<QWidget>(vPage, "Layout5")->isHidden());
    }
    // In every row, a step 1 error shows inside the page, never as a box, and nothing is sent.
    QVERIFY(FBoites.isEmpty());
    QVERIFY(!FLogin->busyFlux());
}

void TestFenetresLoginUser::etape2TexteTapeDifferent()
{
    ouvreSurConnexion();
    // Goes straight to step 2 without filling step 1.
    FLogin->inscriptionEtape2();
    QWidget *vPage = page(TPageLogin::InscriptionEtape2);
    auto *vEtape = static_cast<TfrmInscriptionEtape2 *>(FVue->page(TPageLogin::InscriptionEtape2));
    auto *cbMetier = controle<QComboBox>(vPage, "cbMetier");
    // 13 trades, 3 civilities and 14 roles, with no trade selected at first and the catalogue's
    // placeholder shown.
    QCOMPARE(cbMetier->count(), 13);
    QCOMPARE(cbMetier->currentIndex(), -1);
    QCOMPARE(cbMetier->lineEdit()->placeholderText(), texteMessage(QStringLiteral("lb_userLogin_Choisirvotremétier")));
    QCOMPARE(controle<QComboBox>(vPage, "cbCivilite")->count(), 3);
    QCOMPARE(controle<QComboBox>(vPage, "cbFonction")->count(), 14);

    // No selection: refused.
    clic(controle<TTexte>(vPage, "btSuivant"));
    QVERIFY(vEtape->erreurAffichee());

    remplitEtape2();
    QVERIFY(!vEtape->erreurAffichee());
    // A text typed over the selection that is not the selected entry is refused.
    cbMetier->lineEdit()->selectAll();
    QTest::keyClicks(cbMetier->lineEdit(), QStringLiteral("Plombier"));
    // Typing leaves the index at 9, but the text no longer matches entry 9, so Next is refused and
    // step 2 stays.
    QCOMPARE(cbMetier->currentIndex(), 9);
    clic(controle<TTexte>(vPage, "btSuivant"));
    QVERIFY(vEtape->erreurAffichee());
    QCOMPARE(FVue->pageAffichee(), vEtape);

    // Setting index 9 again puts back the entry's text, and Next moves on to step 3 with focus on
    // the company field.
    cbMetier->setCurrentIndex(9);
    clic(controle<TTexte>(vPage, "btSuivant"));
    QCOMPARE(FVue->pageAffichee(), FVue->page(TPageLogin::InscriptionEtape3));
    QCOMPARE(hote()->focusWidget(), controle<QLineEdit>(page(TPageLogin::InscriptionEtape3), "edSociete"));
}

void TestFenetresLoginUser::allerRetourGardeLesValeurs()
{
    ouvreSurConnexion();
    FLogin->inscriptionEtape1();
    // A 10-character password, entered twice, so step 1 passes.
    remplitEtape1(QStringLiteral("claire@durand.fr"), QStringLiteral("motdepasse"), QStringLiteral("motdepasse"));
    clic(controle<TTexte>(page(TPageLogin::InscriptionEtape1), "btSuivant"));
    remplitEtape2();
    clic(controle<TTexte>(page(TPageLogin::InscriptionEtape2), "btSuivant"));
    remplitEtape3();
    QWidget *vEtape3 = page(TPageLogin::InscriptionEtape3);
    // The country list holds 227 entries.
    QCOMPARE(controle<QComboBox>(vEtape3, "cbPays")->count(), 227);

    // Back to step 1, then forward again: every value and selection is still there.
    clic(controle<TTexte>(vEtape3, "btAnnuler"));
    QCOMPARE(FVue->pageAffichee(), FVue->page(TPageLogin::InscriptionEtape2));
    clic(controle<TTexte>(page(TPageLogin::InscriptionEtape2), "btAnnuler"));
    QCOMPARE(FVue->pageAffichee(), FVue->page(TPageLogin::InscriptionEtape1));
    clic(controle<TTexte>(page(TPageLogin::InscriptionEtape1), "btSuivant"));
    clic(controle<TTexte>(page(TPageLogin::InscriptionEtape2), "btSuivant"));
    QCOMPARE(FVue->pageAffichee(), FVue->page(TPageLogin::InscriptionEtape3));

    // Gathers all three steps. Combo values come back as the displayed catalogue texts of the
    // chosen entries, not as indexes.
    const TSaisieInscription vSaisie = FVue->saisieInscription();
    QCOMPARE(vSaisie.mail, QStringLiteral("claire@durand.fr"));
    QCOMPARE(vSaisie.motDePasse, QStringLiteral("motdepasse"));
    QCOMPARE(vSaisie.civilite, texteMessage(QStringLiteral("lb_userLogin_Mme")));
    QCOMPARE(vSaisie.metier, texteMessage(QStringLiteral("lb_userLogin_Maîtredœuvre")));
    QCOMPARE(vSaisie.fonction, texteMessage(QStringLiteral("lb_userLogin_Chargédétudes")));
    QCOMPARE(vSaisie.nom, QStringLiteral("Durand"));
    QCOMPARE(vSaisie.prenom, QStringLiteral("Claire"));
    QCOMPARE(vSaisie.societe, QStringLiteral("Durand Ventilation"));
    QCOMPARE(vSaisie.siren, QStringLiteral("abc 12"));
    QCOMPARE(vSaisie.codePostal, QStringLiteral("69003"));
    QCOMPARE(vSaisie.ville, QStringLiteral("Lyon"));
    QCOMPARE(vSaisie.telephone, QStringLiteral("0472000000"));
    QCOMPARE(vSaisie.pays, texteMessage(QStringLiteral("lb_userLogin_France")));
    // metierCanonique turns the displayed trade text into the fixed spelling given here, with oe
    // written out.
    QCOMPARE(metierCanonique(vSaisie.metier), QStringLiteral("Maître d'oeuvre"));

    // Step 3 validated: the result page sends the sign-up at once.
    clic(controle<TTexte>(vEtape3, "btSuivant"));
    QCOMPARE(FVue->pageAffichee(), FVue->page(TPageLogin::InscriptionEtapeFinale));
    // The final page is shown and a request is under way at once.
    QVERIFY(FLogin->busyFlux());
}

void TestFenetresLoginUser::preRemplissageUneSeuleFois()
{
    // Every field is set before the forms exist and the SIREN is empty, so the steps are
    // pre-filled from the stored account.
    TClient &vClient = *FLogin->clientLocal();
    vClient.Mail = MAIL_STOCKE;
    // The stored civility text is expected to select entry 1.
    vClient.Civilite = QStringLiteral("mme.");
    vClient.Metier = QStringLiteral("Bureau d'études");
    // A role with no matching entry, which must leave the combo unselected.
    vClient.Fonction = QStringLiteral("Inconnue");
    vClient.Nom = QStringLiteral("Dupont");
    vClient.Prenom = QStringLiteral("Jean");
    vClient.Societe = QStringLiteral("Dupont SA");
    vClient.Ville = QStringLiteral("Nantes");
    vClient.Pays = QStringLiteral("61");
    vClient.Siren.clear();
    ouvreSurConnexion();
    FLogin->inscriptionEtape1();
    QCOMPARE(controle<QLineEdit>(page(TPageLogin::InscriptionEtape1), "edMail")->text(), MAIL_STOCKE);
    FLogin->inscriptionEtape2();
    QWidget *vEtape2 = page(TPageLogin::InscriptionEtape2);
    QCOMPARE(controle<QComboBox>(vEtape2, "cbCivilite")->currentIndex(), 1);
    // The stored trade text is expected to select entry 1 of the trade list.
    QCOMPARE(controle<QComboBox>(vEtape2, "cbMetier")->currentIndex(), 1);
    // No entry for the stored text: the placeholder.
    QCOMPARE(controle<QComboBox>(vEtape2, "cbFonction")->currentIndex(), -1);
    QVERIFY(controle<QComboBox>(vEtape2, "cbFonction")->currentText().isEmpty());
    QCOMPARE(controle<QLineEdit>(vEtape2, "edNom")->text(), QStringLiteral("Dupont"));
    FLogin->inscriptionEtape3();
    QWidget *vEtape3 = page(TPageLogin::InscriptionEtape3);
    QCOMPARE(controle<QLineEdit>(vEtape3, "edSociete")->text(), QStringLiteral("Dupont SA"));
    // The stored country value is expected to select the INDEX_PAYS_ESPAGNE entry.
    QCOMPARE(controle<QComboBox>(vEtape3, "cbPays")->currentIndex(), INDEX_PAYS_ESPAGNE);
    QVERIFY(controle<QLineEdit>(vEtape3, "edSiren")->text().isEmpty());

    // Shown again: what the user changed stays.
    tape(controle<QLineEdit>(page(TPageLogin::InscriptionEtape1), "edMail"), QStringLiteral("autre@zelvo.fr"));
    tape(controle<QLineEdit>(vEtape2, "edNom"), QStringLiteral("Martin"));
    // Showing steps 1 and 2 again keeps the user's edits, so the pre-fill happens only the first
    // time.
    FLogin->inscriptionEtape1();
    FLogin->inscriptionEtape2();
    QCOMPARE(controle<QLineEdit>(page(TPageLogin::InscriptionEtape1), "edMail")->text(),
             QStringLiteral("autre@zelvo.fr"));
    QCOMPARE(controle<QLineEdit>(vEtape2, "edNom")->text(), QStringLiteral("Martin"));
}

void TestFenetresLoginUser::pasDePreRemplissageAvecSiren()
{
    TClient &vClient = *FLogin->clientLocal();
    vClient.Mail = MAIL_STOCKE;
    vClient.Nom = QStringLiteral("Dupont");
    vClient.Societe = QStringLiteral("Dupont SA");
    // With a SIREN stored, none of the steps is pre-filled: e-mail, name and company stay empty
    // and no country is selected.
    vClient.Siren = QStringLiteral("552100554");
    ouvreSurConnexion();
    FLogin->inscriptionEtape1();
    FLogin->inscriptionEtape2();
    FLogin->inscriptionEtape3();
    QVERIFY(controle<QLineEdit>(page(TPageLogin::InscriptionEtape1), "edMail")->text().isEmpty());
    QVERIFY(controle<QLineEdit>(page(TPageLogin::InscriptionEtape2), "edNom")->text().isEmpty());
    QVERIFY(controle<QLineEdit>(page(TPageLogin::InscriptionEtape3), "edSociete")->text().isEmpty());
    QCOMPARE(controle<QComboBox>(page(TPageLogin::InscriptionEtape3), "cbPays")->currentIndex(), -1);
}

void TestFenetresLoginUser::pageFinale()
{
    ouvreSurConnexion();
    // The spy is created before the final step, because showing that page starts the request.
    QSignalSpy vFin(FLogin.get(), &TLoginUser::fluxTermine);
    // The request goes out with whatever the steps hold; here they were never filled.
    FLogin->inscriptionEtapeFinale();
    auto *vFinale = static_cast<TfrmInscriptionEtapeFinale *>(FVue->page(TPageLogin::InscriptionEtapeFinale));
    QWidget *vPage = vFinale->fond();
    QVERIFY(FLogin->busyFlux());
    QVERIFY(vFin.wait(20000));
    // Not reached: the error box, neither block, and the button does nothing.
    QCOMPARE(FBoites.size(), 1);
    QCOMPARE(FBoites.at(0).texte, texteMessage(QStringLiteral("lb_userLogin_Problèmedeconnexionavecleserveurvousê")));
    QVERIFY(!vFinale->succesAffiche() && !vFinale->echecAffiche());
    clic(controle<TTexte>(vPage, "btAnnuler"));
    // With neither result block shown, the button leaves the final page where it is.
    QCOMPARE(FVue->pageAffichee(), vFinale);

    // A forced failure shows the failure block with Layout7 visible, and the button becomes
    // Previous, leading back to step 1.
    FVue->afficheResultatInscription(false);
    QVERIFY(vFinale->echecAffiche() && !vFinale->succesAffiche());
    QVERIFY(!controle<QWidget>(vPage, "Layout7")->isHidden());
    QCOMPARE(controle<TTexte>(vPage, "btAnnuler")->text(), texteMessage(QStringLiteral("lb_userLogin_Précédent")));
    clic(controle<TTexte>(vPage, "btAnnuler"));
    QCOMPARE(FVue->pageAffichee(), FVue->page(TPageLogin::InscriptionEtape1));

    // Showing the final page again sends again, so that flow is waited for too before forcing a
    // success.
    FVue->montrePage(TPageLogin::InscriptionEtapeFinale);
    QVERIFY(vFin.wait(20000));
    FVue->afficheResultatInscription(true);
    QVERIFY(vFinale->succesAffiche() && !vFinale->echecAffiche());
    QCOMPARE(controle<TTexte>(vPage, "btAnnuler")->text(), texteMessage(QStringLiteral("lb_userLogin_Home")));
    // Stores what the sign-in page will show; the Home button then returns there with both fields
    // filled.
    FVue->preRemplitConnexion(QStringLiteral("claire@durand.fr"), QStringLiteral("motdepasse"));
    clic(controle<TTexte>(vPage, "btAnnuler"));
    QCOMPARE(FVue->pageAffichee(), FVue->page(TPageLogin::Connexion));
    QCOMPARE(controle<QLineEdit>(page(TPageLogin::Connexion), "edLogin")->text(), QStringLiteral("claire@durand.fr"));
    QCOMPARE(controle<QLineEdit>(page(TPageLogin::Connexion), "edMdp")->text(), QStringLiteral("motdepasse"));
}

// ---- The SIREN and data-choice pages ----

void TestFenetresLoginUser::saisieSirenVide()
{
    ouvreSurConnexion();
    FLogin->saisieSiren();
    QWidget *vPage = page(TPageLogin::SaisieSiren);
    // Focus starts on the SIREN field.
    QCOMPARE(hote()->focusWidget(), controle<QLineEdit>(vPage, "edSiren"));
    // With the field empty, neither the button nor Return sends, shows a box, leaves the page or
    // stores a number.
    clic(controle<TTexte>(vPage, "btValider"));
    QTest::keyClick(controle<QLineEdit>(vPage, "edSiren"), Qt::Key_Return);
    QVERIFY(!FLogin->busyFlux());
    QVERIFY(FBoites.isEmpty());
    QCOMPARE(FVue->pageAffichee(), FVue->page(TPageLogin::SaisieSiren));
    QVERIFY(FLogin->clientLocal()->Siren.isEmpty());
}

void TestFenetresLoginUser::saisieSirenPuis_data()
{
    // The e-mail and name of the local and cloud records, and whether the data-choice page must
    // appear.
    QTest::addColumn<QString>("mailLocal");
    QTest::addColumn<QString>("nomLocal");
    QTest::addColumn<QString>("mailCloud");
    QTest::addColumn<QString>("nomCloud");
    QTest::addColumn<bool>("choix");
    // Same e-mail and name on both sides, so the number is stored at once.
    QTest::newRow("same account: stored at once") << MAIL_STOCKE << "Dupont" << MAIL_STOCKE << "Dupont" << false;
    // Names differ while both sides name an account, so the user has to choose.
    QTest::newRow("different accounts: the user chooses") << MAIL_STOCKE << "Dupont" << MAIL_STOCKE << "Dupond" << true;
    // A side that names no account is never offered.
    QTest::newRow("no account stored here: the service's is stored") << ""
                                                                     << "" << MAIL_STOCKE << "Dupond" << false;
    QTest::newRow("no account from the service: the local one is stored") << MAIL_STOCKE << "Dupont"
                                                                          << ""
                                                                          << "" << false;
}

void TestFenetresLoginUser::saisieSirenPuis()
{
    QFETCH(QString, mailLocal);
    QFETCH(QString, nomLocal);
    QFETCH(QString, mailCloud);
    QFETCH(QString, nomCloud);
    QFETCH(bool, choix);
    // Both records alike but for the e-mail and the name.
    *FLogin->clientCloud() = *FLogin->clientLocal();
    FLogin->clientLocal()->Mail = mailLocal;
    FLogin->clientLocal()->Nom = nomLocal;
    FLogin->clientCloud()->Mail = mailCloud;
    FLogin->clientCloud()->Nom = nomCloud;
    ouvreSurConnexion();
    FLogin->saisieSiren();
    QWidget *vPage = page(TPageLogin::SaisieSiren);
    // Letters and spaces are accepted and passed on unchanged.
    tape(controle<QLineEdit>(vPage, "edSiren"), QStringLiteral("SIREN 12 x"));
    QSignalSpy vFin(FLogin.get(), &TLoginUser::fluxTermine);
    QTest::keyClick(controle<QLineEdit>(vPage, "edSiren"), Qt::Key_Return);
    // The cloud record takes the number at once.
    QCOMPARE(FLogin->clientCloud()->Siren, QStringLiteral("SIREN 12 x"));
    // The local account takes the number once the service has stored it, not before.
    QVERIFY(FLogin->clientLocal()->Siren.isEmpty());
    // When the accounts differ, the data-choice page shows and nothing is sent yet.
    if (choix) {
        QVERIFY(!FLogin->busyFlux());
        QCOMPARE(FVue->pageAffichee(), FVue->page(TPageLogin::ChoixDesDonnees));
        return;
    }
    // Straight to the storage of the account, with the number as typed.
    QVERIFY(FLogin->busyFlux());
    // The view keeps the number as typed for the request.
    QCOMPARE(FVue->sirenSaisi(), QStringLiteral("SIREN 12 x"));
    QVERIFY(vFin.wait(20000));
    // The service is not reached: the page stays for another try, the local account unchanged.
    QCOMPARE(FBoites.size(), 1);
    QCOMPARE(FVue->pageAffichee(), FVue->page(TPageLogin::SaisieSiren));
    QVERIFY(FVue->estOuverte());
    QVERIFY(FLogin->clientLocal()->Siren.isEmpty());
    // A failed store leaves the local e-mail as this row set it.
    QCOMPARE(FLogin->clientLocal()->Mail, mailLocal);
}

void TestFenetresLoginUser::choixDesDonnees()
{
    TClient &vLocal = *FLogin->clientLocal();
    vLocal.Nom = QStringLiteral("Dupont");
    vLocal.Ville = QStringLiteral("Nantes");
    // A stored country code appears as the catalogue's country name on the local side, while the
    // cloud's plain text is shown unchanged.
    vLocal.Pays = QStringLiteral("69");
    vLocal.Siren = QStringLiteral("552100554");
    TClient &vCloud = *FLogin->clientCloud();
    vCloud.Nom = QStringLiteral("Dupond");
    vCloud.Ville = QStringLiteral("Lyon");
    vCloud.Pays = QStringLiteral("Espagne");
    vCloud.Siren = QStringLiteral("552100554");
    vCloud.Mail = QStringLiteral("cloud@zelvo.fr");
    ouvreSurConnexion();
    // Closing ends the program until the data-choice page is shown, after which it no longer does.
    QVERIFY(FLogin->canTerminateOnClosing());
    FLogin->choixDesDonnees();
    auto *vChoix = static_cast<TfrmChoixDesDonnees *>(FVue->page(TPageLogin::ChoixDesDonnees));
    QWidget *vPage = vChoix->fond();
    QVERIFY(!FLogin->canTerminateOnClosing());
    QCOMPARE(controle<TTexte>(vPage, "edLocalNom")->text(), QStringLiteral("Dupont"));
    QCOMPARE(controle<TTexte>(vPage, "edCloudNom")->text(), QStringLiteral("Dupond"));
    QCOMPARE(controle<TTexte>(vPage, "edLocalPays")->text(), texteMessage(QStringLiteral("lb_userLogin_France")));
    QCOMPARE(controle<TTexte>(vPage, "edCloudPays")->text(), QStringLiteral("Espagne"));
    // The local SIREN field is hidden; the local frame starts with the grey contour of an unchosen
    // column.
    QVERIFY(controle<TTexte>(vPage, "edLocalSiren")->isHidden());
    QCOMPARE(controle<TRectangle>(vPage, "rectDonneesLocales")->contour(), QColor(0xC0, 0xC0, 0xC0));

    // Nothing chosen: the button does nothing.
    QVERIFY(!controle<TTexte>(vPage, "btValider")->isEnabled());
    clic(controle<TTexte>(vPage, "btValider"));
    QVERIFY(!FLogin->busyFlux());

    // A click on any label or value of a column chooses it: lbLocalVille picks the local side, 0,
    // and edCloudMetier the cloud side, 1. The chosen frame turns green and the other returns to
    // grey.
    clic(controle<TTexte>(vPage, "lbLocalVille"));
    QCOMPARE(vChoix->choix(), 0);
    QCOMPARE(controle<TRectangle>(vPage, "rectDonneesLocales")->contour(), QColor(0x00, 0x80, 0x00));
    clic(controle<TTexte>(vPage, "edCloudMetier"));
    QCOMPARE(vChoix->choix(), 1);
    QCOMPARE(controle<TRectangle>(vPage, "rectDonneesCloud")->contour(), QColor(0x00, 0x80, 0x00));
    QCOMPARE(controle<TRectangle>(vPage, "rectDonneesLocales")->contour(), QColor(0xC0, 0xC0, 0xC0));
    // Next is enabled only once a column is chosen.
    QVERIFY(controle<TTexte>(vPage, "btValider")->isEnabled());

    // The cloud column is stored; it replaces the local account only once the service has it.
    QSignalSpy vFin(FLogin.get(), &TLoginUser::fluxTermine);
    // Storing the cloud column sends at once, while the local name stays unchanged during the
    // request.
    clic(controle<TTexte>(vPage, "btValider"));
    QVERIFY(FLogin->busyFlux());
    QCOMPARE(vLocal.Nom, QStringLiteral("Dupont"));
    QVERIFY(vFin.wait(20000));
    QCOMPARE(FBoites.size(), 1);
    // After the failure the box is shown and the choice page stays for another try.
    QCOMPARE(FVue->pageAffichee(), vChoix);
    // Not stored: the memory and the files keep the local account.
    QCOMPARE(vLocal.Nom, QStringLiteral("Dupont"));
    QCOMPARE(vLocal.Ville, QStringLiteral("Nantes"));
    // The local e-mail stays empty because the cloud's was not copied, and no client file was
    // written to the data folder.
    QVERIFY(vLocal.Mail.isEmpty());
    QVERIFY(!QFile::exists(FDossier->filePath(QStringLiteral("data/Zelvo/ZelvoClientUnicode.json"))));
    // The sign-in has succeeded: closing the window now leaves the program running.
    hote()->close();
    QCOMPARE(FFins, 0);
}

void TestFenetresLoginUser::choixDesDonneesPaysHorsTable()
{
    // Country values outside the table are shown as the raw stored text, for -1 and 400 alike.
    FLogin->clientLocal()->Pays = QStringLiteral("-1");
    FLogin->clientCloud()->Pays = QStringLiteral("400");
    ouvreSurConnexion();
    FLogin->choixDesDonnees();
    QWidget *vPage = page(TPageLogin::ChoixDesDonnees);
    QCOMPARE(controle<TTexte>(vPage, "edLocalPays")->text(), QStringLiteral("-1"));
    QCOMPARE(controle<TTexte>(vPage, "edCloudPays")->text(), QStringLiteral("400"));
}

// ---- Texts and looks ----

// Every text a page shows comes from the catalogue: none is empty once the page is prepared.
void TestFenetresLoginUser::textesDuCatalogue()
{
    // A non-empty SIREN is stored before the forms exist, which keeps the steps from being
    // pre-filled.
    FLogin->clientLocal()->Siren = QStringLiteral("1");
    ouvreSurConnexion();
    // Walks the enum from 0 up to ChoixDesDonnees and treats each int as a page.
    for (int vIndex = 0; vIndex <= int(TPageLogin::ChoixDesDonnees); ++vIndex) {
        const auto vPage = TPageLogin(vIndex);
        FVue->montrePage(vPage);
        // The final page is set to success so that its result block's texts are visible and
        // checked.
        if (vPage == TPageLogin::InscriptionEtapeFinale)
            FVue->afficheResultatInscription(true);
        QWidget *vFond = page(vPage);
        for (TTexte *vTexte : vFond->findChildren<TTexte *>()) {
            // Only texts visible within the page and not named with ed are checked, because ed
            // controls show account values, which may be empty.
            if (vTexte->isVisibleTo(vFond) && !vTexte->objectName().startsWith(QLatin1String("ed")))
                QVERIFY2(!vTexte->text().isEmpty(), qPrintable(vTexte->objectName()));
        }
        for (QLineEdit *vEdit : vFond->findChildren<QLineEdit *>()) {
            // Every named line edit must have a placeholder.
            if (!vEdit->objectName().isEmpty())
                QVERIFY2(!vEdit->placeholderText().isEmpty(), qPrintable(vEdit->objectName()));
        }
        // Some pages start a request when shown, and the loop waits for it to end before moving to
        // the next page.
        QSignalSpy vFin(FLogin.get(), &TLoginUser::fluxTermine);
        if (FLogin->busyFlux())
            QVERIFY(vFin.wait(20000));
    }
    QVERIFY(!hote()->texteInformations().isEmpty());
}

// The control table holds a French, English and Spanish text for every control of the windows.
void TestFenetresLoginUser::controlesDansLaTable()
{
    ouvreSurConnexion();
    // The host and every page are registered so that GetTextesDesFiches collects their controls.
    fenetres::enregistre(hote());
    for (int vIndex = 0; vIndex <= int(TPageLogin::ChoixDesDonnees); ++vIndex)
        fenetres::enregistre(FVue->page(TPageLogin(vIndex)));
    TTranslation vCollecte;
    vCollecte.GetTextesDesFiches();
    TTranslationDonnees vFichier;
    vFichier.LoadCsv(QStringLiteral(ZELVO_TABLES_LIVREES));
    QHash<QString, const TTranslationLigne *> vParCle;
    for (const auto &vLigne : vFichier.Controls())
        vParCle.insert(vLigne->id, vLigne.get());
    QStringList vManquants;
    int vAvecTexte = 0;
    for (const auto &vLigne : vCollecte.Controls()) {
        const TTranslationLigne *vTraduction = vParCle.value(vLigne->id);
        const bool vTexte = !vLigne->textefiche.isEmpty();
        vAvecTexte += vTexte ? 1 : 0;
        // A control is missing when its id has no row, or when it shows a text and one of the
        // three languages has none; a control with no text only needs its row.
        if (!vTraduction ||
            (vTexte && (vTraduction->texte(LANGUE_FR).isEmpty() || vTraduction->texte(LANGUE_EN).isEmpty() ||
                        vTraduction->texte(LANGUE_ES).isEmpty())))
            vManquants.append(vLigne->id);
    }
    // More than 50 controls with text, so a collection that found almost nothing cannot pass.
    QVERIFY(vAvecTexte > 50);
    QVERIFY2(vManquants.isEmpty(), qPrintable(vManquants.join(QStringLiteral(", "))));
}

// With ZELVO_CAPTURES naming a folder, writes every page at 1280 x 720 there, to be looked at.
void TestFenetresLoginUser::capturesDEcran()
{
    const QString vDossier = qEnvironmentVariable("ZELVO_CAPTURES");
    if (vDossier.isEmpty())
        QSKIP("ZELVO_CAPTURES names no folder");
    // The folder is created if needed, with its parents.
    QVERIFY(QDir().mkpath(vDossier));
    TClient &vLocal = *FLogin->clientLocal();
    vLocal.Mail = MAIL_STOCKE;
    vLocal.Nom = QStringLiteral("Dupont");
    vLocal.Prenom = QStringLiteral("Jean");
    vLocal.Societe = QStringLiteral("Dupont Ventilation");
    vLocal.Ville = QStringLiteral("Nantes");
    vLocal.Adresse = QStringLiteral("12 quai de la Fosse");
    vLocal.CodePostal = QStringLiteral("44000");
    vLocal.Telephone = QStringLiteral("0240000000");
    vLocal.Metier = QStringLiteral("Installateur");
    vLocal.Fonction = QStringLiteral("Technicien");
    *FLogin->clientCloud() = vLocal;
    FLogin->clientCloud()->Ville = QStringLiteral("Saint-Nazaire");
    ouvreSurConnexion();
    // Captures are taken at 1280 x 720, and the last one at 1600 x 900.
    hote()->resize(1280, 720);
    const auto vCapture = [&](const QString &pNom) {
        QTest::qWait(700); // the animations end
        QVERIFY(hote()->grab().save(vDossier + QLatin1Char('/') + pNom + QStringLiteral(".png")));
    };
    vCapture(QStringLiteral("01-connexion"));
    FLogin->motDePasseOublie();
    vCapture(QStringLiteral("02-motdepasseoublie"));
    FLogin->inscriptionEtape1();
    vCapture(QStringLiteral("03-etape1"));
    // Next on an empty step 1, to capture the inline error state.
    clic(controle<TTexte>(page(TPageLogin::InscriptionEtape1), "btSuivant"));
    vCapture(QStringLiteral("04-etape1-erreur"));
    FLogin->inscriptionEtape2();
    vCapture(QStringLiteral("05-etape2"));
    FLogin->inscriptionEtape3();
    vCapture(QStringLiteral("06-etape3"));
    QSignalSpy vFin(FLogin.get(), &TLoginUser::fluxTermine);
    FLogin->inscriptionEtapeFinale();
    // The sign-up request is waited for before the result blocks are forced.
    QVERIFY(vFin.wait(20000));
    FVue->afficheResultatInscription(true);
    vCapture(QStringLiteral("07-finale-succes"));
    FVue->afficheResultatInscription(false);
    vCapture(QStringLiteral("08-finale-echec"));
    FLogin->saisieSiren();
    vCapture(QStringLiteral("09-siren"));
    FLogin->choixDesDonnees();
    // A click on the cloud name chooses the cloud column before the capture.
    clic(controle<TTexte>(page(TPageLogin::ChoixDesDonnees), "lbCloudNom"));
    vCapture(QStringLiteral("10-choixdesdonnees"));
    FLogin->connexion();
    FVue->afficheLoading();
    vCapture(QStringLiteral("11-chargement"));
    // The overlay is closed before the last capture, which is of the sign-in page at the larger
    // size.
    FVue->fermeLoading();
    hote()->resize(1600, 900);
    vCapture(QStringLiteral("12-connexion-1600"));
}

// Generates main: creates the application and runs each private slot in declaration order, with
// init before and cleanup after every case.
QTEST_MAIN(TestFenetresLoginUser)
#include "tst_fenetresloginuser.moc"
