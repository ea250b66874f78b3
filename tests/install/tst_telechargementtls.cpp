#include "AutoriteTest.h"
#include "CorpsDeTest.h"
#include "Telechargement.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

// The transfer of an installer over TLS: many records per read, and every way a secure stream
// may end (its closing message, a cut without it, a reset) told apart as over plain HTTP.
class TestTelechargementTls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void fins_data();
    void fins();

private:
    QString destination() const { return FDossier->filePath(QStringLiteral("setup.exe")); }
    QStringList fichiers() const { return QDir(FDossier->path()).entryList(QDir::Files); }

    TAutoriteTest FAutorite;
    std::unique_ptr<QTemporaryDir> FDossier;
};

namespace {

// How the server ends its answer.
enum class TFin { Propre, Coupee, Reinitialisee };

// Answers one request on TLS with the bytes given, in writes of pMorceau bytes (so many records),
// then ends the stream as asked. One connection, on a thread of its own.
class TServeurTls
{
public:
    TServeurTls(const QString &pCertificat, const QString &pCle, QByteArray pReponse, TFin pFin)
        : FReponse(std::move(pReponse)), FFin(pFin)
    {
        FContexte = SSL_CTX_new(TLS_server_method());
        FPret = FContexte &&
                SSL_CTX_use_certificate_chain_file(FContexte, QFile::encodeName(pCertificat).constData()) == 1 &&
                SSL_CTX_use_PrivateKey_file(FContexte, QFile::encodeName(pCle).constData(), SSL_FILETYPE_PEM) == 1;
    }

    ~TServeurTls()
    {
        if (FEcoute >= 0)
            ::shutdown(FEcoute, SHUT_RDWR);
        if (FFil.joinable())
            FFil.join();
        if (FEcoute >= 0)
            ::close(FEcoute);
        if (FContexte)
            SSL_CTX_free(FContexte);
    }

    quint16 demarre()
    {
        FEcoute = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in vAdresse{};
        vAdresse.sin_family = AF_INET;
        vAdresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t vTaille = sizeof vAdresse;
        if (!FPret || FEcoute < 0 || ::bind(FEcoute, reinterpret_cast<sockaddr *>(&vAdresse), sizeof vAdresse) != 0 ||
            ::listen(FEcoute, 4) != 0 || ::getsockname(FEcoute, reinterpret_cast<sockaddr *>(&vAdresse), &vTaille) != 0)
            return 0;
        FFil = std::thread([this] {
            const int vClient = ::accept4(FEcoute, nullptr, nullptr, SOCK_CLOEXEC);
            if (vClient >= 0)
                sert(vClient);
        });
        return ntohs(vAdresse.sin_port);
    }

private:
    void sert(int pClient)
    {
        SSL *vTls = SSL_new(FContexte);
        SSL_set_fd(vTls, pClient);
        if (SSL_accept(vTls) == 1) {
            QByteArray vDemande;
            char vTampon[4096];
            while (!vDemande.contains("\r\n\r\n")) {
                const int vLus = SSL_read(vTls, vTampon, sizeof vTampon);
                if (vLus <= 0)
                    break;
                vDemande.append(vTampon, vLus);
            }
            constexpr qsizetype MORCEAU = 5000;
            for (qsizetype vDebut = 0; vDebut < FReponse.size(); vDebut += MORCEAU) {
                const QByteArray vPiece = FReponse.mid(vDebut, MORCEAU);
                if (SSL_write(vTls, vPiece.constData(), static_cast<int>(vPiece.size())) <= 0)
                    break;
            }
            if (FFin == TFin::Propre) {
                SSL_shutdown(vTls);
            } else if (FFin == TFin::Reinitialisee) {
                // A zero linger turns the close into a reset.
                const linger vLinger{1, 0};
                ::setsockopt(pClient, SOL_SOCKET, SO_LINGER, &vLinger, sizeof vLinger);
            }
        }
        SSL_free(vTls);
        ::close(pClient);
    }

    SSL_CTX *FContexte = nullptr;
    bool FPret = false;
    QByteArray FReponse;
    TFin FFin;
    int FEcoute = -1;
    std::thread FFil;
};

} // namespace

void TestTelechargementTls::initTestCase()
{
    // The server below writes with libssl: a client gone early must not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    QVERIFY(FAutorite.cree());
    QVERIFY(FAutorite.signe(QStringLiteral("serveur"), QStringLiteral("IP:127.0.0.1")));
    // Read once by the hub, before its first secure connection.
    qputenv("ZELVO_CA_FILE", QFile::encodeName(FAutorite.certificat(QStringLiteral("autorite"))));
}

void TestTelechargementTls::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
}

void TestTelechargementTls::fins_data()
{
    QTest::addColumn<QByteArray>("reponse");
    QTest::addColumn<int>("fin"); // TFin
    QTest::addColumn<bool>("empreinteJuste");
    QTest::addColumn<QString>("erreur"); // a part of the error; empty for a success

    // Larger than the transfer's buffers and than libssl's read-ahead, in pieces of no round size.
    const QByteArray vCorps = corpsDeTest(3 * 1024 * 1024 + 777);
    const QByteArray vEntete = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
    const QByteArray vLongueur = vEntete + "Content-Length: " + QByteArray::number(vCorps.size()) + "\r\n\r\n";
    const QByteArray vSansLongueur = vEntete + "Connection: close\r\n\r\n";
    QByteArray vMorceaux = vEntete + "Transfer-Encoding: chunked\r\n\r\n";
    for (qsizetype vDebut = 0; vDebut < vCorps.size(); vDebut += 100003) {
        const QByteArray vMorceau = vCorps.mid(vDebut, 100003);
        vMorceaux += QByteArray::number(vMorceau.size(), 16) + "\r\n" + vMorceau + "\r\n";
    }
    const auto vFin = [](TFin pFin) { return static_cast<int>(pFin); };

    QTest::newRow("longueur, fin TLS") << vLongueur + vCorps << vFin(TFin::Propre) << true << "";
    // Whether the server closes politely once the announced length is there does not matter.
    QTest::newRow("longueur, fermée sans fin TLS") << vLongueur + vCorps << vFin(TFin::Coupee) << true << "";
    QTest::newRow("longueur, empreinte fausse")
        << vLongueur + vCorps << vFin(TFin::Propre) << false << "SHA-256 mismatch";
    QTest::newRow("longueur, coupée") << vLongueur + vCorps.left(vCorps.size() / 2) << vFin(TFin::Coupee) << true
                                      << "incomplete transfer";
    QTest::newRow("longueur, rompue") << vLongueur + vCorps.left(vCorps.size() / 2) << vFin(TFin::Reinitialisee) << true
                                      << "";
    QTest::newRow("plus long qu'annoncé")
        << vLongueur + vCorps + "de trop" << vFin(TFin::Propre) << true << "more than the";
    QTest::newRow("sans longueur, fin TLS") << vSansLongueur + vCorps << vFin(TFin::Propre) << true << "";
    QTest::newRow("sans longueur, coupée sans fin TLS")
        << vSansLongueur + vCorps << vFin(TFin::Coupee) << true << "secure connection was cut";
    QTest::newRow("sans longueur, rompue") << vSansLongueur + vCorps << vFin(TFin::Reinitialisee) << true << "";
    QTest::newRow("morceaux complets") << vMorceaux + "0\r\n\r\n" << vFin(TFin::Propre) << true << "";
    QTest::newRow("morceaux sans le dernier")
        << vMorceaux << vFin(TFin::Propre) << true << "the connection closed before the last chunk";
}

void TestTelechargementTls::fins()
{
    QFETCH(QByteArray, reponse);
    QFETCH(int, fin);
    QFETCH(bool, empreinteJuste);
    QFETCH(QString, erreur);

    const QByteArray vCorps = corpsDeTest(3 * 1024 * 1024 + 777);
    TServeurTls vServeur(FAutorite.certificat(QStringLiteral("serveur")), FAutorite.cle(QStringLiteral("serveur")),
                         reponse, static_cast<TFin>(fin));
    const quint16 vPort = vServeur.demarre();
    QVERIFY(vPort != 0);

    TTelechargement vTransfert;
    vTransfert.setDelaiMs(5000);
    QSignalSpy vFin(&vTransfert, &TTelechargement::termine);
    vTransfert.demarre(QUrl(QStringLiteral("https://127.0.0.1:%1/setup.bin").arg(vPort)), destination(),
                       empreinteJuste ? sha256(vCorps) : sha256(vCorps + 'x'));
    QVERIFY(vFin.wait(20000));
    // A reset may come before or after the last bytes read: it always fails, whatever it says.
    const bool vRompue = static_cast<TFin>(fin) == TFin::Reinitialisee;
    const bool vReussi = erreur.isEmpty() && !vRompue && empreinteJuste;
    QCOMPARE(vFin.first().first().value<TIssueTelechargement>(),
             vReussi ? TIssueTelechargement::Reussi : TIssueTelechargement::Echoue);
    if (!erreur.isEmpty())
        QVERIFY2(vTransfert.erreur().contains(erreur), qPrintable(vTransfert.erreur()));
    // Only a complete, checked installer ever carries the name.
    QCOMPARE(fichiers(), vReussi ? QStringList{QStringLiteral("setup.exe")} : QStringList{});
    if (vReussi) {
        QFile vFichier(destination());
        QVERIFY(vFichier.open(QIODevice::ReadOnly));
        QVERIFY(vFichier.readAll() == vCorps);
    }
}

QTEST_GUILESS_MAIN(TestTelechargementTls)
#include "tst_telechargementtls.moc"
