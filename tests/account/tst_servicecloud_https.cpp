/*
 * Checks that the cloud client reaches the demo service over HTTPS when its certificate is trusted
 * through ZELVO_CA_FILE, and that it fails on the certificate when it is not trusted. initTestCase
 * makes two self-signed pairs with openssl and trusts only the first. Each test opens its own
 * account base, starts a TLS demo service and sets ZELVO_CLOUD_URL to its address. The login
 * module built after that variable is set is the one the proxy uses.
 */
#include "BaseComptes.h"
#include "ClientModuleLoginUser.h"
#include "ServerMethods1Client.h"
#include "ServiceCloudDemo.h"
#include "TravailleurTest.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The cloud client over HTTPS, against the demo service with a certificate made for the test
// and trusted through ZELVO_CA_FILE.
class TestServiceCloudHttps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void appelEnHttps();
    void certificatNonReconnuRefuse();

private:
    // A self-signed certificate for 127.0.0.1 and its key, in the test folder.
    void genereCertificat(const QString &pNom);

    // Holds both certificate pairs and the account databases; it is removed with the test object.
    QTemporaryDir FDossier;
    QString FCertificat;
    QString FCle;
};

void TestServiceCloudHttps::genereCertificat(const QString &pNom)
{
    // -nodes writes the key without a passphrase. The IP subjectAltName lets the host check pass
    // on 127.0.0.1.
    QProcess vOpenssl;
    vOpenssl.start(QStringLiteral("openssl"),
                   {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                    QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                    FDossier.filePath(pNom + QStringLiteral(".key")), QStringLiteral("-out"),
                    FDossier.filePath(pNom + QStringLiteral(".pem")), QStringLiteral("-days"), QStringLiteral("1"),
                    QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                    QStringLiteral("subjectAltName=IP:127.0.0.1")});
    QVERIFY(vOpenssl.waitForFinished(60000));
    QCOMPARE(vOpenssl.exitCode(), 0);
}

void TestServiceCloudHttps::initTestCase()
{
    // Two pairs: "confiance" is the one the client trusts, and "inconnu" is known to nobody.
    genereCertificat(QStringLiteral("confiance"));
    genereCertificat(QStringLiteral("inconnu"));
    FCertificat = FDossier.filePath(QStringLiteral("confiance.pem"));
    FCle = FDossier.filePath(QStringLiteral("confiance.key"));
    // Read once by the HTTP layer, so set before the first call.
    qputenv("ZELVO_CA_FILE", FCertificat.toUtf8());
}

void TestServiceCloudHttps::appelEnHttps()
{
    TBaseComptes vBase;
    QVERIFY(vBase.ouvre(FDossier.filePath(QStringLiteral("comptes.db"))));
    TClient vClient;
    vClient.Mail = QStringLiteral("demo@zelvo.example");
    // The account gets a password, so getPresenceCloud below must report one through vMdp.
    QVERIFY(vBase.ajouteCompte(vClient, QStringLiteral("secret")));

    TClientModuleLoginUser vIdentifiants;
    // The service is given the same user name and password that the client module carries.
    TServiceCloudDemo vService(vBase, {vIdentifiants.DSRestConnectionAmazonProd()->UserName,
                                       vIdentifiants.DSRestConnectionAmazonProd()->Password, QString()});
    QVERIFY(vService.activeTls(FCertificat, FCle));
    // Port 0 is passed in, so the URL must be read back from adresse() afterwards.
    QVERIFY(vService.demarre(0) != 0);
    QVERIFY(vService.adresse().startsWith(QLatin1String("https://")));
    // Set before vModule is built; vIdentifiants, built earlier, served only for the credentials.
    qputenv("ZELVO_CLOUD_URL", vService.adresse().toUtf8());

    TClientModuleLoginUser vModule;
    QCOMPARE(vModule.DSRestConnectionAmazonProd()->Protocol, QStringLiteral("https"));
    TServerMethods1Client vProxy(vModule.DSRestConnectionAmazonProd());
    bool vMdp = false;
    // The call runs through surUnTravailleur; vMdp is filled by reference inside the lambda.
    const auto vPresent = surUnTravailleur([&] { return vProxy.getPresenceCloud(vClient.Mail, vMdp); });
    QVERIFY2(vPresent.ok(), qPrintable(vPresent.message()));
    QVERIFY(vPresent.valeur());
    QVERIFY(vMdp);
}

void TestServiceCloudHttps::certificatNonReconnuRefuse()
{
    // A service whose certificate nobody trusts: the password never leaves.
    TBaseComptes vBase;
    // A separate base, so the first test's account is not in it.
    QVERIFY(vBase.ouvre(FDossier.filePath(QStringLiteral("autre.db"))));
    TClientModuleLoginUser vIdentifiants;
    TServiceCloudDemo vService(vBase, {vIdentifiants.DSRestConnectionAmazonProd()->UserName,
                                       vIdentifiants.DSRestConnectionAmazonProd()->Password, QString()});
    QVERIFY(vService.activeTls(FDossier.filePath(QStringLiteral("inconnu.pem")),
                               FDossier.filePath(QStringLiteral("inconnu.key"))));
    QVERIFY(vService.demarre(0) != 0);
    qputenv("ZELVO_CLOUD_URL", vService.adresse().toUtf8());
    TClientModuleLoginUser vModule;
    TServerMethods1Client vProxy(vModule.DSRestConnectionAmazonProd());
    bool vMdp = false;
    const auto vPresent =
        surUnTravailleur([&] { return vProxy.getPresenceCloud(QStringLiteral("demo@zelvo.example"), vMdp); });
    QVERIFY(!vPresent.ok());
    // A status of 0 and a message about a certificate show that the call stopped at the TLS check,
    // not on an HTTP answer.
    QCOMPARE(vPresent.erreur().statut, 0);
    QVERIFY2(vPresent.erreur().message.contains(QLatin1String("certificate"), Qt::CaseInsensitive),
             qPrintable(vPresent.erreur().message));
}

QTEST_GUILESS_MAIN(TestServiceCloudHttps)
#include "tst_servicecloud_https.moc"
