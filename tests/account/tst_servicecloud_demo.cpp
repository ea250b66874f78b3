#include "SurUnFil.h"
#include "BaseComptes.h"
#include "ClientModuleLoginUser.h"
#include "OutilsTestCompte.h"
#include "ServerMethods1Client.h"
#include "ServiceCloudDemo.h"

#include "Http.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString MAIL_DEMO = QStringLiteral("demo@zelvo.example");
const QString MOT_DE_PASSE = QStringLiteral("Zelvo-demo-2024");
const QString ADRESSE_LOGICIEL = QStringLiteral("https://distribution.zelvo.example/logiciel");

TLogiciel installation(const QString &pSerie = QString())
{
    TLogiciel vLogiciel;
    vLogiciel.Nom = QStringLiteral("ZELVOORLIMO");
    vLogiciel.Serie = pSerie;
    vLogiciel.Valide = !pSerie.isEmpty();
    return vLogiciel;
}

std::unique_ptr<TClient> compteAvecMail(const QString &pMail)
{
    auto vClient = std::make_unique<TClient>();
    vClient->Mail = pMail;
    return vClient;
}

} // namespace

// The hub's client against the demo cloud service, both in this process.
class TestServiceCloudDemo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void presence_data();
    void presence();
    void connexionAvecMotDePassePuisDirecte();
    void connexionsRefusees_data();
    void connexionsRefusees();
    void inscription();
    void reinitialisationDuMotDePasse();
    void donneesDuCompteSousSession();
    void pageDuCompte();
    void rapportDeMiseAJour();
    void identifiantsDuServiceVerifies();
    void motsDePasseJamaisEnClair();
    void programmeAvecSeedEtBlocage();

private:
    TDSRestConnection *connexion() { return FModule->DSRestConnectionAmazonProd(); }

    std::unique_ptr<QTemporaryDir> FDossier;
    std::unique_ptr<TBaseComptes> FBase;
    std::unique_ptr<TServiceCloudDemo> FService;
    std::unique_ptr<TClientModuleLoginUser> FModule;
};

void TestServiceCloudDemo::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    FBase = std::make_unique<TBaseComptes>();
    QVERIFY(FBase->ouvre(FDossier->filePath(QStringLiteral("comptes.db"))));
    TClient vDemo;
    vDemo.Mail = MAIL_DEMO;
    vDemo.Nom = QStringLiteral("Martin");
    vDemo.Societe = QStringLiteral("Ventilation Martin & Fils");
    vDemo.Siren = QStringLiteral("552100554");
    vDemo.Pays = QStringLiteral("69");
    QVERIFY2(FBase->ajouteCompte(vDemo, MOT_DE_PASSE), qPrintable(FBase->erreur()));
    TClient vBloque;
    vBloque.Mail = QStringLiteral("bloque@zelvo.example");
    QVERIFY(FBase->ajouteCompte(vBloque, MOT_DE_PASSE));
    QVERIFY(FBase->bloque(vBloque.Mail, true));
    TClient vSansMotDePasse;
    vSansMotDePasse.Mail = QStringLiteral("sans@zelvo.example");
    QVERIFY(FBase->ajouteCompte(vSansMotDePasse, QString()));

    FModule = std::make_unique<TClientModuleLoginUser>();
    FService = std::make_unique<TServiceCloudDemo>(
        *FBase, TServiceCloudDemo::TOptions{connexion()->UserName, connexion()->Password,
                                            FDossier->filePath(QStringLiteral("outbox.txt"))});
    QVERIFY(FService->demarre(0) != 0);
    qputenv("ZELVO_CLOUD_URL", FService->adresse().toUtf8());
    FModule = std::make_unique<TClientModuleLoginUser>();
}

void TestServiceCloudDemo::cleanup()
{
    FModule.reset();
    FService.reset();
    FBase.reset();
    FDossier.reset();
}

void TestServiceCloudDemo::presence_data()
{
    QTest::addColumn<QString>("mail");
    QTest::addColumn<bool>("existe");
    QTest::addColumn<bool>("motDePasse");
    QTest::newRow("with a password") << MAIL_DEMO << true << true;
    QTest::newRow("e-mail case ignored") << QStringLiteral("DEMO@zelvo.example") << true << true;
    QTest::newRow("without a password") << QStringLiteral("sans@zelvo.example") << true << false;
    QTest::newRow("unknown") << QStringLiteral("personne@zelvo.example") << false << false;
}

void TestServiceCloudDemo::presence()
{
    QFETCH(QString, mail);
    QFETCH(bool, existe);
    QFETCH(bool, motDePasse);
    TServerMethods1Client vProxy(connexion());
    bool vMdp = false;
    QCOMPARE(vProxy.getPresenceCloud(mail, vMdp), existe);
    QCOMPARE(vMdp, motDePasse);
}

void TestServiceCloudDemo::connexionAvecMotDePassePuisDirecte()
{
    const TLogiciel vLogiciel = installation();
    QString vSession;
    {
        // Sign-in with a password: the verdict, then the full account, on one proxy.
        TServerMethods1Client vProxy(connexion());
        auto vClient = compteAvecMail(MAIL_DEMO);
        vSession = vProxy.SetLoginClient(1, MOT_DE_PASSE, QString(), vClient, &vLogiciel);
        QVERIFY(!vSession.isEmpty());
        QVERIFY(vSession != QLatin1String("BLOCKED"));
        QVERIFY(vClient);
        QCOMPARE(vClient->Nom, QStringLiteral("Martin"));
        const auto vComplet = vProxy.GetInformationsClient(1, vClient->Mail);
        QVERIFY(vComplet);
        QCOMPARE(vComplet->Societe, QStringLiteral("Ventilation Martin & Fils"));
        QCOMPARE(vComplet->Siren, QStringLiteral("552100554"));
        QVERIFY(!connexion()->sessionId().isEmpty());
    }
    {
        // The next start signs in directly with the stored session text.
        TServerMethods1Client vProxy(connexion());
        auto vClient = compteAvecMail(MAIL_DEMO);
        const TLogiciel vAvecSession = installation(vSession);
        QCOMPARE(vProxy.SetLoginClient(1, QString(), vSession, vClient, &vAvecSession), vSession);
    }
    // The account is blocked meanwhile: its stored session is refused.
    QVERIFY(FBase->bloque(MAIL_DEMO, true));
    TServerMethods1Client vProxy(connexion());
    auto vClient = compteAvecMail(MAIL_DEMO);
    QCOMPARE(vProxy.SetLoginClient(1, QString(), vSession, vClient, &vLogiciel), QStringLiteral("BLOCKED"));
}

void TestServiceCloudDemo::connexionsRefusees_data()
{
    QTest::addColumn<QString>("mail");
    QTest::addColumn<QString>("motDePasse");
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("wrong password") << MAIL_DEMO << "mauvais" << "" << "";
    QTest::newRow("unknown account") << "personne@zelvo.example" << MOT_DE_PASSE << "" << "";
    QTest::newRow("account without password") << "sans@zelvo.example" << MOT_DE_PASSE << "" << "";
    QTest::newRow("blocked account") << "bloque@zelvo.example" << MOT_DE_PASSE << "" << "BLOCKED";
    QTest::newRow("unknown session") << MAIL_DEMO << "" << "0123456789abcdef" << "BLOCKED";
    QTest::newRow("neither") << MAIL_DEMO << "" << "" << "";
}

void TestServiceCloudDemo::connexionsRefusees()
{
    QFETCH(QString, mail);
    QFETCH(QString, motDePasse);
    QFETCH(QString, session);
    QFETCH(QString, verdict);
    TServerMethods1Client vProxy(connexion());
    auto vClient = compteAvecMail(mail);
    const TLogiciel vLogiciel = installation(session);
    QCOMPARE(vProxy.SetLoginClient(1, motDePasse, session, vClient, &vLogiciel), verdict);
    // A refusal sends back the record as it went out, so the e-mail typed is still there.
    QVERIFY(vClient);
    QCOMPARE(vClient->Mail, mail);
}

void TestServiceCloudDemo::inscription()
{
    const TLogiciel vLogiciel = installation();
    TServerMethods1Client vProxy(connexion());
    TClient vNouveau;
    vNouveau.Mail = QStringLiteral("élodie.dupré@zelvo.example");
    vNouveau.Nom = QStringLiteral("Dupré");
    vNouveau.Metier = QStringLiteral("Maître d'oeuvre");
    const QString vMotDePasse = QStringLiteral("été/€:..");
    QCOMPARE(vProxy.SetInscriptionClient(1, vMotDePasse, &vNouveau, &vLogiciel), 0);
    QCOMPARE(vProxy.SetInscriptionClient(1, vMotDePasse, &vNouveau, &vLogiciel), 100);
    TClient vExistant;
    vExistant.Mail = MAIL_DEMO;
    QCOMPARE(vProxy.SetInscriptionClient(1, QStringLiteral("x"), &vExistant, &vLogiciel), 100);

    auto vClient = compteAvecMail(vNouveau.Mail);
    const QString vSession = vProxy.SetLoginClient(1, vMotDePasse, QString(), vClient, &vLogiciel);
    QVERIFY(!vSession.isEmpty() && vSession != QLatin1String("BLOCKED"));
    QCOMPARE(vClient->Metier, QStringLiteral("Maître d'oeuvre"));
}

void TestServiceCloudDemo::reinitialisationDuMotDePasse()
{
    const TLogiciel vLogiciel = installation();
    TServerMethods1Client vProxy(connexion());
    QVERIFY(vProxy.ResetMotDePasse(1, 1, ADRESSE_LOGICIEL + QLatin1Char('/'), MAIL_DEMO, &vLogiciel));
    const QByteArray vBoite = contenuFichier(FDossier->filePath(QStringLiteral("outbox.txt")));
    QVERIFY(vBoite.contains("To: demo@zelvo.example"));
    QVERIFY(vBoite.contains((ADRESSE_LOGICIEL + QStringLiteral("/reinitialisation?jeton=")).toUtf8()));
    QVERIFY(!vProxy.ResetMotDePasse(1, 1, ADRESSE_LOGICIEL + QLatin1Char('/'), QStringLiteral("personne@zelvo.example"), &vLogiciel));
}

void TestServiceCloudDemo::donneesDuCompteSousSession()
{
    TServerMethods1Client vProxy(connexion());
    auto vClient = compteAvecMail(MAIL_DEMO);
    const TLogiciel vSansSession = installation();
    const QString vSession = vProxy.SetLoginClient(1, MOT_DE_PASSE, QString(), vClient, &vSansSession);
    vClient->Siren = QStringLiteral("999888777");
    vClient->Fonction = QStringLiteral("Ingénieur");

    // Without the account's session nothing changes.
    QCOMPARE(vProxy.setDonneesFromClient(vClient.get(), &vSansSession), -1);
    const TLogiciel vAutre = installation(QStringLiteral("0000"));
    QCOMPARE(vProxy.setDonneesFromClient(vClient.get(), &vAutre), -1);
    QCOMPARE(vProxy.GetInformationsClient(1, MAIL_DEMO)->Siren, QStringLiteral("552100554"));

    const TLogiciel vAvecSession = installation(vSession);
    QCOMPARE(vProxy.setDonneesFromClient(vClient.get(), &vAvecSession), 0);
    const auto vRelu = vProxy.GetInformationsClient(1, MAIL_DEMO);
    QCOMPARE(vRelu->Siren, QStringLiteral("999888777"));
    QCOMPARE(vRelu->Fonction, QStringLiteral("Ingénieur"));
}

void TestServiceCloudDemo::pageDuCompte()
{
    TServerMethods1Client vProxy(connexion());
    const QString vAdresse = vProxy.getUrlDesInformationsClient(1, ADRESSE_LOGICIEL, MAIL_DEMO);
    QVERIFY(vAdresse.startsWith(FService->adresse() + QStringLiteral("/compte/")));
    // Pages are fetched on workers, as the hub does.
    const http::TReponse vPage = surUnFil([&vAdresse] { return http::get(QUrl(vAdresse)); });
    QVERIFY2(vPage.ok(), qPrintable(vPage.erreur));
    QVERIFY(vPage.corps.contains("Ventilation Martin &amp; Fils"));
    const QUrl vInconnu(FService->adresse() + QStringLiteral("/compte/inconnu"));
    QVERIFY(!surUnFil([&vInconnu] { return http::get(vInconnu); }).ok());
    QCOMPARE(vProxy.getUrlDesInformationsClient(1, ADRESSE_LOGICIEL, QStringLiteral("personne@zelvo.example")), QString());
}

void TestServiceCloudDemo::rapportDeMiseAJour()
{
    TServerMethods1Client vProxy(connexion());
    const TClient vClient = *compteAvecMail(MAIL_DEMO);
    const TLogiciel vLogiciel = installation();
    QVERIFY(vProxy.setDonneesDeMiseAJourLogiciel(QStringLiteral("2.0.0.0"), &vClient, &vLogiciel));
}

void TestServiceCloudDemo::identifiantsDuServiceVerifies()
{
    connexion()->Password += QLatin1Char('x');
    TServerMethods1Client vProxy(connexion());
    bool vMdp = false;
    try {
        vProxy.getPresenceCloud(MAIL_DEMO, vMdp);
        QFAIL("no exception");
    } catch (const EServiceCloud &vErreur) {
        QCOMPARE(vErreur.statut(), 401);
    }
}

void TestServiceCloudDemo::motsDePasseJamaisEnClair()
{
    FBase.reset();
    const QByteArray vBase = contenuFichier(FDossier->filePath(QStringLiteral("comptes.db")));
    QVERIFY(vBase.contains("pbkdf2-sha256$"));
    QVERIFY(!vBase.contains(MOT_DE_PASSE.toUtf8()));
}

void TestServiceCloudDemo::programmeAvecSeedEtBlocage()
{
    const QString vBase = FDossier->filePath(QStringLiteral("programme.db"));
    const QString vFichierPort = FDossier->filePath(QStringLiteral("port"));
    QProcess vBlocage;
    QProcess vService;
    vService.start(QStringLiteral(ZELVO_CLOUD_DEMO_EXE),
                   {QStringLiteral("--base"), vBase, QStringLiteral("--seed"), QStringLiteral(ZELVO_CLOUD_DEMO_SEED),
                    QStringLiteral("--fichier-port"), vFichierPort});
    QVERIFY(vService.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(vFichierPort), 10000);
    const QByteArray vPort = contenuFichier(vFichierPort).trimmed();
    qputenv("ZELVO_CLOUD_URL", "http://127.0.0.1:" + vPort);
    TClientModuleLoginUser vModule;
    TServerMethods1Client vProxy(vModule.DSRestConnectionAmazonProd());
    const TLogiciel vLogiciel = installation();
    auto vClient = compteAvecMail(MAIL_DEMO);
    QVERIFY(!vProxy.SetLoginClient(1, MOT_DE_PASSE, QString(), vClient, &vLogiciel).isEmpty());
    QCOMPARE(vClient->Societe, QStringLiteral("Ventilation Martin SARL"));
    vService.terminate();
    QVERIFY(vService.waitForFinished());

    vBlocage.start(QStringLiteral(ZELVO_CLOUD_DEMO_EXE), {QStringLiteral("--base"), vBase, QStringLiteral("--bloque"), MAIL_DEMO});
    QVERIFY(vBlocage.waitForFinished());
    QCOMPARE(vBlocage.exitCode(), 0);
    TBaseComptes vRelue;
    QVERIFY(vRelue.ouvre(vBase));
    QVERIFY(vRelue.compte(MAIL_DEMO)->bloque);
}

QTEST_GUILESS_MAIN(TestServiceCloudDemo)
#include "tst_servicecloud_demo.moc"
