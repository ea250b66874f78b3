/*
 * Checks confiancecertificat::chaineDeConfiance against chains built from two private authorities:
 * one trusted through ZELVO_CA_FILE, the other trusted by nothing. initTestCase creates both
 * authorities and signs every leaf certificate the rows name. It then sets the variable before any
 * chain is judged. chaine turns a row's names into loaded certificates, and chaines compares each
 * verdict with the row. chaineVide covers inputs that hold no usable certificate.
 */
#include "AutoriteTest.h"
#include "ConfianceCertificat.h"

#include <QSslCertificate>
#include <QTest>

// The second look at a certificate the embedded browser does not know: the hub's own trust (the
// system's authorities and ZELVO_CA_FILE's), the certificate's name and purpose.
class TestConfianceCertificat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void chaines_data();
    void chaines();
    void chaineVide();

private:
    // Each name reads one PEM file, and an "autre:" prefix picks FAutre. For example,
    // "autre:inconnu" drops its six prefix characters and reads "inconnu" from FAutre. A missing
    // file adds no certificate.
    QList<QSslCertificate> chaine(const QStringList &pNoms) const;

    // The authority whose certificate ZELVO_CA_FILE names, so the hub trusts what it signs.
    TAutoriteTest FAutorite;
    // Signs certificates that no trusted authority stands behind.
    TAutoriteTest FAutre;
};

void TestConfianceCertificat::initTestCase()
{
    QVERIFY(FAutorite.cree());
    QVERIFY(FAutre.cree());
    QVERIFY(FAutorite.signe(QStringLiteral("adresse"), QStringLiteral("IP:127.0.0.1")));
    QVERIFY(FAutorite.signe(QStringLiteral("nom"), QStringLiteral("DNS:videos.zelvo.example")));
    // The trailing true makes the certificate that the "auto-signé" row expects refused, even
    // though its address matches.
    QVERIFY(FAutorite.signe(QStringLiteral("autoSigne"), QStringLiteral("IP:127.0.0.1"), true));
    QVERIFY(FAutre.signe(QStringLiteral("inconnu"), QStringLiteral("IP:127.0.0.1")));
    // Read once by the hub's clients: set before the first look.
    qputenv("ZELVO_CA_FILE", FAutorite.certificat(QStringLiteral("autorite")).toUtf8());
}

QList<QSslCertificate> TestConfianceCertificat::chaine(const QStringList &pNoms) const
{
    QList<QSslCertificate> vChaine;
    for (const QString &vNom : pNoms) {
        const bool vAutre = vNom.startsWith(QLatin1String("autre:"));
        const TAutoriteTest &vAutorite = vAutre ? FAutre : FAutorite;
        vChaine += QSslCertificate::fromPath(vAutorite.certificat(vAutre ? vNom.mid(6) : vNom), QSsl::Pem);
    }
    return vChaine;
}

void TestConfianceCertificat::chaines_data()
{
    QTest::addColumn<QStringList>("certificats");
    QTest::addColumn<QString>("hote");
    QTest::addColumn<bool>("confiance");

    QTest::newRow("adresse signée par l'autorité") << QStringList{"adresse"} << "127.0.0.1" << true;
    QTest::newRow("avec l'autorité dans la chaîne") << QStringList{"adresse", "autorite"} << "127.0.0.1" << true;
    QTest::newRow("nom signé par l'autorité") << QStringList{"nom"} << "videos.zelvo.example" << true;
    // The host is expected to match without regard to letter case.
    QTest::newRow("nom en majuscules") << QStringList{"nom"} << "VIDEOS.Zelvo.example" << true;
    QTest::newRow("autre adresse") << QStringList{"adresse"} << "127.0.0.2" << false;
    QTest::newRow("autre nom") << QStringList{"nom"} << "ailleurs.example" << false;
    // A DNS name never stands for an IP address, even when that name might resolve to it.
    QTest::newRow("nom pour une adresse") << QStringList{"nom"} << "127.0.0.1" << false;
    QTest::newRow("auto-signé") << QStringList{"autoSigne"} << "127.0.0.1" << false;
    // An authority nobody trusts, even when the server sends it along.
    QTest::newRow("autorité inconnue") << QStringList{"autre:inconnu"} << "127.0.0.1" << false;
    QTest::newRow("autorité inconnue envoyée")
        << QStringList{"autre:inconnu", "autre:autorite"} << "127.0.0.1" << false;
    // The authority's own certificate is no server's.
    QTest::newRow("l'autorité elle-même") << QStringList{"autorite"} << "127.0.0.1" << false;
    QTest::newRow("hôte vide") << QStringList{"adresse"} << "" << false;
}

void TestConfianceCertificat::chaines()
{
    QFETCH(QStringList, certificats);
    QFETCH(QString, hote);
    QFETCH(bool, confiance);
    const QList<QSslCertificate> vChaine = chaine(certificats);
    // Without this check, a file that failed to load would shorten the chain, and a refusal could
    // pass for the wrong reason.
    QCOMPARE(vChaine.size(), certificats.size());
    QCOMPARE(confiancecertificat::chaineDeConfiance(vChaine, hote), confiance);
}

void TestConfianceCertificat::chaineVide()
{
    QVERIFY(!confiancecertificat::chaineDeConfiance({}, QStringLiteral("127.0.0.1")));
    // A lone null certificate is refused just as an empty chain is.
    QVERIFY(!confiancecertificat::chaineDeConfiance({QSslCertificate()}, QStringLiteral("127.0.0.1")));
}

QTEST_GUILESS_MAIN(TestConfianceCertificat)
#include "tst_confiancecertificat.moc"
