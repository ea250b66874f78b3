/*
 * Tests the demo distribution server and the hub's client code that talks to it. The tests cover
 * status codes and content types, how the server's address is written into the feeds, installers
 * that really install, HTTPS with a trusted and an unknown certificate, redirections, limits on
 * size and on waiting, byte ranges, and a resumed download. One shared plain-HTTP server,
 * FServeur, runs from initTestCase to cleanupTestCase; other tests start their own demo server or
 * a TServeurHttpTest. Tests that write files on FServeur remove them at their end. The helpers
 * envoie and envoiePlage each make one blocking request and keep only the parts of the answer the
 * tests check.
 */
#include "ChargeSurUnFil.h"
#include "EnvironnementCatalogue.h"
#include "GenreInstallateur.h"
#include "Http.h"
#include "ServeurHttpTest.h"
#include "LogicielsJson.h"
#include "LogicielsXml.h"
#include "Parametres.h"
#include "RepriseTelechargement.h"
#include "ServeurDistributionDemo.h"
#include "Telechargement.h"
#include "Utilitaires.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// The parts of an answer that reponses and fichiersDeToutesTailles check. A reply with no status
// or no Content-Length gives 0 here, because an empty QVariant converts to 0; the -1 default never
// survives envoie.
struct TReponse {
    int statut = 0;
    QByteArray corps;
    qint64 longueur = -1;
    QByteArray type;
};

// Sends one request through a new QNetworkAccessManager, so calls share no connection or cache. It
// blocks on a local event loop until the reply ends, whatever the outcome.
TReponse envoie(const QByteArray &pMethode, const QUrl &pUrl)
{
    QNetworkAccessManager vClient;
    QNetworkRequest vRequete(pUrl);
    // A HEAD answer announces a body it does not send: the client must know the method for what it is.
    QNetworkReply *vReply = pMethode == "HEAD" ? vClient.head(vRequete) : vClient.sendCustomRequest(vRequete, pMethode);
    QEventLoop vBoucle;
    QObject::connect(vReply, &QNetworkReply::finished, &vBoucle, &QEventLoop::quit);
    // The reply may already have finished before the connection was made; without this check
    // exec() would wait for a signal that has already gone.
    if (!vReply->isFinished())
        vBoucle.exec();
    TReponse vReponse;
    vReponse.statut = vReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    vReponse.corps = vReply->readAll();
    vReponse.longueur = vReply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    vReponse.type = vReply->rawHeader("Content-Type");
    // The reply is deleted here, while vClient, which made it, still exists.
    delete vReply;
    return vReponse;
}

// A GET with the headers of a continued download, and what of the answer these concern.
struct TReponsePlage {
    int statut = 0;
    QByteArray corps;
    QByteArray plage; // Content-Range
    QByteArray etag;
    QByteArray plages; // Accept-Ranges
};

// An empty pPlage or pSiPlage leaves that header out, so the same helper also fetches the whole
// file with its ETag.
TReponsePlage envoiePlage(const QUrl &pUrl, const QByteArray &pPlage, const QByteArray &pSiPlage)
{
    QNetworkAccessManager vClient;
    QNetworkRequest vRequete(pUrl);
    if (!pPlage.isEmpty())
        vRequete.setRawHeader("Range", pPlage);
    if (!pSiPlage.isEmpty())
        vRequete.setRawHeader("If-Range", pSiPlage);
    QNetworkReply *vReply = vClient.get(vRequete);
    QEventLoop vBoucle;
    QObject::connect(vReply, &QNetworkReply::finished, &vBoucle, &QEventLoop::quit);
    if (!vReply->isFinished())
        vBoucle.exec();
    TReponsePlage vReponse;
    vReponse.statut = vReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    vReponse.corps = vReply->readAll();
    vReponse.plage = vReply->rawHeader("Content-Range");
    vReponse.etag = vReply->rawHeader("ETag");
    vReponse.plages = vReply->rawHeader("Accept-Ranges");
    delete vReply;
    return vReponse;
}

// A self-signed certificate for 127.0.0.1, made with the openssl tool.
bool creeCertificat(const QString &pDossier, const QString &pNom)
{
    // Writes pNom.key and pNom.pem into pDossier. -nodes leaves the key unencrypted, so the server
    // can load it without a passphrase. The IP subjectAltName is what TLS clients match against an
    // address such as 127.0.0.1.
    QProcess vOpenssl;
    vOpenssl.start(QStringLiteral("openssl"),
                   {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                    pDossier + "/" + pNom + ".key", "-out", pDossier + "/" + pNom + ".pem"});
    // False if openssl cannot be started, runs longer than 30 s, crashes, or exits with a nonzero
    // code.
    return vOpenssl.waitForFinished(30000) && vOpenssl.exitStatus() == QProcess::NormalExit && vOpenssl.exitCode() == 0;
}

} // namespace

// Test slots run in the order declared; each *_data slot supplies the rows of the slot that
// follows it.
class TestServeurDistribution : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void reponses_data();
    void reponses();
    void adresseDuServeurDansLesFlux();
    void installeursDeDemo();
    void httpsAvecUnCertificatDeConfiance();
    void httpsAvecUnCertificatInconnuRefuse();
    void redirectionsSuivies();
    void lienDeReinitialisation_data();
    void lienDeReinitialisation();
    void jamaisDeHttpsVersHttp();
    void reponseTropGrandeAbandonnee();
    void serveurMuetAbandonne();
    void fichiersDeToutesTailles_data();
    void fichiersDeToutesTailles();
    void plages_data();
    void plages();
    void repriseDuHub_data();
    void repriseDuHub();

private:
    // Holds both certificate pairs for the whole run; the directory goes away with the test
    // object.
    QTemporaryDir FCertificats;
    // Created first in initTestCase and released in cleanupTestCase before the shared server
    // stops.
    std::unique_ptr<TEnvironnementCatalogue> FEnvironnement;
    TServeurDistributionDemo FServeur;
};

void TestServeurDistribution::initTestCase()
{
    FEnvironnement = std::make_unique<TEnvironnementCatalogue>();
    QVERIFY(FEnvironnement->valide());
    QVERIFY(FServeur.demarre());
    QVERIFY(FServeur.url().startsWith(QLatin1String("http://127.0.0.1:")));

    // The hub reads its extra trusted certificates once, at its first secure request.
    QVERIFY(creeCertificat(FCertificats.path(), QStringLiteral("confiance")));
    // This pair is never added to ZELVO_CA_FILE, so its certificate stays unknown to the hub.
    QVERIFY(creeCertificat(FCertificats.path(), QStringLiteral("inconnu")));
    // Only confiance.pem is named. It must be set before any test makes a secure request.
    qputenv("ZELVO_CA_FILE", FCertificats.filePath(QStringLiteral("confiance.pem")).toUtf8());
}

void TestServeurDistribution::cleanupTestCase()
{
    // The environment is released before the server stops, the reverse of the order in
    // initTestCase.
    FEnvironnement.reset();
    // After every kind of request above, the server still ends cleanly (and, under the sanitizers, leak-free).
    QVERIFY(FServeur.arrete());
}

// Each row gives the method, the path below the server's address, the expected status and the
// expected Content-Type. Folders, the root, a path climbing with encoded dots, and anything below
// a file all get 404; POST gets 405.
void TestServeurDistribution::reponses_data()
{
    QTest::addColumn<QByteArray>("methode");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<int>("statut");
    QTest::addColumn<QByteArray>("type");

    QTest::newRow("catalogue") << QByteArray("GET") << "/logiciel/zelvoSoftwareHub/json/live_FR.json" << 200
                               << QByteArray("application/json; charset=utf-8");
    QTest::newRow("liste des versions") << QByteArray("GET") << "/logiciel/live.xml" << 200
                                        << QByteArray("application/xml; charset=utf-8");
    QTest::newRow("image") << QByteArray("GET") << "/logiciel/zelvoSoftwareHub/images/zselector_icone.png" << 200
                           << QByteArray("image/png");
    QTest::newRow("installeur") << QByteArray("GET") << "/logiciel/installeurs/ZSELECTOR_setup.sh" << 200
                                << QByteArray("application/octet-stream");
    QTest::newRow("HEAD") << QByteArray("HEAD") << "/logiciel/live.xml" << 200
                          << QByteArray("application/xml; charset=utf-8");
    QTest::newRow("absent") << QByteArray("GET") << "/logiciel/absent.json" << 404 << QByteArray("text/plain");
    QTest::newRow("dossier") << QByteArray("GET") << "/logiciel/" << 404 << QByteArray("text/plain");
    QTest::newRow("racine") << QByteArray("GET") << "/" << 404 << QByteArray("text/plain");
    QTest::newRow("remontée encodée") << QByteArray("GET") << "/logiciel/%2E%2E/%2E%2E/etc/passwd" << 404
                                      << QByteArray("text/plain");
    QTest::newRow("POST refusé") << QByteArray("POST") << "/logiciel/live.xml" << 405 << QByteArray("text/plain");
    // The demo video service is one static page, which takes the video's code in its query: the
    // addresses below it are not made up.
    QTest::newRow("page d'une vidéo") << QByteArray("GET") << "/video/embed.html?v=zlvDemo0003&t=2s" << 200
                                      << QByteArray("text/html; charset=utf-8");
    QTest::newRow("page elle-même") << QByteArray("GET") << "/video/embed.html" << 200
                                    << QByteArray("text/html; charset=utf-8");
    QTest::newRow("sous la page") << QByteArray("GET") << "/video/embed/zlvDemo0003" << 404 << QByteArray("text/plain");
    QTest::newRow("sous une page absente")
        << QByteArray("GET") << "/video/autre/abc" << 404 << QByteArray("text/plain");
    QTest::newRow("sous un fichier qui n'est pas une page")
        << QByteArray("GET") << "/logiciel/live/abc" << 404 << QByteArray("text/plain");
}

// Checks status and type for every row. A HEAD answer must have an empty body but a positive
// Content-Length; any other answer must have a Content-Length equal to its body size.
void TestServeurDistribution::reponses()
{
    QFETCH(QByteArray, methode);
    QFETCH(QString, chemin);
    QFETCH(int, statut);
    QFETCH(QByteArray, type);

    // StrictMode makes QUrl reject a malformed row instead of silently repairing it.
    const TReponse vReponse = envoie(methode, QUrl(FServeur.url() + chemin, QUrl::StrictMode));
    QCOMPARE(vReponse.statut, statut);
    QCOMPARE(vReponse.type, type);
    if (methode == "HEAD") {
        QVERIFY(vReponse.corps.isEmpty());
        QVERIFY(vReponse.longueur > 0);
    } else {
        QCOMPARE(vReponse.longueur, vReponse.corps.size());
    }
    // The stored file's name is the path without its query and leading slash:
    // "/video/embed.html?v=zlvDemo0003&t=2s" gives "video/embed.html".
    const QString vFichier = QUrl(chemin).path().mid(1);
    if (statut == 200 && methode == "GET")
        QCOMPARE(vReponse.corps, FServeur.lit(vFichier).replace("@URL_SERVEUR@", FServeur.url().toUtf8()));
}

void TestServeurDistribution::adresseDuServeurDansLesFlux()
{
    const TReponse vReponse =
        envoie("GET", QUrl(FServeur.url() + QStringLiteral("/logiciel/zelvoSoftwareHub/json/live_EN.json")));
    QCOMPARE(vReponse.statut, 200);
    QVERIFY(!vReponse.corps.contains("@URL_SERVEUR@"));
    // The image links in the English feed must point at this running server.
    QVERIFY(vReponse.corps.contains(FServeur.url().toUtf8() + "/logiciel/zelvoSoftwareHub/images/"));
}

void TestServeurDistribution::installeursDeDemo()
{
    // Every desktop program of the demo catalogue has a file that really installs it, at the place
    // the catalogue says, with the version the release list announces: a script run as it is, a
    // Debian package unpacked as dpkg would put it (its /opt being the program folder), and an
    // AppImage that is the program itself.
    QTemporaryDir vProgrammes;
    // Installers put programs below this temporary folder, which starts empty for the check in the
    // loop.
    qputenv("ZELVO_PROGRAM_FILES", vProgrammes.path().toUtf8());
    // The catalogue and release list loaded below then come from this server.
    FServeur.devientLeServeurDuHub();
    TLogicielsJson vCatalogue(false);
    chargeCatalogue(vCatalogue);
    TLogicielsXml vListe;
    (void)chargeListe(vListe, vCatalogue);
    QVERIFY(vListe.erreur().isEmpty());
    QMap<TGenreInstallateur, int> vInstalles;
    for (const auto &vLogiciel : vCatalogue.listeLogicielsJson) {
        if (!vLogiciel->destinationDesktop())
            continue;
        // Nothing may be installed yet, or the version checked after the install would prove
        // nothing.
        QVERIFY2(getVersionLogicielInstalle(vLogiciel->repertoireProgramFiles()).isEmpty(),
                 qPrintable(vLogiciel->xiocd()));
        const QUrl vUrl(vLogiciel->urlDeTelechargement());
        // The installer is fetched with the hub's own http::get, called through surUnFil.
        const TResultat<http::TReponse> vReponse = surUnFil([&vUrl] { return http::get(vUrl); });
        QVERIFY2(vReponse.ok(), qPrintable(vLogiciel->urlDeTelechargement()));
        // A program absent from the release list has no digest (its catalogue's script is not checked).
        if (!vLogiciel->sha256().isEmpty())
            QCOMPARE(QString::fromLatin1(QCryptographicHash::hash(vReponse->corps, QCryptographicHash::Sha256).toHex()),
                     vLogiciel->sha256());
        // Every installer is written to the same "setup" file, truncated first and removed at the
        // end of the iteration. Only the owner's execute bit is added, which the AppImage needs to
        // run directly.
        QFile vInstalleur(vProgrammes.filePath(QStringLiteral("setup")));
        QVERIFY(vInstalleur.open(QIODevice::WriteOnly | QIODevice::Truncate));
        vInstalleur.write(vReponse->corps);
        vInstalleur.close();
        QVERIFY(vInstalleur.setPermissions(vInstalleur.permissions() | QFileDevice::ExeOwner));
        const TGenreInstallateur vGenre = genreDuFichier(vInstalleur.fileName());
        // Only a script may lack a digest; a package or AppImage must be listed in the release
        // list.
        QVERIFY2(vGenre == TGenreInstallateur::Script || !vLogiciel->sha256().isEmpty(),
                 qPrintable(vLogiciel->xiocd()));
        QProcess vProcessus;
        switch (vGenre) {
        // A script is run through sh, so it does not depend on its execute bit.
        case TGenreInstallateur::Script: vProcessus.start(QStringLiteral("sh"), {vInstalleur.fileName()}); break;
        case TGenreInstallateur::PaquetDeb:
            // dpkg-deb --extract unpacks the package's file tree under "racine" without running
            // its maintainer scripts.
            vProcessus.start(QStringLiteral("dpkg-deb"), {QStringLiteral("--extract"), vInstalleur.fileName(),
                                                          vProgrammes.filePath(QStringLiteral("racine"))});
            break;
        case TGenreInstallateur::AppImage: vProcessus.start(vInstalleur.fileName(), QStringList{}); break;
        // Any other kind of installer fails the test, naming the program and the kind.
        default: QFAIL(qPrintable(vLogiciel->xiocd() + " is shipped as " + nomDuGenre(vGenre)));
        }
        QVERIFY(vProcessus.waitForFinished(30000));
        QCOMPARE(vProcessus.exitCode(), 0);
        if (vGenre == TGenreInstallateur::Script) {
            QCOMPARE(getVersionLogicielInstalle(vLogiciel->repertoireProgramFiles()), vLogiciel->derniereVersion());
        } else if (vGenre == TGenreInstallateur::PaquetDeb) {
            QString vRelatif = vLogiciel->repertoireProgramFiles();
            // Backslashes become slashes so the catalogue's folder can be joined under
            // racine/opt/.
            vRelatif.replace(QLatin1Char('\\'), QLatin1Char('/'));
            QCOMPARE(getVersionFichier(vProgrammes.filePath(QStringLiteral("racine/opt/") + vRelatif)),
                     vLogiciel->derniereVersion());
        } else {
            // The AppImage is the program itself, and says its release.
            const QByteArray vSortie = vProcessus.readAllStandardOutput();
            QVERIFY2(vSortie.contains(vLogiciel->derniereVersion().toUtf8()), vSortie.constData());
        }
        ++vInstalles[vGenre];
        QVERIFY(vInstalleur.remove());
    }
    // The demo catalogue's desktop programs are shipped as eight scripts, one Debian package and
    // one AppImage.
    QCOMPARE(vInstalles.value(TGenreInstallateur::Script), 8);
    QCOMPARE(vInstalles.value(TGenreInstallateur::PaquetDeb), 1);
    QCOMPARE(vInstalles.value(TGenreInstallateur::AppImage), 1);
    // Removed so that later tests do not install into a folder that is gone.
    qunsetenv("ZELVO_PROGRAM_FILES");
}

void TestServeurDistribution::httpsAvecUnCertificatDeConfiance()
{
    TServeurDistributionDemo vServeur;
    // Given the trusted pair, the demo server serves HTTPS, which the next line confirms.
    QVERIFY(vServeur.demarre({QStringLiteral("--certificat"), FCertificats.filePath(QStringLiteral("confiance.pem")),
                              QStringLiteral("--cle"), FCertificats.filePath(QStringLiteral("confiance.key"))}));
    QVERIFY(vServeur.url().startsWith(QLatin1String("https://127.0.0.1:")));
    vServeur.devientLeServeurDuHub();
    TLogicielsJson vCatalogue(false);
    chargeCatalogue(vCatalogue);
    // The demo catalogue has 13 programs; the icon check shows the feed carries the https address.
    QCOMPARE(vCatalogue.listeLogicielsJson.size(), std::size_t(13));
    QVERIFY(vCatalogue.listeLogicielsJson.front()->icone().startsWith(vServeur.url()));
    QVERIFY(vServeur.arrete());
}

void TestServeurDistribution::httpsAvecUnCertificatInconnuRefuse()
{
    TServeurDistributionDemo vServeur;
    // Start-up works with any key pair; it is the hub that must refuse this one, leaving the
    // catalogue empty.
    QVERIFY(vServeur.demarre({QStringLiteral("--certificat"), FCertificats.filePath(QStringLiteral("inconnu.pem")),
                              QStringLiteral("--cle"), FCertificats.filePath(QStringLiteral("inconnu.key"))}));
    vServeur.devientLeServeurDuHub();
    TLogicielsJson vCatalogue(false);
    chargeCatalogue(vCatalogue);
    QVERIFY(vCatalogue.listeLogicielsJson.empty());
}

void TestServeurDistribution::redirectionsSuivies()
{
    const QString vCatalogue = QStringLiteral("logiciel/zelvoSoftwareHub/json/live_EN.json");
    TServeurDistributionDemo vServeur;
    QVERIFY(vServeur.demarre());
    const QByteArray vContenu = vServeur.lit(vCatalogue);
    // The feed is moved to ailleurs.json, and a ".redirection" file takes its place. Its text
    // holds the placeholder, so the target is this same server's own address.
    QVERIFY(vServeur.ecrit(QStringLiteral("logiciel/ailleurs.json"), vContenu));
    QVERIFY(vServeur.supprime(vCatalogue));
    QVERIFY(vServeur.ecrit(vCatalogue + QStringLiteral(".redirection"), "@URL_SERVEUR@/logiciel/ailleurs.json\n"));
    vServeur.devientLeServeurDuHub();
    TLogicielsJson vCharge(false);
    chargeCatalogue(vCharge);
    // The full 13 programs arrive only if the hub followed the redirection.
    QCOMPARE(vCharge.listeLogicielsJson.size(), std::size_t(13));
}

void TestServeurDistribution::lienDeReinitialisation_data()
{
    // The row's service, if any, is passed to the demo server with --service-compte.
    QTest::addColumn<QString>("service"); // --service-compte, if given
    QTest::addColumn<int>("statut");
    QTest::addColumn<QString>("emplacement");
    QTest::newRow("with the account service: sent on, token and all")
        << "http://127.0.0.1:4711" << 302 << "http://127.0.0.1:4711/logiciel/reinitialisation?jeton=a%2Bb";
    QTest::newRow("without: not found") << QString() << 404 << QString();
}

// The reset mail's link names the distribution server's "/logiciel/": the demo sends it on to the
// account service's page, as the maker's web site does.
void TestServeurDistribution::lienDeReinitialisation()
{
    QFETCH(QString, service);
    QFETCH(int, statut);
    QFETCH(QString, emplacement);
    TServeurDistributionDemo vServeur;
    QVERIFY(
        vServeur.demarre(service.isEmpty() ? QStringList() : QStringList{QStringLiteral("--service-compte"), service}));
    QNetworkAccessManager vReseau;
    QNetworkRequest vRequete(QUrl(vServeur.url() + QStringLiteral("/logiciel/reinitialisation?jeton=a%2Bb")));
    // With manual redirects the 302 itself is the reply, so its status and Location can be read.
    vRequete.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Declared after vReseau, so the reply is deleted before the manager that made it.
    std::unique_ptr<QNetworkReply> vReponse(vReseau.get(vRequete));
    // QTRY_VERIFY_WITH_TIMEOUT keeps processing events while it waits, which lets the reply
    // finish.
    QTRY_VERIFY_WITH_TIMEOUT(vReponse->isFinished(), 10000);
    QCOMPARE(vReponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), statut);
    QCOMPARE(QString::fromUtf8(vReponse->rawHeader("Location")), emplacement);
}

void TestServeurDistribution::jamaisDeHttpsVersHttp()
{
    // A secure server that sends the catalogue's address to a plain one: the hub does not follow.
    TServeurDistributionDemo vServeur;
    QVERIFY(vServeur.demarre({QStringLiteral("--certificat"), FCertificats.filePath(QStringLiteral("confiance.pem")),
                              QStringLiteral("--cle"), FCertificats.filePath(QStringLiteral("confiance.key"))}));
    const QString vCatalogue = QStringLiteral("logiciel/zelvoSoftwareHub/json/live_EN.json");
    QVERIFY(vServeur.supprime(vCatalogue));
    // The target is FServeur, the shared plain-HTTP server. An empty catalogue shows that the hub
    // stopped at the change from https to http.
    QVERIFY(vServeur.ecrit(vCatalogue + QStringLiteral(".redirection"), (FServeur.url() + "/" + vCatalogue).toUtf8()));
    vServeur.devientLeServeurDuHub();
    TLogicielsJson vCharge(false);
    chargeCatalogue(vCharge);
    QVERIFY(vCharge.listeLogicielsJson.empty());
}

// The test server announces a Content-Length of 65 MiB (68157440 bytes) but sends only a short
// body; the hub must give up on that announcement and load nothing.
void TestServeurDistribution::reponseTropGrandeAbandonnee()
{
    TServeurHttpTest vServeur;
    QVERIFY(vServeur.demarre());
    TServeurHttpTest::TReponse vReponse;
    vReponse.corps = R"({"listeLogicielsJson":[{"nom":"A"}]})";
    vReponse.longueurAnnoncee = 65LL * 1024 * 1024;
    vServeur.ajoute("/logiciel/zelvoSoftwareHub/json/live_EN.json", vReponse);
    // ZELVO_DISTRIBUTION_URL sends the hub's loads to the test server's base address.
    qputenv("ZELVO_DISTRIBUTION_URL", vServeur.url("").toString().toUtf8());
    TLogicielsJson vCharge(false);
    chargeCatalogue(vCharge);
    QVERIFY(vCharge.listeLogicielsJson.empty());
    // Exactly one request: the hub did not retry the oversized answer.
    QCOMPARE(vServeur.requetes("/logiciel/zelvoSoftwareHub/json/live_EN.json"), 1);
}

void TestServeurDistribution::serveurMuetAbandonne()
{
    // A server that accepts the request and never answers holds a feed about fifteen seconds.
    TServeurHttpTest vServeur;
    QVERIFY(vServeur.demarre());
    TServeurHttpTest::TReponse vReponse;
    vReponse.corps = R"({"listeLogicielsJson":[{"nom":"A"}]})";
    // Both the release list and the feed are held back 60 s, much longer than the hub should wait.
    vReponse.delaiMs = 60000;
    vServeur.ajoute("/logiciel/live.xml", vReponse);
    vServeur.ajoute("/logiciel/zelvoSoftwareHub/json/live_EN.json", vReponse);
    qputenv("ZELVO_DISTRIBUTION_URL", vServeur.url("").toString().toUtf8());
    QElapsedTimer vChrono;
    vChrono.start();
    TLogicielsJson vCharge(false);
    chargeCatalogue(vCharge);
    QVERIFY(vCharge.listeLogicielsJson.empty());
    // The 20 s bound leaves room above the hub's own limit of about fifteen seconds but stays well
    // below the server's delay.
    QVERIFY2(vChrono.elapsed() < 20000, qPrintable(QString::number(vChrono.elapsed())));
}

// Sizes run from empty through 1 MiB and 9 MiB + 3 to 257 MiB (269484032 bytes), both fetched and
// asked with HEAD.
void TestServeurDistribution::fichiersDeToutesTailles_data()
{
    QTest::addColumn<QByteArray>("methode");
    QTest::addColumn<qint64>("taille");

    QTest::newRow("vide") << QByteArray("GET") << qint64(0);
    QTest::newRow("un octet") << QByteArray("GET") << qint64(1);
    QTest::newRow("un morceau") << QByteArray("GET") << qint64(1024 * 1024);
    QTest::newRow("plusieurs morceaux et un reste") << QByteArray("GET") << qint64(9 * 1024 * 1024 + 3);
    // Once answered "not found": larger than what the server used to read into memory.
    QTest::newRow("au-delà de 256 Mio") << QByteArray("GET") << qint64(257) * 1024 * 1024;
    QTest::newRow("au-delà de 256 Mio, HEAD") << QByteArray("HEAD") << qint64(257) * 1024 * 1024;
}

void TestServeurDistribution::fichiersDeToutesTailles()
{
    QFETCH(QByteArray, methode);
    QFETCH(qint64, taille);
    QByteArray vContenu(taille, Qt::Uninitialized);
    for (qint64 vIndex = 0; vIndex < taille; ++vIndex)
        vContenu[vIndex] = static_cast<char>((vIndex * 7 + vIndex / 4093) & 0xFF);
    // The size is in the name, so each row writes its own file, removed at the end.
    const QString vChemin = QStringLiteral("logiciel/installeurs/taille_%1.bin").arg(taille);
    QVERIFY(FServeur.ecrit(vChemin, vContenu));

    const TReponse vReponse = envoie(methode, QUrl(FServeur.url() + QLatin1Char('/') + vChemin));
    QCOMPARE(vReponse.statut, 200);
    // Content-Length must equal the size even for an empty file and for HEAD.
    QCOMPARE(vReponse.longueur, taille);
    QCOMPARE(vReponse.type, QByteArray("application/octet-stream"));
    if (methode == "HEAD")
        QVERIFY(vReponse.corps.isEmpty());
    else
        QVERIFY(vReponse.corps == vContenu);
    QVERIFY(FServeur.supprime(vChemin));
}

void TestServeurDistribution::plages_data()
{
    QTest::addColumn<QByteArray>("plage");
    // "@ETAG@" in a row is replaced by the ETag the server gives for the file.
    QTest::addColumn<QByteArray>("siPlage"); // @ETAG@: the file's own
    QTest::addColumn<int>("statut");
    QTest::addColumn<qint64>("debut"); // of the part sent
    QTest::addColumn<qint64>("longueur");

    // The file has 1000 bytes.
    QTest::newRow("sans plage") << QByteArray() << QByteArray() << 200 << qint64(0) << qint64(1000);
    // With 1000 bytes, "bytes=400-" means bytes 400 to 999, so 600 bytes.
    QTest::newRow("la suite") << QByteArray("bytes=400-") << QByteArray() << 206 << qint64(400) << qint64(600);
    QTest::newRow("le dernier octet") << QByteArray("bytes=999-") << QByteArray() << 206 << qint64(999) << qint64(1);
    QTest::newRow("du début") << QByteArray("bytes=0-") << QByteArray() << 206 << qint64(0) << qint64(1000);
    QTest::newRow("un intervalle") << QByteArray("bytes=100-199") << QByteArray() << 206 << qint64(100) << qint64(100);
    // 5000 is cut to the last byte, 999, so bytes 900 to 999: 100 bytes.
    QTest::newRow("au-delà de la fin, borné")
        << QByteArray("bytes=900-5000") << QByteArray() << 206 << qint64(900) << qint64(100);
    // A suffix range counts from the end: the last 50 bytes start at 1000 - 50 = 950.
    QTest::newRow("les derniers octets") << QByteArray("bytes=-50") << QByteArray() << 206 << qint64(950) << qint64(50);
    // A start at or past the end cannot be served and gets 416.
    QTest::newRow("après la fin") << QByteArray("bytes=1000-") << QByteArray() << 416 << qint64(0) << qint64(0);
    QTest::newRow("bien après la fin") << QByteArray("bytes=5000-6000") << QByteArray() << 416 << qint64(0)
                                       << qint64(0);
    // Multiple ranges, another unit, or a range that cannot be parsed are ignored, and the whole
    // file comes back with 200.
    QTest::newRow("plusieurs plages, fichier entier")
        << QByteArray("bytes=0-5,10-20") << QByteArray() << 200 << qint64(0) << qint64(1000);
    QTest::newRow("autre unité, fichier entier")
        << QByteArray("items=0-5") << QByteArray() << 200 << qint64(0) << qint64(1000);
    QTest::newRow("plage illisible, fichier entier")
        << QByteArray("bytes=abc-") << QByteArray() << 200 << qint64(0) << qint64(1000);
    QTest::newRow("If-Range du même fichier")
        << QByteArray("bytes=400-") << QByteArray("@ETAG@") << 206 << qint64(400) << qint64(600);
    QTest::newRow("If-Range d'un autre fichier, fichier entier")
        << QByteArray("bytes=400-") << QByteArray("\"autre\"") << 200 << qint64(0) << qint64(1000);
    // Only a strong ETag matches If-Range, so a weak one sends the whole file.
    QTest::newRow("If-Range faible, fichier entier")
        << QByteArray("bytes=400-") << QByteArray("W/@ETAG@") << 200 << qint64(0) << qint64(1000);
}

// Parts of a file as an ordinary web server sends them.
void TestServeurDistribution::plages()
{
    QFETCH(QByteArray, plage);
    QFETCH(QByteArray, siPlage);
    QFETCH(int, statut);
    QFETCH(qint64, debut);
    QFETCH(qint64, longueur);

    QByteArray vContenu(1000, Qt::Uninitialized);
    // Byte i holds i * 13 truncated to a char.
    for (int vIndex = 0; vIndex < vContenu.size(); ++vIndex)
        vContenu[vIndex] = static_cast<char>(vIndex * 13);
    const QString vChemin = QStringLiteral("logiciel/installeurs/plages.bin");
    QVERIFY(FServeur.ecrit(vChemin, vContenu));
    const QUrl vUrl(FServeur.url() + QLatin1Char('/') + vChemin);
    // A first, plain request learns the file's ETag, which must be quoted and non-empty, and
    // confirms that Accept-Ranges is "bytes".
    const TReponsePlage vEntier = envoiePlage(vUrl, {}, {});
    QVERIFY(vEntier.etag.startsWith('"') && vEntier.etag.endsWith('"') && vEntier.etag.size() > 2);
    QCOMPARE(vEntier.plages, QByteArray("bytes"));

    // The row's If-Range is copied before the placeholder is replaced by the real ETag.
    const TReponsePlage vReponse = envoiePlage(vUrl, plage, QByteArray(siPlage).replace("@ETAG@", vEntier.etag));
    QCOMPARE(vReponse.statut, statut);
    // Every answer carries the same ETag, whether it is 200, 206 or 416.
    QCOMPARE(vReponse.etag, vEntier.etag);
    if (statut == 416) {
        // A 416 names no range, only the full size, and has no body.
        QCOMPARE(vReponse.plage, QByteArray("bytes */1000"));
        QVERIFY(vReponse.corps.isEmpty());
        return;
    }
    // For 200 rows debut is 0 and longueur is 1000, so this compares the whole file.
    QCOMPARE(vReponse.corps, vContenu.mid(debut, longueur));
    if (statut == 206)
        QCOMPARE(vReponse.plage,
                 "bytes " + QByteArray::number(debut) + '-' + QByteArray::number(debut + longueur - 1) + "/1000");
    else
        QVERIFY(vReponse.plage.isEmpty());
}

void TestServeurDistribution::repriseDuHub_data()
{
    QTest::addColumn<bool>("fichierChange");
    QTest::newRow("même fichier, la suite seule") << false;
    QTest::newRow("fichier remplacé, tout depuis le début") << true;
}

// The hub continues an interrupted download from the demo server, or starts again when the
// installer there was replaced meanwhile.
void TestServeurDistribution::repriseDuHub()
{
    QFETCH(bool, fichierChange);
    // 300000 bytes; the / 251 term breaks the 256-byte cycle of vIndex * 7.
    QByteArray vContenu(300000, Qt::Uninitialized);
    for (int vIndex = 0; vIndex < vContenu.size(); ++vIndex)
        vContenu[vIndex] = static_cast<char>(vIndex * 7 + vIndex / 251);
    const QString vChemin = QStringLiteral("logiciel/installeurs/reprise.bin");
    QVERIFY(FServeur.ecrit(vChemin, vContenu));
    const QUrl vUrl(FServeur.url() + QLatin1Char('/') + vChemin);

    // What an interrupted download left: the first bytes, and what the server said of the file.
    QTemporaryDir vDossier;
    const QString vDestination = vDossier.filePath(QStringLiteral("setup.exe"));
    // The interrupted download kept the first 123457 bytes.
    const qint64 vDejaLa = 123457;
    // The partial file and the state file sit at the paths TRepriseTelechargement derives from the
    // destination and the URL, where TTelechargement then looks for them.
    QFile vPartiel(TRepriseTelechargement::cheminPartiel(vDestination, vUrl));
    QVERIFY(vPartiel.open(QIODevice::WriteOnly));
    vPartiel.write(vContenu.left(vDejaLa));
    vPartiel.close();
    TRepriseTelechargement vEtat;
    vEtat.url = vUrl;
    // The validator saved is the ETag the server gives for the current file.
    vEtat.validateur = envoiePlage(vUrl, {}, {}).etag;
    vEtat.tailleTotale = vContenu.size();
    QVERIFY(vEtat.ecrit(TRepriseTelechargement::cheminEtat(vDestination, vUrl)));
    if (fichierChange) {
        // Another size, so another validator whatever the clock's resolution.
        vContenu = vContenu.left(250000);
        std::reverse(vContenu.begin(), vContenu.end());
        QVERIFY(FServeur.ecrit(vChemin, vContenu));
    }

    TTelechargement vTransfert;
    QSignalSpy vDebut(&vTransfert, &TTelechargement::debut);
    QSignalSpy vFin(&vTransfert, &TTelechargement::termine);
    // The digest is taken from the content now on the server, so in the replaced case a download
    // that kept the old bytes fails its check.
    const QString vSha256 = QString::fromLatin1(QCryptographicHash::hash(vContenu, QCryptographicHash::Sha256).toHex());
    vTransfert.demarre(vUrl, vDestination, vSha256);
    QVERIFY(vFin.wait(20000));
    QCOMPARE(vFin.first().first().value<TIssueTelechargement>(), TIssueTelechargement::Reussi);
    QCOMPARE(vDebut.size(), 1);
    // The second argument of debut is the offset where the transfer starts: 123457 when the file
    // is unchanged, 0 after a restart.
    QCOMPARE(vDebut.first().at(1).toLongLong(), fichierChange ? qint64(0) : vDejaLa);
    QFile vResultat(vDestination);
    QVERIFY(vResultat.open(QIODevice::ReadOnly));
    QVERIFY(vResultat.readAll() == vContenu);
    // Only the finished file remains; the partial file and the state file are gone.
    QCOMPARE(QDir(vDossier.path()).entryList(QDir::Files), QStringList{"setup.exe"});
    QVERIFY(FServeur.supprime(vChemin));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestServeurDistribution)
#include "tst_serveurdistribution.moc"
