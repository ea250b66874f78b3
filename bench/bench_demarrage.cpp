// Starts the hub repeatedly and measures the time from the process start to the first paint of
// its main window, which the hub reports on its standard output when asked to. Every situation a
// user meets at start-up: no network, the demo feeds, a catalogue of 10,000 programs, a server
// that accepts and never answers; offscreen and in a real X server (Xvfb) when there is one.
#include "GenerateurCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

double demarreUneFois(const QProcessEnvironment &pEnvironnement)
{
    QProcess vHub;
    vHub.setProcessEnvironment(pEnvironnement);
    vHub.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer vChrono;
    vChrono.start();
    vHub.start(QStringLiteral(ZELVO_HUB_EXE), {});
    double vMs = -1;
    while (vHub.waitForReadyRead(20000)) {
        if (vHub.readAllStandardOutput().contains("premier-affichage")) {
            vMs = vChrono.nsecsElapsed() / 1e6;
            break;
        }
    }
    if (!vHub.waitForFinished(20000))
        vHub.kill();
    return vMs;
}

// Asks the kernel to forget its file cache, so the next start reads the libraries from disk.
bool videLeCacheDesFichiers()
{
    QFile vDrop(QStringLiteral("/proc/sys/vm/drop_caches"));
    if (!vDrop.open(QIODevice::WriteOnly))
        return false;
    ::sync();
    return vDrop.write("3\n") == 2;
}

double quantile(const std::vector<double> &pTriees, double pQ)
{
    const double vPosition = pQ * static_cast<double>(pTriees.size() - 1);
    const auto vBas = static_cast<std::size_t>(vPosition);
    const std::size_t vHaut = std::min(vBas + 1, pTriees.size() - 1);
    return pTriees[vBas] + (pTriees[vHaut] - pTriees[vBas]) * (vPosition - static_cast<double>(vBas));
}

// Warm starts: median and spread (quartiles, extremes). The first start of each situation fills
// the hub's kept copy of the feeds, as a user's earlier run does, and is not counted.
bool mesureAChaud(const QString &pTitre, QProcessEnvironment pEnvironnement, int pRepetitions)
{
    QTemporaryDir vDonnees;
    pEnvironnement.insert(QStringLiteral("XDG_DATA_HOME"), vDonnees.filePath(QStringLiteral("data")));
    pEnvironnement.insert(QStringLiteral("XDG_RUNTIME_DIR"), vDonnees.path());
    if (demarreUneFois(pEnvironnement) < 0) {
        std::fprintf(stderr, "%s: the hub did not report its first paint\n", qPrintable(pTitre));
        return false;
    }
    // Let the first run's feeds land in its copy before the hub is started again.
    QThread::msleep(300);
    std::vector<double> vMesures;
    for (int vIndex = 0; vIndex < pRepetitions; ++vIndex) {
        const double vMs = demarreUneFois(pEnvironnement);
        if (vMs < 0) {
            std::fprintf(stderr, "%s: the hub did not report its first paint\n", qPrintable(pTitre));
            return false;
        }
        vMesures.push_back(vMs);
    }
    std::sort(vMesures.begin(), vMesures.end());
    std::printf("warm starts, %-38s (%d): median %6.1f ms, quartiles %6.1f-%6.1f ms, min %6.1f, max %6.1f  %s\n",
                qPrintable(pTitre), pRepetitions, quantile(vMesures, 0.5), quantile(vMesures, 0.25),
                quantile(vMesures, 0.75), vMesures.front(), vMesures.back(),
                quantile(vMesures, 0.5) < 100.0 ? "(goal < 100 ms: met)" : "(goal < 100 ms: MISSED)");
    std::fflush(stdout);
    return true;
}

// The demo distribution server on a folder; its address, or empty.
QString demarreServeur(QProcess &pServeur, const QString &pDossier)
{
    pServeur.start(QStringLiteral(ZELVO_SERVEUR_DEMO_EXE), {QStringLiteral("--dossier"), pDossier});
    if (!pServeur.waitForReadyRead(10000))
        return {};
    return QString::fromUtf8(pServeur.readLine().trimmed());
}

bool mesureLesSituations(const QString &pPlateforme, QProcessEnvironment pEnvironnement, int pRepetitions,
                         const QString &pDemo, const QString &pGrand, const QString &pMuet)
{
    bool vOk = mesureAChaud(pPlateforme + QStringLiteral(", no network"), pEnvironnement, pRepetitions);
    pEnvironnement.insert(QStringLiteral("ZELVO_NETWORK"), QStringLiteral("online"));
    pEnvironnement.insert(QStringLiteral("ZELVO_DISTRIBUTION_URL"), pDemo);
    vOk = vOk && mesureAChaud(pPlateforme + QStringLiteral(", demo feeds"), pEnvironnement, pRepetitions);
    pEnvironnement.insert(QStringLiteral("ZELVO_DISTRIBUTION_URL"), pGrand);
    vOk = vOk && mesureAChaud(pPlateforme + QStringLiteral(", 10,000 programs"), pEnvironnement, pRepetitions);
    pEnvironnement.insert(QStringLiteral("ZELVO_DISTRIBUTION_URL"), pMuet);
    vOk = vOk && mesureAChaud(pPlateforme + QStringLiteral(", silent server"), pEnvironnement, pRepetitions);
    return vOk;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication vApplication(argc, argv);
    const int vRepetitions = argc > 1 ? std::max(5, atoi(argv[1])) : 20;

    QProcessEnvironment vEnvironnement = QProcessEnvironment::systemEnvironment();
    vEnvironnement.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    vEnvironnement.insert(QStringLiteral("ZELVO_QUITTER_APRES_AFFICHAGE"), QStringLiteral("1"));
    vEnvironnement.insert(QStringLiteral("ZELVO_NETWORK"), QStringLiteral("offline"));
    vEnvironnement.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zelvo.*=false"));

    {
        QTemporaryDir vDonnees;
        QProcessEnvironment vFroid = vEnvironnement;
        vFroid.insert(QStringLiteral("XDG_DATA_HOME"), vDonnees.filePath(QStringLiteral("data")));
        vFroid.insert(QStringLiteral("XDG_RUNTIME_DIR"), vDonnees.path());
        const bool vCacheVide = videLeCacheDesFichiers();
        std::printf("first start (%s): %.1f ms\n",
                    vCacheVide ? "cold, file cache dropped" : "file cache could not be dropped",
                    demarreUneFois(vFroid));
    }

    QProcess vDemo;
    const QString vUrlDemo = demarreServeur(vDemo, QStringLiteral(ZELVO_DONNEES_DEMO));
    QTemporaryDir vDossierGrand;
    QProcess vGrand;
    const QString vUrlGrand = ecritDonneesDistribution(vDossierGrand.path(), QStringLiteral(ZELVO_DONNEES_DEMO), 10000)
                                  ? demarreServeur(vGrand, vDossierGrand.path())
                                  : QString();
    // Accepts connections (the kernel does, into its queue) and never answers.
    QTcpServer vMuet;
    vMuet.listen(QHostAddress::LocalHost);
    const QString vUrlMuet = QStringLiteral("http://127.0.0.1:%1").arg(vMuet.serverPort());
    if (vUrlDemo.isEmpty() || vUrlGrand.isEmpty() || !vMuet.isListening()) {
        std::fprintf(stderr, "the demo servers did not start\n");
        return 1;
    }

    bool vOk =
        mesureLesSituations(QStringLiteral("offscreen"), vEnvironnement, vRepetitions, vUrlDemo, vUrlGrand, vUrlMuet);

    // The same in a real X server, as a desktop session draws it.
    const QString vXvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (vXvfb.isEmpty()) {
        std::printf("Xvfb not installed: the X11 measures are skipped\n");
    } else {
        QProcess vServeurX;
        const QString vEcran = QStringLiteral(":%1").arg(90 + (QCoreApplication::applicationPid() % 100));
        vServeurX.start(vXvfb, {vEcran, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1366x800x24"),
                                QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QThread::msleep(1000);
        QProcessEnvironment vX11 = vEnvironnement;
        vX11.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        vX11.insert(QStringLiteral("DISPLAY"), vEcran);
        vOk = mesureLesSituations(QStringLiteral("Xvfb"), vX11, vRepetitions, vUrlDemo, vUrlGrand, vUrlMuet) && vOk;
        vServeurX.terminate();
        vServeurX.waitForFinished();
    }

    for (QProcess *vServeur : {&vDemo, &vGrand}) {
        vServeur->kill();
        vServeur->waitForFinished();
    }
    return vOk ? 0 : 1;
}
