/*
 * Runs the account client against TServiceCloudDemo, a demo cloud service started in the same
 * process over a TBaseComptes account database in a temporary directory. init seeds three accounts
 * (one with a password, one blocked, one without a password). It then starts the service with the
 * connection's credentials and an outbox file that receives its mails, and rebuilds the module
 * after setting the cloud URL variable so that its connections reach the service. The tests cover
 * sign-in, sign-up, password reset and its web form, the account page, session-bound updates and
 * credential checks. They also cover what the database file, the outbox and the log must never
 * hold. The last test runs the service as a separate program.
 */
#include "BaseComptes.h"
#include "ClientModuleLoginUser.h"
#include "OutilsTestCompte.h"
#include "ServerMethods1Client.h"
#include "ServiceCloudDemo.h"
#include "TravailleurTest.h"

#include "Http.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The seeded account with a password. Its e-mail matches whatever the case, as the presence rows
// show.
const QString MAIL_DEMO = QStringLiteral("demo@zelvo.example");
const QString MOT_DE_PASSE = QStringLiteral("Zelvo-demo-2024");
const QString ADRESSE_LOGICIEL = QStringLiteral("https://distribution.zelvo.example/logiciel");

// Installation record. Serie carries a stored session text, and Valide is true only when one is
// given. The default, with no session, means a sign-in by password.
TLogiciel installation(const QString &pSerie = QString())
{
    TLogiciel vLogiciel;
    vLogiciel.Nom = QStringLiteral("ZELVOORLIMO");
    vLogiciel.Serie = pSerie;
    vLogiciel.Valide = !pSerie.isEmpty();
    return vLogiciel;
}

// A record holding only the e-mail, as a sign-in sends it. It is a unique_ptr because
// SetLoginClient replaces it with the record that comes back.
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
    void pageDeReinitialisation();
    void donneesDuCompteSousSession();
    void pageDuCompte();
    void rapportDeMiseAJour();
    void identifiantsDuServiceVerifies();
    void motsDePasseJamaisEnClair();
    void mailSurPlusieursLignesRefuse_data();
    void mailSurPlusieursLignesRefuse();
    void jetonsJamaisEnClair();
    void ancienneBaseAvecJetonsEnClair();
    void journalSansSecrets();
    void programmeAvecSeedEtBlocage();

private:
    // The production connection. init points it at the in-process service.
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
    // The database file lives in the temporary directory, so it goes away with FDossier.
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
    // Blocked after it is created, so it exists with a valid password but is refused.
    QVERIFY(FBase->bloque(vBloque.Mail, true));
    TClient vSansMotDePasse;
    vSansMotDePasse.Mail = QStringLiteral("sans@zelvo.example");
    // An empty password stores an account without one, and presence reports its password flag as
    // false.
    QVERIFY(FBase->ajouteCompte(vSansMotDePasse, QString()));

    // This first module only supplies the credentials the service must expect. Its address is
    // still the old one.
    FModule = std::make_unique<TClientModuleLoginUser>();
    FService = std::make_unique<TServiceCloudDemo>(
        *FBase, TServiceCloudDemo::TOptions{connexion()->UserName, connexion()->Password,
                                            FDossier->filePath(QStringLiteral("outbox.txt"))});
    // demarre(0) must return non-zero for the service to be reachable.
    QVERIFY(FService->demarre(0) != 0);
    qputenv("ZELVO_CLOUD_URL", FService->adresse().toUtf8());
    // Rebuilt after the variable is set, so the module's connections reach the service.
    FModule = std::make_unique<TClientModuleLoginUser>();
}

void TestServiceCloudDemo::cleanup()
{
    // The module goes first, then the service, which holds a reference to the base, then the base,
    // then the directory holding its file.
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
    // vMdp is the in-out flag that the proxy fills from the answer.
    const auto vPresent = surUnTravailleur([&] { return vProxy.getPresenceCloud(mail, vMdp); });
    QVERIFY(vPresent.ok());
    QCOMPARE(vPresent.valeur(), existe);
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
        const auto vVerdict =
            surUnTravailleur([&] { return vProxy.SetLoginClient(1, MOT_DE_PASSE, QString(), vClient, &vLogiciel); });
        QVERIFY(vVerdict.ok());
        // The verdict text is the session the installation stores for later starts.
        vSession = vVerdict.valeur();
        QVERIFY(!vSession.isEmpty());
        QVERIFY(vSession != statutcloud::Blocked);
        QVERIFY(vClient);
        QCOMPARE(vClient->Nom, QStringLiteral("Martin"));
        // The same proxy is reused for a second call, which brings back the full account, company
        // and SIREN included.
        const auto vComplet = surUnTravailleur([&] { return vProxy.GetInformationsClient(1, vClient->Mail); });
        QVERIFY(vComplet.ok() && vComplet.valeur());
        QCOMPARE(vComplet.valeur()->Societe, QStringLiteral("Ventilation Martin & Fils"));
        QCOMPARE(vComplet.valeur()->Siren, QStringLiteral("552100554"));
        QVERIFY(!connexion()->sessionId().isEmpty());
    }
    {
        // The next start signs in directly with the stored session text.
        TServerMethods1Client vProxy(connexion());
        auto vClient = compteAvecMail(MAIL_DEMO);
        // A direct start sends the stored session both as the session parameter and in the
        // installation's Serie, with no password.
        const TLogiciel vAvecSession = installation(vSession);
        const auto vVerdict =
            surUnTravailleur([&] { return vProxy.SetLoginClient(1, QString(), vSession, vClient, &vAvecSession); });
        QVERIFY(vVerdict.ok());
        QCOMPARE(vVerdict.valeur(), vSession);
    }
    // The account is blocked meanwhile: its stored session is refused.
    QVERIFY(FBase->bloque(MAIL_DEMO, true));
    TServerMethods1Client vProxy(connexion());
    auto vClient = compteAvecMail(MAIL_DEMO);
    const auto vVerdict =
        surUnTravailleur([&] { return vProxy.SetLoginClient(1, QString(), vSession, vClient, &vLogiciel); });
    QVERIFY(vVerdict.ok());
    // A refused sign-in is still a successful call: the verdict text says "BLOCKED".
    QCOMPARE(vVerdict.valeur(), QStringLiteral("BLOCKED"));
}

void TestServiceCloudDemo::connexionsRefusees_data()
{
    QTest::addColumn<QString>("mail");
    QTest::addColumn<QString>("motDePasse");
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("verdict");
    // Refusals come back as a verdict, not as an error. It is empty for a wrong password, an
    // unknown account, an account without a password or no credentials at all, and "BLOCKED" for a
    // blocked account or an unknown session.
    QTest::newRow("wrong password") << MAIL_DEMO << "mauvais"
                                    << ""
                                    << "";
    QTest::newRow("unknown account") << "personne@zelvo.example" << MOT_DE_PASSE << ""
                                     << "";
    QTest::newRow("account without password") << "sans@zelvo.example" << MOT_DE_PASSE << ""
                                              << "";
    QTest::newRow("blocked account") << "bloque@zelvo.example" << MOT_DE_PASSE << ""
                                     << "BLOCKED";
    QTest::newRow("unknown session") << MAIL_DEMO << ""
                                     << "0123456789abcdef"
                                     << "BLOCKED";
    QTest::newRow("neither") << MAIL_DEMO << ""
                             << ""
                             << "";
}

void TestServiceCloudDemo::connexionsRefusees()
{
    QFETCH(QString, mail);
    QFETCH(QString, motDePasse);
    QFETCH(QString, session);
    QFETCH(QString, verdict);
    TServerMethods1Client vProxy(connexion());
    auto vClient = compteAvecMail(mail);
    // The session row's text also goes into Serie, with Valide true.
    const TLogiciel vLogiciel = installation(session);
    const auto vVerdict =
        surUnTravailleur([&] { return vProxy.SetLoginClient(1, motDePasse, session, vClient, &vLogiciel); });
    QVERIFY(vVerdict.ok());
    QCOMPARE(vVerdict.valeur(), verdict);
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
    // Contains non-ASCII letters, '/', ':' and dots, so it must survive path encoding intact for
    // the later sign-in to match.
    const QString vMotDePasse = QStringLiteral("été/€:..");
    const auto vInscrit = [&](const QString &pMotDePasse, const TClient &pClient) {
        const auto vCode =
            surUnTravailleur([&] { return vProxy.SetInscriptionClient(1, pMotDePasse, &pClient, &vLogiciel); });
        // -1000 marks a failed call, apart from the service's own codes.
        return vCode.ok() ? vCode.valeur() : -1000;
    };
    // 0 on the first sign-up. 100 when the e-mail already exists, whether from this sign-up or
    // from the seeded account.
    QCOMPARE(vInscrit(vMotDePasse, vNouveau), 0);
    QCOMPARE(vInscrit(vMotDePasse, vNouveau), 100);
    TClient vExistant;
    vExistant.Mail = MAIL_DEMO;
    QCOMPARE(vInscrit(QStringLiteral("x"), vExistant), 100);

    auto vClient = compteAvecMail(vNouveau.Mail);
    // Signing in with the same password proves it was stored intact. The returned record brings
    // back the trade given at sign-up.
    const auto vVerdict =
        surUnTravailleur([&] { return vProxy.SetLoginClient(1, vMotDePasse, QString(), vClient, &vLogiciel); });
    QVERIFY(vVerdict.ok());
    QVERIFY(!vVerdict.valeur().isEmpty() && vVerdict.valeur() != statutcloud::Blocked);
    QCOMPARE(vClient->Metier, QStringLiteral("Maître d'oeuvre"));
}

void TestServiceCloudDemo::reinitialisationDuMotDePasse()
{
    const TLogiciel vLogiciel = installation();
    TServerMethods1Client vProxy(connexion());
    const auto vReinitialise = [&](const QString &pMail) {
        return surUnTravailleur(
            [&] { return vProxy.ResetMotDePasse(1, 1, ADRESSE_LOGICIEL + QLatin1Char('/'), pMail, &vLogiciel); });
    };
    const auto vEnvoye = vReinitialise(MAIL_DEMO);
    QVERIFY(vEnvoye.ok() && vEnvoye.valeur());
    // The mail goes to the account and carries a link made of the base passed in, then
    // "reinitialisation?jeton=" and a token.
    const QByteArray vBoite = contenuFichier(FDossier->filePath(QStringLiteral("outbox.txt")));
    QVERIFY(vBoite.contains("To: demo@zelvo.example"));
    QVERIFY(vBoite.contains((ADRESSE_LOGICIEL + QStringLiteral("/reinitialisation?jeton=")).toUtf8()));
    // An unknown e-mail is not an error: the call succeeds and returns false.
    const auto vInconnu = vReinitialise(QStringLiteral("personne@zelvo.example"));
    QVERIFY(vInconnu.ok() && !vInconnu.valeur());
}

void TestServiceCloudDemo::pageDeReinitialisation()
{
    // The account waiting for its password asks for the link, as the hub's page does.
    const TLogiciel vLogiciel = installation();
    TServerMethods1Client vProxy(connexion());
    const QString vMail = QStringLiteral("sans@zelvo.example");
    QVERIFY(surUnTravailleur([&] {
                return vProxy.ResetMotDePasse(1, 1, ADRESSE_LOGICIEL + QLatin1Char('/'), vMail, &vLogiciel);
            }).valeur());
    const QString vBoite = QString::fromUtf8(contenuFichier(FDossier->filePath(QStringLiteral("outbox.txt"))));
    // The mail prints the link after a fixed label. The link runs up to the first whitespace and
    // must point at this service.
    const QRegularExpression vLien(QStringLiteral("On this demo machine: (\\S+)"));
    const QUrl vAdresse(vLien.match(vBoite).captured(1));
    QVERIFY2(vAdresse.isValid() && vAdresse.toString().startsWith(FService->adresse()), qPrintable(vBoite));
    const QString vJeton = QUrlQuery(vAdresse).queryItemValue(QStringLiteral("jeton"));

    QNetworkAccessManager vReseau;
    // Waits up to 10 s for the reply, then returns its HTTP status and body. deleteLater defers
    // the deletion, so reading the reply just after is still valid.
    const auto vAppel = [&vReseau](QNetworkReply *pReponse) {
        QSignalSpy vFin(pReponse, &QNetworkReply::finished);
        vFin.wait(10000);
        pReponse->deleteLater();
        return std::pair{pReponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                         QString::fromUtf8(pReponse->readAll())};
    };
    const auto vEnvoie = [&](const QString &pMotDePasse, const QString &pConfirmation) {
        QUrlQuery vChamps;
        vChamps.addQueryItem(QStringLiteral("jeton"), vJeton);
        // The values are percent-encoded before they go into the query, so '+' and spaces reach
        // the form as %2B and %20 and are not read as form-encoded spaces.
        vChamps.addQueryItem(QStringLiteral("motDePasse"), QString::fromLatin1(QUrl::toPercentEncoding(pMotDePasse)));
        vChamps.addQueryItem(QStringLiteral("confirmation"),
                             QString::fromLatin1(QUrl::toPercentEncoding(pConfirmation)));
        QNetworkRequest vRequete(QUrl(FService->adresse() + QStringLiteral("/logiciel/reinitialisation")));
        vRequete.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        return vAppel(vReseau.post(vRequete, vChamps.query(QUrl::FullyEncoded).toUtf8()));
    };

    const auto [vStatutPage, vPage] = vAppel(vReseau.get(QNetworkRequest(vAdresse)));
    QCOMPARE(vStatutPage, 200);
    QVERIFY(vPage.contains(vMail));
    QVERIFY(vPage.contains(QStringLiteral("<form")));
    // Refused with 400: seven characters are rejected, and so is a confirmation that differs only
    // in case. The account still has no password after both.
    QCOMPARE(vEnvoie(QStringLiteral("1234567"), QStringLiteral("1234567")).first, 400);
    QCOMPARE(vEnvoie(QStringLiteral("Nouveau+mot de passe"), QStringLiteral("nouveau+mot de passe")).first, 400);
    QVERIFY(!FBase->compte(vMail)->aUnMotDePasse);
    // Matching values are accepted, and the base then verifies the new password.
    QCOMPARE(vEnvoie(QStringLiteral("Nouveau+mot de passe"), QStringLiteral("Nouveau+mot de passe")).first, 200);
    QVERIFY(FBase->verifieMotDePasse(vMail, QStringLiteral("Nouveau+mot de passe")));
    // The link opens nothing once used, and a made-up one never did.
    QCOMPARE(vAppel(vReseau.get(QNetworkRequest(vAdresse))).first, 404);
    QCOMPARE(vAppel(vReseau.get(QNetworkRequest(
                        QUrl(FService->adresse() + QStringLiteral("/logiciel/reinitialisation?jeton=inventé")))))
                 .first,
             404);
}

void TestServiceCloudDemo::donneesDuCompteSousSession()
{
    TServerMethods1Client vProxy(connexion());
    auto vClient = compteAvecMail(MAIL_DEMO);
    const TLogiciel vSansSession = installation();
    const auto vVerdict =
        surUnTravailleur([&] { return vProxy.SetLoginClient(1, MOT_DE_PASSE, QString(), vClient, &vSansSession); });
    QVERIFY(vVerdict.ok());
    // Changed only locally. vStocke sends them, and vRelu reads back what the service holds.
    vClient->Siren = QStringLiteral("999888777");
    vClient->Fonction = QStringLiteral("Ingénieur");
    const auto vStocke = [&](const TLogiciel &pLogiciel) {
        const auto vCode = surUnTravailleur([&] { return vProxy.setDonneesFromClient(vClient.get(), &pLogiciel); });
        return vCode.ok() ? vCode.valeur() : -1000;
    };
    const auto vRelu = [&] {
        const auto vCompte = surUnTravailleur([&] { return vProxy.GetInformationsClient(1, MAIL_DEMO); });
        return vCompte.ok() && vCompte.valeur() ? *vCompte.valeur() : TClient();
    };

    // Without the account's session nothing changes.
    QCOMPARE(vStocke(vSansSession), -1);
    QCOMPARE(vStocke(installation(QStringLiteral("0000"))), -1);
    QCOMPARE(vRelu().Siren, QStringLiteral("552100554"));

    // With the sign-in verdict as the installation's Serie, the code is 0 and the new fields are
    // stored.
    QCOMPARE(vStocke(installation(vVerdict.valeur())), 0);
    const TClient vApres = vRelu();
    QCOMPARE(vApres.Siren, QStringLiteral("999888777"));
    QCOMPARE(vApres.Fonction, QStringLiteral("Ingénieur"));
}

void TestServiceCloudDemo::pageDuCompte()
{
    TServerMethods1Client vProxy(connexion());
    const auto vAdresse =
        surUnTravailleur([&] { return vProxy.getUrlDesInformationsClient(1, ADRESSE_LOGICIEL, MAIL_DEMO); });
    QVERIFY(vAdresse.ok());
    // The page address lies under the service's /compte/ path.
    QVERIFY(vAdresse.valeur().startsWith(FService->adresse() + QStringLiteral("/compte/")));
    const TResultat<http::TReponse> vPage = surUnTravailleur([&] { return http::get(QUrl(vAdresse.valeur())); });
    QVERIFY2(vPage.ok(), qPrintable(vPage.message()));
    // The page escapes '&' in HTML as &amp;.
    QVERIFY(vPage->corps.contains("Ventilation Martin &amp; Fils"));
    // An unknown page token makes http::get fail.
    QVERIFY(!surUnTravailleur([&] {
                 return http::get(QUrl(FService->adresse() + QStringLiteral("/compte/inconnu")));
             }).ok());
    const auto vSansCompte = surUnTravailleur([&] {
        return vProxy.getUrlDesInformationsClient(1, ADRESSE_LOGICIEL, QStringLiteral("personne@zelvo.example"));
    });
    QVERIFY(vSansCompte.ok());
    // For an unknown account the call succeeds with an empty address.
    QCOMPARE(vSansCompte.valeur(), QString());
}

void TestServiceCloudDemo::rapportDeMiseAJour()
{
    TServerMethods1Client vProxy(connexion());
    const TClient vClient = *compteAvecMail(MAIL_DEMO);
    const TLogiciel vLogiciel = installation();
    const auto vRecu = surUnTravailleur(
        [&] { return vProxy.setDonneesDeMiseAJourLogiciel(QStringLiteral("2.0.0.0"), &vClient, &vLogiciel); });
    // The update report is acknowledged with true.
    QVERIFY(vRecu.ok() && vRecu.valeur());
}

void TestServiceCloudDemo::identifiantsDuServiceVerifies()
{
    // The service was built with the original password, so this one no longer matches.
    connexion()->Password += QLatin1Char('x');
    TServerMethods1Client vProxy(connexion());
    bool vMdp = false;
    const auto vPresent = surUnTravailleur([&] { return vProxy.getPresenceCloud(MAIL_DEMO, vMdp); });
    QVERIFY(!vPresent.ok());
    // The service refuses with 401, and the client maps it to the offline status word.
    QCOMPARE(vPresent.erreur().statut, 401);
    QCOMPARE(vPresent.erreur().message, QStringLiteral("authentication required"));
    QCOMPARE(vPresent.erreur().motDeStatut, statutcloud::HorsConnexion);
}

void TestServiceCloudDemo::motsDePasseJamaisEnClair()
{
    // The base is destroyed first, so the raw file is read after the database object is gone.
    FBase.reset();
    const QByteArray vBase = contenuFichier(FDossier->filePath(QStringLiteral("comptes.db")));
    // Passwords are stored with a pbkdf2-sha256 marker, and the password's bytes appear nowhere in
    // the file.
    QVERIFY(vBase.contains("pbkdf2-sha256$"));
    QVERIFY(!vBase.contains(MOT_DE_PASSE.toUtf8()));
}

void TestServiceCloudDemo::mailSurPlusieursLignesRefuse_data()
{
    QTest::addColumn<QString>("mail");
    QTest::addColumn<QString>("adresse");
    const QString vBase = ADRESSE_LOGICIEL + QLatin1Char('/');
    // Each row hides a CR, an LF, a CRLF or a Unicode line separator before a mail header, either
    // in the e-mail or in the link base. The last row keeps a valid e-mail.
    QTest::newRow("LF and a Bcc header") << "demo@zelvo.example\nBcc: espion@ailleurs.example" << vBase;
    QTest::newRow("CR LF and a Bcc header") << "demo@zelvo.example\r\nBcc: espion@ailleurs.example" << vBase;
    QTest::newRow("bare CR") << "demo@zelvo.example\rBcc: espion@ailleurs.example" << vBase;
    QTest::newRow("Unicode line separator")
        << QStringLiteral("demo@zelvo.example\u2028Bcc: espion@ailleurs.example") << vBase;
    QTest::newRow("line break in the link base")
        << MAIL_DEMO << vBase + QStringLiteral("\n\nTo: espion@ailleurs.example\nBcc: espion@ailleurs.example\n");
}

void TestServiceCloudDemo::mailSurPlusieursLignesRefuse()
{
    QFETCH(QString, mail);
    QFETCH(QString, adresse);
    // Even an account stored under such an e-mail (the service's sign-up refuses them) gets no mail.
    TClient vPiege;
    vPiege.Mail = mail;
    FBase->ajouteCompte(vPiege, MOT_DE_PASSE);

    const TLogiciel vLogiciel = installation();
    TServerMethods1Client vProxy(connexion());
    const auto vEnvoye = surUnTravailleur([&] { return vProxy.ResetMotDePasse(1, 1, adresse, mail, &vLogiciel); });
    QVERIFY2(vEnvoye.ok(), qPrintable(vEnvoye.message()));
    // The call succeeds but reports no mail sent, and the outbox holds none of the extra header
    // text.
    QVERIFY(!vEnvoye.valeur());
    const QByteArray vBoite = contenuFichier(FDossier->filePath(QStringLiteral("outbox.txt")));
    QVERIFY(!vBoite.contains("Bcc:"));
    QVERIFY(!vBoite.contains("espion"));

    // And sign-up refuses such an e-mail before anything else (a known one reads "already exists").
    TClient vNouveau;
    vNouveau.Mail = mail;
    const auto vCode =
        surUnTravailleur([&] { return vProxy.SetInscriptionClient(1, MOT_DE_PASSE, &vNouveau, &vLogiciel); });
    QVERIFY(vCode.ok());
    // The last row's e-mail is the seeded one, which exists, so it reads 100. Every other row is
    // refused with -1.
    QCOMPARE(vCode.valeur(), mail == MAIL_DEMO ? 100 : -1);
}

void TestServiceCloudDemo::jetonsJamaisEnClair()
{
    const TLogiciel vLogiciel = installation();
    TServerMethods1Client vProxy(connexion());
    auto vClient = compteAvecMail(MAIL_DEMO);
    const auto vSession =
        surUnTravailleur([&] { return vProxy.SetLoginClient(1, MOT_DE_PASSE, QString(), vClient, &vLogiciel); });
    // A session is at least 32 characters long.
    QVERIFY(vSession.ok() && vSession.valeur().size() >= 32);
    const auto vReinitialise = surUnTravailleur(
        [&] { return vProxy.ResetMotDePasse(1, 1, ADRESSE_LOGICIEL + QLatin1Char('/'), MAIL_DEMO, &vLogiciel); });
    QVERIFY(vReinitialise.ok() && vReinitialise.valeur());
    const auto vPage =
        surUnTravailleur([&] { return vProxy.getUrlDesInformationsClient(1, ADRESSE_LOGICIEL, MAIL_DEMO); });
    QVERIFY(vPage.ok() && !vPage.valeur().isEmpty());

    const QString vBoite = QString::fromUtf8(contenuFichier(FDossier->filePath(QStringLiteral("outbox.txt"))));
    // The reset token is the run of lowercase hex after "jeton=" in the mail.
    const QString vJetonReinitialisation =
        QRegularExpression(QStringLiteral("jeton=([0-9a-f]+)")).match(vBoite).captured(1);
    // The page token is the last path segment of the page address.
    const QString vJetonPage = vPage.valeur().section(QLatin1Char('/'), -1);
    QVERIFY(!vJetonReinitialisation.isEmpty() && !vJetonPage.isEmpty());

    // The service still knows them...
    QCOMPARE(FBase->mailDeLaSession(vSession.valeur()), MAIL_DEMO);
    QCOMPARE(FBase->mailDuJeton(QStringLiteral("page"), vJetonPage), MAIL_DEMO);
    QCOMPARE(FBase->mailDuJeton(QStringLiteral("reinitialisation"), vJetonReinitialisation), MAIL_DEMO);
    // ...but its file does not hold them.
    FService.reset();
    FBase.reset();
    const QByteArray vFichier = contenuFichier(FDossier->filePath(QStringLiteral("comptes.db")));
    QVERIFY(!vFichier.isEmpty());
    // None of the three tokens appears in the file as Latin-1 bytes.
    for (const QString &vJeton : {vSession.valeur(), vJetonReinitialisation, vJetonPage})
        QVERIFY2(!vFichier.contains(vJeton.toLatin1()), qPrintable(vJeton));
}

void TestServiceCloudDemo::ancienneBaseAvecJetonsEnClair()
{
    // A database of an earlier version, with a session text stored as handed out.
    const QString vFichier = FDossier->filePath(QStringLiteral("ancienne.db"));
    const QString vSession = QStringLiteral("00112233445566778899aabbccddeeff");
    {
        // A named connection keeps this setup apart from TBaseComptes' own connection. The inner
        // block destroys vBase before removeDatabase, as Qt requires.
        QSqlDatabase vBase = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ancienne"));
        vBase.setDatabaseName(vFichier);
        QVERIFY(vBase.open());
        QSqlQuery vRequete(vBase);
        QVERIFY(
            vRequete.exec(QStringLiteral("CREATE TABLE jetons (Genre TEXT NOT NULL, Jeton TEXT NOT NULL, Mail TEXT NOT "
                                         "NULL COLLATE NOCASE, Expire INTEGER NOT NULL, PRIMARY KEY (Genre, Jeton))")));
        // The expiry is one hour from now, so the session is still valid when the file is
        // reopened.
        QVERIFY(vRequete.exec(QStringLiteral("INSERT INTO jetons VALUES ('session', '%1', '%2', %3)")
                                  .arg(vSession, MAIL_DEMO)
                                  .arg(QDateTime::currentSecsSinceEpoch() + 3600)));
        vBase.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("ancienne"));
    // Makes sure the plain text is really in the file before the upgrade.
    QVERIFY(contenuFichier(vFichier).contains(vSession.toLatin1()));

    {
        TBaseComptes vBase;
        QVERIFY2(vBase.ouvre(vFichier), qPrintable(vBase.erreur()));
        // Hashed in place: the installation's stored session still signs it in.
        QCOMPARE(vBase.mailDeLaSession(vSession), MAIL_DEMO);
        // Any other id still finds no account.
        QCOMPARE(vBase.mailDeLaSession(QStringLiteral("ffeeddccbbaa99887766554433221100")), QString());
    }
    // Once the base is closed, the plain text is gone from the file. Reopening the already hashed
    // file still finds the account.
    QVERIFY(!contenuFichier(vFichier).contains(vSession.toLatin1()));
    TBaseComptes vRelue;
    QVERIFY(vRelue.ouvre(vFichier));
    QCOMPARE(vRelue.mailDeLaSession(vSession), MAIL_DEMO);
}

namespace {

// Guards gJournal, because the handler may be called from the service's thread and the workers as
// well as the test's.
QMutex gVerrouJournal;
QStringList gJournal;

void retiensMessage(QtMsgType, const QMessageLogContext &pContexte, const QString &pMessage)
{
    const QMutexLocker vVerrou(&gVerrouJournal);
    // Stored as "category: message"; a missing category gives an empty prefix.
    gJournal.append(QString::fromLatin1(pContexte.category ? pContexte.category : "") + QLatin1String(": ") + pMessage);
}

} // namespace

void TestServiceCloudDemo::journalSansSecrets()
{
    // Every category at its most talkative, Qt's server included.
    gJournal.clear();
    // Turns on debug output for every category, so that anything the client or the service would
    // ever log is captured.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    // The previous handler is kept so it can be put back.
    const QtMessageHandler vPrecedent = qInstallMessageHandler(retiensMessage);

    const TLogiciel vLogiciel = installation();
    TServerMethods1Client vProxy(connexion());
    auto vClient = compteAvecMail(MAIL_DEMO);
    const auto vSession =
        surUnTravailleur([&] { return vProxy.SetLoginClient(1, MOT_DE_PASSE, QString(), vClient, &vLogiciel); });
    const auto vReinitialise = surUnTravailleur(
        [&] { return vProxy.ResetMotDePasse(1, 1, ADRESSE_LOGICIEL + QLatin1Char('/'), MAIL_DEMO, &vLogiciel); });
    // One call made with a wrong password, so a 401 refusal is logged too. chop removes the added
    // character again.
    connexion()->Password += QLatin1Char('x');
    bool vMdp = false;
    const auto vRefuse = surUnTravailleur([&] { return vProxy.getPresenceCloud(MAIL_DEMO, vMdp); });
    connexion()->Password.chop(1);

    // Restored before any QVERIFY, since a failing check returns from the function early.
    qInstallMessageHandler(vPrecedent);
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(vSession.ok() && !vSession.valeur().isEmpty());
    QVERIFY(vReinitialise.ok() && vReinitialise.valeur());
    QCOMPARE(vRefuse.erreur().statut, 401);

    // The log is read under the same lock the handler takes.
    const QMutexLocker vVerrou(&gVerrouJournal);
    const QString vJournal = gJournal.join(QLatin1Char('\n'));
    // The calls were logged, by name...
    QVERIFY2(vJournal.contains(QLatin1String("zelvo.clouddemo: \"SetLoginClient\" 200")),
             qPrintable(vJournal.right(2000)));
    QVERIFY(vJournal.contains(QLatin1String("zelvo.account: cloud call")));
    // ...and never with what must stay secret.
    const QByteArray vIdentifiants = (connexion()->UserName + QLatin1Char(':') + connexion()->Password).toUtf8();
    // Matched case-insensitively. The list includes the e-mail as it looks when encoded in a path.
    for (const QString &vSecret :
         {QStringLiteral("Authorization"), QString::fromLatin1(vIdentifiants.toBase64()), connexion()->Password,
          MOT_DE_PASSE, vSession.valeur(), MAIL_DEMO, QStringLiteral("demo@zelvo%2Eexample")})
        QVERIFY2(!vJournal.contains(vSecret, Qt::CaseInsensitive), qPrintable(vSecret));
}

void TestServiceCloudDemo::programmeAvecSeedEtBlocage()
{
    const QString vBase = FDossier->filePath(QStringLiteral("programme.db"));
    const QString vFichierPort = FDossier->filePath(QStringLiteral("port"));
    QProcess vBlocage;
    QProcess vService;
    // The executable and seed paths come from build macros. The program writes its listening port
    // to the given file.
    vService.start(QStringLiteral(ZELVO_CLOUD_DEMO_EXE),
                   {QStringLiteral("--base"), vBase, QStringLiteral("--seed"), QStringLiteral(ZELVO_CLOUD_DEMO_SEED),
                    QStringLiteral("--fichier-port"), vFichierPort});
    QVERIFY(vService.waitForStarted());
    // Waits up to 10 s for the port file, which appears once the program is listening.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(vFichierPort), 10000);
    const QByteArray vPort = contenuFichier(vFichierPort).trimmed();
    // Set before the module below is built, so its connection targets the program's port.
    qputenv("ZELVO_CLOUD_URL", "http://127.0.0.1:" + vPort);
    TClientModuleLoginUser vModule;
    TServerMethods1Client vProxy(vModule.DSRestConnectionAmazonProd());
    const TLogiciel vLogiciel = installation();
    auto vClient = compteAvecMail(MAIL_DEMO);
    const auto vVerdict =
        surUnTravailleur([&] { return vProxy.SetLoginClient(1, MOT_DE_PASSE, QString(), vClient, &vLogiciel); });
    QVERIFY(vVerdict.ok() && !vVerdict.valeur().isEmpty());
    // The company comes from the seed file, so the sign-in reached the seeded data.
    QCOMPARE(vClient->Societe, QStringLiteral("Ventilation Martin SARL"));
    // The service is stopped before the blocking run opens the same base.
    vService.terminate();
    QVERIFY(vService.waitForFinished());

    // A one-shot run that blocks the account and exits with 0.
    vBlocage.start(QStringLiteral(ZELVO_CLOUD_DEMO_EXE),
                   {QStringLiteral("--base"), vBase, QStringLiteral("--bloque"), MAIL_DEMO});
    QVERIFY(vBlocage.waitForFinished());
    QCOMPARE(vBlocage.exitCode(), 0);
    TBaseComptes vRelue;
    QVERIFY(vRelue.ouvre(vBase));
    // The block is read straight from the base file.
    QVERIFY(vRelue.compte(MAIL_DEMO)->bloque);
}

// Builds a main() with a QCoreApplication and no GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestServiceCloudDemo)
#include "tst_servicecloud_demo.moc"
