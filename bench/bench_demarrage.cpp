// Starts the hub repeatedly and measures the time from the process start to the first paint of
// its main window, which the hub reports on its standard output when asked to.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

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

} // namespace

// Warm starts: median, fastest and slowest.
bool mesureAChaud(const char *pTitre, const QProcessEnvironment &pEnvironnement, int pRepetitions)
{
    std::vector<double> vMesures;
    for (int vIndex = 0; vIndex < pRepetitions; ++vIndex) {
        const double vMs = demarreUneFois(pEnvironnement);
        if (vMs < 0) {
            std::fprintf(stderr, "the hub did not report its first paint\n");
            return false;
        }
        vMesures.push_back(vMs);
    }
    std::sort(vMesures.begin(), vMesures.end());
    std::printf("warm starts, %s (%d): median %.1f ms, min %.1f ms, max %.1f ms\n", pTitre, pRepetitions,
                vMesures[vMesures.size() / 2], vMesures.front(), vMesures.back());
    return true;
}

int main(int argc, char **argv)
{
    QCoreApplication vApplication(argc, argv);
    const int vRepetitions = argc > 1 ? std::max(3, atoi(argv[1])) : 20;

    QTemporaryDir vDossier;
    QProcessEnvironment vEnvironnement = QProcessEnvironment::systemEnvironment();
    vEnvironnement.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    vEnvironnement.insert(QStringLiteral("XDG_DATA_HOME"), vDossier.filePath(QStringLiteral("data")));
    vEnvironnement.insert(QStringLiteral("XDG_RUNTIME_DIR"), vDossier.path());
    vEnvironnement.insert(QStringLiteral("ZELVO_QUITTER_APRES_AFFICHAGE"), QStringLiteral("1"));
    if (!vEnvironnement.contains(QStringLiteral("ZELVO_NETWORK")))
        vEnvironnement.insert(QStringLiteral("ZELVO_NETWORK"), QStringLiteral("offline"));

    const bool vFroid = videLeCacheDesFichiers();
    const double vPremier = demarreUneFois(vEnvironnement);
    std::printf("first start (%s): %.1f ms\n", vFroid ? "cold, file cache dropped" : "file cache could not be dropped", vPremier);

    if (!mesureAChaud("no feeds", vEnvironnement, vRepetitions))
        return 1;

    // The same with the demo feeds served on loopback: the start-up fetches the catalogue and the
    // release list before the window shows.
    QProcess vServeur;
    vServeur.start(QStringLiteral(ZELVO_SERVEUR_DEMO_EXE), {QStringLiteral("--dossier"), QStringLiteral(ZELVO_DONNEES_DEMO)});
    if (!vServeur.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the demo distribution server did not start\n");
        return 1;
    }
    vEnvironnement.insert(QStringLiteral("ZELVO_DISTRIBUTION_URL"), QString::fromUtf8(vServeur.readLine().trimmed()));
    vEnvironnement.insert(QStringLiteral("ZELVO_NETWORK"), QStringLiteral("online"));
    const bool vOk = mesureAChaud("demo feeds on loopback", vEnvironnement, vRepetitions);
    vServeur.kill();
    vServeur.waitForFinished();
    if (!vOk)
        return 1;
    return 0;
}
