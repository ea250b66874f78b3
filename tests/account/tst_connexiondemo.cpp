/*
 * End-to-end tests of the sign-in windows, driven by clicks and typing against an in-process demo
 * cloud service. init gives each test a fresh temporary folder, XDG paths and service accounts,
 * and cleanup tears them down in the reverse order of ownership. demarre builds the controller
 * with the real window view and a spy on fluxTermine. Tests then wait on the spy's running count,
 * so each test must count the flows it has already seen.
 */
#include "FenetresLoginUser.h"
#include "FrmLoginUser.h"
#include "GardeFenetres.h"
#include "ListesReference.h"
#include "LoginUser.h"
#include "OutilsTestCompte.h"
#include "PageLoginUser.h"
#include "ServeurDistributionDemo.h"
#include "ServiceCloudTest.h"

#include "BoiteMessage.h"
#include "Controles.h"
#include "MessagesCatalogue.h"
#include "Translation.h"

#include <QComboBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Service accounts added by init: one with a SIREN, one to be blocked, one without a password, and
// one with neither SIREN nor stored session.
const QString MAIL_DEMO = QStringLiteral("demo@zelvo.example");
const QString MAIL_SANS_MOT_DE_PASSE = QStringLiteral("sans@zelvo.example");
const QString MAIL_BLOQUE = QStringLiteral("bloque@zelvo.example");
const QString MAIL_SANS_SIREN = QStringLiteral("nouveau@zelvo.example");
const QString MOT_DE_PASSE = TServiceCloudTest::MOT_DE_PASSE;

// Finds a child by object name; a null window gives null instead of crashing, and the caller's
// QVERIFY then reports it.
template <typename T> T *controle(QWidget *pFenetre, const char *pNom)
{
    return pFenetre ? pFenetre->findChild<T *>(QString::fromLatin1(pNom)) : nullptr;
}

} // namespace

// The sign-in as a user meets it: the real windows, driven by clicks, against the demo cloud
// service started by the test.
class TestConnexionDemo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void utilisateurQuiRevientSansFenetre();
    void compteSansSessionExpliqueDansLePanneau();
    void sessionBloqueeRouvreLaConnexion();
    void connexionPuisSirenPuisChoixDuCloud();
    void motDePasseIncorrect();
    void serviceArreteLeHubContinue();
    void motDePasseOublieEnvoye();
    void inscriptionParLAssistant();

private:
    TLoginUser &demarre();
    void enregistreCompte(const QString &pMail, const QString &pSiren, const QString &pSession);
    // The page's background widget, which holds the page's named controls.
    QWidget *page(TPageLogin pPage) const { return FVue->page(pPage)->fond(); }
    // True only when the displayed page is that very page object.
    bool pageAffichee(TPageLogin pPage) const { return FVue->pageAffichee() == FVue->page(pPage); }
    bool attendFlux(int pNombre);
    static void clic(QWidget *pControle);
    static void tape(QWidget *pPage, const char *pNom, const QString &pTexte);
    static void capture(QWidget *pFenetre, const QString &pNom);

    std::unique_ptr<QTemporaryDir> FDossier;
    std::unique_ptr<TServiceCloudTest> FCloud;
    std::unique_ptr<TLoginUser> FLogin;
    TFenetresLoginUser *FVue = nullptr;
    std::unique_ptr<QSignalSpy> FFlux;
    QStringList FBoites;
    int FLiberations = 0;
    int FFins = 0;
};

void TestConnexionDemo::initTestCase()
{
    // Loads the shipped tables and translates the messages into language 1, so texteMessage
    // returns the real texts the windows show.
    TTranslationDonnees vTables;
    vTables.LoadCsv(QStringLiteral(ZELVO_TABLES_LIVREES));
    vTables.TranslateLesMessages(1);
    setTexteMessage(texteDuMessage);
    // Message boxes are recorded in FBoites instead of shown, so tests can assert how many
    // appeared and what they said.
    boiteMessage::installe([this](boiteMessage::TGenre, const QString &pTexte) { FBoites.append(pTexte); });
}

void TestConnexionDemo::init()
{
    gardeFenetres();
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    // Each test gets its own data, config and shared folders, so no stored profile carries over
    // from the previous test.
    qputenv("XDG_DATA_HOME", FDossier->filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", FDossier->filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_DIRS", FDossier->filePath(QStringLiteral("communs")).toUtf8());
    qputenv("ZELVO_WINDOWS_DIR", FDossier->filePath(QStringLiteral("windows")).toUtf8());
    qputenv("ZELVO_NETWORK", "online");

    FCloud = std::make_unique<TServiceCloudTest>();
    // The service keeps its accounts in the test's folder, which is why the folder must outlive
    // the service.
    QVERIFY(FCloud->demarre(FDossier->path()));
    QVERIFY(FCloud->ajoute(MAIL_DEMO, MOT_DE_PASSE, QStringLiteral("552100554")));
    QVERIFY(FCloud->ajoute(MAIL_BLOQUE, MOT_DE_PASSE));
    QVERIFY(FCloud->ajoute(MAIL_SANS_MOT_DE_PASSE, QString()));
    QVERIFY(FCloud->ajoute(MAIL_SANS_SIREN, MOT_DE_PASSE));
    FBoites.clear();
    FLiberations = 0;
    FFins = 0;
}

void TestConnexionDemo::cleanup()
{
    // The spy watches FLogin and FVue is owned by FLogin, so both go first; the service and its
    // folder follow.
    FFlux.reset();
    FVue = nullptr;
    FLogin.reset();
    FCloud.reset();
    FDossier.reset();
    qunsetenv("ZELVO_NETWORK");
}

TLoginUser &TestConnexionDemo::demarre()
{
    // FLiberations counts calls of the callback passed last.
    FLogin =
        std::make_unique<TLoginUser>(QStringLiteral("ZELVOORLIMO"), QStringLiteral("Zelvo Digital Tools Hub"), 0,
                                     qRgb(39, 52, 139), qRgb(200, 212, 0), 1, QString(), 1, [this] { ++FLiberations; });
    auto vVue = std::make_unique<TFenetresLoginUser>(*FLogin, nullptr);
    FVue = vVue.get();
    FLogin->setVue(std::move(vVue));
    FLogin->setFinDuProgramme([this] { ++FFins; });
    // The spy lives as long as the controller, so its count covers every flow since the start,
    // startup included.
    FFlux = std::make_unique<QSignalSpy>(FLogin.get(), &TLoginUser::fluxTermine);
    return *FLogin;
}

void TestConnexionDemo::enregistreCompte(const QString &pMail, const QString &pSiren, const QString &pSession)
{
    QVERIFY(TServiceCloudTest::enregistreProfil(pMail, pSiren, pSession));
}

bool TestConnexionDemo::attendFlux(int pNombre)
{
    // Waits up to 20 seconds for at least pNombre finished flows in all.
    return QTest::qWaitFor([&] { return FFlux->count() >= pNombre; }, 20000);
}

void TestConnexionDemo::clic(QWidget *pControle)
{
    // A QVERIFY in a helper only returns from the helper; the failure is still recorded and the
    // test is marked failed.
    QVERIFY(pControle);
    // A hidden control would ignore the click, so it fails here instead.
    QVERIFY(pControle->isVisible());
    QTest::mouseClick(pControle, Qt::LeftButton, {}, pControle->rect().center());
}

void TestConnexionDemo::tape(QWidget *pPage, const char *pNom, const QString &pTexte)
{
    auto *vEdit = controle<QLineEdit>(pPage, pNom);
    QVERIFY2(vEdit, pNom);
    vEdit->clear();
    vEdit->insert(pTexte);
}

void TestConnexionDemo::capture(QWidget *pFenetre, const QString &pNom)
{
    // ZELVO_DOSSIER_CAPTURES=<folder> keeps a picture of the window, to look at it.
    const QString vCaptures = qEnvironmentVariable("ZELVO_DOSSIER_CAPTURES");
    if (vCaptures.isEmpty())
        return;
    // Waits out the page's fade before grabbing, so the picture shows the final page.
    QTest::qWait(700); // the page's fade ends
    QVERIFY(pFenetre->grab().save(QStringLiteral("%1/connexion-%2.png").arg(vCaptures, pNom)));
}

void TestConnexionDemo::utilisateurQuiRevientSansFenetre()
{
    // The stored profile holds a session the service has just issued, so startup signs in without
    // the window.
    enregistreCompte(MAIL_DEMO, QStringLiteral("552100554"), FCloud->base().nouvelleSession(MAIL_DEMO));
    TLoginUser &vLogin = demarre();
    vLogin.protect();
    QVERIFY(attendFlux(1));
    QVERIFY(!FVue->frmLoginUser() || !FVue->frmLoginUser()->isVisible());
    QVERIFY(FBoites.isEmpty());
    QCOMPARE(vLogin.logicielLocal()->CT1, 1);
    QCOMPARE(FLiberations, 0);
}

void TestConnexionDemo::compteSansSessionExpliqueDansLePanneau()
{
    // No session is stored, so the window opens modal at once, before the startup flow ends.
    enregistreCompte(MAIL_SANS_MOT_DE_PASSE, QString(), QString());
    TLoginUser &vLogin = demarre();
    vLogin.protect();
    QVERIFY(FVue->frmLoginUser()->isVisible());
    QVERIFY(FVue->frmLoginUser()->isModal());
    QVERIFY(pageAffichee(TPageLogin::Connexion));
    QVERIFY(attendFlux(1));
    auto *vMemo = controle<QLabel>(FVue->frmLoginUser(), "memo");
    QVERIFY(vMemo);
    // The panel's memo must explain that the account is not finalised.
    QVERIFY2(vMemo->text().contains(texteMessage(QStringLiteral("lb_userLogin_Votrecompteunifiénestpasfinaliséillui"))),
             qPrintable(vMemo->text()));
    // The stored e-mail is ready in the sign-in page.
    QCOMPARE(controle<QLineEdit>(page(TPageLogin::Connexion), "edLogin")->text(), MAIL_SANS_MOT_DE_PASSE);
}

void TestConnexionDemo::sessionBloqueeRouvreLaConnexion()
{
    // The session is issued before the account is blocked, so the stored session is valid but
    // refused.
    const QString vSession = FCloud->base().nouvelleSession(MAIL_BLOQUE);
    QVERIFY(FCloud->base().bloque(MAIL_BLOQUE, true));
    enregistreCompte(MAIL_BLOQUE, QStringLiteral("552100554"), vSession);
    TLoginUser &vLogin = demarre();
    vLogin.protect();
    // The window is hidden at first and appears only once the startup flow has failed.
    QVERIFY(!FVue->frmLoginUser() || !FVue->frmLoginUser()->isVisible());
    QVERIFY(attendFlux(1));
    QTRY_VERIFY(FVue->frmLoginUser() && FVue->frmLoginUser()->isVisible());
    QVERIFY(pageAffichee(TPageLogin::Connexion));
    QVERIFY(controle<QLineEdit>(page(TPageLogin::Connexion), "edLogin")->text().isEmpty());
    // Not a silent empty form: the page says the account is blocked and whom to contact.
    auto *vAvertissement = controle<QLabel>(page(TPageLogin::Connexion), "lbAvertissement");
    QVERIFY(vAvertissement);
    QTRY_VERIFY(vAvertissement->isVisible());
    // Whole within the page's frame, above the buttons.
    QVERIFY(vAvertissement->height() >= vAvertissement->heightForWidth(vAvertissement->width()));
    QCOMPARE(vAvertissement->text(), texteMessage(QStringLiteral("lb_userLogin_Connexionrefuséececompteestbloqué")));
    QVERIFY(vAvertissement->text().contains(QStringLiteral("service client de Zelvo")));
    capture(FVue->frmLoginUser(), QStringLiteral("compte-bloque"));
    // The blocked account's e-mail must not stay in the stored profile.
    QVERIFY(!contenuFichier(FDossier->filePath(QStringLiteral("data/Zelvo/Zelvo.dat"))).contains("bloque@"));
}

void TestConnexionDemo::connexionPuisSirenPuisChoixDuCloud()
{
    // Neither this machine nor the service knows the account's SIREN, and the account stored
    // here is not the one the service holds.
    enregistreCompte(MAIL_SANS_SIREN, QString(), QString());
    TLoginUser &vLogin = demarre();
    // A local town the service lacks, so the data choice page has a difference to show.
    vLogin.clientLocal()->Ville = QStringLiteral("Nantes");
    vLogin.protect();
    QVERIFY(attendFlux(1));
    QWidget *vConnexion = page(TPageLogin::Connexion);
    QCOMPARE(controle<QLineEdit>(vConnexion, "edLogin")->text(), MAIL_SANS_SIREN);
    tape(vConnexion, "edMdp", MOT_DE_PASSE);
    clic(controle<QWidget>(vConnexion, "btLogin"));
    // Flow 2 is the sign-in; with no SIREN anywhere it stops on the SIREN page without releasing
    // the hub.
    QVERIFY(attendFlux(2));
    QVERIFY2(FBoites.isEmpty(), qPrintable(FBoites.join('\n')));
    QVERIFY(pageAffichee(TPageLogin::SaisieSiren));
    QCOMPARE(FLiberations, 0);

    QWidget *vSiren = page(TPageLogin::SaisieSiren);
    tape(vSiren, "edSiren", QStringLiteral("552100554"));
    clic(controle<QWidget>(vSiren, "btValider"));
    QVERIFY(pageAffichee(TPageLogin::ChoixDesDonnees));
    QWidget *vChoix = page(TPageLogin::ChoixDesDonnees);
    QCOMPARE(controle<TTexte>(vChoix, "edLocalVille")->text(), QStringLiteral("Nantes"));
    QVERIFY(controle<TTexte>(vChoix, "edCloudVille")->text().isEmpty());
    // Validate stays disabled until a side is chosen; clicking the cloud name picks the cloud
    // record.
    QVERIFY(!controle<QWidget>(vChoix, "btValider")->isEnabled());
    clic(controle<QWidget>(vChoix, "edCloudNom"));
    clic(controle<QWidget>(vChoix, "btValider"));
    QVERIFY(attendFlux(3));
    QVERIFY2(FBoites.isEmpty(), qPrintable(FBoites.join('\n')));
    // The cloud account, with the SIREN typed, is the stored one, here and on the service.
    QCOMPARE(vLogin.clientLocal()->Mail, MAIL_SANS_SIREN);
    // The cloud side won, so the local town is dropped.
    QVERIFY(vLogin.clientLocal()->Ville.isEmpty());
    QCOMPARE(vLogin.clientLocal()->Siren, QStringLiteral("552100554"));
    QCOMPARE(FCloud->base().compte(MAIL_SANS_SIREN)->client.Siren, QStringLiteral("552100554"));
    QVERIFY(
        contenuFichier(FDossier->filePath(QStringLiteral("data/Zelvo/ZelvoClientUnicode.json"))).contains("552100554"));
    // The hub is released once, only now, and the window closes without ending the program.
    QCOMPARE(FLiberations, 1);
    QVERIFY(!FVue->frmLoginUser()->isVisible());
    QCOMPARE(FFins, 0);
}

void TestConnexionDemo::motDePasseIncorrect()
{
    // No profile is stored, so the window opens on the sign-in page directly.
    demarre().protect();
    QWidget *vConnexion = page(TPageLogin::Connexion);
    tape(vConnexion, "edLogin", MAIL_DEMO);
    tape(vConnexion, "edMdp", QStringLiteral("mauvais"));
    // Enter in the password box signs in like the button.
    QTest::keyClick(controle<QLineEdit>(vConnexion, "edMdp"), Qt::Key_Return);
    // Flow 2 because the startup flow counts as the first.
    QVERIFY(attendFlux(2));
    // Exactly one message box, the one for an incorrect password.
    QCOMPARE(FBoites, QStringList{texteMessage(QStringLiteral("lb_userLogin_Motdepasseincorrect"))});
    QVERIFY(FVue->frmLoginUser()->isVisible());
    QCOMPARE(controle<QLineEdit>(vConnexion, "edLogin")->text(), MAIL_DEMO);
}

void TestConnexionDemo::serviceArreteLeHubContinue()
{
    TLoginUser &vLogin = demarre();
    vLogin.protect();
    // The service stops after the window opens but before the sign-in.
    FCloud->arrete();
    QWidget *vConnexion = page(TPageLogin::Connexion);
    tape(vConnexion, "edLogin", MAIL_DEMO);
    tape(vConnexion, "edMdp", MOT_DE_PASSE);
    clic(controle<QWidget>(vConnexion, "btLogin"));
    QVERIFY(attendFlux(1));
    QCOMPARE(FBoites, QStringList{texteMessage(QStringLiteral("lb_userLogin_Problèmedeconnexionavecleserveurvousê"))});
    // The hub is still released once and the program does not end: it goes on without a valid
    // software record.
    QCOMPARE(FLiberations, 1);
    QCOMPARE(FFins, 0);
    QVERIFY(!FVue->frmLoginUser()->isVisible());
    QVERIFY(!vLogin.logicielLocal()->Valide);
}

void TestConnexionDemo::motDePasseOublieEnvoye()
{
    // The distribution server the reset link names, as scripts/run starts it.
    TServeurDistributionDemo vDistribution;
    // The distribution server forwards account requests to this test's service and becomes the
    // server the hub addresses.
    QVERIFY(vDistribution.demarre({QStringLiteral("--service-compte"), FCloud->adresse()}));
    vDistribution.devientLeServeurDuHub();
    enregistreCompte(MAIL_SANS_MOT_DE_PASSE, QString(), QString());
    demarre().protect();
    QVERIFY(attendFlux(1));
    clic(controle<QWidget>(page(TPageLogin::Connexion), "btOublie"));
    QVERIFY(pageAffichee(TPageLogin::MotDePasseOublie));
    QWidget *vOubli = page(TPageLogin::MotDePasseOublie);
    QCOMPARE(controle<QLineEdit>(vOubli, "edMail")->text(), MAIL_SANS_MOT_DE_PASSE);
    clic(controle<QWidget>(vOubli, "btValider"));
    QVERIFY(attendFlux(2));
    QCOMPARE(FBoites, QStringList{texteMessage(QStringLiteral("lb_userLogin_Veuillezcliquersurlelienprésentdansle"))});
    QVERIFY(pageAffichee(TPageLogin::Connexion));
    // The service writes sent mail to its outbox file; the reset mail must be addressed to the
    // account.
    const QByteArray vMail = contenuFichier(FCloud->boiteEnvoi());
    QVERIFY(vMail.contains("To: sans@zelvo.example"));

    // The mail's first link, on the distribution server, opens the page where the user chooses
    // the new password.
    const QList<QByteArray> vLignes = vMail.split('\n');
    // The link is the line right after this fixed sentence, so a change to the mail's wording
    // breaks this lookup.
    const qsizetype vSuivre = vLignes.indexOf("Follow this link to choose a new password:");
    QVERIFY(vSuivre >= 0 && vSuivre + 1 < vLignes.size());
    const QUrl vLien(QString::fromUtf8(vLignes.at(vSuivre + 1)));
    QVERIFY2(vLien.toString().startsWith(vDistribution.url() + QStringLiteral("/logiciel/")),
             qPrintable(vLien.toString()));
    QNetworkAccessManager vReseau;
    QNetworkRequest vRequete(vLien);
    // Follows redirects unless one goes from HTTPS to HTTP, so the final page is the one checked.
    vRequete.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> vReponse(vReseau.get(vRequete));
    QTRY_VERIFY_WITH_TIMEOUT(vReponse->isFinished(), 10000);
    QCOMPARE(vReponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    const QByteArray vPage = vReponse->readAll();
    // The page must offer a form and name the account it resets.
    QVERIFY2(vPage.contains("<form") && vPage.contains("sans@zelvo.example"), vPage.constData());
}

void TestConnexionDemo::inscriptionParLAssistant()
{
    TLoginUser &vLogin = demarre();
    vLogin.protect();
    clic(controle<QWidget>(page(TPageLogin::Connexion), "btCreer"));
    QVERIFY(pageAffichee(TPageLogin::InscriptionEtape1));
    QWidget *vEtape = page(TPageLogin::InscriptionEtape1);
    tape(vEtape, "edMail", QStringLiteral("nouvelle@zelvo.example"));
    tape(vEtape, "edMdp1", QStringLiteral("Secret-2026"));
    tape(vEtape, "edMdp2", QStringLiteral("Secret-2026"));
    clic(controle<QWidget>(vEtape, "btSuivant"));
    QVERIFY(pageAffichee(TPageLogin::InscriptionEtape2));
    vEtape = page(TPageLogin::InscriptionEtape2);
    // Index 1 is used for each list; the civility chosen here is checked on the service below.
    for (const char *vBoite : {"cbCivilite", "cbMetier", "cbFonction"})
        controle<QComboBox>(vEtape, vBoite)->setCurrentIndex(1);
    tape(vEtape, "edNom", QStringLiteral("Lefèvre"));
    tape(vEtape, "edPrenom", QStringLiteral("Anne"));
    clic(controle<QWidget>(vEtape, "btSuivant"));
    QVERIFY(pageAffichee(TPageLogin::InscriptionEtape3));
    vEtape = page(TPageLogin::InscriptionEtape3);
    controle<QComboBox>(vEtape, "cbPays")->setCurrentIndex(INDEX_PAYS_FRANCE);
    for (const char *vChamp : {"edSociete", "edSiren", "edAdresse", "edCodePostal", "edVille", "edTelephone"})
        tape(vEtape, vChamp, QStringLiteral("31"));
    clic(controle<QWidget>(vEtape, "btSuivant"));
    QVERIFY(pageAffichee(TPageLogin::InscriptionEtapeFinale));
    // The account is created once the last step shows; this is the only flow of the test.
    QVERIFY(attendFlux(1));
    QVERIFY2(FBoites.isEmpty(), qPrintable(FBoites.join('\n')));
    QTRY_VERIFY(controle<QWidget>(page(TPageLogin::InscriptionEtapeFinale), "lyOk")->isVisible());

    // The account exists with the canonical values; the sign-in page is ready for it.
    const auto vCompte = FCloud->base().compte(QStringLiteral("nouvelle@zelvo.example"));
    QVERIFY(vCompte);
    // The service stores the civility in canonical form, not as the displayed text.
    QCOMPARE(vCompte->client.Civilite, civiliteCanonique(texteMessage(clesMessagesCivilites().at(1))));
    QCOMPARE(vCompte->client.Pays, texteMessage(cleMessagePays(INDEX_PAYS_FRANCE)));
    clic(controle<QWidget>(page(TPageLogin::InscriptionEtapeFinale), "btAnnuler"));
    QVERIFY(pageAffichee(TPageLogin::Connexion));
    QCOMPARE(controle<QLineEdit>(page(TPageLogin::Connexion), "edLogin")->text(),
             QStringLiteral("nouvelle@zelvo.example"));
    // Cancelling the final step leaves the new e-mail in the local client and in the sign-in page.
    QCOMPARE(vLogin.clientLocal()->Mail, QStringLiteral("nouvelle@zelvo.example"));
}

QTEST_MAIN(TestConnexionDemo)
#include "tst_connexiondemo.moc"
