#include "AutoriteTest.h"
#include "ChargementCatalogue.h"
#include "Http.h"
#include "Proxy.h"
#include "RequeteHttp.h"
#include "ServeurDistributionDemo.h"
#include "ProxyTest.h"
#include "SquidTest.h"
#include "SurUnFil.h"
#include "Telechargement.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The hub's requests behind Debian's squid as the package configures it: downloads, feeds, the
// catalogue and the cloud service, to servers in plain http and in https.
class TestSquid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void telechargementVerifie_data();
    void telechargementVerifie();
    void fluxCatalogueEtCloud_data();
    void fluxCatalogueEtCloud();
    void identifiantsRefuses_data();
    void identifiantsRefuses();

private:
    // The demo distribution server, in https when pTls, and squid in front of it, made the system's
    // proxy; pUtilisateur: the one squid wants (with pMotDePasse), and the configuration names
    // with pDonne.
    void demarre(bool pTls, const QString &pUtilisateur = {}, const QString &pMotDePasse = {},
                 const QString &pDonne = {});
    QString cible() const { return QStringLiteral("127.0.0.1:%1").arg(QUrl(FServeur->url()).port()); }

    TAutoriteTest FAutorite;
    std::unique_ptr<QTemporaryDir> FDossier;
    std::unique_ptr<TServeurDistributionDemo> FServeur;
    std::unique_ptr<TSquidTest> FSquid;
};

namespace {

const QString INSTALLATEUR = QStringLiteral("logiciel/installeurs/ZDUCT_setup.sh");

} // namespace

void TestSquid::initTestCase()
{
    if (const QString vAbsent = TSquidTest::absent(); !vAbsent.isEmpty())
        QSKIP(qPrintable(vAbsent));
    proxy::utiliseLaConfigurationDuSysteme();
    QVERIFY(FAutorite.cree());
    QVERIFY(FAutorite.signe(QStringLiteral("serveur"), QStringLiteral("IP:127.0.0.1")));
    // Read once by the HTTP layer, so set before the first request.
    qputenv("ZELVO_CA_FILE", FAutorite.certificat(QStringLiteral("autorite")).toUtf8());
}

void TestSquid::init()
{
    // The scripts exempt this machine from any proxy; here the proxy is the point.
    proxytest::videLesVariables();
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
}

void TestSquid::cleanup()
{
    FSquid.reset();
    FServeur.reset();
    proxytest::videLesVariables();
}

void TestSquid::demarre(bool pTls, const QString &pUtilisateur, const QString &pMotDePasse, const QString &pDonne)
{
    FServeur = std::make_unique<TServeurDistributionDemo>();
    QVERIFY(FServeur->demarre(pTls ? FAutorite.argumentsServeur(QStringLiteral("serveur")) : QStringList()));
    FServeur->devientLeServeurDuHub();
    QCOMPARE(QUrl(FServeur->url()).scheme(), pTls ? QStringLiteral("https") : QStringLiteral("http"));
    FSquid = std::make_unique<TSquidTest>();
    const quint16 vPort = quint16(QUrl(FServeur->url()).port());
    QVERIFY2(FSquid->demarre(pTls ? QList<quint16>{vPort} : QList<quint16>{}, pUtilisateur, pMotDePasse),
             qPrintable(FSquid->journal()));
    QUrl vProxy(FSquid->adresse());
    if (!pDonne.isEmpty()) {
        vProxy.setUserName(pUtilisateur);
        vProxy.setPassword(pDonne);
    }
    proxytest::pointeLeProxy(vProxy.toString());
}

void TestSquid::telechargementVerifie_data()
{
    QTest::addColumn<bool>("tls");
    QTest::newRow("http") << false;
    QTest::newRow("https") << true;
}

void TestSquid::telechargementVerifie()
{
    QFETCH(bool, tls);
    demarre(tls);
    if (QTest::currentTestFailed())
        return;
    const QByteArray vContenu = FServeur->lit(INSTALLATEUR);
    QVERIFY(!vContenu.isEmpty());
    const QString vEmpreinte =
        QString::fromLatin1(QCryptographicHash::hash(vContenu, QCryptographicHash::Sha256).toHex());

    // The installers' own transfer, its digest checked, as the download window starts it.
    TTelechargement vTransfert;
    vTransfert.setDelaiMs(10000);
    QSignalSpy vFin(&vTransfert, &TTelechargement::termine);
    const QString vDestination = FDossier->filePath(QStringLiteral("ZDUCT_setup.sh"));
    vTransfert.demarre(QUrl(FServeur->url() + '/' + INSTALLATEUR), vDestination, vEmpreinte);
    QVERIFY(vFin.wait(30000));
    QVERIFY2(vFin.first().first().value<TIssueTelechargement>() == TIssueTelechargement::Reussi,
             qPrintable(vTransfert.erreur() + '\n' + FSquid->requetes().join('\n')));
    QFile vFichier(vDestination);
    QVERIFY(vFichier.open(QIODevice::ReadOnly));
    QCOMPARE(vFichier.readAll(), vContenu);

    // Plain http forwarded whole, https in a tunnel to the server's TLS port; squid refuses a
    // tunnel to any other port.
    const QStringList vRequetes = FSquid->requetes();
    const QString vAttendue = tls ? QStringLiteral("CONNECT %1 200").arg(cible())
                                  : QStringLiteral("GET http://%1/%2 200").arg(cible(), INSTALLATEUR);
    QVERIFY2(vRequetes.contains(vAttendue), qPrintable(vRequetes.join('\n')));
    QCOMPARE(vRequetes.size(), 1);
    QVERIFY2(FServeur->requetes().contains('/' + INSTALLATEUR), qPrintable(FServeur->reponses().join('\n')));
}

void TestSquid::fluxCatalogueEtCloud_data()
{
    telechargementVerifie_data();
}

void TestSquid::fluxCatalogueEtCloud()
{
    QFETCH(bool, tls);
    demarre(tls);
    if (QTest::currentTestFailed())
        return;

    // A feed of the news and pictures' client, the catalogue with its release list, and a call of
    // the cloud service's client (to a file of the server: the exchange is the same).
    const QUrl vListe(FServeur->url() + QStringLiteral("/logiciel/live.xml"));
    const TResultat<http::TReponse> vFlux = surUnFil([&] { return http::get(vListe); });
    QVERIFY2(vFlux.ok(), qPrintable(vFlux.message()));
    QCOMPARE(vFlux->corps, FServeur->lit(QStringLiteral("logiciel/live.xml")));

    const TCatalogueCharge vCatalogue =
        surUnFil([&] { return chargementcatalogue::telecharge(QStringLiteral("live_FR.json"), FDossier->path()); });
    QVERIFY(vCatalogue.catalogueLu);
    QCOMPARE(vCatalogue.catalogue->echec(), TLogicielsJson::TEchec::Aucun);
    QVERIFY(!vCatalogue.catalogue->listeLogicielsJson.empty());
    QVERIFY2(vCatalogue.liste.erreur().isEmpty(), qPrintable(vCatalogue.liste.erreur()));

    requetehttp::TRequete vRequete;
    vRequete.origine = QUrl(FServeur->url());
    vRequete.chemin = "/logiciel/live.xml";
    vRequete.delaiMs = 10000;
    const TResultat<requetehttp::TReponse> vCloud = surUnFil([&] { return requetehttp::envoie(vRequete); });
    QVERIFY2(vCloud.ok(), qPrintable(vCloud.message()));
    QCOMPARE(vCloud->statut, 200);
    QCOMPARE(vCloud->corps, FServeur->lit(QStringLiteral("logiciel/live.xml")));

    // Every request went through squid, and none was refused.
    const QStringList vRequetes = FSquid->requetes();
    QVERIFY2(!vRequetes.isEmpty(), "squid saw no request");
    for (const QString &vRequete : vRequetes) {
        const QString vAttendue =
            tls ? QStringLiteral("CONNECT %1 200").arg(cible()) : QStringLiteral("GET http://%1/").arg(cible());
        QVERIFY2(vRequete.startsWith(vAttendue) && vRequete.endsWith(QLatin1String(" 200")),
                 qPrintable(vRequetes.join('\n')));
    }
    QVERIFY(FServeur->requetes().contains(QStringLiteral("/logiciel/zelvoSoftwareHub/json/live_FR.json")));
}

void TestSquid::identifiantsRefuses_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("donne"); // the password the configuration names

    QTest::newRow("http, aucun") << false << QString();
    QTest::newRow("http, mot de passe faux") << false << "faux";
    QTest::newRow("https, aucun") << true << QString();
    QTest::newRow("https, mot de passe faux") << true << "faux";
}

void TestSquid::identifiantsRefuses()
{
    QFETCH(bool, tls);
    QFETCH(QString, donne);
    demarre(tls, QStringLiteral("chantier"), QStringLiteral("m0t-de-passe"), donne);
    if (QTest::currentTestFailed())
        return;

    // squid answers 407 to a forwarded request and to a tunnel alike: each client says the proxy
    // wants credentials, in words the window layer tells from the others.
    const QUrl vListe(FServeur->url() + QStringLiteral("/logiciel/live.xml"));
    const TResultat<http::TReponse> vFlux = surUnFil([&] { return http::get(vListe); });
    QVERIFY(!vFlux.ok());
    QCOMPARE(vFlux.message(), proxy::messageAuthentification());
    QCOMPARE(vFlux.erreur().genre, TGenreEchec::IdentifiantsProxy);
    requetehttp::TRequete vRequete;
    vRequete.origine = QUrl(FServeur->url());
    vRequete.chemin = "/logiciel/live.xml";
    vRequete.delaiMs = 10000;
    const TResultat<requetehttp::TReponse> vCloud = surUnFil([&] { return requetehttp::envoie(vRequete); });
    QVERIFY(!vCloud.ok());
    QCOMPARE(vCloud.erreur().genre, TGenreEchec::IdentifiantsProxy);
    TTelechargement vTransfert;
    vTransfert.setDelaiMs(10000);
    QSignalSpy vFin(&vTransfert, &TTelechargement::termine);
    const QString vDestination = FDossier->filePath(QStringLiteral("ZDUCT_setup.sh"));
    vTransfert.demarre(QUrl(FServeur->url() + '/' + INSTALLATEUR), vDestination);
    QVERIFY(vFin.wait(30000));
    QCOMPARE(vFin.first().first().value<TIssueTelechargement>(), TIssueTelechargement::Echoue);
    QCOMPARE(vTransfert.erreur(), proxy::messageAuthentification());
    QVERIFY(!QFile::exists(vDestination));
    QVERIFY2(FServeur->requetes().isEmpty(), qPrintable(FServeur->requetes().join('\n')));
}

QTEST_GUILESS_MAIN(TestSquid)
#include "tst_squid.moc"
