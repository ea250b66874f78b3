#include "Http.h"
#include "ProxyTest.h"
#include "Proxy.h"
#include "RequeteHttp.h"
#include "ServeurHttpTest.h"
#include "SurUnFil.h"
#include "Telechargement.h"

#include <QDir>
#include <QFile>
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
    void identifiantsManquantsOuFaux_data();
    void identifiantsManquantsOuFaux();

private:
    struct TResultats {
        http::TReponse catalogue;
        http::TReponse image;
        requetehttp::TReponse cloud;
        TIssueTelechargement installateur = TIssueTelechargement::Annule;
        QString erreurInstallateur;
    };
    // The four kinds of request, one after the other, as the hub makes them.
    TResultats quatreRequetes();
    QString cible() const { return QStringLiteral("127.0.0.1:%1").arg(FServeur->url("/").port()); }

    std::unique_ptr<QTemporaryDir> FDossier;
    std::unique_ptr<TServeurHttpTest> FServeur;
};

namespace {

const QByteArray CATALOGUE = "<Logiciels/>";
const QByteArray IMAGE = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, 'i');
const QByteArray INSTALLATEUR = QByteArray(300000, 's');
const QByteArray CLOUD = R"({"result":[true]})";

void videLesVariablesProxy()
{
    for (const char *vNom :
         {"http_proxy", "https_proxy", "no_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "NO_PROXY", "ALL_PROXY"})
        qunsetenv(vNom);
}

void pointeLeProxy(const QString &pAdresse)
{
    qputenv("http_proxy", pAdresse.toUtf8());
    qputenv("https_proxy", pAdresse.toUtf8());
}

} // namespace

void TestProxy::initTestCase()
{
    // As the hub does at start.
    proxy::utiliseLaConfigurationDuSysteme();
}

void TestProxy::init()
{
    videLesVariablesProxy();
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    FServeur = std::make_unique<TServeurHttpTest>();
    QVERIFY(FServeur->demarre());
    FServeur->ajoute("/logiciel/live.xml", TServeurHttpTest::reponse(200, CATALOGUE));
    FServeur->ajoute("/images/logo.png", TServeurHttpTest::reponse(200, IMAGE));
    FServeur->ajoute("/setup.exe", TServeurHttpTest::reponse(200, INSTALLATEUR));
    FServeur->ajoute("/datasnap/rest/TServerMethods1/getPresenceCloud/a%2Eb", TServeurHttpTest::reponse(200, CLOUD));
}

void TestProxy::cleanup()
{
    videLesVariablesProxy();
}

TestProxy::TResultats TestProxy::quatreRequetes()
{
    TResultats vResultats;
    const QUrl vCatalogue = FServeur->url("/logiciel/live.xml");
    const QUrl vImage = FServeur->url("/images/logo.png");
    vResultats.catalogue = surUnFil([&] { return http::get(vCatalogue); });
    vResultats.image = surUnFil([&] { return http::get(vImage); });

    requetehttp::TRequete vRequete;
    vRequete.origine = FServeur->url("/");
    vRequete.chemin = "/datasnap/rest/TServerMethods1/getPresenceCloud/a%2Eb";
    vRequete.delaiMs = 10000;
    vResultats.cloud = surUnFil([&] { return requetehttp::envoie(vRequete); });

    TTelechargement vTransfert;
    vTransfert.setDelaiMs(10000);
    QSignalSpy vFin(&vTransfert, &TTelechargement::termine);
    vTransfert.demarre(FServeur->url("/setup.exe"), FDossier->filePath(QStringLiteral("setup.exe")));
    if (vFin.wait(20000) && vFin.size() == 1)
        vResultats.installateur = vFin.first().first().value<TIssueTelechargement>();
    vResultats.erreurInstallateur = vTransfert.erreur();
    return vResultats;
}

void TestProxy::chaqueRequetePasseParLeProxy_data()
{
    QTest::addColumn<QString>("utilisateur"); // empty: the proxy asks for nothing
    QTest::addColumn<QString>("motDePasse");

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
    pointeLeProxy(vProxy.adresse(utilisateur, motDePasse));

    const TResultats vResultats = quatreRequetes();
    QVERIFY2(vResultats.catalogue.ok(), qPrintable(vResultats.catalogue.erreur));
    QCOMPARE(vResultats.catalogue.corps, CATALOGUE);
    QVERIFY2(vResultats.image.ok(), qPrintable(vResultats.image.erreur));
    QCOMPARE(vResultats.image.corps, IMAGE);
    QVERIFY2(vResultats.cloud.ok(), qPrintable(vResultats.cloud.erreur));
    QCOMPARE(vResultats.cloud.corps, CLOUD);
    QVERIFY2(vResultats.installateur == TIssueTelechargement::Reussi, qPrintable(vResultats.erreurInstallateur));
    QFile vFichier(FDossier->filePath(QStringLiteral("setup.exe")));
    QVERIFY(vFichier.open(QIODevice::ReadOnly));
    QCOMPARE(vFichier.readAll(), INSTALLATEUR);

    // The feeds' client forwards plain requests (the proxy adds its Via header); the two clients
    // with their own connections tunnel them.
    const QStringList vRequetes = vProxy.requetes();
    const QString vCible = cible();
    QVERIFY2(vRequetes.contains(QStringLiteral("GET http://%1/logiciel/live.xml HTTP/1.1").arg(vCible)),
             qPrintable(vRequetes.join('\n')));
    QVERIFY2(vRequetes.contains(QStringLiteral("GET http://%1/images/logo.png HTTP/1.1").arg(vCible)),
             qPrintable(vRequetes.join('\n')));
    // Two tunnels at least: the toolkit's socket asks once without credentials, the proxy's 407
    // telling it which scheme to use.
    QVERIFY2(vRequetes.count(QStringLiteral("CONNECT %1 HTTP/1.1").arg(vCible)) >= 2, qPrintable(vRequetes.join('\n')));
    QCOMPARE(FServeur->requetesRecues().size(), 4);
    for (const TServeurHttpTest::TRequete &vRecue : FServeur->requetesRecues()) {
        if (vRecue.chemin == "/logiciel/live.xml" || vRecue.chemin == "/images/logo.png")
            QVERIFY2(vRecue.entete("Via").contains("tinyproxy"), vRecue.chemin.constData());
    }
    // The credentials reach the proxy only, never the server.
    for (const TServeurHttpTest::TRequete &vRecue : FServeur->requetesRecues())
        QVERIFY(vRecue.entete("Proxy-Authorization").isEmpty());
}

void TestProxy::noProxyContourneLeProxy()
{
    TProxyTest vProxy;
    QVERIFY(vProxy.demarre({quint16(FServeur->url("/").port())}));
    pointeLeProxy(vProxy.adresse());
    qputenv("no_proxy", "localhost,127.0.0.1");

    const TResultats vResultats = quatreRequetes();
    QVERIFY2(vResultats.catalogue.ok(), qPrintable(vResultats.catalogue.erreur));
    QVERIFY2(vResultats.image.ok(), qPrintable(vResultats.image.erreur));
    QVERIFY2(vResultats.cloud.ok(), qPrintable(vResultats.cloud.erreur));
    QVERIFY2(vResultats.installateur == TIssueTelechargement::Reussi, qPrintable(vResultats.erreurInstallateur));
    QCOMPARE(vProxy.requetes(), QStringList());
    QCOMPARE(FServeur->requetesRecues().size(), 4);
}

void TestProxy::identifiantsManquantsOuFaux_data()
{
    QTest::addColumn<QString>("utilisateur"); // what the configuration names
    QTest::addColumn<QString>("motDePasse");

    QTest::newRow("aucun") << QString() << QString();
    QTest::newRow("mot de passe faux") << "chantier"
                                       << "faux";
}

void TestProxy::identifiantsManquantsOuFaux()
{
    QFETCH(QString, utilisateur);
    QFETCH(QString, motDePasse);

    TProxyTest vProxy;
    QVERIFY(vProxy.demarre({quint16(FServeur->url("/").port())}, QStringLiteral("chantier"),
                           QStringLiteral("m0t-de-passe")));
    pointeLeProxy(vProxy.adresse(utilisateur, motDePasse));

    const TResultats vResultats = quatreRequetes();
    QVERIFY(!vResultats.catalogue.ok());
    QVERIFY(!vResultats.image.ok());
    QVERIFY(!vResultats.cloud.ok());
    QCOMPARE(vResultats.installateur, TIssueTelechargement::Echoue);
    QVERIFY2(vResultats.erreurInstallateur.contains(proxy::messageAuthentification()),
             qPrintable(vResultats.erreurInstallateur));
    // Without credentials the proxy says so with 407, and each client reports it in one clear
    // message that the window layer can tell from the others. (tinyproxy answers refused
    // credentials with 401, which the clients of the toolkit read as a failure of their own.)
    if (utilisateur.isEmpty()) {
        QCOMPARE(vResultats.catalogue.erreur, proxy::messageAuthentification());
        QCOMPARE(vResultats.image.erreur, proxy::messageAuthentification());
        QCOMPARE(vResultats.cloud.erreur, proxy::messageAuthentification());
    }
    QVERIFY(FServeur->requetesRecues().isEmpty());
    QVERIFY(!QFile::exists(FDossier->filePath(QStringLiteral("setup.exe"))));
}

QTEST_GUILESS_MAIN(TestProxy)
#include "tst_proxy.moc"
