// The hub at rest: its resident memory (RSS and PSS, from /proc/<pid>/smaps_rollup) and its
// processor use a while after start-up, against a bare Qt Widgets window with a tray icon that this
// program shows itself. The hub runs as a returning user (signed in, the demo feeds read once
// already) against the demo distribution server and cloud service, in a real X server (Xvfb) when
// there is one, offscreen otherwise. Then where the hub's memory goes: its mappings grouped by
// file (libraries, fonts, kept copies) and kind (heap, anonymous), the largest first.
// Goals: resident size <= 2x the bare window's, processor at rest < 0.1 %; a goal not met prints a
// line with MISSED.
//
// bench_repos [turns (5)] [seconds of settling (8)] [seconds of measure (10)] [programs (demo feeds)]
// bench_repos --fenetre-nue       the bare window (run by the bench)
#include "OutilsBanc.h"
#include "GenerateurCatalogue.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include <unistd.h>

namespace {

constexpr double BUT_RAPPORT_MEMOIRE = 2.0;
constexpr double BUT_PROCESSEUR_POURCENT = 0.1;

int fenetreNue(int pArgc, char **pArgv)
{
    QApplication vApplication(pArgc, pArgv);
    QMainWindow vFenetre;
    vFenetre.setCentralWidget(new QLabel(QStringLiteral("Zelvo")));
    vFenetre.resize(1280, 720);
    QPixmap vImage(32, 32);
    vImage.fill(Qt::blue);
    QSystemTrayIcon vIcone{QIcon(vImage)};
    vIcone.show();
    vFenetre.show();
    return vApplication.exec();
}

// A field of /proc/<pid>/smaps_rollup, in MB.
double champRollup(qint64 pPid, const QByteArray &pChamp)
{
    QFile vFichier(QStringLiteral("/proc/%1/smaps_rollup").arg(pPid));
    if (!vFichier.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &vLigne : vFichier.readAll().split('\n')) {
        if (vLigne.startsWith(pChamp + ':'))
            return vLigne.mid(pChamp.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// The processor time of the process so far (user and system), in clock ticks.
qint64 ticksProcesseur(qint64 pPid)
{
    QFile vFichier(QStringLiteral("/proc/%1/stat").arg(pPid));
    if (!vFichier.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray vTexte = vFichier.readAll();
    // The fields after the command name, which may hold spaces, in brackets.
    const QList<QByteArray> vChamps = vTexte.mid(vTexte.lastIndexOf(')') + 2).split(' ');
    if (vChamps.size() < 13)
        return -1;
    return vChamps[11].toLongLong() + vChamps[12].toLongLong();
}

// Resident memory of every mapping of the process grouped by what it maps, in MB of PSS.
std::map<QString, std::pair<double, double>> repartition(qint64 pPid)
{
    std::map<QString, std::pair<double, double>> vGroupes; // name -> (RSS, PSS)
    QFile vFichier(QStringLiteral("/proc/%1/smaps").arg(pPid));
    if (!vFichier.open(QIODevice::ReadOnly))
        return vGroupes;
    QString vNom;
    for (const QByteArray &vLigne : vFichier.readAll().split('\n')) {
        if (vLigne.isEmpty())
            continue;
        // A mapping's line starts with its address; the lines of its fields with a capital.
        const char vPremier = vLigne.at(0);
        if ((vPremier >= '0' && vPremier <= '9') || (vPremier >= 'a' && vPremier <= 'f')) {
            // address perms offset dev inode [path]
            const QList<QByteArray> vParties = vLigne.simplified().split(' ');
            vNom = vParties.size() >= 6 ? QString::fromUtf8(vParties.mid(5).join(' ')) : QStringLiteral("[anonymous]");
            if (vNom.startsWith(QLatin1Char('/')))
                vNom = vNom.section(QLatin1Char('/'), -1);
            continue;
        }
        if (vLigne.startsWith("Rss:"))
            vGroupes[vNom].first += vLigne.mid(4).trimmed().split(' ').value(0).toDouble() / 1024.0;
        else if (vLigne.startsWith("Pss:"))
            vGroupes[vNom].second += vLigne.mid(4).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return vGroupes;
}

struct TMesure {
    double rss = -1, pss = -1, processeur = -1;
    std::map<QString, std::pair<double, double>> repartition;
};

// Starts the process, leaves it pAttente seconds, then measures its memory and its processor use
// over pDuree seconds.
TMesure mesure(const QString &pProgramme, const QStringList &pArguments, const QProcessEnvironment &pEnvironnement,
               int pAttente, int pDuree)
{
    TMesure vMesure;
    QProcess vProcessus;
    vProcessus.setProcessEnvironment(pEnvironnement);
    vProcessus.setStandardOutputFile(QProcess::nullDevice());
    vProcessus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    vProcessus.start(pProgramme, pArguments);
    if (!vProcessus.waitForStarted(10000))
        return vMesure;
    const qint64 vPid = vProcessus.processId();
    vProcessus.waitForFinished(pAttente * 1000);
    if (vProcessus.state() == QProcess::Running) {
        const qint64 vTicksAvant = ticksProcesseur(vPid);
        QElapsedTimer vChrono;
        vChrono.start();
        vProcessus.waitForFinished(pDuree * 1000);
        const qint64 vTicksApres = ticksProcesseur(vPid);
        const double vSecondes = vChrono.nsecsElapsed() / 1e9;
        if (vTicksAvant >= 0 && vTicksApres >= 0)
            vMesure.processeur = 100.0 * static_cast<double>(vTicksApres - vTicksAvant) /
                                 static_cast<double>(sysconf(_SC_CLK_TCK)) / vSecondes;
        vMesure.rss = champRollup(vPid, "Rss");
        vMesure.pss = champRollup(vPid, "Pss");
        vMesure.repartition = repartition(vPid);
    }
    vProcessus.terminate();
    if (!vProcessus.waitForFinished(10000)) {
        vProcessus.kill();
        vProcessus.waitForFinished();
    }
    if (vMesure.rss < 0)
        std::fprintf(stderr, "%s stopped before it was measured\n", qPrintable(pProgramme));
    return vMesure;
}

// The demo distribution server on a folder; its address, or empty.
QString demarreServeur(QProcess &pServeur, const QString &pDossier)
{
    pServeur.start(QStringLiteral(ZELVO_SERVEUR_DEMO_EXE), {QStringLiteral("--dossier"), pDossier});
    if (!pServeur.waitForReadyRead(10000))
        return {};
    return QString::fromUtf8(pServeur.readLine().trimmed());
}

// A returning user's folders: the demo account signed in, then one run of the hub that keeps its
// copies of the feeds and the pictures of the first screen.
bool prepareUnHabitue(const QProcessEnvironment &pEnvironnement, const QString &pBase)
{
    QProcess vProfil;
    vProfil.setProcessEnvironment(pEnvironnement);
    vProfil.start(
        QStringLiteral(ZELVO_CLOUD_DEMO_EXE),
        {QStringLiteral("--base"), pBase, QStringLiteral("--profil-hub"), QStringLiteral("demo@zelvo.example")});
    if (!vProfil.waitForFinished(20000) || vProfil.exitCode() != 0)
        return false;
    QProcess vHub;
    vHub.setProcessEnvironment(pEnvironnement);
    vHub.setStandardOutputFile(QProcess::nullDevice());
    vHub.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    vHub.start(QStringLiteral(ZELVO_HUB_EXE), {});
    const QDir vCopies(pEnvironnement.value(QStringLiteral("XDG_DATA_HOME")) +
                       QStringLiteral("/ZelvoDigitalToolsHub/flux"));
    QElapsedTimer vAttente;
    vAttente.start();
    bool vGardees = false;
    while (!vGardees && vAttente.elapsed() < 60000 && vHub.state() != QProcess::NotRunning) {
        vHub.waitForFinished(100);
        vGardees = vCopies.exists(QStringLiteral("live.xml"));
    }
    vHub.waitForFinished(vGardees ? 2000 : 0);
    vHub.terminate();
    if (!vHub.waitForFinished(10000)) {
        vHub.kill();
        vHub.waitForFinished();
    }
    return vGardees;
}

double mediane(std::vector<double> pValeurs)
{
    if (pValeurs.empty())
        return -1;
    std::sort(pValeurs.begin(), pValeurs.end());
    return pValeurs[pValeurs.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && qstrcmp(argv[1], "--fenetre-nue") == 0)
        return fenetreNue(argc, argv);

    QCoreApplication vApplication(argc, argv);
    const int vTours = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int vAttente = argc > 2 ? std::max(1, atoi(argv[2])) : 8;
    const int vDuree = argc > 3 ? std::max(1, atoi(argv[3])) : 10;
    const int vProgrammes = argc > 4 ? std::max(0, atoi(argv[4])) : 0;

    QTemporaryDir vDossier;
    QProcessEnvironment vEnvironnement = QProcessEnvironment::systemEnvironment();
    vEnvironnement.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zelvo.*=false"));
    vEnvironnement.insert(QStringLiteral("XDG_DATA_HOME"), vDossier.filePath(QStringLiteral("data")));
    vEnvironnement.insert(QStringLiteral("XDG_CONFIG_HOME"), vDossier.filePath(QStringLiteral("config")));
    vEnvironnement.insert(QStringLiteral("XDG_CACHE_HOME"), vDossier.filePath(QStringLiteral("cache")));
    vEnvironnement.insert(QStringLiteral("XDG_RUNTIME_DIR"), vDossier.path());
    vEnvironnement.insert(QStringLiteral("ZELVO_PROGRAM_FILES"), vDossier.filePath(QStringLiteral("programmes")));

    // The demo feeds, or a generated catalogue of that many programs.
    QString vFlux = QStringLiteral(ZELVO_DONNEES_DEMO);
    if (vProgrammes > 0) {
        vFlux = vDossier.filePath(QStringLiteral("flux"));
        if (!ecritDonneesDistribution(vFlux, QStringLiteral(ZELVO_DONNEES_DEMO), vProgrammes)) {
            std::fprintf(stderr, "the generated feeds could not be written\n");
            return 1;
        }
    }
    QProcess vDemo;
    const QString vUrlDemo = demarreServeur(vDemo, vFlux);
    QProcess vCloud;
    const QString vBase = vDossier.filePath(QStringLiteral("comptes.db"));
    const QString vUrlCloud =
        banc::demarreCloud(vCloud, QStringLiteral(ZELVO_CLOUD_DEMO_EXE), QStringLiteral(ZELVO_SEED_CLOUD), vBase,
                           vDossier.filePath(QStringLiteral("port-cloud")));
    if (vUrlDemo.isEmpty() || vUrlCloud.isEmpty()) {
        std::fprintf(stderr, "the demo servers did not start\n");
        return 1;
    }
    vEnvironnement.insert(QStringLiteral("ZELVO_NETWORK"), QStringLiteral("online"));
    vEnvironnement.insert(QStringLiteral("ZELVO_DISTRIBUTION_URL"), vUrlDemo);
    vEnvironnement.insert(QStringLiteral("ZELVO_CLOUD_URL"), vUrlCloud);

    QProcess vServeurX;
    const QString vXvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (vXvfb.isEmpty()) {
        vEnvironnement.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        const QString vEcran = QStringLiteral(":%1").arg(190 + (QCoreApplication::applicationPid() % 100));
        vServeurX.start(vXvfb, {vEcran, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1366x800x24"),
                                QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QThread::msleep(1000);
        vEnvironnement.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        vEnvironnement.insert(QStringLiteral("DISPLAY"), vEcran);
    }
    if (!prepareUnHabitue(vEnvironnement, vBase)) {
        std::fprintf(stderr, "the hub's first run kept no copy of the feeds\n");
        return 1;
    }

    std::printf("%d turns on %s, %s, each a fresh process left %d s then measured over %d s; median "
                "[lowest-highest]\n",
                vTours, qPrintable(vEnvironnement.value(QStringLiteral("QT_QPA_PLATFORM"))),
                vProgrammes > 0 ? qPrintable(QStringLiteral("%1 programs").arg(vProgrammes)) : "demo feeds", vAttente,
                vDuree);
    std::fflush(stdout);
    std::vector<double> vNue[3], vHub[3];
    TMesure vDerniere;
    for (int vTour = 0; vTour < vTours; ++vTour) {
        const TMesure vMesureNue = mesure(QCoreApplication::applicationFilePath(), {QStringLiteral("--fenetre-nue")},
                                          vEnvironnement, vAttente, vDuree);
        const TMesure vMesureHub = mesure(QStringLiteral(ZELVO_HUB_EXE), {}, vEnvironnement, vAttente, vDuree);
        if (vMesureNue.rss < 0 || vMesureHub.rss < 0)
            return 1;
        vNue[0].push_back(vMesureNue.rss);
        vNue[1].push_back(vMesureNue.pss);
        vNue[2].push_back(vMesureNue.processeur);
        vHub[0].push_back(vMesureHub.rss);
        vHub[1].push_back(vMesureHub.pss);
        vHub[2].push_back(vMesureHub.processeur);
        vDerniere = vMesureHub;
    }
    const auto vLigne = [](const char *pTitre, const std::vector<double> &pValeurs, const char *pUnite) {
        std::printf("  %-22s %8.2f %s  [%.2f-%.2f]\n", pTitre, mediane(pValeurs), pUnite,
                    *std::min_element(pValeurs.begin(), pValeurs.end()),
                    *std::max_element(pValeurs.begin(), pValeurs.end()));
    };
    std::printf("bare window with a tray icon\n");
    vLigne("RSS", vNue[0], "MB");
    vLigne("PSS", vNue[1], "MB");
    vLigne("processor", vNue[2], "%");
    std::printf("hub at rest\n");
    vLigne("RSS", vHub[0], "MB");
    vLigne("PSS", vHub[1], "MB");
    vLigne("processor", vHub[2], "%");
    const double vRapportRss = mediane(vHub[0]) / mediane(vNue[0]);
    const double vRapportPss = mediane(vHub[1]) / mediane(vNue[1]);
    std::printf("  hub / bare window:      RSS x%.2f, PSS x%.2f\n", vRapportRss, vRapportPss);

    // Where the last turn's hub held its memory.
    std::vector<std::pair<QString, std::pair<double, double>>> vGroupes(vDerniere.repartition.begin(),
                                                                        vDerniere.repartition.end());
    std::sort(vGroupes.begin(), vGroupes.end(),
              [](const auto &pA, const auto &pB) { return pA.second.second > pB.second.second; });
    std::printf("hub's mappings, the largest PSS first (MB RSS / PSS):\n");
    for (std::size_t vIndice = 0; vIndice < std::min<std::size_t>(20, vGroupes.size()); ++vIndice)
        std::printf("  %8.2f %8.2f  %s\n", vGroupes[vIndice].second.first, vGroupes[vIndice].second.second,
                    qPrintable(vGroupes[vIndice].first));

    if (vRapportRss > BUT_RAPPORT_MEMOIRE)
        std::printf("MISSED resting RSS <= %.0fx the bare window: x%.2f\n", BUT_RAPPORT_MEMOIRE, vRapportRss);
    if (vRapportPss > BUT_RAPPORT_MEMOIRE)
        std::printf("MISSED resting PSS <= %.0fx the bare window: x%.2f\n", BUT_RAPPORT_MEMOIRE, vRapportPss);
    if (mediane(vHub[2]) >= BUT_PROCESSEUR_POURCENT)
        std::printf("MISSED processor at rest < %.1f %%: %.2f %%\n", BUT_PROCESSEUR_POURCENT, mediane(vHub[2]));
    std::fflush(stdout);

    for (QProcess *vServeur : {&vDemo, &vCloud, &vServeurX}) {
        vServeur->terminate();
        if (!vServeur->waitForFinished(5000))
            vServeur->kill();
        vServeur->waitForFinished();
    }
    return 0;
}
