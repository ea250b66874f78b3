// Downloads one large file with the hub's transfer (checking the file's SHA-256, as for every
// installer of the release list), with curl, and with curl followed by `openssl dgst -sha256`, taking
// turns, over HTTP and HTTPS, from two local servers: one in this process (sendfile, libssl) and
// nginx in a process of its own (sendfile on), when installed. Reports the median time of each, its
// spread, the processor time, how busy the whole machine was meanwhile (client and server), the peak
// memory, the limit (the slower of curl alone and hashing the file at the rate `openssl speed`
// measures), and MISSED for each goal not met. Each download runs in a child process, so its peak
// resident memory is its own.
//
//   bench_telechargement [size in MiB, default 1024] [turns, default 5] [servers: all, inside, nginx]
//
// ZELVO_BENCH_HUB_AVANT=<another bench_telechargement> adds that build's hub to the turns, to compare
// two versions of the transfer under the same conditions.
#include "EmpreinteSha256.h"
#include "Telechargement.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include <algorithm>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <spawn.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr qint64 MORCEAU = 1024 * 1024;

// Serves one file to every GET, each connection on a thread of its own, with the cheapest means
// the system has: sendfile() for HTTP, libssl writing straight from the file's pages for HTTPS.
// It leaves the processor to the clients, so that the link, not the server, limits them.
class TServeurFlux
{
public:
    TServeurFlux(const QString &pFichier, const QString &pCertificat, const QString &pCle)
        : FFichier(QFile::encodeName(pFichier))
    {
        if (pCertificat.isEmpty())
            return;
        FTls = SSL_CTX_new(TLS_server_method());
        if (SSL_CTX_use_certificate_chain_file(FTls, QFile::encodeName(pCertificat).constData()) != 1 ||
            SSL_CTX_use_PrivateKey_file(FTls, QFile::encodeName(pCle).constData(), SSL_FILETYPE_PEM) != 1) {
            SSL_CTX_free(FTls);
            FTls = nullptr;
            FTlsEnErreur = true;
        }
    }

    ~TServeurFlux()
    {
        if (FEcoute >= 0)
            ::shutdown(FEcoute, SHUT_RDWR);
        if (FAccueil.joinable())
            FAccueil.join();
        if (FEcoute >= 0)
            ::close(FEcoute);
        if (FTls)
            SSL_CTX_free(FTls);
    }

    quint16 demarre()
    {
        if (FTlsEnErreur)
            return 0;
        FEcoute = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in vAdresse{};
        vAdresse.sin_family = AF_INET;
        vAdresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t vTaille = sizeof vAdresse;
        if (FEcoute < 0 || ::bind(FEcoute, reinterpret_cast<sockaddr *>(&vAdresse), sizeof vAdresse) != 0 ||
            ::listen(FEcoute, 16) != 0 ||
            ::getsockname(FEcoute, reinterpret_cast<sockaddr *>(&vAdresse), &vTaille) != 0)
            return 0;
        FAccueil = std::thread([this] {
            for (;;) {
                const int vClient = ::accept4(FEcoute, nullptr, nullptr, SOCK_CLOEXEC);
                if (vClient < 0)
                    return;
                std::thread([this, vClient] { sert(vClient); }).detach();
            }
        });
        return ntohs(vAdresse.sin_port);
    }

private:
    void sert(int pClient)
    {
        SSL *vTls = nullptr;
        if (FTls) {
            vTls = SSL_new(FTls);
            SSL_set_fd(vTls, pClient);
            if (SSL_accept(vTls) != 1) {
                SSL_free(vTls);
                ::close(pClient);
                return;
            }
        }
        const auto vLis = [&](char *pTampon, int pTaille) {
            return vTls ? SSL_read(vTls, pTampon, pTaille) : static_cast<int>(::recv(pClient, pTampon, pTaille, 0));
        };
        const auto vEcrit = [&](const char *pDonnees, qint64 pTaille) {
            while (pTaille > 0) {
                const qint64 vEcrits = vTls ? SSL_write(vTls, pDonnees, static_cast<int>(pTaille))
                                            : ::send(pClient, pDonnees, static_cast<size_t>(pTaille), MSG_NOSIGNAL);
                if (vEcrits <= 0)
                    return false;
                pDonnees += vEcrits;
                pTaille -= vEcrits;
            }
            return true;
        };
        QByteArray vDemande;
        char vTampon[4096];
        while (!vDemande.contains("\r\n\r\n")) {
            const int vLus = vLis(vTampon, sizeof vTampon);
            if (vLus <= 0)
                break;
            vDemande.append(vTampon, vLus);
        }
        const int vSource = ::open(FFichier.constData(), O_RDONLY | O_CLOEXEC);
        struct stat vEtat {
        };
        if (vDemande.contains("\r\n\r\n") && vSource >= 0 && ::fstat(vSource, &vEtat) == 0) {
            const QByteArray vEntete = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                       QByteArray::number(qint64(vEtat.st_size)) + "\r\nConnection: close\r\n\r\n";
            bool vOk = vEcrit(vEntete.constData(), vEntete.size());
            off_t vPosition = 0;
            if (vTls) {
                auto vPiece = std::make_unique<char[]>(MORCEAU);
                while (vOk && vPosition < vEtat.st_size) {
                    const ssize_t vLus = ::pread(vSource, vPiece.get(), MORCEAU, vPosition);
                    vOk = vLus > 0 && vEcrit(vPiece.get(), vLus);
                    vPosition += vLus;
                }
                SSL_shutdown(vTls);
            } else {
                while (vOk && vPosition < vEtat.st_size)
                    vOk = ::sendfile(pClient, vSource, &vPosition, static_cast<size_t>(vEtat.st_size - vPosition)) > 0;
            }
        }
        if (vSource >= 0)
            ::close(vSource);
        if (vTls)
            SSL_free(vTls);
        ::close(pClient);
    }

    QByteArray FFichier;
    SSL_CTX *FTls = nullptr;
    bool FTlsEnErreur = false;
    int FEcoute = -1;
    std::thread FAccueil;
};

// A port free on the loopback now; the server started next takes it.
quint16 portLibre()
{
    const int vSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in vAdresse{};
    vAdresse.sin_family = AF_INET;
    vAdresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t vTaille = sizeof vAdresse;
    quint16 vPort = 0;
    if (vSocket >= 0 && ::bind(vSocket, reinterpret_cast<sockaddr *>(&vAdresse), sizeof vAdresse) == 0 &&
        ::getsockname(vSocket, reinterpret_cast<sockaddr *>(&vAdresse), &vTaille) == 0)
        vPort = ntohs(vAdresse.sin_port);
    if (vSocket >= 0)
        ::close(vSocket);
    return vPort;
}

bool accepteLesConnexions(quint16 pPort)
{
    const int vSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in vAdresse{};
    vAdresse.sin_family = AF_INET;
    vAdresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    vAdresse.sin_port = htons(pPort);
    const bool vOk = vSocket >= 0 && ::connect(vSocket, reinterpret_cast<sockaddr *>(&vAdresse), sizeof vAdresse) == 0;
    if (vSocket >= 0)
        ::close(vSocket);
    return vOk;
}

// nginx serving the file's folder from a process of its own, with a configuration of this run:
// one process, sendfile on, no log but its errors.
class TServeurNginx
{
public:
    TServeurNginx(const QString &pDossierServi, const QString &pCertificat, const QString &pCle)
        : FDossierServi(pDossierServi), FCertificat(pCertificat), FCle(pCle)
    {
    }

    ~TServeurNginx()
    {
        if (FProcessus.state() != QProcess::NotRunning) {
            FProcessus.terminate();
            if (!FProcessus.waitForFinished(5000))
                FProcessus.kill();
            FProcessus.waitForFinished(5000);
        }
    }

    static bool disponible() { return !executable().isEmpty(); }

    quint16 demarre()
    {
        if (!FConfiguration.isValid() || !disponible())
            return 0;
        const quint16 vPort = portLibre();
        const QString vDossier = FConfiguration.path();
        const QString vTls = FCertificat.isEmpty()
                                 ? QString()
                                 : QStringLiteral(" ssl;\n        ssl_certificate %1;\n        ssl_certificate_key %2")
                                       .arg(FCertificat, FCle);
        QString vTemporaires;
        for (const char *vNom : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
            vTemporaires += QStringLiteral("    %1_temp_path %2/%1;\n").arg(QLatin1String(vNom), vDossier);
        QFile vFichier(vDossier + QStringLiteral("/nginx.conf"));
        if (!vFichier.open(QIODevice::WriteOnly))
            return 0;
        vFichier.write(QStringLiteral("daemon off;\nmaster_process off;\npid %1/nginx.pid;\nerror_log %1/erreurs.log;\n"
                                      "events {\n    worker_connections 64;\n}\n"
                                      "http {\n    access_log off;\n    sendfile on;\n    tcp_nopush on;\n%2"
                                      "    default_type application/octet-stream;\n"
                                      "    server {\n        listen 127.0.0.1:%3%4;\n        root %5;\n    }\n}\n")
                           .arg(vDossier, vTemporaires)
                           .arg(vPort)
                           .arg(vTls, FDossierServi)
                           .toUtf8());
        vFichier.close();
        FProcessus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcessus.start(executable(),
                         {QStringLiteral("-p"), vDossier, QStringLiteral("-e"),
                          vDossier + QStringLiteral("/erreurs.log"), QStringLiteral("-c"), vFichier.fileName()});
        if (!FProcessus.waitForStarted(5000))
            return 0;
        QElapsedTimer vChrono;
        vChrono.start();
        while (!accepteLesConnexions(vPort)) {
            if (vChrono.elapsed() > 5000 || FProcessus.state() == QProcess::NotRunning)
                return 0;
            QThread::msleep(20);
        }
        return vPort;
    }

private:
    static QString executable()
    {
        const QString vChemin = QStandardPaths::findExecutable(
            QStringLiteral("nginx"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
        return vChemin.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("nginx")) : vChemin;
    }

    QString FDossierServi;
    QString FCertificat;
    QString FCle;
    QTemporaryDir FConfiguration;
    QProcess FProcessus;
};

// SHA-256 throughput of this machine on 8 KiB blocks, as `openssl speed` measures it; 0 if unknown.
double debitSha256()
{
    QProcess vOpenssl;
    vOpenssl.start(QStringLiteral("openssl"), {"speed", "-mr", "-evp", "sha256", "-bytes", "8192", "-seconds", "3"});
    if (!vOpenssl.waitForFinished(60000))
        return 0;
    // "+F:<n>:sha256:<bytes per second>"
    const QRegularExpressionMatch vDebit =
        QRegularExpression(QStringLiteral("^\\+F:\\d+:sha256:([0-9.]+)"), QRegularExpression::MultilineOption)
            .match(QString::fromLatin1(vOpenssl.readAllStandardOutput()));
    return vDebit.hasMatch() ? vDebit.captured(1).toDouble() : 0;
}

// The child that downloads with the hub's transfer. It also measures how long the event loop
// ever went without turning, which is how long the window would have been frozen.
int telechargeAvecLeHub(const QString &pUrl, const QString &pDestination, const QString &pSha256)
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
            std::fprintf(stderr, "    hub: %.2f s inside the process, event loop never stalled more than %.1f ms\n",
                         vSecondes, vArretMaxNs / 1e6);
        } else {
            std::fprintf(stderr, "    hub transfer failed: %s\n", qPrintable(vTransfert.erreur()));
        }
        QCoreApplication::exit(vCode);
    });
    vChrono.start();
    vDernierTour.start();
    vTour.start();
    vTransfert.demarre(QUrl(pUrl), pDestination, pSha256);
    QCoreApplication::exec();
    return vCode;
}

struct TMesure {
    bool ok = false;
    double secondes = 0;
    double processeur = 0; // user and system time of the child
    double occupation = 0; // share of all the machine's processors busy meanwhile (0..1), -1 if unknown
    long pointeKo = 0;
};

// Busy and total time of all processors since boot, from /proc/stat ("cpu" line; idle and iowait
// count as free). A local server works beside its client: when the machine is busy all along, the
// client cannot be faster without spending less processor.
std::pair<qint64, qint64> tempsDesProcesseurs()
{
    QFile vStat(QStringLiteral("/proc/stat"));
    if (!vStat.open(QIODevice::ReadOnly))
        return {0, 0};
    const QList<QByteArray> vChamps = vStat.readLine().simplified().split(' ');
    if (vChamps.size() < 6 || vChamps.first() != "cpu")
        return {0, 0};
    qint64 vTotal = 0;
    for (qsizetype vIndex = 1; vIndex < vChamps.size() && vIndex <= 8; ++vIndex)
        vTotal += vChamps.at(vIndex).toLongLong();
    const qint64 vLibre = vChamps.at(4).toLongLong() + vChamps.at(5).toLongLong();
    return {vTotal - vLibre, vTotal};
}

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
    const auto [vOccupeAvant, vTotalAvant] = tempsDesProcesseurs();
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
    const auto [vOccupeApres, vTotalApres] = tempsDesProcesseurs();
    vMesure.occupation =
        vTotalApres > vTotalAvant ? double(vOccupeApres - vOccupeAvant) / double(vTotalApres - vTotalAvant) : -1;
    vMesure.processeur =
        vUsage.ru_utime.tv_sec + vUsage.ru_stime.tv_sec + (vUsage.ru_utime.tv_usec + vUsage.ru_stime.tv_usec) / 1e6;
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
    vOpenssl.start(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                                               "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                                               pDossier + "/cle.pem", "-out", pDossier + "/certificat.pem"});
    return vOpenssl.waitForFinished(60000) && vOpenssl.exitStatus() == QProcess::NormalExit && vOpenssl.exitCode() == 0;
}

struct TSerie {
    const char *nom;
    std::vector<QByteArray> commande;
    std::vector<double> secondes = {};
    std::vector<double> processeur = {};
    std::vector<double> occupation = {};
    long pointeKo = 0;
    bool ok = true;
};

double mediane(std::vector<double> pValeurs)
{
    std::sort(pValeurs.begin(), pValeurs.end());
    const size_t vMilieu = pValeurs.size() / 2;
    return pValeurs.size() % 2 ? pValeurs[vMilieu] : (pValeurs[vMilieu - 1] + pValeurs[vMilieu]) / 2;
}

struct TObjectifs {
    double sha256ParSeconde = 0; // openssl's rate on 8 KiB blocks
};

void compare(const QString &pProtocole, const QString &pServeur, const QString &pSource, const QByteArray &pSha256,
             const QString &pDossier, const QString &pCertificat, int pTours, const TObjectifs &pObjectifs)
{
    const QString vCle = pCertificat.isEmpty() ? QString() : pDossier + "/cle.pem";
    std::unique_ptr<TServeurFlux> vInterne;
    std::unique_ptr<TServeurNginx> vNginx;
    quint16 vPort = 0;
    if (pServeur == QLatin1String("nginx")) {
        vNginx = std::make_unique<TServeurNginx>(QFileInfo(pSource).absolutePath(), pCertificat, vCle);
        vPort = vNginx->demarre();
    } else {
        vInterne = std::make_unique<TServeurFlux>(pSource, pCertificat, vCle);
        vPort = vInterne->demarre();
    }
    if (vPort == 0) {
        std::printf("%s from %s: the local server cannot start\n", qPrintable(pProtocole.toUpper()),
                    qPrintable(pServeur));
        return;
    }
    const QByteArray vUrl =
        QStringLiteral("%1://127.0.0.1:%2/%3").arg(pProtocole).arg(vPort).arg(QFileInfo(pSource).fileName()).toUtf8();
    const QByteArray vDestination = QFile::encodeName(pDossier + "/recu.bin");
    const qint64 vOctets = QFileInfo(pSource).size();
    const double vMo = vOctets / 1e6;
    const double vGio = vOctets / (1024.0 * 1024 * 1024);

    std::vector<QByteArray> vCurl = {"curl", "-s", "-f", "-o", vDestination};
    if (!pCertificat.isEmpty())
        vCurl.insert(vCurl.end(), {"--cacert", QFile::encodeName(pCertificat)});
    vCurl.push_back(vUrl);
    QByteArray vCurlPuisSha = "exec 1>/dev/null;";
    for (const QByteArray &vArgument : vCurl)
        vCurlPuisSha += " '" + vArgument + "'";
    vCurlPuisSha += " && openssl dgst -sha256 '" + vDestination + "'";
    std::vector<TSerie> vSeries = {
        {"hub, SHA-256 checked",
         {QFile::encodeName(QCoreApplication::applicationFilePath()), "--client", vUrl, vDestination, pSha256}},
        {"curl", vCurl},
        {"curl, then openssl dgst", {"sh", "-c", vCurlPuisSha}},
    };
    const QByteArray vAvant = qgetenv("ZELVO_BENCH_HUB_AVANT");
    if (!vAvant.isEmpty())
        vSeries.push_back({"hub before, checked", {vAvant, "--client", vUrl, vDestination, pSha256}});
    const size_t vClients = vSeries.size();

    std::printf("%s from %s, %.0f MB, %d turns:\n", qPrintable(pProtocole.toUpper()), qPrintable(pServeur), vMo,
                pTours);
    std::fflush(stdout);
    // A first download, not counted, so that no client pays alone for the memory the system gives
    // the file cache the first time.
    mesure(vCurl);
    QFile::remove(QString::fromUtf8(vDestination));
    // The clients take turns, each turn starting with another one: the machine may be busy with
    // other work, which then falls on all of them alike.
    for (int vTour = 0; vTour < pTours; ++vTour) {
        for (size_t vOrdre = 0; vOrdre < vClients; ++vOrdre) {
            TSerie &vSerie = vSeries[(vOrdre + static_cast<size_t>(vTour)) % vClients];
            if (!vSerie.ok)
                continue;
            const TMesure vMesure = mesure(vSerie.commande);
            vSerie.ok = vMesure.ok && QFileInfo(QString::fromUtf8(vDestination)).size() == vOctets;
            QFile::remove(QString::fromUtf8(vDestination));
            if (!vSerie.ok) {
                std::printf("  the download by %s failed\n", vSerie.nom);
                continue;
            }
            vSerie.secondes.push_back(vMesure.secondes);
            vSerie.processeur.push_back(vMesure.processeur);
            vSerie.occupation.push_back(vMesure.occupation);
            vSerie.pointeKo = std::max(vSerie.pointeKo, vMesure.pointeKo);
        }
    }
    for (const TSerie &vSerie : vSeries) {
        if (!vSerie.ok)
            continue;
        const auto [vMin, vMax] = std::minmax_element(vSerie.secondes.begin(), vSerie.secondes.end());
        const double vMediane = mediane(vSerie.secondes);
        std::printf("  %-24s median %6.2f s = %7.1f MB/s, spread %.2f-%.2f s (%+.0f%%/%+.0f%%), processor %.2f s "
                    "(%.2f s per GiB), machine busy %.0f%%, peak memory %.1f MB\n",
                    vSerie.nom, vMediane, vMo / vMediane, *vMin, *vMax, (*vMin / vMediane - 1) * 100,
                    (*vMax / vMediane - 1) * 100, mediane(vSerie.processeur), mediane(vSerie.processeur) / vGio,
                    mediane(vSerie.occupation) * 100, vSerie.pointeKo / 1024.0);
    }
    if (!vSeries[0].ok || !vSeries[1].ok) {
        std::printf("  MISSED %s from %s: no comparison, a download failed\n", qPrintable(pProtocole.toUpper()),
                    qPrintable(pServeur));
        std::fflush(stdout);
        return;
    }
    const double vHub = mediane(vSeries[0].secondes);
    const double vCurlSeul = mediane(vSeries[1].secondes);
    if (vSeries[2].ok)
        std::printf("  speed of the checked hub download / curl then openssl dgst: %.2fx (medians)\n",
                    mediane(vSeries[2].secondes) / vHub);
    if (vSeries.size() > 3 && vSeries[3].ok)
        std::printf("  speed of the checked hub download / the same by the build before: %.2fx (medians)\n",
                    mediane(vSeries[3].secondes) / vHub);
    const double vHachage = pObjectifs.sha256ParSeconde > 0 ? vOctets / pObjectifs.sha256ParSeconde : 0;
    const double vLimite = std::max(vCurlSeul, vHachage);
    std::printf("  limit %.2f s: the slower of curl alone (%.2f s) and SHA-256 of the file at openssl's 8 KiB "
                "rate (%.2f s)\n",
                vLimite, vCurlSeul, vHachage);
    // Each goal names its protocol and server: the summary of scripts/bench lists the line alone.
    const QByteArray vOu = (pProtocole.toUpper() + QStringLiteral(" from ") + pServeur).toUtf8();
    const auto vObjectif = [&vOu](bool pAtteint, const char *pTexte, double pValeur) {
        std::printf("  %-6s %s, %s: %.2f\n", pAtteint ? "ok" : "MISSED", vOu.constData(), pTexte, pValeur);
    };
    const bool vTls = !pCertificat.isEmpty();
    vObjectif(vCurlSeul / vHub >= (vTls ? 0.8 : 0.9),
              vTls ? "checked download >= 0.8x curl's speed" : "checked download >= 0.9x curl's speed",
              vCurlSeul / vHub);
    vObjectif(vHachage > 0 && vHub <= 1.2 * vLimite, "checked download within 1.2x of the limit", vHub / vLimite);
    vObjectif(vSeries[0].pointeKo > 0 && vSeries[0].pointeKo < 64 * 1024, "peak memory < 64 MB, in MB",
              vSeries[0].pointeKo / 1024.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication vApplication(argc, argv);
    const QStringList vArguments = QCoreApplication::arguments();
    if (vArguments.size() == 5 && vArguments.at(1) == QLatin1String("--client"))
        return telechargeAvecLeHub(vArguments.at(2), vArguments.at(3), vArguments.at(4));
    if (vArguments.size() >= 3 && vArguments.at(1) == QLatin1String("--serveur")) {
        // A server alone, to look at one client with a profiler.
        TServeurFlux vServeur(vArguments.at(2), vArguments.value(3), vArguments.value(4));
        std::printf("%d\n", vServeur.demarre());
        std::fflush(stdout);
        return QCoreApplication::exec();
    }

    const qint64 vMio = vArguments.size() > 1 ? std::max(1LL, vArguments.at(1).toLongLong()) : 1024;
    const int vTours = vArguments.size() > 2 ? std::max(1, vArguments.at(2).toInt()) : 5;
    const QString vChoix = vArguments.value(3, QStringLiteral("all"));
    QStringList vServeurs;
    if (vChoix != QLatin1String("nginx"))
        vServeurs.append(QStringLiteral("inside"));
    if (vChoix != QLatin1String("inside")) {
        if (TServeurNginx::disponible())
            vServeurs.append(QStringLiteral("nginx"));
        else
            std::printf("nginx is not installed: no run against a server outside this process\n");
    }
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

    QFile vLecture(vSource);
    TEmpreinteSha256 vEmpreinte;
    if (!vLecture.open(QIODevice::ReadOnly))
        return 1;
    while (!vLecture.atEnd()) {
        const QByteArray vBloc = vLecture.read(MORCEAU);
        vEmpreinte.ajoute(vBloc.constData(), vBloc.size());
    }
    const QByteArray vSha256 = vEmpreinte.resultat().toHex();
    TObjectifs vObjectifs;
    vObjectifs.sha256ParSeconde = debitSha256();
    std::printf("SHA-256 at %.0f MB/s on 8 KiB blocks (openssl speed)\n", vObjectifs.sha256ParSeconde / 1e6);

    for (const QString &vServeur : std::as_const(vServeurs))
        compare(QStringLiteral("http"), vServeur, vSource, vSha256, vDossier.path(), {}, vTours, vObjectifs);
    if (genereCertificat(vDossier.path())) {
        const QString vCertificat = vDossier.filePath(QStringLiteral("certificat.pem"));
        qputenv("ZELVO_CA_FILE", QFile::encodeName(vCertificat));
        for (const QString &vServeur : std::as_const(vServeurs))
            compare(QStringLiteral("https"), vServeur, vSource, vSha256, vDossier.path(), vCertificat, vTours,
                    vObjectifs);
    } else {
        std::printf("HTTPS skipped: openssl could not make a certificate\n");
    }
    return 0;
}
