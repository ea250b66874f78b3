/*
 * Drives TLoginUser's sign-in flows, protect, sign-in, look-up, password reset, registration,
 * SIREN entry and sign-out, against a TServiceCloudTest started per test in a temporary folder
 * with four seeded accounts. TVueFactice records every call the controller makes on its window,
 * and message boxes are captured into FMessages as their raw keys. demarre builds the controller,
 * hands it the view, counts release and end-of-program callbacks in FLiberations and FFins, and
 * spies on fluxTermine. Tests wait on that signal's running count with attendFlux before checking
 * boxes, pages, counters, stored files and the service's account. Environment variables set in
 * init or by a test choose online or offline mode and can redirect the service address.
 */
#include "JsonCompte.h"
#include "ListesReference.h"
#include "LoginUser.h"
#include "OutilsTestCompte.h"
#include "ServeurHttpTest.h"
#include "ServiceCloudTest.h"

#include "BoiteMessage.h"
#include "FichierIni.h"

#include <QDesktopServices>
#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Seeded in init with the SIREN 552100554; the other three are seeded without one.
const QString MAIL_DEMO = QStringLiteral("demo@zelvo.example");
const QString MAIL_SANS_SIREN = QStringLiteral("nouveau@zelvo.example");
// Seeded with the fourth argument true; the sign-in tests treat it as blocked.
const QString MAIL_BLOQUE = QStringLiteral("bloque@zelvo.example");
// Seeded with an empty password, which drives the "account not finalised" texts.
const QString MAIL_SANS_MOT_DE_PASSE = QStringLiteral("sans@zelvo.example");
const QString MOT_DE_PASSE = TServiceCloudTest::MOT_DE_PASSE;
// Nothing listens there: every call fails at once.
const QByteArray SERVICE_ARRETE = "http://127.0.0.1:9";

// The sign-in window as the controller sees it: every call is recorded, nothing is drawn.
class TVueFactice : public IVueLoginUser
{
public:
    // Keeps the controller so that ferme can report the close to it as the user's close box would.
    explicit TVueFactice(TLoginUser &pControleur) : FControleur(pControleur) {}

    // Clears informations and page, so each build of the forms starts blank and later checks see
    // only what followed it.
    void creationDesForms() override
    {
        appels << QStringLiteral("creationDesForms");
        informations.clear();
        page.reset();
    }
    void montrePage(TPageLogin pPage) override
    {
        page = pPage;
        appels << QStringLiteral("page %1").arg(int(pPage));
    }
    void ouvre() override
    {
        ouverte = true;
        appels << QStringLiteral("ouvre");
    }
    // Does nothing when already closed, so fermetureDemandee reaches the controller at most once
    // per opening.
    void ferme() override
    {
        if (!ouverte)
            return;
        ouverte = false;
        appels << QStringLiteral("ferme");
        FControleur.fermetureDemandee();
    }
    bool estOuverte() const override { return ouverte; }
    void afficheLoading() override { loading = true; }
    void fermeLoading() override { loading = false; }
    bool loadingAffiche() const override { return loading; }
    void setTexteInformations(const QString &pTexte) override { informations = pTexte; }
    TSaisieInscription saisieInscription() const override { return saisie; }
    void afficheResultatInscription(bool pSucces) override { resultat = pSucces; }
    void preRemplitConnexion(const QString &pMail, const QString &pMotDePasse) override
    {
        mailPreRempli = pMail;
        motDePassePreRempli = pMotDePasse;
    }
    void afficheAvertissementConnexion(const QString &pTexte) override { avertissement = pTexte; }
    QString sirenSaisi() const override { return siren; }

    // Each controller call on the view, in order, as "creationDesForms", "page N" with the page's
    // integer value, "ouvre" or "ferme".
    QStringList appels;
    std::optional<TPageLogin> page;
    bool ouverte = false;
    bool loading = false;
    QString informations;
    // Set by a test before it asks the controller to register; returned unchanged by
    // saisieInscription.
    TSaisieInscription saisie;
    std::optional<bool> resultat;
    QString mailPreRempli;
    QString motDePassePreRempli;
    // Set by a test as the SIREN the user typed; miseAJourDesDonneesDuClient reads it through
    // sirenSaisi.
    QString siren;
    QString avertissement;

private:
    // The controller owns this view through setVue, so the view never outlives it.
    TLoginUser &FControleur;
};

struct TMessage {
    boiteMessage::TGenre genre;
    QString texte;
};

// Takes the addresses the hub would give the web browser.
class TBureau : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    // The slot is looked up by its name "ouvre" when registered with
    // QDesktopServices::setUrlHandler.
    void ouvre(const QUrl &pUrl) { urls.append(pUrl); }
};

} // namespace

// Required before qRegisterMetaType<TPageLogin>() in initTestCase can register the type.
Q_DECLARE_METATYPE(TPageLogin)

// The sign-in controller's gate and flows against the demo cloud service, with a recording view.
class TestLoginUserFlux : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void passerelleSansReseau();
    void connexionDirecte_data();
    void connexionDirecte();
    void passerelleSansSession_data();
    void passerelleSansSession();
    void connexionAcceptee_data();
    void connexionAcceptee();
    void premiereConnexionSurUneMachineVide();
    void rechercheDuCompteEchoueApresConnexion();
    void connexionRefusee_data();
    void connexionRefusee();
    void connexionBloqueeTermineLeProgramme();
    void serviceInjoignablePendantLaConnexion();
    void motDePasseOublie_data();
    void motDePasseOublie();
    void inscription_data();
    void inscription();
    void sirenEnregistreSurLeService();
    void enregistrementRefuseLaissePageOuverte();
    void appelsALaSuite();
    void compteAfficheApresLaConnexionDirecte();
    void controleurDetruitPendantLAppel();
    void deconnexionRouvreLaFenetre();
    void fermetureAvantConnexion_data();
    void fermetureAvantConnexion();

private:
    // A controller as the hub creates it at start, reading the store the test prepared.
    TLoginUser &demarre();
    // The stored account and installation, as an earlier run left them.
    void enregistreCompte(const QString &pMail, const QString &pSiren, const QString &pSession);
    // Waits up to 20 seconds for fluxTermine to have fired at least pNombre times since demarre.
    // The count is cumulative, so a test waiting for its second flow passes 2, not 1.
    bool attendFlux(int pNombre = 1);
    // Only the texts of the captured boxes, in order. Because keys are shown as texts, they are
    // message keys.
    QStringList textes() const;

    std::unique_ptr<QTemporaryDir> FDossier;
    // Started in init for each test on the temporary folder and dropped in cleanup.
    std::unique_ptr<TServiceCloudTest> FCloud;
    std::unique_ptr<TLoginUser> FLogin;
    // Points into the view that FLogin owns; it is cleared before FLogin is destroyed.
    TVueFactice *FVue = nullptr;
    QList<TMessage> FMessages;
    // Times the controller called the callback given as its last constructor argument; the tests
    // expect 1 once a sign-in has gone through.
    int FLiberations = 0;
    // Times the controller called the end-of-program callback; expected 1 only for a blocked
    // account or a close before any sign-in.
    int FFins = 0;
    std::unique_ptr<QSignalSpy> FFlux;
};

// Runs once for all tests. Boxes show their keys and are appended to FMessages instead of being
// displayed; init clears that list for each test.
void TestLoginUserFlux::initTestCase()
{
    // The boxes show their keys, so the test reads which message was given.
    setTexteMessage([](const QString &pCle) { return pCle; });
    boiteMessage::installe([this](boiteMessage::TGenre pGenre, const QString &pTexte) {
        FMessages.append({pGenre, pTexte});
    });
    qRegisterMetaType<TPageLogin>();
}

void TestLoginUserFlux::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    qputenv("XDG_DATA_HOME", FDossier->filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_DATA_DIRS", FDossier->filePath(QStringLiteral("communs")).toUtf8());
    qputenv("ZELVO_WINDOWS_DIR", FDossier->filePath(QStringLiteral("windows")).toUtf8());
    // Online by default. Tests that need the offline path override this, and cleanup removes it.
    qputenv("ZELVO_NETWORK", "online");
    qputenv("ZELVO_DISTRIBUTION_URL", "https://distribution.zelvo.example");

    FCloud = std::make_unique<TServiceCloudTest>();
    // The service keeps its files in the test's folder, including the outbox.txt where it writes
    // mail.
    QVERIFY(FCloud->demarre(FDossier->path()));
    QVERIFY(FCloud->ajoute(MAIL_DEMO, MOT_DE_PASSE, QStringLiteral("552100554")));
    // Seeded without a SIREN, so signing in with it leads to the SIREN page.
    QVERIFY(FCloud->ajoute(MAIL_SANS_SIREN, MOT_DE_PASSE));
    QVERIFY(FCloud->ajoute(MAIL_BLOQUE, MOT_DE_PASSE, QString(), true));
    QVERIFY(FCloud->ajoute(MAIL_SANS_MOT_DE_PASSE, QString()));
    // Boxes and callback counts belong to one test only.
    FMessages.clear();
    FLiberations = 0;
    FFins = 0;
}

void TestLoginUserFlux::cleanup()
{
    // Destroyed in dependency order: the spy on the controller first, then the view pointer and
    // the controller that owns the view, then the service, and last the folder both of them use.
    FFlux.reset();
    FVue = nullptr;
    FLogin.reset();
    FCloud.reset();
    FDossier.reset();
    qunsetenv("ZELVO_NETWORK");
}

TLoginUser &TestLoginUserFlux::demarre()
{
    FLogin =
        std::make_unique<TLoginUser>(QStringLiteral("ZELVOORLIMO"), QStringLiteral("Zelvo Digital Tools Hub"), 0,
                                     qRgb(0, 90, 160), qRgb(240, 130, 0), 1, QString(), 1, [this] { ++FLiberations; });
    auto vVue = std::make_unique<TVueFactice>(*FLogin);
    FVue = vVue.get();
    // Ownership goes to the controller; FVue keeps only a raw pointer for the assertions.
    FLogin->setVue(std::move(vVue));
    FLogin->setFinDuProgramme([this] { ++FFins; });
    // Created after construction, so only flows started by the test are counted.
    FFlux = std::make_unique<QSignalSpy>(FLogin.get(), &TLoginUser::fluxTermine);
    return *FLogin;
}

void TestLoginUserFlux::enregistreCompte(const QString &pMail, const QString &pSiren, const QString &pSession)
{
    // Static, writing the stored profile and cache through the paths set in init, before any
    // controller exists.
    QVERIFY(TServiceCloudTest::enregistreProfil(pMail, pSiren, pSession));
}

bool TestLoginUserFlux::attendFlux(int pNombre)
{
    return QTest::qWaitFor([&] { return FFlux->count() >= pNombre; }, 20000);
}

QStringList TestLoginUserFlux::textes() const
{
    QStringList vTextes;
    for (const TMessage &vMessage : FMessages)
        vTextes << vMessage.texte;
    return vTextes;
}

// Offline, protect does nothing the test can see: no window call, no flow running and no release.
// The stored account is still read.
void TestLoginUserFlux::passerelleSansReseau()
{
    enregistreCompte(MAIL_DEMO, QString(), QString());
    qputenv("ZELVO_NETWORK", "offline");
    TLoginUser &vLogin = demarre();
    vLogin.protect();
    QVERIFY(FVue->appels.isEmpty());
    QVERIFY(!vLogin.busyFlux());
    QCOMPARE(vLogin.clientLocal()->Mail, MAIL_DEMO);
    QCOMPARE(FLiberations, 0);
}

void TestLoginUserFlux::connexionDirecte_data()
{
    QTest::addColumn<QString>("mail");
    QTest::addColumn<bool>("serviceArrete");
    QTest::addColumn<bool>("fenetre");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("accepted: nothing shown") << MAIL_DEMO << false << false << QStringList();
    QTest::newRow("blocked: signs in again") << MAIL_BLOQUE << false << true << QStringList();
    QTest::newRow("service down: one box")
        << MAIL_DEMO << true << false
        << QStringList{QStringLiteral("lb_userLogin_Problèmedeconnexionavecleserveurvousê")};
}

// With a session stored, protect signs in in the background and shows nothing while it waits. The
// accepted row increments CT1. The service-down row shows one error box and leaves CT1 unchanged.
// The blocked row opens the sign-in page with a warning and removes the stored account.
void TestLoginUserFlux::connexionDirecte()
{
    QFETCH(QString, mail);
    QFETCH(bool, serviceArrete);
    QFETCH(bool, fenetre);
    QFETCH(QStringList, messages);
    // The account was blocked after this installation signed in.
    const QString vSession = FCloud->base().nouvelleSession(mail);
    enregistreCompte(mail, QStringLiteral("552100554"), vSession);
    if (serviceArrete)
        qputenv("ZELVO_CLOUD_URL", SERVICE_ARRETE);

    TLoginUser &vLogin = demarre();
    QVERIFY(vLogin.clientLocal()->Valide);
    QVERIFY(vLogin.logicielLocal()->Valide);
    const qint32 vCompteur = vLogin.logicielLocal()->CT1;
    vLogin.protect();
    // The gate returns at once; no window while the answer comes.
    QVERIFY(!FVue->ouverte);
    QVERIFY(!FVue->loading);
    QVERIFY(attendFlux());
    QCOMPARE(textes(), messages);
    QCOMPARE(FVue->ouverte, fenetre);
    // In every row the direct sign-in never calls the release callback.
    QCOMPARE(FLiberations, 0);
    if (fenetre) {
        // Stored e-mail and company emptied, in the profile and the cache; no look-up.
        QCOMPARE(FVue->page, std::optional(TPageLogin::Connexion));
        QVERIFY(FVue->informations.isEmpty());
        // The sign-in page says why the form is empty and whom to ask.
        QCOMPARE(FVue->avertissement, QStringLiteral("lb_userLogin_Connexionrefuséececompteestbloqué"));
        QCOMPARE(FFlux->count(), 1);
        QVERIFY(!vLogin.clientLocal()->Valide);
        const QByteArray vProfil = contenuFichier(FDossier->filePath(QStringLiteral("data/Zelvo/Zelvo.dat")));
        QVERIFY(!vProfil.contains(mail.toUtf8()));
        // The demo account's company on the service, which must not have been stored either.
        QVERIFY(!vProfil.contains("Ventilation Martin"));
        const QByteArray vCache =
            contenuFichier(FDossier->filePath(QStringLiteral("data/Zelvo/ZelvoClientUnicode.json")));
        QVERIFY(!vCache.contains(mail.toUtf8()));
    } else {
        QVERIFY(FVue->avertissement.isEmpty());
        // The stored session stays, whatever the answer.
        QCOMPARE(vLogin.logicielLocal()->Serie, vSession);
        // Only an answer that actually came back moves the counter.
        QCOMPARE(vLogin.logicielLocal()->CT1, serviceArrete ? vCompteur : vCompteur + 1);
    }
}

void TestLoginUserFlux::passerelleSansSession_data()
{
    QTest::addColumn<QString>("mail");
    QTest::addColumn<QString>("informations");
    QTest::newRow("account with a password: default text") << MAIL_DEMO << QString();
    QTest::newRow("account without a password")
        << MAIL_SANS_MOT_DE_PASSE
        << QStringLiteral("lb_userLogin_Désormaisilnexistequunseulidentifiant\n\r"
                          "lb_userLogin_Votrecompteunifiénestpasfinaliséillui\n\r"
                          "lb_userLogin_MercidecliquersurleboutonMotdepasseou");
    QTest::newRow("no account") << QStringLiteral("personne@zelvo.example")
                                << QStringLiteral("lb_userLogin_Désormaisilnexistequunseulidentifiant\n\r"
                                                  "lb_userLogin_Vousnavezpasdecompteunifiéàcejourmerc");
}

// Without a stored session, protect builds the forms, shows page 0 and opens the window, then
// looks up the stored e-mail under the loading cover. The resulting text depends on the account:
// none for an account with a password, otherwise keys joined by "\n\r".
void TestLoginUserFlux::passerelleSansSession()
{
    QFETCH(QString, mail);
    QFETCH(QString, informations);
    enregistreCompte(mail, QString(), QString());
    TLoginUser &vLogin = demarre();
    vLogin.protect();
    QCOMPARE(FVue->appels,
             (QStringList{QStringLiteral("creationDesForms"), QStringLiteral("page 0"), QStringLiteral("ouvre")}));
    // The look-up covers the window until it answers.
    QVERIFY(FVue->loading);
    QVERIFY(attendFlux());
    QVERIFY(!FVue->loading);
    QCOMPARE(FVue->informations, informations);
    QVERIFY(FMessages.isEmpty());
}

void TestLoginUserFlux::connexionAcceptee_data()
{
    QTest::addColumn<QString>("stocke");    // the e-mail of the account stored here
    QTest::addColumn<bool>("memesDonnees"); // stored as the service holds it, the SIREN aside
    QTest::addColumn<QString>("sirenLocal");
    QTest::addColumn<QString>("mail"); // the account that signs in
    QTest::addColumn<QString>("sirenCloud");
    QTest::addColumn<int>("page"); // the page that follows; -1: the window closes
    const QString vSiren = QStringLiteral("552100554");
    const int vFermee = -1;
    QTest::newRow("same account, stored SIREN: through")
        << MAIL_DEMO << false << vSiren << MAIL_DEMO << vSiren << vFermee;
    // The number the service knows completes the stored account: nothing to ask, the account as
    // stored here goes to the service when nothing differs, else the user chooses.
    QTest::newRow("same account, SIREN known to the service only, same data: stored")
        << MAIL_DEMO << true << QString() << MAIL_DEMO << vSiren << vFermee;
    QTest::newRow("same account, SIREN known to the service only, other data: choice")
        << MAIL_DEMO << false << QString() << MAIL_DEMO << vSiren << int(TPageLogin::ChoixDesDonnees);
    QTest::newRow("same account, SIREN known to neither: SIREN page")
        << MAIL_SANS_SIREN << false << QString() << MAIL_SANS_SIREN << QString() << int(TPageLogin::SaisieSiren);
    // Another person signs in: the service's account, whole; nothing of the stored one.
    QTest::newRow("another account with a SIREN: through")
        << QStringLiteral("ancien@zelvo.example") << false << QStringLiteral("999999999") << MAIL_DEMO << vSiren
        << vFermee;
    QTest::newRow("another account, stored one without SIREN: through")
        << QStringLiteral("ancien@zelvo.example") << false << QString() << MAIL_DEMO << vSiren << vFermee;
    QTest::newRow("another account, SIREN known to neither: SIREN page")
        << QStringLiteral("ancien@zelvo.example") << false << QStringLiteral("999999999") << MAIL_SANS_SIREN
        << QString() << int(TPageLogin::SaisieSiren);
}

// Each row stores an account here, lets protect's look-up finish, then signs in, and checks which
// page follows. It also checks that only the signing-in person's data ends up stored, and what the
// service's account looks like afterwards.
void TestLoginUserFlux::connexionAcceptee()
{
    QFETCH(QString, stocke);
    QFETCH(bool, memesDonnees);
    QFETCH(QString, sirenLocal);
    QFETCH(QString, mail);
    QFETCH(QString, sirenCloud);
    QFETCH(int, page);
    TClient vStocke;
    // With memesDonnees the stored record starts as a copy of the service's own; otherwise Ville
    // and Telephone are set to values the service does not hold.
    if (const auto vCompte = FCloud->base().compte(stocke); vCompte && memesDonnees)
        vStocke = vCompte->client;
    vStocke.Mail = stocke;
    vStocke.Siren = sirenLocal;
    vStocke.Ville = memesDonnees ? vStocke.Ville : QStringLiteral("Ville d'avant");
    vStocke.Telephone = memesDonnees ? vStocke.Telephone : QStringLiteral("01 02 03 04 05");
    QVERIFY(TServiceCloudTest::enregistreProfil(vStocke, QString()));
    // Taken before the sign-in so that the end of the test can prove the service's account kept
    // its data.
    const TClient vSurLeServiceAvant = FCloud->base().compte(mail)->client;
    TLoginUser &vLogin = demarre();
    vLogin.protect();
    QVERIFY(attendFlux());
    vLogin.connexionDuClient(mail, MOT_DE_PASSE);
    QVERIFY(FVue->loading);
    // One flow for protect's look-up and one for the sign-in. When the stored account goes to the
    // service (same data, window closing), a third flow follows.
    QVERIFY(attendFlux(page == -1 && memesDonnees ? 3 : 2));
    QVERIFY2(FMessages.isEmpty(), qPrintable(textes().join('\n')));
    QVERIFY(!vLogin.logicielLocal()->Serie.isEmpty());
    QVERIFY(vLogin.logicielLocal()->Valide);
    QCOMPARE(vLogin.clientCloud()->Mail, mail);
    QCOMPARE(vLogin.clientCloud()->Siren, sirenCloud);
    const bool vFermee = page == -1;
    QCOMPARE(FVue->ouverte, !vFermee);
    QCOMPARE(FLiberations, vFermee ? 1 : 0);
    QCOMPARE(FFins, 0);
    // Never the data of another person than the one who signed in.
    const TClient &vLocal = *vLogin.clientLocal();
    QCOMPARE(vLocal.Mail, mail);
    if (stocke != mail) {
        QVERIFY(vLocal.estCeQueCEstLeMemeClient(*vLogin.clientCloud()));
        QCOMPARE(vLocal.Siren, sirenCloud);
    }
    if (!vFermee) {
        QCOMPARE(FVue->page, std::optional(TPageLogin(page)));
        // Nothing stored yet: the user has still to give the number or choose.
        QVERIFY(vLocal.Siren.isEmpty());
    } else {
        QVERIFY(!FVue->appels.contains(QStringLiteral("page %1").arg(int(TPageLogin::SaisieSiren))));
        QVERIFY(!FVue->appels.contains(QStringLiteral("page %1").arg(int(TPageLogin::ChoixDesDonnees))));
        // Starting from no stored counters, the accepted sign-in moved CT1 once, to 1.
        QCOMPARE(vLogin.logicielLocal()->CT1, 1);
        QCOMPARE(vLocal.Siren, sirenCloud);
        const QByteArray vCache =
            contenuFichier(FDossier->filePath(QStringLiteral("data/Zelvo/ZelvoClientUnicode.json")));
        QVERIFY(vCache.contains(sirenCloud.toUtf8()));
        if (stocke != mail)
            QVERIFY(!vCache.contains("ancien@") && !vCache.contains("999999999") && !vCache.contains("Ville d"));
    }
    // The service's account changed only where the stored one was the same, with its own data.
    const TClient vSurLeService = FCloud->base().compte(mail)->client;
    QVERIFY(vSurLeService.estCeQueCEstLeMemeClient(vSurLeServiceAvant));
    QCOMPARE(vSurLeService.Siren, sirenCloud);
}

// A customer whose account is complete on the service signs in on a machine that has never held
// one: the service's account becomes the stored one, with nothing asked and nothing to choose.
void TestLoginUserFlux::premiereConnexionSurUneMachineVide()
{
    // No valid account is stored, so protect opens the window without a look-up. The sign-in is
    // therefore the first and only flow, and the service's full record is stored in both files.
    TLoginUser &vLogin = demarre();
    QVERIFY(!vLogin.clientLocal()->Valide);
    vLogin.protect();
    QVERIFY(FVue->ouverte);
    vLogin.connexionDuClient(MAIL_DEMO, MOT_DE_PASSE);
    QVERIFY(attendFlux());
    QVERIFY(!vLogin.busyFlux());
    QCOMPARE(textes(), QStringList());
    QVERIFY(!FVue->appels.contains(QStringLiteral("page %1").arg(int(TPageLogin::SaisieSiren))));
    QVERIFY(!FVue->appels.contains(QStringLiteral("page %1").arg(int(TPageLogin::ChoixDesDonnees))));
    QCOMPARE(FLiberations, 1);
    QVERIFY(!FVue->ouverte);
    QCOMPARE(FFins, 0);
    const TClient &vLocal = *vLogin.clientLocal();
    QCOMPARE(vLocal.Mail, MAIL_DEMO);
    QCOMPARE(vLocal.Siren, QStringLiteral("552100554"));
    QCOMPARE(vLocal.Societe, QStringLiteral("Ventilation Martin"));
    QVERIFY(vLocal.Valide);
    for (const char *vFichier : {"data/Zelvo/Zelvo.dat", "data/Zelvo/ZelvoClientUnicode.json"}) {
        const QByteArray vContenu = contenuFichier(FDossier->filePath(QString::fromLatin1(vFichier)));
        QVERIFY2(vContenu.contains("552100554"), vFichier);
        QVERIFY2(vContenu.contains("Ventilation Martin"), vFichier);
        QVERIFY2(vContenu.contains(MAIL_DEMO.toUtf8()), vFichier);
    }
    // The next start signs in directly with the stored session.
    TLoginUser vApres(QStringLiteral("ZELVOORLIMO"), QString(), 0, 0, 0, 0, QString(), 1, nullptr);
    QVERIFY(vApres.clientLocal()->Valide);
    QVERIFY(vApres.logicielLocal()->Valide);
    QCOMPARE(vApres.clientLocal()->Siren, QStringLiteral("552100554"));
}

// The service accepts the password, then the look-up of the account breaks off: the sign-in
// ends as any call that cannot reach the service, and nothing is built on a record never received.
void TestLoginUserFlux::rechercheDuCompteEchoueApresConnexion()
{
    // An HTTP server answering fixed paths replaces the cloud service. The sign-in answer carries
    // the demo client as JSON and the session "SESSION-1". The look-up's answer announces 4096
    // bytes but sends fewer.
    TServeurHttpTest vServeur;
    QVERIFY(vServeur.demarre());
    qputenv("ZELVO_CLOUD_URL", vServeur.url("").toString().toUtf8());
    const QByteArray vBase = "/ws.int.v15/wsZelvoCloud.dll/datasnap/rest/TServerMethods1/";
    TClient vCompte;
    vCompte.Mail = MAIL_DEMO;
    vCompte.Societe = QStringLiteral("Ventilation Martin");
    vCompte.Siren = QStringLiteral("552100554");
    vServeur.ajoute(
        vBase + "%22SetLoginClient%22/1/" + MOT_DE_PASSE.toUtf8() + "//",
        {200, R"({"result":[)" + jsoncompte::clientVersJson(&vCompte) + R"(,"SESSION-1"]})", "application/json"});
    // The answer announces more than it sends, then the connection closes.
    vServeur.ajoute(vBase + "GetInformationsClient/1/demo@zelvo%2Eexample/",
                    TServeurHttpTest::reponse(200, R"({"result":[)", 4096));

    TLoginUser &vLogin = demarre();
    vLogin.protect();
    vLogin.connexionDuClient(MAIL_DEMO, MOT_DE_PASSE);
    QVERIFY(attendFlux());
    // Exactly one look-up request: the broken answer is not retried.
    QCOMPARE(vServeur.requetes(vBase + "GetInformationsClient/1/demo@zelvo%2Eexample/"), 1);
    QCOMPARE(textes(), QStringList{QStringLiteral("lb_userLogin_Problèmedeconnexionavecleserveurvousê")});
    // The host goes on with the stored records: no SIREN asked, nothing chosen, nothing stored.
    QVERIFY(!FVue->appels.contains(QStringLiteral("page %1").arg(int(TPageLogin::SaisieSiren))));
    QCOMPARE(FLiberations, 1);
    QVERIFY(!FVue->ouverte);
    QCOMPARE(FFins, 0);
    QVERIFY(!vLogin.logicielLocal()->Valide);
    QVERIFY(!vLogin.clientCloud()->nommeUnCompte());
    // The client record from the sign-in answer is not used either: neither the cloud nor the
    // local record names an account.
    QVERIFY(!vLogin.clientLocal()->nommeUnCompte());
    QVERIFY(!QFile::exists(FDossier->filePath(QStringLiteral("data/Zelvo/ZelvoClientUnicode.json"))));
    // No request to change the service's account was made.
    QVERIFY(!vServeur.requetes(vBase + "%22setDonneesFromClient%22/"));
}

// Each refusal ends in one error box. The account without a password gives two keys joined by
// "\r".
void TestLoginUserFlux::connexionRefusee_data()
{
    QTest::addColumn<QString>("mail");
    QTest::addColumn<QString>("motDePasse");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong password") << MAIL_DEMO << "mauvais"
                                    << "lb_userLogin_Motdepasseincorrect";
    QTest::newRow("unknown account") << "personne@zelvo.example" << MOT_DE_PASSE
                                     << "lb_userLogin_CompteinexistantMercidevousinscrire";
    QTest::newRow("account without password")
        << MAIL_SANS_MOT_DE_PASSE << MOT_DE_PASSE
        << "lb_userLogin_Cecompteexistemaisilmanquelemotdepass\rlb_userLogin_MercidecliquersurleboutonMotdepasseou";
}

void TestLoginUserFlux::connexionRefusee()
{
    QFETCH(QString, mail);
    QFETCH(QString, motDePasse);
    QFETCH(QString, message);
    TLoginUser &vLogin = demarre();
    vLogin.protect();
    QVERIFY(FVue->ouverte);
    vLogin.connexionDuClient(mail, motDePasse);
    // The sign-in, then the look-up that explains the refusal.
    QVERIFY(attendFlux(2));
    QCOMPARE(textes(), QStringList{message});
    QCOMPARE(FMessages.first().genre, boiteMessage::TGenre::Erreur);
    QVERIFY(FVue->ouverte);
    QVERIFY(!FVue->loading);
    QVERIFY(!vLogin.logicielLocal()->Valide);
    QCOMPARE(FLiberations, 0);
}

// A blocked account gives one box, then both the release and the end-of-program callbacks, and the
// window closes.
void TestLoginUserFlux::connexionBloqueeTermineLeProgramme()
{
    TLoginUser &vLogin = demarre();
    vLogin.protect();
    vLogin.connexionDuClient(MAIL_BLOQUE, MOT_DE_PASSE);
    QVERIFY(attendFlux());
    QCOMPARE(textes(), QStringList{QStringLiteral("lb_userLogin_VotrecompteutilisateurestbloquéVeuill")});
    QCOMPARE(FLiberations, 1);
    QCOMPARE(FFins, 1);
    QVERIFY(!FVue->ouverte);
}

void TestLoginUserFlux::serviceInjoignablePendantLaConnexion()
{
    TLoginUser &vLogin = demarre();
    vLogin.protect();
    // Set after protect, so the controller's first reading of the address was the working one.
    qputenv("ZELVO_CLOUD_URL", SERVICE_ARRETE);
    // The connection's address is read when the windows are built.
    vLogin.creationDesForms();
    vLogin.connexionDuClient(MAIL_DEMO, MOT_DE_PASSE);
    QVERIFY(attendFlux());
    QCOMPARE(textes(), QStringList{QStringLiteral("lb_userLogin_Problèmedeconnexionavecleserveurvousê")});
    // The host goes on with the stored records.
    QCOMPARE(FLiberations, 1);
    QCOMPARE(FFins, 0);
    QVERIFY(!FVue->ouverte);
    QVERIFY(!vLogin.logicielLocal()->Valide);
}

// A sent mail gives an information box and returns to the sign-in page. Every failure gives an
// error box and stays on the reset page.
void TestLoginUserFlux::motDePasseOublie_data()
{
    QTest::addColumn<QString>("mail");
    QTest::addColumn<bool>("boiteEnvoi");
    QTest::addColumn<bool>("serviceArrete");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("retourConnexion");
    QTest::newRow("sent") << MAIL_SANS_MOT_DE_PASSE << true << false
                          << "lb_userLogin_Veuillezcliquersurlelienprésentdansle" << true;
    QTest::newRow("not sent") << MAIL_DEMO << false << false << "lb_userLogin_Notreserveurdemessagerieestactuelleme"
                              << false;
    QTest::newRow("unknown user") << "personne@zelvo.example" << true << false << "lb_userLogin_userInconnu" << false;
    QTest::newRow("service down") << MAIL_DEMO << true << true << "lb_userLogin_Problèmedeconnexionavecleserveurvousê"
                                  << false;
}

void TestLoginUserFlux::motDePasseOublie()
{
    QFETCH(QString, mail);
    QFETCH(bool, boiteEnvoi);
    QFETCH(bool, serviceArrete);
    QFETCH(QString, message);
    QFETCH(bool, retourConnexion);
    // outbox.txt is where the service writes its mail; a folder of that name makes sending fail.
    if (!boiteEnvoi) {
        // The service cannot write its mail: the outbox is a folder.
        QVERIFY(QDir().mkpath(FDossier->filePath(QStringLiteral("outbox.txt"))));
    }
    if (serviceArrete)
        qputenv("ZELVO_CLOUD_URL", SERVICE_ARRETE);
    TLoginUser &vLogin = demarre();
    // The forms must exist before motDePasseOublie can show its page.
    vLogin.creationDesForms();
    vLogin.motDePasseOublie();
    QCOMPARE(FVue->page, std::optional(TPageLogin::MotDePasseOublie));
    vLogin.motDePasseDuClientOublie(mail);
    QVERIFY(attendFlux());
    QCOMPARE(textes(), QStringList{message});
    QCOMPARE(FMessages.first().genre,
             retourConnexion ? boiteMessage::TGenre::Information : boiteMessage::TGenre::Erreur);
    QCOMPARE(FVue->page, std::optional(retourConnexion ? TPageLogin::Connexion : TPageLogin::MotDePasseOublie));
    if (retourConnexion) {
        const QByteArray vMail = contenuFichier(FDossier->filePath(QStringLiteral("outbox.txt")));
        // The mail really reached the outbox, addressed to the account.
        QVERIFY(vMail.contains(("To: " + mail).toUtf8()));
    }
}

// resultat is 1 for a successful registration and 0 for a failed one; it is compared with what
// afficheResultatInscription received.
void TestLoginUserFlux::inscription_data()
{
    QTest::addColumn<QString>("mail");
    QTest::addColumn<int>("resultat");
    QTest::newRow("new account: success") << QStringLiteral("inscrit@zelvo.example") << 1;
    QTest::newRow("e-mail taken: failure") << MAIL_DEMO << 0;
}

void TestLoginUserFlux::inscription()
{
    QFETCH(QString, mail);
    QFETCH(int, resultat);
    TLoginUser &vLogin = demarre();
    vLogin.creationDesForms();
    TSaisieInscription &vSaisie = FVue->saisie;
    vSaisie.mail = mail;
    vSaisie.motDePasse = QStringLiteral("Secret-1234");
    // The boxes show display texts (here, the keys); the account stores the canonical values.
    vSaisie.civilite = QStringLiteral("lb_userLogin_Mme");
    vSaisie.nom = QStringLiteral("Lefèvre");
    vSaisie.prenom = QStringLiteral("Anne");
    // The first of the keys the function and trade boxes offer, so the stored value must come from
    // a known entry.
    vSaisie.fonction = clesMessagesFonctions().constFirst();
    vSaisie.metier = clesMessagesMetiers().constFirst();
    vSaisie.societe = QStringLiteral("Lefèvre Énergies");
    vSaisie.siren = QStringLiteral("123 456 789");
    vSaisie.adresse = QStringLiteral("3 place du Marché");
    vSaisie.codePostal = QStringLiteral("31000");
    vSaisie.ville = QStringLiteral("Toulouse");
    vSaisie.telephone = QStringLiteral("05 61 00 00 00");
    vSaisie.pays = QStringLiteral("France");
    // The final step reads the form through saisieInscription; the registration call then sends
    // it.
    vLogin.inscriptionEtapeFinale();
    vLogin.inscriptionDuClient();
    QVERIFY(attendFlux());
    QVERIFY(FMessages.isEmpty());
    // Neither outcome shows a box; the result goes to the view only.
    QCOMPARE(FVue->resultat, std::optional(bool(resultat)));
    if (resultat) {
        // On success the sign-in form is filled with the new e-mail and password.
        QCOMPARE(FVue->mailPreRempli, mail);
        QCOMPARE(FVue->motDePassePreRempli, QStringLiteral("Secret-1234"));
        QCOMPARE(vLogin.clientLocal()->Mail, mail);
        QCOMPARE(vLogin.clientLocal()->Civilite, civiliteCanonique(QStringLiteral("lb_userLogin_Mme")));
        QVERIFY(!vLogin.clientLocal()->Civilite.isEmpty());
        QVERIFY(!vLogin.clientLocal()->Metier.isEmpty());
        const auto vCompte = FCloud->base().compte(mail);
        QVERIFY(vCompte);
        // The country reaches the service as typed, not as an index.
        QCOMPARE(vCompte->client.Pays, QStringLiteral("France"));
        QVERIFY(FCloud->base().verifieMotDePasse(mail, QStringLiteral("Secret-1234")));
    } else {
        QVERIFY(FVue->mailPreRempli.isEmpty());
        QVERIFY(vLogin.clientLocal()->Mail.isEmpty());
    }
}

// Three flows: protect's look-up, the sign-in that leads to the SIREN page, and the update. A
// free-form SIREN is stored unchanged locally, on the service and in the cache, and only then does
// the release happen and the window close.
void TestLoginUserFlux::sirenEnregistreSurLeService()
{
    enregistreCompte(MAIL_SANS_SIREN, QString(), QString());
    TLoginUser &vLogin = demarre();
    vLogin.protect();
    QVERIFY(attendFlux());
    vLogin.connexionDuClient(MAIL_SANS_SIREN, MOT_DE_PASSE);
    QVERIFY(attendFlux(2));
    QCOMPARE(FVue->page, std::optional(TPageLogin::SaisieSiren));
    QCOMPARE(FLiberations, 0);
    FVue->siren = QStringLiteral("Siren de forme libre 42");
    vLogin.miseAJourDesDonneesDuClient();
    QVERIFY(attendFlux(3));
    QVERIFY(FMessages.isEmpty());
    QCOMPARE(vLogin.clientLocal()->Siren, QStringLiteral("Siren de forme libre 42"));
    QCOMPARE(FCloud->base().compte(MAIL_SANS_SIREN)->client.Siren, QStringLiteral("Siren de forme libre 42"));
    QCOMPARE(FLiberations, 1);
    QVERIFY(!FVue->ouverte);
    QCOMPARE(FFins, 0);
    QVERIFY(contenuFichier(FDossier->filePath(QStringLiteral("data/Zelvo/ZelvoClientUnicode.json")))
                .contains("Siren de forme libre 42"));
}

void TestLoginUserFlux::enregistrementRefuseLaissePageOuverte()
{
    // No session on this installation: the service refuses to change the account.
    enregistreCompte(MAIL_SANS_SIREN, QString(), QString());
    TLoginUser &vLogin = demarre();
    vLogin.creationDesForms();
    vLogin.saisieSiren();
    // Called on the view directly, so the window counts as open without a protect.
    FVue->ouvre();
    FVue->siren = QStringLiteral("552100554");
    vLogin.miseAJourDesDonneesDuClient();
    QVERIFY(attendFlux());
    QCOMPARE(textes(), QStringList{QStringLiteral("lb_userLogin_Problèmedeconnexionavecleserveurvousê")});
    QVERIFY(FVue->ouverte);
    QCOMPARE(FVue->page, std::optional(TPageLogin::SaisieSiren));
    QVERIFY(vLogin.clientLocal()->Siren.isEmpty());
    QCOMPARE(FLiberations, 0);
}

// A wrong-password sign-in is still running when a second sign-in and a reset are asked for. Five
// flows follow: each sign-in with the look-up that explains its refusal, then the reset. The boxes
// come in the order the calls were made.
void TestLoginUserFlux::appelsALaSuite()
{
    TLoginUser &vLogin = demarre();
    vLogin.creationDesForms();
    vLogin.connexionDuClient(MAIL_DEMO, QStringLiteral("mauvais"));
    QVERIFY(vLogin.busyFlux());
    // Asked for while the service answers: each waits for its turn, none is lost.
    vLogin.connexionDuClient(MAIL_SANS_MOT_DE_PASSE, MOT_DE_PASSE);
    vLogin.motDePasseDuClientOublie(MAIL_SANS_MOT_DE_PASSE);
    QVERIFY(FVue->loading);
    // Each sign-in, the look-up that explains its refusal, then the reset.
    QVERIFY(attendFlux(5));
    QCOMPARE(textes(), (QStringList{QStringLiteral("lb_userLogin_Motdepasseincorrect"),
                                    QStringLiteral("lb_userLogin_Cecompteexistemaisilmanquelemotdepass\r"
                                                   "lb_userLogin_MercidecliquersurleboutonMotdepasseou"),
                                    QStringLiteral("lb_userLogin_Veuillezcliquersurlelienprésentdansle")}));
    QVERIFY(!vLogin.busyFlux());
    QVERIFY(!FVue->loading);
}

// "View account" clicked while the start-up sign-in still waits for the service: the account
// page opens once the sign-in is through.
void TestLoginUserFlux::compteAfficheApresLaConnexionDirecte()
{
    TBureau vBureau;
    // Routes every http address to vBureau instead of a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &vBureau, "ouvre");
    // Undoes the handler even when a QVERIFY leaves the test early.
    const auto vFin = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); });
    enregistreCompte(MAIL_DEMO, QStringLiteral("552100554"), FCloud->base().nouvelleSession(MAIL_DEMO));
    TLoginUser &vLogin = demarre();
    vLogin.protect();
    QVERIFY(vLogin.busyFlux());
    // Asked for while protect's direct sign-in is running, so it waits its turn and runs as the
    // second flow.
    vLogin.afficheMesInformationsDeCompte();
    QVERIFY(attendFlux(2));
    QVERIFY(FMessages.isEmpty());
    QCOMPARE(vLogin.logicielLocal()->CT1, 1);
    QCOMPARE(vBureau.urls.size(), 1);
    // Exactly one address was handed over, whose first path segment is "compte".
    QCOMPARE(vBureau.urls.constFirst().path().section(QLatin1Char('/'), 1, 1), QStringLiteral("compte"));
    QVERIFY(!vLogin.busyFlux());
}

void TestLoginUserFlux::controleurDetruitPendantLAppel()
{
    // A service that accepts and never answers.
    QTcpServer vSilencieux;
    // Accepts connections but never reads or answers, so the sign-in stays pending.
    QVERIFY(vSilencieux.listen(QHostAddress::LocalHost));
    qputenv("ZELVO_CLOUD_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(vSilencieux.serverPort()));
    TLoginUser &vLogin = demarre();
    vLogin.creationDesForms();
    vLogin.connexionDuClient(MAIL_DEMO, MOT_DE_PASSE);
    QVERIFY(vLogin.busyFlux());
    // The program ends while the call waits: the answer, if any, reaches nobody.
    FFlux.reset();
    FVue = nullptr;
    FLogin.reset();
    // Gives any late event time to arrive; none may produce a box or a release.
    QTest::qWait(300);
    QVERIFY(FMessages.isEmpty());
    QCOMPARE(FLiberations, 0);
}

void TestLoginUserFlux::deconnexionRouvreLaFenetre()
{
    enregistreCompte(MAIL_DEMO, QStringLiteral("552100554"), FCloud->base().nouvelleSession(MAIL_DEMO));
    TLoginUser &vLogin = demarre();
    vLogin.protect();
    QVERIFY(attendFlux());
    QVERIFY(!FVue->ouverte);
    // The sign-out marks itself as coming from the interface and invalidates the product record.
    vLogin.deconnexion();
    QVERIFY(vLogin.deconnexionAPartirDeLInterface());
    QVERIFY(!vLogin.logicielLocal()->Valide);
    {
        // A start after the sign-out finds no session to sign in with.
        TLoginUser vApres(QStringLiteral("ZELVOORLIMO"), QString(), 0, 0, 0, 0, QString(), 1, nullptr);
        QVERIFY(!vApres.logicielLocal()->Valide);
        // Only the session is removed; the stored client stays valid.
        QVERIFY(vApres.clientLocal()->Valide);
    }
    QVERIFY(FVue->ouverte);
    QCOMPARE(FVue->page, std::optional(TPageLogin::Connexion));
    // The stored account is valid: its look-up runs.
    QVERIFY(attendFlux(2));
    vLogin.connexionDuClient(MAIL_DEMO, MOT_DE_PASSE);
    QVERIFY(attendFlux(3));
    QCOMPARE(FLiberations, 1);
    QVERIFY(!FVue->ouverte);
    QCOMPARE(FFins, 0);
}

void TestLoginUserFlux::fermetureAvantConnexion_data()
{
    QTest::addColumn<bool>("apresConnexion");
    QTest::newRow("before signing in: the program ends") << false;
    QTest::newRow("after an accepted sign-in: it goes on") << true;
}

// A SIREN but no session is stored, so protect opens the window and its look-up is the first flow.
// Closing that window before any sign-in ends the program; a close request after an accepted
// sign-in does not.
void TestLoginUserFlux::fermetureAvantConnexion()
{
    QFETCH(bool, apresConnexion);
    enregistreCompte(MAIL_DEMO, QStringLiteral("552100554"), QString());
    TLoginUser &vLogin = demarre();
    vLogin.protect();
    QVERIFY(attendFlux());
    if (apresConnexion) {
        vLogin.connexionDuClient(MAIL_DEMO, MOT_DE_PASSE);
        QVERIFY(attendFlux(2));
        QVERIFY(!FVue->ouverte);
        vLogin.fermetureDemandee();
    } else {
        // The user's close box.
        FVue->ferme();
    }
    QCOMPARE(FFins, apresConnexion ? 0 : 1);
}

QTEST_GUILESS_MAIN(TestLoginUserFlux)
#include "tst_loginuserflux.moc"
