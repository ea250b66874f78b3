/*
 * Runs each HTTP client of the hub against a local test server reached through a forward proxy,
 * and checks what the clients got and what the proxy and the server saw. init gives every test a
 * fresh temporary folder and a server with four routes, and clears the proxy variables; cleanup
 * clears them again. A test then starts a TProxyTest, points the environment at it with
 * proxytest::pointeLeProxy, and calls quatreRequetes, which fills a TResultats. The TLS cases use
 * a demo distribution server over https instead, with certificates that initTestCase makes once
 * with openssl and keeps in FCertificats.
 */
#include "Http.h"
#include "ProxyTest.h"
#include "Proxy.h"
#include "ServeurDistributionDemo.h"
#include "RequeteHttp.h"
#include "ServeurHttpTest.h"
#include "SurUnFil.h"
#include "Telechargement.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Every client of the hub behind a real forward proxy: the feeds' and pictures' client, the
// installers' transfer and the cloud service client.
class TestProxy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void chaqueRequetePasseParLeProxy_data();
    void chaqueRequetePasseParLeProxy();
    void noProxyContourneLeProxy();
    void identifiantsManquants();
    void tlsStrictDansLeTunnel_data();
    void tlsStrictDansLeTunnel();

private:
    // A self-signed certificate for 127.0.0.1 and its key, in the test's folder.
    void genereCertificat(const QString &pNom);

    // Outcome of each client for one run. Every field starts as a failure (an empty error, or
    // Annule for the installer), so a request that never completes cannot pass.
    struct TResultats {
        TResultat<http::TReponse> catalogue = echec(QString());
        TResultat<http::TReponse> image = echec(QString());
        TResultat<requetehttp::TReponse> cloud = echec(QString());
        TIssueTelechargement installateur = TIssueTelechargement::Annule;
        QString erreurInstallateur;
    };
    // The four kinds of request, one after the other, as the hub makes them.
    TResultats quatreRequetes();
    QString cible() const { return QStringLiteral("127.0.0.1:%1").arg(FServeur->url("/").port()); }

    // Recreated in init for each test, so every download lands in an empty folder.
    std::unique_ptr<QTemporaryDir> FDossier;
    std::unique_ptr<TServeurHttpTest> FServeur;
    // Holds reconnu.pem/.key and inconnu.pem/.key for the whole run; only reconnu.pem is named by
    // ZELVO_CA_FILE.
    QTemporaryDir FCertificats;
};

namespace {

const QByteArray CATALOGUE = "<Logiciels/>";
// An 8-byte header followed by 3000 filler bytes, so 3008 bytes must come back byte for byte.
const QByteArray IMAGE = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, 'i');
// 300000 bytes, compared whole against the file the transfer writes to disk.
const QByteArray INSTALLATEUR = QByteArray(300000, 's');
const QByteArray CLOUD = R"({"result":[true]})";

} // namespace

void TestProxy::initTestCase()
{
    // As the hub does at start.
    proxy::utiliseLaConfigurationDuSysteme();
    // The certificates are written into this folder, so it must exist before openssl runs.
    QVERIFY(FCertificats.isValid());
    genereCertificat(QStringLiteral("reconnu"));
    // inconnu is never named in ZELVO_CA_FILE, so a peer showing it must be rejected.
    genereCertificat(QStringLiteral("inconnu"));
    // Read once by the HTTP layer, so set before the first request.
    qputenv("ZELVO_CA_FILE", FCertificats.filePath(QStringLiteral("reconnu.pem")).toUtf8());
}

void TestProxy::genereCertificat(const QString &pNom)
{
    QProcess vOpenssl;
    vOpenssl.start(QStringLiteral("openssl"),
                   {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                    QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                    FCertificats.filePath(pNom + QStringLiteral(".key")), QStringLiteral("-out"),
                    FCertificats.filePath(pNom + QStringLiteral(".pem")), QStringLiteral("-days"), QStringLiteral("1"),
                    QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                    QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // Waits up to 60 s for key generation; a timeout or a non-zero exit fails the setup.
    QVERIFY(vOpenssl.waitForFinished(60000));
    QCOMPARE(vOpenssl.exitCode(), 0);
}

void TestProxy::init()
{
    // Starts every test with no proxy settings, so a proxy pointed at by the previous test cannot
    // leak into this one.
    proxytest::videLesVariables();
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    FServeur = std::make_unique<TServeurHttpTest>();
    QVERIFY(FServeur->demarre());
    FServeur->ajoute("/logiciel/live.xml", TServeurHttpTest::reponse(200, CATALOGUE));
    FServeur->ajoute("/images/logo.png", TServeurHttpTest::reponse(200, IMAGE));
    FServeur->ajoute("/setup.exe", TServeurHttpTest::reponse(200, INSTALLATEUR));
    // The path keeps %2E encoded. The proxy's request line is later matched against this exact
    // spelling, so a client that decoded it would fail that check.
    FServeur->ajoute("/datasnap/rest/TServerMethods1/getPresenceCloud/a%2Eb", TServeurHttpTest::reponse(200, CLOUD));
}

void TestProxy::cleanup()
{
    // Clears again the variables that pointeLeProxy set, before the next test's init.
    proxytest::videLesVariables();
}

TestProxy::TResultats TestProxy::quatreRequetes()
{
    TResultats vResultats;
    const QUrl vCatalogue = FServeur->url("/logiciel/live.xml");
    const QUrl vImage = FServeur->url("/images/logo.png");
    // Each blocking call is wrapped in surUnFil, and the four run one after the other: catalogue,
    // image, cloud, then installer.
    vResultats.catalogue = surUnFil([&] { return http::get(vCatalogue); });
    vResultats.image = surUnFil([&] { return http::get(vImage); });

    requetehttp::TRequete vRequete;
    vRequete.origine = FServeur->url("/");
    vRequete.chemin = "/datasnap/rest/TServerMethods1/getPresenceCloud/a%2Eb";
    // A 10 s bound, so a stalled proxy fails the request instead of hanging the test.
    vRequete.delaiMs = 10000;
    vResultats.cloud = surUnFil([&] { return requetehttp::envoie(vRequete); });

    TTelechargement vTransfert;
    vTransfert.setDelaiMs(10000);
    // The spy exists before demarre, so a termine emitted early is not missed.
    QSignalSpy vFin(&vTransfert, &TTelechargement::termine);
    vTransfert.demarre(FServeur->url("/setup.exe"), FDossier->filePath(QStringLiteral("setup.exe")));
    // Only a single termine within 20 s counts; otherwise installateur keeps its Annule default.
    if (vFin.wait(20000) && vFin.size() == 1)
        vResultats.installateur = vFin.first().first().value<TIssueTelechargement>();
    // The error text is kept in every case, to be printed when a check fails.
    vResultats.erreurInstallateur = vTransfert.erreur();
    return vResultats;
}

void TestProxy::chaqueRequetePasseParLeProxy_data()
{
    QTest::addColumn<QString>("utilisateur"); // empty: the proxy asks for nothing
    QTest::addColumn<QString>("motDePasse");

    // Both rows run the same four requests. In the second row the proxy demands these credentials,
    // and they are passed to adresse to build the proxy address the clients use.
    QTest::newRow("sans identifiants") << QString() << QString();
    QTest::newRow("avec identifiants") << "chantier"
                                       << "m0t-de-passe";
}

void TestProxy::chaqueRequetePasseParLeProxy()
{
    QFETCH(QString, utilisateur);
    QFETCH(QString, motDePasse);

    TProxyTest vProxy;
    QVERIFY(vProxy.demarre({quint16(FServeur->url("/").port())}, utilisateur, motDePasse));
    proxytest::pointeLeProxy(vProxy.adresse(utilisateur, motDePasse));

    const TResultats vResultats = quatreRequetes();
    QVERIFY2(vResultats.catalogue.ok(), qPrintable(vResultats.catalogue.message()));
    QCOMPARE(vResultats.catalogue->corps, CATALOGUE);
    QVERIFY2(vResultats.image.ok(), qPrintable(vResultats.image.message()));
    QCOMPARE(vResultats.image->corps, IMAGE);
    QVERIFY2(vResultats.cloud.ok(), qPrintable(vResultats.cloud.message()));
    QCOMPARE(vResultats.cloud->corps, CLOUD);
    QVERIFY2(vResultats.installateur == TIssueTelechargement::Reussi, qPrintable(vResultats.erreurInstallateur));
    QFile vFichier(FDossier->filePath(QStringLiteral("setup.exe")));
    QVERIFY(vFichier.open(QIODevice::ReadOnly));
    QCOMPARE(vFichier.readAll(), INSTALLATEUR);

    // Every client hands plain http requests to the proxy to forward (it adds its Via header):
    // many proxies refuse a tunnel to any port but 443.
    const QStringList vRequetes = vProxy.requetes();
    const QString vCible = cible();
    for (const char *vChemin : {"/logiciel/live.xml", "/images/logo.png", "/setup.exe",
                                "/datasnap/rest/TServerMethods1/getPresenceCloud/a%2Eb"})
        QVERIFY2(vRequetes.contains(QStringLiteral("GET http://%1%2 HTTP/1.1").arg(vCible, QLatin1String(vChemin))),
                 qPrintable(vRequetes.join('\n')));
    // Exactly four requests on each side: none was retried or duplicated, and none went around the
    // proxy.
    QCOMPARE(vRequetes.size(), 4);
    QCOMPARE(FServeur->requetesRecues().size(), 4);
    for (const TServeurHttpTest::TRequete &vRecue : FServeur->requetesRecues())
        QVERIFY2(vRecue.entete("Via").contains("tinyproxy"), vRecue.chemin.constData());
    // The credentials reach the proxy only, never the server.
    for (const TServeurHttpTest::TRequete &vRecue : FServeur->requetesRecues())
        QVERIFY(vRecue.entete("Proxy-Authorization").isEmpty());
}

void TestProxy::noProxyContourneLeProxy()
{
    TProxyTest vProxy;
    QVERIFY(vProxy.demarre({quint16(FServeur->url("/").port())}));
    proxytest::pointeLeProxy(vProxy.adresse());
    qputenv("no_proxy", "localhost,127.0.0.1");

    const TResultats vResultats = quatreRequetes();
    QVERIFY2(vResultats.catalogue.ok(), qPrintable(vResultats.catalogue.message()));
    QVERIFY2(vResultats.image.ok(), qPrintable(vResultats.image.message()));
    QVERIFY2(vResultats.cloud.ok(), qPrintable(vResultats.cloud.message()));
    QVERIFY2(vResultats.installateur == TIssueTelechargement::Reussi, qPrintable(vResultats.erreurInstallateur));
    // The proxy logged nothing, while the server got all four requests directly.
    QCOMPARE(vProxy.requetes(), QStringList());
    QCOMPARE(FServeur->requetesRecues().size(), 4);
}

// (tinyproxy answers a forwarded request with wrong credentials by 401, as a server would: that
// case is tried with squid, which answers 407.)
void TestProxy::identifiantsManquants()
{
    // The proxy demands credentials, but the address given to the clients carries none, so every
    // request meets a 407.
    TProxyTest vProxy;
    QVERIFY(vProxy.demarre({quint16(FServeur->url("/").port())}, QStringLiteral("chantier"),
                           QStringLiteral("m0t-de-passe")));
    proxytest::pointeLeProxy(vProxy.adresse());

    const TResultats vResultats = quatreRequetes();
    QVERIFY(!vResultats.catalogue.ok());
    QVERIFY(!vResultats.image.ok());
    QVERIFY(!vResultats.cloud.ok());
    // The installer fails as Echoue, and the authentication message is part of its longer error
    // text rather than equal to it.
    QCOMPARE(vResultats.installateur, TIssueTelechargement::Echoue);
    QVERIFY2(vResultats.erreurInstallateur.contains(proxy::messageAuthentification()),
             qPrintable(vResultats.erreurInstallateur));
    // Without credentials the proxy says so with 407, and each client reports it in one clear
    // message that the window layer can tell from the others.
    QCOMPARE(vResultats.catalogue.message(), proxy::messageAuthentification());
    QCOMPARE(vResultats.image.message(), proxy::messageAuthentification());
    QCOMPARE(vResultats.cloud.message(), proxy::messageAuthentification());
    // Each request stops at the proxy: nothing reaches the server and no installer file is left
    // behind.
    QVERIFY(FServeur->requetesRecues().isEmpty());
    QVERIFY(!QFile::exists(FDossier->filePath(QStringLiteral("setup.exe"))));
}

void TestProxy::tlsStrictDansLeTunnel_data()
{
    QTest::addColumn<QString>("certificat");
    QTest::addColumn<bool>("accepte");

    // The certificate the other end of the tunnel shows: the server's own, or one that a proxy
    // intercepting TLS would show, trusted (ZELVO_CA_FILE) or not.
    QTest::newRow("reconnu") << "reconnu" << true;
    QTest::newRow("inconnu") << "inconnu" << false;
}

void TestProxy::tlsStrictDansLeTunnel()
{
    QFETCH(QString, certificat);
    QFETCH(bool, accepte);

    // The demo server serves https with the chosen certificate and key. The scheme is checked next
    // so that the tunnel path is really taken.
    TServeurDistributionDemo vServeur;
    QVERIFY(vServeur.demarre({QStringLiteral("--certificat"), FCertificats.filePath(certificat + ".pem"),
                              QStringLiteral("--cle"), FCertificats.filePath(certificat + ".key")}));
    const QUrl vOrigine(vServeur.url());
    QCOMPARE(vOrigine.scheme(), QStringLiteral("https"));
    TProxyTest vProxy;
    // The proxy is started with the https port of the origin, which all three clients reach
    // through it.
    QVERIFY(vProxy.demarre({quint16(vOrigine.port())}));
    proxytest::pointeLeProxy(vProxy.adresse());

    const QUrl vCatalogue(vServeur.url() + QStringLiteral("/logiciel/live.xml"));
    // The same origin is reached three ways: http::get for the feed, requetehttp::envoie for the
    // cloud client, and a TTelechargement for an installer.
    const TResultat<http::TReponse> vFlux = surUnFil([&] { return http::get(vCatalogue); });
    requetehttp::TRequete vRequete;
    vRequete.origine = vOrigine;
    vRequete.chemin = "/logiciel/live.xml";
    vRequete.delaiMs = 10000;
    const TResultat<requetehttp::TReponse> vCloud = surUnFil([&] { return requetehttp::envoie(vRequete); });
    TTelechargement vTransfert;
    vTransfert.setDelaiMs(10000);
    QSignalSpy vFin(&vTransfert, &TTelechargement::termine);
    vTransfert.demarre(QUrl(vServeur.url() + QStringLiteral("/logiciel/installeurs/ZDUCT_setup.sh")),
                       FDossier->filePath(QStringLiteral("setup.exe")));
    // A failed handshake must still end the transfer within 20 s.
    QVERIFY(vFin.wait(20000));

    QCOMPARE(vFlux.ok(), accepte);
    // For the cloud client, success needs both ok() and status 200.
    QCOMPARE(vCloud.ok() && vCloud->statut == 200, accepte);
    QCOMPARE(vFin.first().first().value<TIssueTelechargement>(),
             accepte ? TIssueTelechargement::Reussi : TIssueTelechargement::Echoue);
    if (accepte) {
        // The cloud request also asks for live.xml, so both bodies are compared with the same file
        // read from the demo server.
        QCOMPARE(vFlux->corps, vServeur.lit(QStringLiteral("logiciel/live.xml")));
        QCOMPARE(vCloud->corps, vServeur.lit(QStringLiteral("logiciel/live.xml")));
    } else {
        // Only the transfer's error text is checked, for the word certificate in any case.
        QVERIFY2(vTransfert.erreur().contains(QLatin1String("certificate"), Qt::CaseInsensitive),
                 qPrintable(vTransfert.erreur()));
    }
    // All three went through the proxy, in tunnels.
    QVERIFY2(vProxy.requetesVers(QStringLiteral("127.0.0.1:%1").arg(vOrigine.port())) >= 3,
             qPrintable(vProxy.requetes().join('\n')));
}

QTEST_GUILESS_MAIN(TestProxy)
#include "tst_proxy.moc"
