// Downloads one large file from a local streaming server with the hub's transfer and with curl,
// in the same run, over HTTP and HTTPS, and compares their speed and their peak memory. Each
// download runs in a child process, so its peak resident memory is its own.
//
//   bench_telechargement [size in MiB, default 1024] [turns, default 2]
#include "Telechargement.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr qint64 MORCEAU = 1024 * 1024;

// Serves one file to every GET, streamed from the disk a piece at a time as the socket drains.
class TServeurFlux : public QObject
{
public:
    TServeurFlux(const QString &pFichier, const QString &pCertificat, const QString &pCle)
        : FFichier(pFichier), FCertificat(pCertificat), FCle(pCle)
    {
    }

    quint16 demarre()
    {
        if (FCertificat.isEmpty()) {
            FServeur = std::make_unique<QTcpServer>();
        } else {
            auto vServeur = std::make_unique<QSslServer>();
            QSslConfiguration vConfiguration = QSslConfiguration::defaultConfiguration();
            vConfiguration.setLocalCertificateChain(QSslCertificate::fromPath(FCertificat));
            QFile vCle(FCle);
            vCle.open(QIODevice::ReadOnly);
            vConfiguration.setPrivateKey(QSslKey(&vCle, QSsl::Rsa));
            vServeur->setSslConfiguration(vConfiguration);
            FServeur = std::move(vServeur);
        }
        QObject::connect(FServeur.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *vSocket = FServeur->nextPendingConnection())
                accueille(vSocket);
        });
        return FServeur->listen(QHostAddress::LocalHost, 0) ? FServeur->serverPort() : 0;
    }

private:
    void accueille(QTcpSocket *pSocket)
    {
        auto vDemande = std::make_shared<QByteArray>();
        QObject::connect(pSocket, &QTcpSocket::disconnected, pSocket, &QObject::deleteLater);
        QObject::connect(pSocket, &QTcpSocket::readyRead, pSocket, [this, pSocket, vDemande] {
            *vDemande += pSocket->readAll();
            if (!vDemande->contains("\r\n\r\n") || pSocket->property("source").isValid())
                return;
            auto *vSource = new QFile(FFichier, pSocket);
            vSource->open(QIODevice::ReadOnly);
            pSocket->setProperty("source", true);
            pSocket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                           + QByteArray::number(vSource->size()) + "\r\nConnection: close\r\n\r\n");
            auto *vSsl = qobject_cast<QSslSocket *>(pSocket);
            // Never more than a few pieces waiting, plain or encrypted: the server holds no file in memory.
            const auto vEnAttente = [pSocket, vSsl] { return pSocket->bytesToWrite() + (vSsl ? vSsl->encryptedBytesToWrite() : 0); };
            const auto vRemplit = [pSocket, vSource, vEnAttente] {
                while (vEnAttente() < 4 * MORCEAU && !vSource->atEnd())
                    pSocket->write(vSource->read(MORCEAU));
                if (vSource->atEnd() && vEnAttente() == 0)
                    pSocket->disconnectFromHost();
            };
            QObject::connect(pSocket, &QTcpSocket::bytesWritten, pSocket, vRemplit);
            if (vSsl)
                QObject::connect(vSsl, &QSslSocket::encryptedBytesWritten, pSocket, vRemplit);
            vRemplit();
        });
    }

    QString FFichier;
    QString FCertificat;
    QString FCle;
    std::unique_ptr<QTcpServer> FServeur;
};

// The child that downloads with the hub's transfer. It also measures how long the event loop
// ever went without turning, which is how long the window would have been frozen.
int telechargeAvecLeHub(const QString &pUrl, const QString &pDestination)
{
    TTelechargement vTransfert;
    QElapsedTimer vChrono;
    QElapsedTimer vDernierTour;
    qint64 vArretMaxNs = 0;
    QTimer vTour;
    vTour.setInterval(5);
    QObject::connect(&vTour, &QTimer::timeout, [&] {
        vArretMaxNs = std::max(vArretMaxNs, vDernierTour.nsecsElapsed());
        vDernierTour.restart();
    });
    int vCode = 1;
    QObject::connect(&vTransfert, &TTelechargement::termine, [&](TIssueTelechargement pIssue) {
        const double vSecondes = vChrono.nsecsElapsed() / 1e9;
        if (pIssue == TIssueTelechargement::Reussi) {
            vCode = 0;
            std::printf("    hub transfer: %.2f s inside the process, event loop never stalled more than %.1f ms\n", vSecondes,
                        vArretMaxNs / 1e6);
        } else {
            std::fprintf(stderr, "    hub transfer failed: %s\n", qPrintable(vTransfert.erreur()));
        }
        QCoreApplication::exit(vCode);
    });
    vChrono.start();
    vDernierTour.start();
    vTour.start();
    vTransfert.demarre(QUrl(pUrl), pDestination);
    QCoreApplication::exec();
    return vCode;
}

struct TMesure {
    bool ok = false;
    double secondes = 0;
    double processeur = 0; // user and system time of the child
    long pointeKo = 0;
};

// The child's own peak resident memory. Not ru_maxrss: the kernel starts that figure, at exec,
// from the memory of the parent the child was cloned from.
long pointeMemoireKo(pid_t pPid)
{
    QFile vStatut(QStringLiteral("/proc/%1/status").arg(pPid));
    if (!vStatut.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> vLignes = vStatut.readAll().split('\n');
    for (const QByteArray &vLigne : vLignes) {
        if (vLigne.startsWith("VmHWM:"))
            return vLigne.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

TMesure mesure(const std::vector<QByteArray> &pArguments)
{
    std::vector<char *> vArgv;
    for (const QByteArray &vArgument : pArguments)
        vArgv.push_back(const_cast<char *>(vArgument.constData()));
    vArgv.push_back(nullptr);
    TMesure vMesure;
    QElapsedTimer vChrono;
    vChrono.start();
    pid_t vPid = 0;
    if (posix_spawnp(&vPid, vArgv[0], nullptr, nullptr, vArgv.data(), environ) != 0)
        return vMesure;
    int vStatut = 0;
    rusage vUsage{};
    pid_t vFini = 0;
    // The peak only grows: its last reading before the end is the child's peak.
    while ((vFini = wait4(vPid, &vStatut, WNOHANG, &vUsage)) == 0) {
        vMesure.pointeKo = std::max(vMesure.pointeKo, pointeMemoireKo(vPid));
        QThread::msleep(10);
    }
    if (vFini != vPid)
        return vMesure;
    vMesure.secondes = vChrono.nsecsElapsed() / 1e9;
    vMesure.processeur = vUsage.ru_utime.tv_sec + vUsage.ru_stime.tv_sec + (vUsage.ru_utime.tv_usec + vUsage.ru_stime.tv_usec) / 1e6;
    vMesure.ok = WIFEXITED(vStatut) && WEXITSTATUS(vStatut) == 0;
    return vMesure;
}

bool genereFichier(const QString &pChemin, qint64 pMio)
{
    QFile vFichier(pChemin);
    if (!vFichier.open(QIODevice::WriteOnly))
        return false;
    // Data that no layer could compress or skip.
    QByteArray vBloc(MORCEAU, Qt::Uninitialized);
    quint64 vEtat = 0x9E3779B97F4A7C15ULL;
    for (qint64 vIndex = 0; vIndex < pMio; ++vIndex) {
        auto *vMots = reinterpret_cast<quint64 *>(vBloc.data());
        for (qint64 vMot = 0; vMot < MORCEAU / 8; ++vMot) {
            vEtat ^= vEtat << 13;
            vEtat ^= vEtat >> 7;
            vEtat ^= vEtat << 17;
            vMots[vMot] = vEtat;
        }
        if (vFichier.write(vBloc) != vBloc.size())
            return false;
    }
    // On the disk before the first turn, so that no turn pays for writing it back.
    return vFichier.flush() && ::fsync(vFichier.handle()) == 0;
}

// A certificate for 127.0.0.1, made by openssl for this run.
bool genereCertificat(const QString &pDossier)
{
    QProcess vOpenssl;
    vOpenssl.start(QStringLiteral("openssl"),
                   {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                    "subjectAltName=IP:127.0.0.1", "-keyout", pDossier + "/cle.pem", "-out", pDossier + "/certificat.pem"});
    return vOpenssl.waitForFinished(60000) && vOpenssl.exitStatus() == QProcess::NormalExit && vOpenssl.exitCode() == 0;
}

void compare(const QString &pProtocole, const QString &pSource, const QString &pDossier, const QString &pCertificat,
             int pTours)
{
    auto *vFil = new QThread;
    auto *vServeur = new TServeurFlux(pSource, pCertificat, pCertificat.isEmpty() ? QString() : pDossier + "/cle.pem");
    vServeur->moveToThread(vFil);
    vFil->start();
    quint16 vPort = 0;
    QMetaObject::invokeMethod(vServeur, [&] { vPort = vServeur->demarre(); }, Qt::BlockingQueuedConnection);
    if (vPort == 0) {
        std::fprintf(stderr, "%s: the local server cannot start\n", qPrintable(pProtocole));
        return;
    }
    const QByteArray vUrl = QStringLiteral("%1://127.0.0.1:%2/fichier.bin").arg(pProtocole).arg(vPort).toUtf8();
    const QByteArray vDestination = QFile::encodeName(pDossier + "/recu.bin");
    const double vMo = QFileInfo(pSource).size() / 1e6;

    std::printf("%s, %.0f MB:\n", qPrintable(pProtocole.toUpper()), vMo);
    std::fflush(stdout);
    std::vector<QByteArray> vCurl = {"curl", "-s", "-f", "-o", vDestination};
    if (!pCertificat.isEmpty())
        vCurl.insert(vCurl.end(), {"--cacert", QFile::encodeName(pCertificat)});
    vCurl.push_back(vUrl);
    const std::vector<QByteArray> vHub = {QFile::encodeName(QCoreApplication::applicationFilePath()), "--client", vUrl,
                                          vDestination};
    // A first download, not counted, so that neither client pays alone for the memory the system
    // gives the file cache the first time.
    mesure(vCurl);
    QFile::remove(QString::fromUtf8(vDestination));
    // Turns taken in alternation, each client first in turn, the best of each kept: the machine may
    // be busy with other work.
    TMesure vMeilleurs[2];
    for (int vTour = 0; vTour < pTours; ++vTour) {
        for (int vOrdre = 0; vOrdre < 2; ++vOrdre) {
            const int vClient = (vOrdre + vTour) % 2;
            TMesure vMesure = mesure(vClient == 0 ? vHub : vCurl);
            vMesure.ok = vMesure.ok && QFileInfo(QString::fromUtf8(vDestination)).size() == QFileInfo(pSource).size();
            QFile::remove(QString::fromUtf8(vDestination));
            if (!vMesure.ok) {
                std::printf("  the download by %s failed\n", vClient == 0 ? "the hub" : "curl");
                vMeilleurs[vClient].ok = false;
                vTour = pTours;
                break;
            }
            TMesure &vMeilleur = vMeilleurs[vClient];
            if (vTour == 0 || vMesure.secondes < vMeilleur.secondes)
                vMeilleur = vMesure;
            vMeilleur.pointeKo = std::max(vMeilleur.pointeKo, vMesure.pointeKo);
        }
    }
    if (vMeilleurs[0].ok && vMeilleurs[1].ok) {
        for (const auto &[vNom, vMesure] : {std::pair{"hub ", vMeilleurs[0]}, std::pair{"curl", vMeilleurs[1]}})
            std::printf("  %s: %7.1f MB/s (best of %d: %.2f s for the whole process, %.2f s of processor), peak memory %.1f MB\n",
                        vNom, vMo / vMesure.secondes, pTours, vMesure.secondes, vMesure.processeur, vMesure.pointeKo / 1024.0);
        std::printf("  speed of the hub / curl: %.2fx\n", vMeilleurs[1].secondes / vMeilleurs[0].secondes);
    }
    std::fflush(stdout);
    QMetaObject::invokeMethod(vServeur, [vServeur] { delete vServeur; }, Qt::BlockingQueuedConnection);
    vFil->quit();
    vFil->wait();
    delete vFil;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication vApplication(argc, argv);
    const QStringList vArguments = QCoreApplication::arguments();
    if (vArguments.size() == 4 && vArguments.at(1) == QLatin1String("--client"))
        return telechargeAvecLeHub(vArguments.at(2), vArguments.at(3));
    if (vArguments.size() >= 3 && vArguments.at(1) == QLatin1String("--serveur")) {
        // A server alone, to look at one client with a profiler.
        TServeurFlux vServeur(vArguments.at(2), vArguments.value(3), vArguments.value(4));
        std::printf("%d\n", vServeur.demarre());
        std::fflush(stdout);
        return QCoreApplication::exec();
    }

    const qint64 vMio = vArguments.size() > 1 ? std::max(1LL, vArguments.at(1).toLongLong()) : 1024;
    const int vTours = vArguments.size() > 2 ? std::max(1, vArguments.at(2).toInt()) : 2;
    if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty()) {
        std::fprintf(stderr, "curl is needed for the comparison\n");
        return 1;
    }
    double vCharge[3] = {};
    if (getloadavg(vCharge, 3) == 3)
        std::printf("load average at the start: %.2f %.2f %.2f on %d processors\n", vCharge[0], vCharge[1], vCharge[2],
                    QThread::idealThreadCount());
    QTemporaryDir vDossier;
    const QString vSource = vDossier.filePath(QStringLiteral("fichier.bin"));
    if (!vDossier.isValid() || !genereFichier(vSource, vMio)) {
        std::fprintf(stderr, "cannot write the %lld MiB file in %s\n", vMio, qPrintable(QDir::tempPath()));
        return 1;
    }

    compare(QStringLiteral("http"), vSource, vDossier.path(), {}, vTours);
    if (genereCertificat(vDossier.path())) {
        const QString vCertificat = vDossier.filePath(QStringLiteral("certificat.pem"));
        qputenv("ZELVO_CA_FILE", QFile::encodeName(vCertificat));
        compare(QStringLiteral("https"), vSource, vDossier.path(), vCertificat, vTours);
    } else {
        std::printf("HTTPS skipped: openssl could not make a certificate\n");
    }
    return 0;
}
