// Starts the hub repeatedly and measures the time from the process start to the first paint of
// its main window, which the hub reports on its standard output when asked to. Every situation a
// user meets at start-up: a newcomer with no network or the demo feeds; a returning user (signed
// in, the copies of the feeds and the pictures an earlier run kept) with the demo feeds, a
// catalogue of 10,000 programs, no network, or a server that accepts and never answers. Warm
// starts offscreen and in a real X server (Xvfb) when there is one, cold starts (file cache
// dropped, when the kernel lets us) in the X server. A goal not met prints a line with MISSED.
//
// bench_demarrage [warm starts (20)] [cold starts (5)]
// ZELVO_BENCH_HUB_AVANT=<another zelvo-hub> starts that build in turns with this one's warm starts, to
// compare two versions under the same conditions (it must lie beside its res/ folder).
// bench_demarrage --ecrit-flux FOLDER PROGRAMS     writes the generated feeds a server can serve
#include "OutilsBanc.h"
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

constexpr double BUT_A_CHAUD_MS = 100.0;
constexpr double BUT_A_FROID_MS = 300.0;

double demarreUneFois(const QProcessEnvironment &pEnvironnement,
                      const QString &pProgramme = QStringLiteral(ZELVO_HUB_EXE))
{
    QProcess vHub;
    vHub.setProcessEnvironment(pEnvironnement);
    vHub.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer vChrono;
    vChrono.start();
    vHub.start(pProgramme, {});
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

// What the user's folders hold before the measured starts.
enum class TUtilisateur { Nouveau, Habitue };

struct TSituation {
    QString titre;
    QString urlFlux; // empty: no network
    TUtilisateur utilisateur = TUtilisateur::Nouveau;
    QString urlPremierRun; // the feeds the earlier run of a returning user read
};

// The servers every situation may use.
struct TServeurs {
    QString urlCloud;
    QString baseComptes;
};

// Every per-user folder of the hub in pDossier.
void placeLesDossiers(QProcessEnvironment &pEnvironnement, const QTemporaryDir &pDossier)
{
    pEnvironnement.insert(QStringLiteral("XDG_DATA_HOME"), pDossier.filePath(QStringLiteral("data")));
    pEnvironnement.insert(QStringLiteral("XDG_CONFIG_HOME"), pDossier.filePath(QStringLiteral("config")));
    pEnvironnement.insert(QStringLiteral("XDG_CACHE_HOME"), pDossier.filePath(QStringLiteral("cache")));
    pEnvironnement.insert(QStringLiteral("XDG_RUNTIME_DIR"), pDossier.path());
    pEnvironnement.insert(QStringLiteral("ZELVO_PROGRAM_FILES"), pDossier.filePath(QStringLiteral("programmes")));
}

// A returning user's folders, as the hub leaves them: the account signed in (written by the demo
// cloud service with the hub's own code), then one run of the hub against pUrl until it has kept its
// copy of the catalogue and of the release list, and fetched the pictures of the first screen.
bool prepareUnHabitue(const QProcessEnvironment &pEnvironnement, const TServeurs &pServeurs, const QString &pUrl)
{
    QProcess vProfil;
    vProfil.setProcessEnvironment(pEnvironnement);
    vProfil.start(QStringLiteral(ZELVO_CLOUD_DEMO_EXE),
                  {QStringLiteral("--base"), pServeurs.baseComptes, QStringLiteral("--profil-hub"),
                   QStringLiteral("demo@zelvo.example")});
    if (!vProfil.waitForFinished(20000) || vProfil.exitCode() != 0) {
        std::fprintf(stderr, "the signed-in profile could not be written\n");
        return false;
    }
    QProcessEnvironment vPremierRun = pEnvironnement;
    vPremierRun.remove(QStringLiteral("ZELVO_QUITTER_APRES_AFFICHAGE"));
    vPremierRun.insert(QStringLiteral("ZELVO_NETWORK"), QStringLiteral("online"));
    vPremierRun.insert(QStringLiteral("ZELVO_DISTRIBUTION_URL"), pUrl);
    QProcess vHub;
    vHub.setProcessEnvironment(vPremierRun);
    vHub.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    vHub.start(QStringLiteral(ZELVO_HUB_EXE), {});
    const QDir vCopies(pEnvironnement.value(QStringLiteral("XDG_DATA_HOME")) +
                       QStringLiteral("/ZelvoDigitalToolsHub/flux"));
    QElapsedTimer vAttente;
    vAttente.start();
    bool vGardees = false;
    while (!vGardees && vAttente.elapsed() < 60000 && vHub.state() != QProcess::NotRunning) {
        vHub.waitForFinished(100);
        vGardees = vCopies.exists(QStringLiteral("live.xml")) &&
                   !vCopies.entryList({QStringLiteral("*.json")}, QDir::Files).isEmpty();
    }
    // The pictures of the first screen land in the hub's folder too.
    vHub.waitForFinished(vGardees ? 2000 : 0);
    vHub.terminate();
    if (!vHub.waitForFinished(10000)) {
        vHub.kill();
        vHub.waitForFinished();
    }
    if (!vGardees)
        std::fprintf(stderr, "the first run kept no copy of the feeds of %s\n", qPrintable(pUrl));
    return vGardees;
}

struct TResultat {
    bool ok = false;
    double chaud = 0;
    double froid = -1; // median of the cold starts; -1 when the file cache could not be dropped
};

// Warm starts (median and spread), then cold ones (file cache dropped before each), all in the same
// user's folders. One start fills the file cache first and is not counted.
TResultat mesure(const QString &pTitre, QProcessEnvironment pEnvironnement, const TServeurs &pServeurs,
                 const TSituation &pSituation, int pRepetitions, int pFroids)
{
    TResultat vResultat;
    QTemporaryDir vDossier;
    placeLesDossiers(pEnvironnement, vDossier);
    if (pSituation.utilisateur == TUtilisateur::Habitue &&
        !prepareUnHabitue(pEnvironnement, pServeurs, pSituation.urlPremierRun))
        return vResultat;
    if (!pSituation.urlFlux.isEmpty()) {
        pEnvironnement.insert(QStringLiteral("ZELVO_NETWORK"), QStringLiteral("online"));
        pEnvironnement.insert(QStringLiteral("ZELVO_DISTRIBUTION_URL"), pSituation.urlFlux);
    }
    const auto vEchec = [&pTitre] {
        std::fprintf(stderr, "%s: the hub did not report its first paint\n", qPrintable(pTitre));
        return TResultat();
    };
    if (demarreUneFois(pEnvironnement) < 0)
        return vEchec();
    // Another build of the hub, started in turns with this one under the same conditions.
    const QString vAvant = qEnvironmentVariable("ZELVO_BENCH_HUB_AVANT");
    std::vector<double> vMesures;
    std::vector<double> vMesuresAvant;
    for (int vIndex = 0; vIndex < pRepetitions; ++vIndex) {
        const double vMs = demarreUneFois(pEnvironnement);
        if (vMs < 0)
            return vEchec();
        vMesures.push_back(vMs);
        if (!vAvant.isEmpty())
            vMesuresAvant.push_back(demarreUneFois(pEnvironnement, vAvant));
    }
    std::sort(vMesures.begin(), vMesures.end());
    std::sort(vMesuresAvant.begin(), vMesuresAvant.end());
    if (!vMesuresAvant.empty() && vMesuresAvant.front() >= 0)
        std::printf("%-48s warm (%d), the build before: median %6.1f ms, quartiles %6.1f-%6.1f\n", qPrintable(pTitre),
                    pRepetitions, quantile(vMesuresAvant, 0.5), quantile(vMesuresAvant, 0.25),
                    quantile(vMesuresAvant, 0.75));
    vResultat.chaud = quantile(vMesures, 0.5);
    std::vector<double> vFroids;
    for (int vIndex = 0; vIndex < pFroids && videLeCacheDesFichiers(); ++vIndex) {
        const double vMs = demarreUneFois(pEnvironnement);
        if (vMs < 0)
            return vEchec();
        vFroids.push_back(vMs);
    }
    std::sort(vFroids.begin(), vFroids.end());
    if (!vFroids.empty())
        vResultat.froid = quantile(vFroids, 0.5);
    const bool vChaudAtteint = vResultat.chaud <= BUT_A_CHAUD_MS;
    const bool vFroidAtteint = vResultat.froid <= BUT_A_FROID_MS;
    std::printf("%-48s warm (%d): median %6.1f ms, quartiles %6.1f-%6.1f, max %6.1f; cold (%zu): ", qPrintable(pTitre),
                pRepetitions, vResultat.chaud, quantile(vMesures, 0.25), quantile(vMesures, 0.75), vMesures.back(),
                vFroids.size());
    if (vFroids.empty())
        std::printf("%s\n", pFroids > 0 ? "not measured (file cache cannot be dropped)" : "not measured");
    else
        std::printf("median %6.1f ms\n", vResultat.froid);
    if (!vChaudAtteint)
        std::printf("MISSED first paint warm <= %.0f ms: %s, %.1f ms\n", BUT_A_CHAUD_MS, qPrintable(pTitre),
                    vResultat.chaud);
    if (!vFroids.empty() && !vFroidAtteint)
        std::printf("MISSED first paint cold <= %.0f ms: %s, %.1f ms\n", BUT_A_FROID_MS, qPrintable(pTitre),
                    vResultat.froid);
    std::fflush(stdout);
    vResultat.ok = true;
    return vResultat;
}

// The demo distribution server on a folder; its address, or empty.
QString demarreServeur(QProcess &pServeur, const QString &pDossier)
{
    pServeur.start(QStringLiteral(ZELVO_SERVEUR_DEMO_EXE), {QStringLiteral("--dossier"), pDossier});
    if (!pServeur.waitForReadyRead(10000))
        return {};
    return QString::fromUtf8(pServeur.readLine().trimmed());
}

// The demo cloud service on a database holding the demo account; its address, or empty.
QString demarreCloud(QProcess &pCloud, const QTemporaryDir &pDossier, QString &pBase)
{
    pBase = pDossier.filePath(QStringLiteral("comptes.db"));
    return banc::demarreCloud(pCloud, QStringLiteral(ZELVO_CLOUD_DEMO_EXE), QStringLiteral(ZELVO_SEED_CLOUD), pBase,
                              pDossier.filePath(QStringLiteral("port-cloud")));
}

bool mesureLesSituations(const QString &pPlateforme, const QProcessEnvironment &pEnvironnement,
                         const TServeurs &pServeurs, const std::vector<TSituation> &pSituations, int pRepetitions,
                         int pFroids)
{
    bool vOk = true;
    for (const TSituation &vSituation : pSituations)
        vOk = mesure(pPlateforme + QStringLiteral(", ") + vSituation.titre, pEnvironnement, pServeurs, vSituation,
                     pRepetitions, pFroids)
                  .ok &&
              vOk;
    return vOk;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication vApplication(argc, argv);
    // The generated feeds alone, for a look at one start by hand.
    if (argc == 4 && qstrcmp(argv[1], "--ecrit-flux") == 0)
        return ecritDonneesDistribution(QString::fromLocal8Bit(argv[2]), QStringLiteral(ZELVO_DONNEES_DEMO),
                                        atoi(argv[3]))
                   ? 0
                   : 1;
    const int vRepetitions = argc > 1 ? std::max(5, atoi(argv[1])) : 20;
    const int vFroids = argc > 2 ? std::max(0, atoi(argv[2])) : 5;

    QProcessEnvironment vEnvironnement = QProcessEnvironment::systemEnvironment();
    vEnvironnement.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    vEnvironnement.insert(QStringLiteral("ZELVO_QUITTER_APRES_AFFICHAGE"), QStringLiteral("1"));
    vEnvironnement.insert(QStringLiteral("ZELVO_NETWORK"), QStringLiteral("offline"));
    vEnvironnement.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zelvo.*=false"));

    QTemporaryDir vDossierServeurs;
    QProcess vDemo;
    const QString vUrlDemo = demarreServeur(vDemo, QStringLiteral(ZELVO_DONNEES_DEMO));
    QProcess vGrand;
    const QString vUrlGrand = ecritDonneesDistribution(vDossierServeurs.filePath(QStringLiteral("grand")),
                                                       QStringLiteral(ZELVO_DONNEES_DEMO), 10000)
                                  ? demarreServeur(vGrand, vDossierServeurs.filePath(QStringLiteral("grand")))
                                  : QString();
    // Accepts connections (the kernel does, into its queue) and never answers.
    QTcpServer vMuet;
    vMuet.listen(QHostAddress::LocalHost);
    const QString vUrlMuet = QStringLiteral("http://127.0.0.1:%1").arg(vMuet.serverPort());
    QProcess vCloud;
    TServeurs vServeurs;
    vServeurs.urlCloud = demarreCloud(vCloud, vDossierServeurs, vServeurs.baseComptes);
    if (vUrlDemo.isEmpty() || vUrlGrand.isEmpty() || !vMuet.isListening() || vServeurs.urlCloud.isEmpty()) {
        std::fprintf(stderr, "the demo servers did not start\n");
        return 1;
    }
    vEnvironnement.insert(QStringLiteral("ZELVO_CLOUD_URL"), vServeurs.urlCloud);

    const std::vector<TSituation> vSituations = {
        {QStringLiteral("newcomer, no network"), QString(), TUtilisateur::Nouveau, QString()},
        {QStringLiteral("newcomer, demo feeds"), vUrlDemo, TUtilisateur::Nouveau, QString()},
        {QStringLiteral("returning, demo feeds"), vUrlDemo, TUtilisateur::Habitue, vUrlDemo},
        {QStringLiteral("returning, 10,000 programs"), vUrlGrand, TUtilisateur::Habitue, vUrlGrand},
        {QStringLiteral("returning, 10,000 kept, no network"), QString(), TUtilisateur::Habitue, vUrlGrand},
        {QStringLiteral("returning, 10,000 kept, silent server"), vUrlMuet, TUtilisateur::Habitue, vUrlGrand},
    };
    std::printf("first paint, %d warm starts and %d cold ones (file cache dropped) per situation; goals: warm <= "
                "%.0f ms, cold <= %.0f ms\n",
                vRepetitions, vFroids, BUT_A_CHAUD_MS, BUT_A_FROID_MS);
    std::fflush(stdout);

    bool vOk =
        mesureLesSituations(QStringLiteral("offscreen"), vEnvironnement, vServeurs, vSituations, vRepetitions, 0);

    // The same in a real X server, as a desktop session draws it, cold starts too.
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
        vOk = mesureLesSituations(QStringLiteral("Xvfb"), vX11, vServeurs, vSituations, vRepetitions, vFroids) && vOk;
        vServeurX.terminate();
        vServeurX.waitForFinished();
    }

    for (QProcess *vServeur : {&vDemo, &vGrand, &vCloud}) {
        vServeur->kill();
        vServeur->waitForFinished();
    }
    return vOk ? 0 : 1;
}
