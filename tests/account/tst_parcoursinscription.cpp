#include "DossiersDeTest.h"
#include "FenetresLoginUser.h"
#include "FrmLoginUser.h"
#include "GardeFenetres.h"
#include "ListesReference.h"
#include "LoginUser.h"
#include "PageLoginUser.h"
#include "ServiceCloudTest.h"

#include "BoiteMessage.h"
#include "Design.h"
#include "MessagesCatalogue.h"
#include "Translation.h"

#include <QAbstractAnimation>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString MAIL_NOUVEAU = QStringLiteral("nouvelle@zelvo.example");
const QString MOT_DE_PASSE_NOUVEAU = QStringLiteral("Secret-2026");

template <typename T> T *controle(QWidget *pFenetre, const char *pNom)
{
    return pFenetre ? pFenetre->findChild<T *>(QString::fromLatin1(pNom)) : nullptr;
}

// The part of a control its window shows: its rectangle clipped by every parent's, in the
// window's coordinates.
QRect partieMontree(const QWidget *pControle)
{
    QRect vPartie(pControle->mapTo(pControle->window(), QPoint(0, 0)), pControle->size());
    for (const QWidget *vParent = pControle->parentWidget(); vParent; vParent = vParent->parentWidget())
        vPartie &= QRect(vParent->mapTo(pControle->window(), QPoint(0, 0)), vParent->size());
    return vPartie;
}

bool entierementMontre(const QWidget *pControle)
{
    return pControle->isVisible() && !pControle->size().isEmpty() &&
           partieMontree(pControle).size() == pControle->size();
}

QString decrit(const QRect &pRect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(pRect.x()).arg(pRect.y()).arg(pRect.width()).arg(pRect.height());
}

} // namespace

// A step of a walk that stops the walk when it failed: the steps after it would only fail again.
#define ETAPE(pAppel)                                                                                                  \
    do {                                                                                                               \
        pAppel;                                                                                                        \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

// A newcomer's sign-up as it is walked: the real sign-in window opened by the gate over a main
// window, driven by clicks and key presses to the end against the demo cloud service the test
// starts; where that window opens; and the wizard's buttons at every size the window can take.
// The pictures of the walk go to the folder ZELVO_CAPTURES names, to be looked at; without it they
// are taken all the same, into the test's temporary folder, and go with it.
class TestParcoursInscription : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void inscriptionJusquAuBout();
    void fenetreDansLEcran_data();
    void fenetreDansLEcran();
    void boutonsDeLAssistantMontres_data();
    void boutonsDeLAssistantMontres();

private:
    TLoginUser &demarre(QWidget *pPrincipale);
    TfrmLoginUser *hote() const { return FVue->frmLoginUser(); }
    QWidget *page(TPageLogin pPage) const { return FVue->page(pPage)->fond(); }
    bool pageAffichee(TPageLogin pPage) const { return FVue->pageAffichee() == FVue->page(pPage); }
    // The page shown and still: its entrance and the information panel's slide are over.
    bool pageImmobile(TPageLogin pPage) const;
    void attendPage(TPageLogin pPage);
    void capture(const QString &pNom, bool pEcranEntier = false);
    static void ouvrePrincipale(QWidget &pPrincipale);
    static void clic(QWidget *pControle);
    // A click in the field, then the text typed on the keyboard where the focus went.
    static void saisit(QWidget *pPage, const char *pNom, const QString &pTexte);
    // A click on the check box's square.
    static void coche(QWidget *pPage, const char *pNom);
    // A click in the box, then the down arrow pressed until the entry pIndex is the selection.
    static void choisit(QWidget *pPage, const char *pNom, int pIndex);

    std::unique_ptr<QTemporaryDir> FDossier;
    std::unique_ptr<TServiceCloudTest> FCloud;
    std::unique_ptr<TLoginUser> FLogin;
    TFenetresLoginUser *FVue = nullptr;
    QStringList FBoites;
    QString FCaptures;
};

void TestParcoursInscription::initTestCase()
{
    TTranslationDonnees vTables;
    vTables.LoadCsv(QStringLiteral(ZELVO_TABLES_LIVREES));
    vTables.TranslateLesMessages(1);
    setTexteMessage(texteDuMessage);
    boiteMessage::installe([this](boiteMessage::TGenre, const QString &pTexte) { FBoites.append(pTexte); });
}

void TestParcoursInscription::init()
{
    gardeFenetres();
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    dossiersDansLeTemporaire(*FDossier);
    qputenv("ZELVO_NETWORK", "online");
    FCloud = std::make_unique<TServiceCloudTest>();
    QVERIFY(FCloud->demarre(FDossier->path()));
    FBoites.clear();
    FCaptures = qEnvironmentVariable("ZELVO_CAPTURES", FDossier->filePath(QStringLiteral("captures")));
    QVERIFY(QDir().mkpath(FCaptures));
}

void TestParcoursInscription::cleanup()
{
    FVue = nullptr;
    FLogin.reset();
    FCloud.reset();
    FDossier.reset();
    qunsetenv("ZELVO_NETWORK");
}

TLoginUser &TestParcoursInscription::demarre(QWidget *pPrincipale)
{
    FLogin = std::make_unique<TLoginUser>(QStringLiteral("ZELVOORLIMO"), QStringLiteral("Zelvo Digital Tools Hub"), 0,
                                          qRgb(39, 52, 139), qRgb(200, 212, 0), 1, QString(), 1, nullptr);
    auto vVue = std::make_unique<TFenetresLoginUser>(*FLogin, pPrincipale);
    FVue = vVue.get();
    FLogin->setVue(std::move(vVue));
    FLogin->setFinDuProgramme([] {});
    return *FLogin;
}

void TestParcoursInscription::ouvrePrincipale(QWidget &pPrincipale)
{
    // The hub's main window as it first shows: its design size, no place asked for.
    pPrincipale.setWindowTitle(QStringLiteral("Zelvo Digital Tools Hub"));
    pPrincipale.resize(design::LARGEUR, design::HAUTEUR);
    pPrincipale.show();
}

bool TestParcoursInscription::pageImmobile(TPageLogin pPage) const
{
    if (!pageAffichee(pPage) || !hote()->isVisible())
        return false;
    // Every entrance (the page's fade and slide, the information panel's slide) is over.
    auto vAnimations = hote()->findChildren<QAbstractAnimation *>();
    vAnimations += FVue->page(pPage)->findChildren<QAbstractAnimation *>();
    return std::all_of(vAnimations.begin(), vAnimations.end(), [](const QAbstractAnimation *pAnimation) {
        return pAnimation->state() == QAbstractAnimation::Stopped;
    });
}

void TestParcoursInscription::attendPage(TPageLogin pPage)
{
    QTRY_VERIFY_WITH_TIMEOUT(pageImmobile(pPage), 10000);
}

void TestParcoursInscription::capture(const QString &pNom, bool pEcranEntier)
{
    // Painted now and sent to the display before its picture is asked for.
    hote()->repaint();
    QScreen *vEcran = hote()->screen();
    QVERIFY(vEcran);
    const QPixmap vImage = pEcranEntier ? vEcran->grabWindow(0) : vEcran->grabWindow(hote()->winId());
    QVERIFY(!vImage.isNull());
    const QString vChemin = QDir(FCaptures).filePath(pNom + QStringLiteral(".png"));
    QVERIFY(vImage.save(vChemin));
    qInfo().noquote() << "picture:" << vChemin;
}

void TestParcoursInscription::clic(QWidget *pControle)
{
    QVERIFY(pControle);
    QVERIFY2(entierementMontre(pControle),
             qPrintable(pControle->objectName() + QStringLiteral(" is cut to ") + decrit(partieMontree(pControle))));
    QTest::mouseClick(pControle, Qt::LeftButton, {}, pControle->rect().center());
}

void TestParcoursInscription::saisit(QWidget *pPage, const char *pNom, const QString &pTexte)
{
    auto *vEdit = controle<QLineEdit>(pPage, pNom);
    QVERIFY2(vEdit, pNom);
    clic(vEdit);
    QTRY_COMPARE(QApplication::focusWidget(), vEdit);
    QTest::keyClicks(QApplication::focusWidget(), pTexte);
    QCOMPARE(vEdit->text(), pTexte);
}

void TestParcoursInscription::coche(QWidget *pPage, const char *pNom)
{
    auto *vCase = controle<QCheckBox>(pPage, pNom);
    QVERIFY2(vCase, pNom);
    QVERIFY(entierementMontre(vCase));
    QStyleOptionButton vOption;
    vOption.initFrom(vCase);
    const QRect vCarre = vCase->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &vOption, vCase);
    QTest::mouseClick(vCase, Qt::LeftButton, {}, vCarre.center());
    QVERIFY(vCase->isChecked());
}

void TestParcoursInscription::choisit(QWidget *pPage, const char *pNom, int pIndex)
{
    auto *vBoite = controle<QComboBox>(pPage, pNom);
    QVERIFY2(vBoite, pNom);
    clic(vBoite->lineEdit());
    QTRY_VERIFY(vBoite->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == vBoite);
    for (int vFois = 0; vFois < pIndex + 1 && vBoite->currentIndex() != pIndex; ++vFois)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(vBoite->currentIndex(), pIndex);
}

void TestParcoursInscription::inscriptionJusquAuBout()
{
    // The first start on this machine: the gate opens the sign-in window while the main window
    // fills, and the main window shows after it.
    QWidget vPrincipale;
    TLoginUser &vLogin = demarre(&vPrincipale);
    QSignalSpy vFlux(&vLogin, &TLoginUser::fluxTermine);
    vLogin.protect();
    // Open, but shown only once the main window has drawn its first frame: that frame never
    // waits for this window.
    QVERIFY(FVue->estOuverte());
    QVERIFY(!hote()->isVisible());
    ouvrePrincipale(vPrincipale);
    QTRY_VERIFY(hote()->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(hote()));
    QVERIFY(QTest::qWaitForWindowActive(hote()));
    ETAPE(attendPage(TPageLogin::Connexion));
    ETAPE(capture(QStringLiteral("1-connexion-premier-lancement"), true));

    ETAPE(clic(controle<QWidget>(page(TPageLogin::Connexion), "btCreer")));
    ETAPE(attendPage(TPageLogin::InscriptionEtape1));
    QWidget *vEtape = page(TPageLogin::InscriptionEtape1);
    ETAPE(saisit(vEtape, "edMail", MAIL_NOUVEAU));
    ETAPE(saisit(vEtape, "edMdp1", MOT_DE_PASSE_NOUVEAU));
    ETAPE(coche(vEtape, "CheckBox1"));
    ETAPE(saisit(vEtape, "edMdp2", MOT_DE_PASSE_NOUVEAU));
    ETAPE(capture(QStringLiteral("2-inscription-etape1")));
    ETAPE(clic(controle<QWidget>(vEtape, "btSuivant")));

    ETAPE(attendPage(TPageLogin::InscriptionEtape2));
    vEtape = page(TPageLogin::InscriptionEtape2);
    ETAPE(choisit(vEtape, "cbCivilite", 0));
    ETAPE(saisit(vEtape, "edNom", QStringLiteral("Lefevre")));
    ETAPE(saisit(vEtape, "edPrenom", QStringLiteral("Anne")));
    ETAPE(choisit(vEtape, "cbMetier", 1));
    ETAPE(choisit(vEtape, "cbFonction", 1));
    ETAPE(capture(QStringLiteral("3-inscription-etape2")));
    ETAPE(clic(controle<QWidget>(vEtape, "btSuivant")));

    ETAPE(attendPage(TPageLogin::InscriptionEtape3));
    vEtape = page(TPageLogin::InscriptionEtape3);
    ETAPE(saisit(vEtape, "edSociete", QStringLiteral("Lefevre Ventilation")));
    ETAPE(saisit(vEtape, "edSiren", QStringLiteral("552100554")));
    ETAPE(saisit(vEtape, "edAdresse", QStringLiteral("3 rue des Halles")));
    ETAPE(saisit(vEtape, "edCodePostal", QStringLiteral("44000")));
    ETAPE(saisit(vEtape, "edVille", QStringLiteral("Nantes")));
    ETAPE(saisit(vEtape, "edTelephone", QStringLiteral("0240000000")));
    ETAPE(choisit(vEtape, "cbPays", INDEX_PAYS_FRANCE));
    ETAPE(capture(QStringLiteral("4-inscription-etape3")));
    ETAPE(clic(controle<QWidget>(vEtape, "btSuivant")));

    // The service creates the account; the result page says so.
    QVERIFY(pageAffichee(TPageLogin::InscriptionEtapeFinale));
    QVERIFY(QTest::qWaitFor([&] { return vFlux.count() >= 1; }, 20000));
    QVERIFY2(FBoites.isEmpty(), qPrintable(FBoites.join('\n')));
    QWidget *vFinale = page(TPageLogin::InscriptionEtapeFinale);
    QTRY_VERIFY(controle<QWidget>(vFinale, "lyOk")->isVisible());
    ETAPE(attendPage(TPageLogin::InscriptionEtapeFinale));
    ETAPE(capture(QStringLiteral("5-inscription-resultat")));
    const auto vCompte = FCloud->base().compte(MAIL_NOUVEAU);
    QVERIFY(vCompte);
    QCOMPARE(vCompte->client.Nom, QStringLiteral("Lefevre"));
    QCOMPARE(vCompte->client.Siren, QStringLiteral("552100554"));
    QCOMPARE(vCompte->client.Pays, texteMessage(cleMessagePays(INDEX_PAYS_FRANCE)));

    // Home: the sign-in page, ready for the new account.
    ETAPE(clic(controle<QWidget>(vFinale, "btAnnuler")));
    ETAPE(attendPage(TPageLogin::Connexion));
    QCOMPARE(controle<QLineEdit>(page(TPageLogin::Connexion), "edLogin")->text(), MAIL_NOUVEAU);
    QVERIFY2(FBoites.isEmpty(), qPrintable(FBoites.join('\n')));
}

void TestParcoursInscription::fenetreDansLEcran_data()
{
    QTest::addColumn<bool>("deconnexion");
    QTest::addColumn<bool>("dansUnCoin");
    QTest::addColumn<int>("retardPrincipaleMs"); // how long after the gate the main window shows
    // At the first start the gate opens the window before the main window shows.
    QTest::newRow("premier lancement") << false << false << 0;
    QTest::newRow("premier lancement, principale dans un coin") << false << true << 0;
    // A start so slow that the sign-in window shows first: it goes over the main window once there.
    QTest::newRow("premier lancement, principale tardive dans un coin") << false << true << 800;
    // A sign-out from the hub's menus opens it over the main window on screen.
    QTest::newRow("apres une deconnexion") << true << false << 0;
    QTest::newRow("apres une deconnexion, principale dans un coin") << true << true << 0;
}

void TestParcoursInscription::fenetreDansLEcran()
{
    QFETCH(bool, deconnexion);
    QFETCH(bool, dansUnCoin);
    QFETCH(int, retardPrincipaleMs);
    QWidget vPrincipale;
    TLoginUser &vLogin = demarre(&vPrincipale);
    if (dansUnCoin) {
        // Most of the main window beyond the screen's bottom-right corner.
        const QRect vDisponible = vPrincipale.screen()->availableGeometry();
        vPrincipale.move(vDisponible.bottomRight() - QPoint(200, 150));
    }
    if (deconnexion) {
        ouvrePrincipale(vPrincipale);
        QVERIFY(QTest::qWaitForWindowExposed(&vPrincipale));
        vLogin.deconnexion();
    } else {
        vLogin.protect();
        if (retardPrincipaleMs > 0) {
            QTRY_VERIFY(hote()->isVisible());
            QTest::qWait(retardPrincipaleMs);
        }
        ouvrePrincipale(vPrincipale);
    }
    QVERIFY(FVue->estOuverte());
    QTRY_VERIFY(hote()->isVisible());
    // Tied to the main window, so that it stays over it.
    QTRY_COMPARE(hote()->windowHandle()->transientParent(), vPrincipale.windowHandle());
    QVERIFY(QTest::qWaitForWindowExposed(hote()));
    QVERIFY(QTest::qWaitForWindowActive(hote()));
    QScreen *vEcran = vPrincipale.screen();
    QCOMPARE(hote()->screen(), vEcran);
    // The whole frame, title bar included, where the user can reach it, and it stays there.
    const QRect vDisponible = vEcran->availableGeometry();
    QTRY_VERIFY2(vDisponible.contains(hote()->frameGeometry()),
                 qPrintable(decrit(hote()->frameGeometry()) + QStringLiteral(" outside ") + decrit(vDisponible)));
    attendPage(TPageLogin::Connexion);
    QVERIFY2(vDisponible.contains(hote()->frameGeometry()),
             qPrintable(decrit(hote()->frameGeometry()) + QStringLiteral(" outside ") + decrit(vDisponible)));
}

void TestParcoursInscription::boutonsDeLAssistantMontres_data()
{
    QTest::addColumn<int>("etape");
    QTest::addColumn<bool>("tailleMinimale");
    for (int vEtape = 1; vEtape <= 3; ++vEtape) {
        QTest::addRow("etape %d, taille du dessin", vEtape) << vEtape << false;
        QTest::addRow("etape %d, taille minimale", vEtape) << vEtape << true;
    }
}

void TestParcoursInscription::boutonsDeLAssistantMontres()
{
    QFETCH(int, etape);
    QFETCH(bool, tailleMinimale);
    TLoginUser &vLogin = demarre(nullptr);
    vLogin.protect();
    QVERIFY(QTest::qWaitForWindowExposed(hote()));
    if (tailleMinimale)
        hote()->resize(hote()->minimumSize());
    const TPageLogin vPage = etape == 1   ? TPageLogin::InscriptionEtape1
                             : etape == 2 ? TPageLogin::InscriptionEtape2
                                          : TPageLogin::InscriptionEtape3;
    FVue->montrePage(vPage);
    attendPage(vPage);
    // Both buttons whole, inside the page's frame, the error label too once it replaces the primary one.
    for (const char *vNom : {"Rectangle7", "Rectangle5", "Rectangle1"}) {
        auto *vControle = controle<QWidget>(page(vPage), vNom);
        QVERIFY2(vControle, vNom);
        QVERIFY2(entierementMontre(vControle),
                 qPrintable(QStringLiteral("%1 is cut to %2 in %3")
                                .arg(QLatin1String(vNom), decrit(partieMontree(vControle)), decrit(hote()->rect()))));
    }
    auto *vCadre = controle<QWidget>(page(vPage), "Rectangle1");
    for (const char *vNom : {"Rectangle7", "Rectangle5"}) {
        auto *vBouton = controle<QWidget>(page(vPage), vNom);
        const QRect vDansLeCadre(vBouton->mapTo(vCadre, QPoint(0, 0)), vBouton->size());
        // Inside the frame's 2-pixel outline.
        QVERIFY2(vCadre->rect().adjusted(2, 2, -2, -2).contains(vDansLeCadre),
                 qPrintable(QStringLiteral("%1 at %2 in a frame of %3")
                                .arg(QLatin1String(vNom), decrit(vDansLeCadre), decrit(vCadre->rect()))));
    }
}

QTEST_MAIN(TestParcoursInscription)
#include "tst_parcoursinscription.moc"
