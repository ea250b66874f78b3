/*
 * Checks the REST proxy TServerMethods1Client against a local HTTP test server, one call at a
 * time. Each test registers a canned answer for an exact path on TServeurHttpTest and makes a call
 * through a proxy on the module's production connection, mostly on a worker through
 * surUnTravailleur. It then compares the decoded result and the request the server recorded:
 * method, path, body and headers. init starts a fresh server and sets the cloud URL environment
 * variable before it builds TClientModuleLoginUser, so the module's connections point at that
 * server. The cases cover method metadata, base addresses, path and body encoding, error mapping,
 * deadlines, session headers, redirects and concurrent calls.
 */
#include "ClientModuleLoginUser.h"
#include "JsonCompte.h"
#include "ServerMethods1Client.h"
#include "ServeurHttpTest.h"
#include "TravailleurTest.h"

#include <QThread>
#include <QTest>

#include <atomic>
#include <functional>

namespace {

// Path prefix of every proxy request. Each row adds the method segment and the encoded parameters,
// each followed by a slash.
const QByteArray BASE = "/ws.int.v15/wsZelvoCloud.dll/datasnap/rest/TServerMethods1/";
// Used as a path parameter, so its ':', '/' and '.' turn into %3A, %2F and %2E in the expected
// paths.
const QString ADRESSE_LOGICIEL = QStringLiteral("https://distribution.zelvo.example/logiciel");

// Record that goes out in POST bodies. The expected bodies are built from this same value through
// jsoncompte, so they follow that serializer's output.
TClient client()
{
    TClient vClient;
    vClient.Nom = QStringLiteral("Zoé");
    vClient.Mail = QStringLiteral("jean.dupont@zelvo.fr");
    vClient.Pays = QStringLiteral("69");
    return vClient;
}

// Installation record sent with the client. It is the body alone for ResetMotDePasse and the
// second element of the parameter array elsewhere.
TLogiciel logiciel()
{
    TLogiciel vLogiciel;
    vLogiciel.Nom = QStringLiteral("ZELVOORLIMO");
    vLogiciel.Serie = QStringLiteral("S1");
    vLogiciel.CT1 = 4;
    return vLogiciel;
}

// Wraps result values in the envelope the proxy decodes, e.g. resultat("true,false") gives
// {"result":[true,false]}.
QByteArray resultat(const QByteArray &pValeurs)
{
    return R"({"result":[)" + pValeurs + "]}";
}

// Serialized TClient as the service sends it: a type tag, an id and a fields object holding only
// Nom and Valide, which the proxy decodes into a record.
QByteArray clientRetour(const char *pNom)
{
    return R"({"type":"u_clientLogiciel.TClient","id":1,"fields":{"Nom":")" + QByteArray(pNom) + R"(","Valide":true}})";
}

using TAppel = std::function<QString(TServerMethods1Client &)>;

// A failed call reads as its status and message, so that a comparison shows them.
template <typename T> QString issue(const TResultat<T> &pIssue)
{
    return QStringLiteral("failed: %1 %2").arg(pIssue.erreur().statut).arg(pIssue.erreur().message);
}

// The call made on a worker, as the sign-in flows make it.
QString appelEnFond(const TAppel &pAppel, TServerMethods1Client &pProxy)
{
    return surUnTravailleur([&] { return pAppel(pProxy); });
}

} // namespace

// Registers the std::function alias with Qt's meta-type system, so QTest::addColumn<TAppel> and
// QFETCH can carry a call in each data row.
Q_DECLARE_METATYPE(TAppel)

class TestServerMethods1Client : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init before and cleanup after every test function, once per data row, so each
    // row gets a new server and module.
    void init();
    void cleanup();

    void metadonnees();
    void adresseDeBase_data();
    void adresseDeBase();
    void chaqueMethode_data();
    void chaqueMethode();
    void encodageDuChemin_data();
    void encodageDuChemin();
    void corpsEnAsciiAvecEchappements();
    void enregistrementNulDansLesDeuxSens();
    void erreurDuService_data();
    void erreurDuService();
    void serviceInjoignable();
    void refuseSurLeFilDesFenetres();
    void echeanceTotale();
    void sessionRenvoyee();
    void sessionAvecSautDeLigneIgnoree_data();
    void sessionAvecSautDeLigneIgnoree();
    void sessionAvecSautDeLigneRefusee();
    void redirectionVersUnAutreHote();
    void redirectionSurLeMemeHote();
    void appelsSimultanes();

private:
    // The production connection, the one the environment variable redirects. The module owns it,
    // so the pointer lives only until cleanup resets FModule.
    TDSRestConnection *connexion() { return FModule->DSRestConnectionAmazonProd(); }

    std::unique_ptr<TServeurHttpTest> FServeur;
    std::unique_ptr<TClientModuleLoginUser> FModule;
};

void TestServerMethods1Client::init()
{
    FServeur = std::make_unique<TServeurHttpTest>();
    QVERIFY(FServeur->demarre());
    // Set before the module is built: adresseDeBase shows that a module built after qputenv takes
    // the new address. url("") is the server's root.
    qputenv("ZELVO_CLOUD_URL", FServeur->url("").toString().toUtf8());
    FModule = std::make_unique<TClientModuleLoginUser>();
}

void TestServerMethods1Client::cleanup()
{
    // The module, whose connections point at the server, goes first, then the server: the reverse
    // of init.
    FModule.reset();
    FServeur.reset();
}

void TestServerMethods1Client::metadonnees()
{
    // Metadata is looked up by method name. A name missing from the table yields null, as the
    // EchoString check shows.
    const TMethodeMeta *vLogin = TServerMethods1Client::metadonnees(QStringLiteral("SetLoginClient"));
    QVERIFY(vLogin);
    QCOMPARE(QByteArray(vLogin->typeRequete), QByteArray("POST"));
    // SetLoginClient takes six parameters: index 3 is the in-out JSON record of type TClient, and
    // index 5 is the return value.
    QCOMPARE(vLogin->parametres.size(), std::size_t(6));
    QCOMPARE(QByteArray(vLogin->parametres[3].nom), QByteArray("vClient"));
    QVERIFY(vLogin->parametres[3].direction == TDirectionParametre::EntreeSortie);
    QVERIFY(vLogin->parametres[3].typeFil == TTypeFil::ValeurJson);
    QCOMPARE(QByteArray(vLogin->parametres[3].nomType), QByteArray("TClient"));
    QVERIFY(vLogin->parametres[5].direction == TDirectionParametre::Retour);
    const TMethodeMeta *vPresence = TServerMethods1Client::metadonnees(QStringLiteral("getPresenceCloud"));
    QVERIFY(vPresence);
    // The in-out boolean is the bool the caller passes by reference, which the proxy updates from
    // the answer.
    QVERIFY(vPresence->parametres[1].typeFil == TTypeFil::Booleen);
    QVERIFY(vPresence->parametres[1].direction == TDirectionParametre::EntreeSortie);
    QVERIFY(!TServerMethods1Client::metadonnees(QStringLiteral("EchoString")));

    // The command text quotes the name of the POST method but not of the GET one. The same quotes
    // show up as %22 around POST method names in the paths below.
    QCOMPARE(TDSRestCommand(connexion(), *vLogin).Text, QStringLiteral("TServerMethods1.\"SetLoginClient\""));
    QCOMPARE(TDSRestCommand(connexion(), *vPresence).Text, QStringLiteral("TServerMethods1.getPresenceCloud"));
    // The three connections differ in URL path and port but carry the same credentials.
    QCOMPARE(connexion()->UrlPath, QStringLiteral("ws.int.v15/wsZelvoCloud.dll"));
    QCOMPARE(FModule->DSRestConnectionAmazonTest()->UrlPath, QStringLiteral("ws.int.v1/wsZelvoCloud.dll"));
    QCOMPARE(FModule->DSRestConnectionLocale()->Port, 8080);
    QVERIFY(!connexion()->UserName.isEmpty() && !connexion()->Password.isEmpty());
    QCOMPARE(connexion()->UserName, FModule->DSRestConnectionLocale()->UserName);
}

void TestServerMethods1Client::adresseDeBase_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("adresse");
    // The base address keeps the scheme, host and port and appends the fixed service path once,
    // whether or not the service URL ends with a slash. IPv6 hosts keep their brackets.
    QTest::newRow("host and port") << "http://127.0.0.1:8081"
                                   << "http://127.0.0.1:8081/ws.int.v15/wsZelvoCloud.dll/datasnap/rest/";
    QTest::newRow("no port") << "https://cloud.zelvo.example"
                             << "https://cloud.zelvo.example/ws.int.v15/wsZelvoCloud.dll/datasnap/rest/";
    QTest::newRow("trailing slash") << "https://cloud.zelvo.example/"
                                    << "https://cloud.zelvo.example/ws.int.v15/wsZelvoCloud.dll/datasnap/rest/";
    QTest::newRow("IPv6") << "http://[::1]:8081"
                          << "http://[::1]:8081/ws.int.v15/wsZelvoCloud.dll/datasnap/rest/";
}

void TestServerMethods1Client::adresseDeBase()
{
    QFETCH(QString, service);
    QFETCH(QString, adresse);
    qputenv("ZELVO_CLOUD_URL", service.toUtf8());
    // A new module is built so that it reads the variable set just above.
    QCOMPARE(TClientModuleLoginUser().DSRestConnectionAmazonProd()->adresseDeBase(), adresse);
}

void TestServerMethods1Client::chaqueMethode_data()
{
    QTest::addColumn<TAppel>("appel");
    QTest::addColumn<QByteArray>("methodeHttp");
    QTest::addColumn<QByteArray>("chemin");
    QTest::addColumn<QByteArray>("corps");
    QTest::addColumn<QByteArray>("reponse");
    QTest::addColumn<QString>("attendu");

    const TClient vClient = client();
    const TLogiciel vLogiciel = logiciel();
    // Body of every method taking both a client and an installation:
    // {"_parameters":[client,installation]}.
    const QByteArray vDeux = R"({"_parameters":[)" + jsoncompte::clientVersJson(&vClient) + ',' +
                             jsoncompte::logicielVersJson(&vLogiciel) + "]}";

    // Integers and strings go in the path (1/mdp/sess) and the two records go in the body. The
    // answer lists the in-out record first and the return value last, so the proxy replaces
    // vRetour with the returned record and the row reads "SESSION-1|Retour".
    QTest::newRow("SetLoginClient") << TAppel([vClient, vLogiciel](TServerMethods1Client &pProxy) {
        auto vRetour = std::make_unique<TClient>(vClient);
        const auto vVerdict =
            pProxy.SetLoginClient(1, QStringLiteral("mdp"), QStringLiteral("sess"), vRetour, &vLogiciel);
        if (!vVerdict)
            return issue(vVerdict);
        return vVerdict.valeur() + QLatin1Char('|') + (vRetour ? vRetour->Nom : QStringLiteral("none"));
    }) << QByteArray("POST") << BASE + "%22SetLoginClient%22/1/mdp/sess/"
                                    << vDeux << resultat(clientRetour("Retour") + R"(,"SESSION-1")")
                                    << "SESSION-1|Retour";
    // A GET sends no body. In the e-mail only '.' is encoded, as %2E, while '@' stays. Valide true
    // prints as 1, giving "Dupont|1".
    QTest::newRow("GetInformationsClient") << TAppel([](TServerMethods1Client &pProxy) {
        const auto vRetour = pProxy.GetInformationsClient(1, QStringLiteral("jean.dupont@zelvo.fr"));
        if (!vRetour)
            return issue(vRetour);
        return vRetour.valeur() ? vRetour.valeur()->Nom + QLatin1Char('|') + QString::number(vRetour.valeur()->Valide)
                                : QStringLiteral("none");
    }) << QByteArray("GET") << BASE + "GetInformationsClient/1/jean%2Edupont@zelvo%2Efr/"
                                           << QByteArray() << resultat(clientRetour("Dupont")) << "Dupont|1";
    // The in-out bool goes out as "false" in the path. The answer [true,false] is read in-out
    // first and return last: vMdp becomes true and the return is false, hence "0|1".
    QTest::newRow("getPresenceCloud") << TAppel([](TServerMethods1Client &pProxy) {
        bool vMdp = false;
        const auto vPresent = pProxy.getPresenceCloud(QStringLiteral("jean.dupont@zelvo.fr"), vMdp);
        return vPresent ? QStringLiteral("%1|%2").arg(vPresent.valeur()).arg(vMdp) : issue(vPresent);
    }) << QByteArray("GET") << BASE + "getPresenceCloud/jean%2Edupont@zelvo%2Efr/false/"
                                      << QByteArray() << resultat("true,false") << "0|1";
    // A single JSON input goes out as the bare object, not wrapped in _parameters. The URL
    // parameter, slash included, is fully percent-encoded within its one segment.
    QTest::newRow("ResetMotDePasse")
        << TAppel([vLogiciel](TServerMethods1Client &pProxy) {
               const auto vEnvoye = pProxy.ResetMotDePasse(1, 1, ADRESSE_LOGICIEL + QLatin1Char('/'),
                                                           QStringLiteral("jean.dupont@zelvo.fr"), &vLogiciel);
               return vEnvoye ? QString::number(vEnvoye.valeur()) : issue(vEnvoye);
           })
        << QByteArray("POST")
        << BASE + "%22ResetMotDePasse%22/1/1/https%3A%2F%2Fdistribution%2Ezelvo%2Eexample%2Flogiciel%2F/"
                  "jean%2Edupont@zelvo%2Efr/"
        << jsoncompte::logicielVersJson(&vLogiciel) << resultat("true") << "1";
    // The integer code passes through unchanged: 100 in the answer reads "100".
    QTest::newRow("SetInscriptionClient") << TAppel([vClient, vLogiciel](TServerMethods1Client &pProxy) {
        const auto vCode = pProxy.SetInscriptionClient(1, QStringLiteral("mdp"), &vClient, &vLogiciel);
        return vCode ? QString::number(vCode.valeur()) : issue(vCode);
    }) << QByteArray("POST") << BASE + "%22SetInscriptionClient%22/1/mdp/"
                                          << vDeux << resultat("100") << "100";
    // No scalar parameters, so the path holds only the quoted name. A negative code such as -1
    // comes back as is.
    QTest::newRow("setDonneesFromClient") << TAppel([vClient, vLogiciel](TServerMethods1Client &pProxy) {
        const auto vCode = pProxy.setDonneesFromClient(&vClient, &vLogiciel);
        return vCode ? QString::number(vCode.valeur()) : issue(vCode);
    }) << QByteArray("POST") << BASE + "%22setDonneesFromClient%22/"
                                          << vDeux << resultat("-1") << "-1";
    // A string result is returned unchanged. The URL parameter here has no trailing slash, so no
    // %2F ends it.
    QTest::newRow("getUrlDesInformationsClient")
        << TAppel([](TServerMethods1Client &pProxy) {
               const auto vAdresse =
                   pProxy.getUrlDesInformationsClient(1, ADRESSE_LOGICIEL, QStringLiteral("jean.dupont@zelvo.fr"));
               return vAdresse ? vAdresse.valeur() : issue(vAdresse);
           })
        << QByteArray("GET")
        << BASE + "getUrlDesInformationsClient/1/https%3A%2F%2Fdistribution%2Ezelvo%2Eexample%2Flogiciel/"
                  "jean%2Edupont@zelvo%2Efr/"
        << QByteArray() << resultat(R"("https://a.example/compte/1")") << "https://a.example/compte/1";
    // The dots of the version text are encoded, giving 2%2E1%2E0%2E0. A false result prints as 0.
    QTest::newRow("setDonneesDeMiseAJourLogiciel") << TAppel([vClient, vLogiciel](TServerMethods1Client &pProxy) {
        const auto vRecu = pProxy.setDonneesDeMiseAJourLogiciel(QStringLiteral("2.1.0.0"), &vClient, &vLogiciel);
        return vRecu ? QString::number(vRecu.valeur()) : issue(vRecu);
    }) << QByteArray("POST") << BASE + "%22setDonneesDeMiseAJourLogiciel%22/2%2E1%2E0%2E0/"
                                                   << vDeux << resultat("false") << "0";
}

void TestServerMethods1Client::chaqueMethode()
{
    QFETCH(TAppel, appel);
    QFETCH(QByteArray, methodeHttp);
    QFETCH(QByteArray, chemin);
    QFETCH(QByteArray, corps);
    QFETCH(QByteArray, reponse);
    QFETCH(QString, attendu);
    // The server answers 200 with this row's JSON only at this exact path, so a wrong path or
    // encoding fails the comparisons below.
    FServeur->ajoute(chemin, {200, reponse, "application/json"});

    TServerMethods1Client vProxy(connexion());
    QCOMPARE(appelEnFond(appel, vProxy), attendu);

    // Exactly one request per call: the proxy sends nothing before or after it.
    QCOMPARE(FServeur->requetesRecues().size(), 1);
    const auto &vRequete = FServeur->requetesRecues().first();
    QCOMPARE(vRequete.methode, methodeHttp);
    QCOMPARE(vRequete.chemin, chemin);
    QCOMPARE(vRequete.corps, corps);
    // Fixed headers every proxy request carries, whatever the method.
    QCOMPARE(vRequete.entete("Accept"), QByteArray("application/JSON"));
    QCOMPARE(vRequete.entete("Content-Type"), QByteArray("text/plain;charset=UTF-8"));
    QCOMPARE(vRequete.entete("If-Modified-Since"), QByteArray("Mon, 1 Oct 1990 05:00:00 GMT"));
    // Basic authentication is built from the connection's UserName:Password in UTF-8, then base64.
    QCOMPARE(vRequete.entete("Authorization"),
             "Basic " + (connexion()->UserName + QLatin1Char(':') + connexion()->Password).toUtf8().toBase64());
    QVERIFY(vRequete.entete("Pragma").isEmpty());

    // The same proxy reuses its prepared command for a second call.
    QCOMPARE(appelEnFond(appel, vProxy), attendu);
    // requetes counts the hits on one path, so two means both calls reached it.
    QCOMPARE(FServeur->requetes(chemin), 2);
}

void TestServerMethods1Client::encodageDuChemin_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QByteArray>("encode");
    // The rule these rows show: letters, digits and @+-_~!$&'()*,;= stay as they are, while '.',
    // space and the other listed characters are percent-encoded. Non-ASCII text is encoded as its
    // UTF-8 bytes, e.g. 'é' becomes %C3%A9.
    QTest::newRow("e-mail") << "jean.dupont@zelvo.fr" << QByteArray("jean%2Edupont@zelvo%2Efr");
    QTest::newRow("reserved") << " #%/:?\\^`{|}." << QByteArray("%20%23%25%2F%3A%3F%5C%5E%60%7B%7C%7D%2E");
    QTest::newRow("kept") << "aZ09@+-_~!$&'()*,;=" << QByteArray("aZ09@+-_~!$&'()*,;=");
    // ".." becomes %2E%2E, so it is never sent as a bare "..".
    QTest::newRow("a path step") << ".." << QByteArray("%2E%2E");
    QTest::newRow("non-ASCII password") << "éàü€" << QByteArray("%C3%A9%C3%A0%C3%BC%E2%82%AC");
    QTest::newRow("unsafe in a path") << "a\"<>[]\r\n\x7f" << QByteArray("a%22%3C%3E%5B%5D%0D%0A%7F");
}

void TestServerMethods1Client::encodageDuChemin()
{
    QFETCH(QString, texte);
    QFETCH(QByteArray, encode);
    // Checked directly first, then through a real call, to show the proxy uses the same encoding.
    QCOMPARE(encodeParametreChemin(texte), encode);

    // And the segment reaches the service exactly so.
    const QByteArray vChemin = BASE + "GetInformationsClient/1/" + encode + '/';
    // A null result decodes as a successful call without a record, so the lambda reads "none".
    FServeur->ajoute(vChemin, {200, resultat("null"), "application/json"});
    TServerMethods1Client vProxy(connexion());
    // texte is captured by reference. This is fine because the lambda runs and finishes within
    // this function.
    const TAppel vAppel = [&texte](TServerMethods1Client &pProxy) {
        const auto vClient = pProxy.GetInformationsClient(1, texte);
        return !vClient ? issue(vClient) : vClient.valeur() ? QStringLiteral("record") : QStringLiteral("none");
    };
    QCOMPARE(appelEnFond(vAppel, vProxy), QStringLiteral("none"));
    QCOMPARE(FServeur->requetes(vChemin), 1);
}

void TestServerMethods1Client::corpsEnAsciiAvecEchappements()
{
    // The password "été" goes into the path as UTF-8 percent bytes.
    const QByteArray vChemin = BASE + "%22SetInscriptionClient%22/1/%C3%A9t%C3%A9/";
    FServeur->ajoute(vChemin, {200, resultat("0"), "application/json"});
    TClient vClient = client();
    // Holds non-ASCII letters, a newline and quotes, to exercise every kind of escape in the JSON
    // body.
    vClient.Nom = QStringLiteral("Müller\n\"Ö\"");
    TServerMethods1Client vProxy(connexion());
    const auto vCode =
        surUnTravailleur([&] { return vProxy.SetInscriptionClient(1, QStringLiteral("été"), &vClient, nullptr); });
    QVERIFY(vCode.ok());
    QCOMPARE(vCode.valeur(), 0);
    const QByteArray vCorps = FServeur->requetesRecues().value(0).corps;
    QVERIFY(vCorps.contains("\"Nom\":\"M\\u00FCller\\u000A\\\"\\u00D6\\\"\""));
    // The null installation pointer is written as null, the last element of the parameter array.
    QVERIFY(vCorps.endsWith(",null]}"));
    // Every body byte is printable ASCII from 0x20 to 0x7F, so no raw UTF-8 or control byte goes
    // out.
    for (const char vOctet : vCorps)
        QVERIFY(static_cast<unsigned char>(vOctet) >= 0x20 && static_cast<unsigned char>(vOctet) < 0x80);
}

void TestServerMethods1Client::enregistrementNulDansLesDeuxSens()
{
    // The empty password leaves an empty path segment, hence the double slash.
    const QByteArray vChemin = BASE + "%22SetLoginClient%22/1//abc/";
    // The answer holds a null record for the in-out client and an empty session text.
    FServeur->ajoute(vChemin, {200, resultat(R"(null,"")"), "application/json"});
    TServerMethods1Client vProxy(connexion());
    std::unique_ptr<TClient> vClient;
    const auto vLogin = [&] { return vProxy.SetLoginClient(1, QString(), QStringLiteral("abc"), vClient, nullptr); };
    auto vVerdict = surUnTravailleur(vLogin);
    QVERIFY(vVerdict.ok());
    QCOMPARE(vVerdict.valeur(), QString());
    QVERIFY(!vClient);
    // An empty unique_ptr and a null installation pointer are both sent as null.
    QCOMPARE(FServeur->requetesRecues().value(0).corps, QByteArray(R"({"_parameters":[null,null]})"));

    // A record now goes out, but the answer's null empties vClient again: the in-out record is
    // always replaced by what comes back.
    vClient = std::make_unique<TClient>(client());
    // The same lambda is reused; vClient is captured by reference, so the new record is the one
    // sent.
    vVerdict = surUnTravailleur(vLogin);
    QVERIFY(vVerdict.ok());
    QCOMPARE(vVerdict.valeur(), QString());
    QVERIFY(!vClient);
}

void TestServerMethods1Client::erreurDuService_data()
{
    QTest::addColumn<int>("statut");
    QTest::addColumn<QByteArray>("corps");
    QTest::addColumn<QString>("message");
    // The message comes from an "error" or "SessionExpired" key of a JSON error body. A plain-text
    // error body gives an empty message.
    QTest::newRow("500 with error") << 500 << QByteArray(R"({"error":"Database down"})") << "Database down";
    QTest::newRow("session expired") << 403 << QByteArray(R"({"SessionExpired":"Session 12 expired"})")
                                     << "Session 12 expired";
    QTest::newRow("401 plain") << 401 << QByteArray("denied") << "";
    // A 200 answer fails when the body is not JSON or has no "result" array.
    QTest::newRow("200 without result") << 200 << QByteArray("{}") << "the answer holds no result";
    QTest::newRow("200 not JSON") << 200 << QByteArray("<html>") << "the answer holds no result";
    QTest::newRow("200 result not an array") << 200 << QByteArray(R"({"result":{}})") << "the answer holds no result";
    // getPresenceCloud needs two results, the in-out bool and the return, so [true] is too short.
    QTest::newRow("200 too few results") << 200 << QByteArray(R"({"result":[true]})")
                                         << "the answer holds too few results";
    // The first element must be a boolean for the in-out bool, so the number 1 fails.
    QTest::newRow("200 wrong type") << 200 << QByteArray(R"({"result":[1,true]})")
                                    << "a boolean was expected in the answer";
}

void TestServerMethods1Client::erreurDuService()
{
    QFETCH(int, statut);
    QFETCH(QByteArray, corps);
    QFETCH(QString, message);
    const QByteArray vChemin = BASE + "getPresenceCloud/a@b%2Efr/false/";
    FServeur->ajoute(vChemin, {statut, corps, "application/json"});
    TServerMethods1Client vProxy(connexion());
    bool vMdp = false;
    const auto vPresent = surUnTravailleur([&] { return vProxy.getPresenceCloud(QStringLiteral("a@b.fr"), vMdp); });
    QVERIFY(!vPresent.ok());
    // statut is the HTTP status even when a 200 answer is refused for its body.
    QCOMPARE(vPresent.erreur().statut, statut);
    QCOMPARE(vPresent.erreur().message, message);
    // Every failure row maps to the same status word.
    QCOMPARE(vPresent.erreur().motDeStatut, QStringLiteral("HorsConnexion"));
    // A failure leaves the results at false, as the account look-up expects.
    QVERIFY(!vPresent.valeurOu(false));
    QVERIFY(!vMdp);
}

void TestServerMethods1Client::serviceInjoignable()
{
    // The server is destroyed before the call, so nothing answers. The failure has statut 0, a
    // non-empty message and the offline status word.
    FServeur.reset();
    TServerMethods1Client vProxy(connexion());
    const auto vClient = surUnTravailleur([&] { return vProxy.GetInformationsClient(1, QStringLiteral("a@b.fr")); });
    QVERIFY(!vClient.ok());
    QCOMPARE(vClient.erreur().statut, 0);
    QVERIFY(!vClient.erreur().message.isEmpty());
    QCOMPARE(vClient.erreur().motDeStatut, statutcloud::HorsConnexion);
}

void TestServerMethods1Client::refuseSurLeFilDesFenetres()
{
    const QByteArray vChemin = BASE + "GetInformationsClient/1/a@b%2Efr/";
    FServeur->ajoute(vChemin, {200, resultat("null"), "application/json"});
    TServerMethods1Client vProxy(connexion());
    // Called directly on the test's main thread, not through surUnTravailleur. The proxy refuses
    // with statut 0, and the server records no request.
    const auto vClient = vProxy.GetInformationsClient(1, QStringLiteral("a@b.fr"));
    QVERIFY(!vClient.ok());
    QCOMPARE(vClient.erreur().statut, 0);
    QCOMPARE(vClient.erreur().motDeStatut, statutcloud::HorsConnexion);
    QCOMPARE(FServeur->requetes(vChemin), 0);
}

void TestServerMethods1Client::echeanceTotale()
{
    // A service trickling its answer a byte now and then never stalls long enough: the call's
    // overall deadline ends it.
    const QByteArray vChemin = BASE + "GetInformationsClient/1/a@b%2Efr/";
    // The extra argument is the server's trickle setting, as the comment above describes.
    FServeur->ajoute(vChemin, {200, resultat(clientRetour("Lent")), "application/json"}, {1, 100});
    // The per-stall limit of 5000 ms is never reached. The 600 ms overall limit ends the call, and
    // the message shows it in seconds: 600 ms reads "0.6 s".
    connexion()->DelaiMs = 5000;
    connexion()->DelaiTotalMs = 600;
    TServerMethods1Client vProxy(connexion());
    const auto vClient = surUnTravailleur([&] { return vProxy.GetInformationsClient(1, QStringLiteral("a@b.fr")); });
    QVERIFY(!vClient.ok());
    QCOMPARE(vClient.erreur().statut, 0);
    QCOMPARE(vClient.erreur().message, QStringLiteral("answer not complete after 0.6 s"));
    QCOMPARE(vClient.erreur().motDeStatut, statutcloud::HorsConnexion);
}

void TestServerMethods1Client::sessionRenvoyee()
{
    const QByteArray vChemin = BASE + "GetInformationsClient/1/a@b%2Efr/";
    TServeurHttpTest::TReponse vReponse{200, resultat("null"), "application/json"};
    vReponse.entetes = {{"Pragma", "dssession=123.456,dssessionexpires=1200000"}};
    FServeur->ajoute(vChemin, vReponse);
    TServerMethods1Client vProxy(connexion());
    QVERIFY(surUnTravailleur([&] { return vProxy.GetInformationsClient(1, QStringLiteral("a@b.fr")); }).ok());
    QCOMPARE(connexion()->sessionId(), QStringLiteral("123.456"));
    // Another proxy on the same connection sends it too.
    TServerMethods1Client vAutre(connexion());
    QVERIFY(surUnTravailleur([&] { return vAutre.GetInformationsClient(1, QStringLiteral("a@b.fr")); }).ok());
    QCOMPARE(FServeur->requetesRecues().size(), 2);
    // The first request had no session to send. The second sends only "dssession=" and the id,
    // without the expiry.
    QVERIFY(FServeur->requetesRecues().at(0).entete("Pragma").isEmpty());
    QCOMPARE(FServeur->requetesRecues().at(1).entete("Pragma"), QByteArray("dssession=123.456"));
}

void TestServerMethods1Client::sessionAvecSautDeLigneIgnoree_data()
{
    QTest::addColumn<QByteArray>("pragma");
    // Each row puts a bare CR, a space or a control byte right after the id, followed by text
    // shaped like another header.
    QTest::newRow("bare CR") << QByteArray("dssession=1\rX-Injecte: oui");
    QTest::newRow("space") << QByteArray("dssession=1 X-Injecte: oui");
    QTest::newRow("control character") << QByteArray("dssession=1\x01X-Injecte");
}

void TestServerMethods1Client::sessionAvecSautDeLigneIgnoree()
{
    // A session id that is not plain visible text never reaches a later request's headers.
    QFETCH(QByteArray, pragma);
    // The id is preset so the test can check it is kept, not replaced or cleared, when the
    // answer's id is refused.
    connexion()->setSessionId(QStringLiteral("ancienne"));
    const QByteArray vChemin = BASE + "GetInformationsClient/1/a@b%2Efr/";
    TServeurHttpTest::TReponse vReponse{200, resultat("null"), "application/json"};
    vReponse.entetes = {{"Pragma", pragma}};
    FServeur->ajoute(vChemin, vReponse);
    TServerMethods1Client vProxy(connexion());
    QVERIFY(surUnTravailleur([&] { return vProxy.GetInformationsClient(1, QStringLiteral("a@b.fr")); }).ok());
    QCOMPARE(connexion()->sessionId(), QStringLiteral("ancienne"));
    QVERIFY(surUnTravailleur([&] { return vProxy.GetInformationsClient(1, QStringLiteral("a@b.fr")); }).ok());
    // Both requests, before and after the odd answer, carry the old id and no extra header.
    for (const auto &vRequete : FServeur->requetesRecues()) {
        QCOMPARE(vRequete.entete("Pragma"), QByteArray("dssession=ancienne"));
        QVERIFY(vRequete.entete("X-Injecte").isEmpty());
    }
}

void TestServerMethods1Client::sessionAvecSautDeLigneRefusee()
{
    // A session id set with a line break: the call is refused rather than sent with a forged header.
    connexion()->setSessionId(QStringLiteral("1\r\nX-Injecte: oui"));
    const QByteArray vChemin = BASE + "GetInformationsClient/1/a@b%2Efr/";
    FServeur->ajoute(vChemin, {200, resultat("null"), "application/json"});
    TServerMethods1Client vProxy(connexion());
    const auto vClient = surUnTravailleur([&] { return vProxy.GetInformationsClient(1, QStringLiteral("a@b.fr")); });
    QVERIFY(!vClient.ok());
    // The proxy checks header values before sending and refuses the call with this message.
    QCOMPARE(vClient.erreur().message, QStringLiteral("a request header holds a line break"));
    QCOMPARE(FServeur->requetesRecues().size(), 0);
}

void TestServerMethods1Client::redirectionVersUnAutreHote()
{
    // A second server on its own port stands for another host. The first server's 302 points at it
    // with an absolute URL.
    TServeurHttpTest vAutre;
    QVERIFY(vAutre.demarre());
    const QByteArray vCible = BASE + "GetInformationsClient/1/a@b%2Efr/";
    vAutre.ajoute(vCible, {200, resultat("null"), "application/json"});
    TServeurHttpTest::TReponse vRedirection{302, {}, "text/plain"};
    vRedirection.entetes = {{"Location", vAutre.url(vCible).toEncoded()}};
    FServeur->ajoute(vCible, vRedirection);

    TServerMethods1Client vProxy(connexion());
    const auto vClient = surUnTravailleur([&] { return vProxy.GetInformationsClient(1, QStringLiteral("a@b.fr")); });
    QVERIFY(!vClient.ok());
    // The redirect is not followed: the call fails with the 302 status, and the other server sees
    // no request.
    QCOMPARE(vClient.erreur().statut, 302);
    QCOMPARE(vClient.erreur().message, QStringLiteral("redirected to another host"));
    QCOMPARE(vAutre.requetes(vCible), 0);
}

void TestServerMethods1Client::redirectionSurLeMemeHote()
{
    // A relative Location with 307 stays on the same host, so the proxy follows it and decodes the
    // answer from the new path.
    const QByteArray vDepart = BASE + "GetInformationsClient/1/a@b%2Efr/";
    const QByteArray vCible = "/ailleurs/";
    TServeurHttpTest::TReponse vRedirection{307, {}, "text/plain"};
    vRedirection.entetes = {{"Location", vCible}};
    FServeur->ajoute(vDepart, vRedirection);
    FServeur->ajoute(vCible, {200, resultat(clientRetour("Suivi")), "application/json"});

    TServerMethods1Client vProxy(connexion());
    const auto vClient = surUnTravailleur([&] { return vProxy.GetInformationsClient(1, QStringLiteral("a@b.fr")); });
    QVERIFY(vClient.ok());
    QVERIFY(vClient.valeur());
    QCOMPARE(vClient.valeur()->Nom, QStringLiteral("Suivi"));
    QCOMPARE(FServeur->requetes(vCible), 1);
}

void TestServerMethods1Client::appelsSimultanes()
{
    // Two workers on one connection while the service answers slowly: each call keeps its own answer.
    for (const char *vNom : {"Premier", "Second"}) {
        // The names contain no '.', so they go into the path unencoded.
        FServeur->ajoute(BASE + "GetInformationsClient/1/" + QByteArray(vNom) + "/",
                         {200, resultat(clientRetour(vNom)), "application/json", 300});
    }
    // Atomic because both threads may increment it at the same moment.
    std::atomic<int> vReussis = 0;
    QList<QThread *> vTravailleurs;
    for (const QString &vNom : {QStringLiteral("Premier"), QStringLiteral("Second")}) {
        // Each thread builds its own proxy on the one shared connection. this is captured only to
        // reach connexion().
        vTravailleurs.append(QThread::create([this, vNom, &vReussis] {
            TServerMethods1Client vProxy(connexion());
            const auto vClient = vProxy.GetInformationsClient(1, vNom);
            if (vClient && vClient.valeur() && vClient.valeur()->Nom == vNom)
                ++vReussis;
        }));
        vTravailleurs.last()->start();
    }
    // Polls for up to 10 s while processing events, until both threads have finished.
    QTRY_VERIFY_WITH_TIMEOUT(vTravailleurs.at(0)->isFinished() && vTravailleurs.at(1)->isFinished(), 10000);
    QCOMPARE(vReussis.load(), 2);
    // The threads are deleted only after both have finished.
    qDeleteAll(vTravailleurs);
}

// Builds a main() with a QCoreApplication and no GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestServerMethods1Client)
#include "tst_servermethods1client.moc"
