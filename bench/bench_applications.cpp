// The software page with generated catalogues of 100, 1,000 and 10,000 programs whose pictures a
// local server sends from its own thread (so that they arrive while the page scrolls):
// - first build: from the redraw call, the page not on screen yet, to its first paint;
// - redraw: the same call with the page already shown (five times, the median kept);
// - scroll: the card grid scrolled from top to bottom one screen at a time, each screen painted,
//   with the longest screen and the pictures received;
// - memory: the peak resident memory during all of that, beyond what the process held once the
//   catalogue was loaded (goal: under 50 MB).
// Each run is a fresh process, so that one run's freed memory does not flatter the next; the
// table gives the median and the spread (lowest-highest) over the runs. A step of the window's thread
// longer than 50 ms at 10,000 programs prints a line with MISSED.
//
// bench_applications [runs]       (5 by default)
#include "Applications.h"
#include "Fenetres.h"
#include "FenetresDuProgramme.h"
#include "GenerateurCatalogue.h"
#include "Globaux.h"
#include "ImageDistante.h"
#include "Interface.h"
#include "LogicielsJson.h"
#include "MainWindow.h"
#include "VueLogiciels.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <ctime>
#include <atomic>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr double BUT_ETAPE_MS = 50.0;

// A field of /proc/self/status (VmRSS, VmHWM), in MB.
double memoireMo(const char *pChamp)
{
    QFile vStatut(QStringLiteral("/proc/self/status"));
    if (!vStatut.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &vLigne : vStatut.readAll().split('\n')) {
        if (vLigne.startsWith(pChamp))
            return vLigne.mid(qstrlen(pChamp) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Starts the peak (VmHWM) again from the present resident size; false where the kernel refuses.
bool remetLePicAZero()
{
    QFile vFichier(QStringLiteral("/proc/self/clear_refs"));
    return vFichier.open(QIODevice::WriteOnly) && vFichier.write("5") == 1;
}

QByteArray imagePng()
{
    QImage vImage(320, 180, QImage::Format_RGB32);
    QPainter vPeintre(&vImage);
    QLinearGradient vDegrade(0, 0, 320, 0);
    vDegrade.setColorAt(0, QColor(0x1F, 0x53, 0xB7));
    vDegrade.setColorAt(1, Qt::white);
    vPeintre.fillRect(vImage.rect(), vDegrade);
    vPeintre.end();
    QByteArray vOctets;
    QBuffer vTampon(&vOctets);
    vTampon.open(QIODevice::WriteOnly);
    vImage.save(&vTampon, "PNG");
    return vOctets;
}

// Answers every request with the same picture, and counts the requests. Lives on its own thread.
class TServeurImages : public QObject
{
public:
    explicit TServeurImages(QByteArray pPng) : FPng(std::move(pPng)), FServeur(new QTcpServer(this))
    {
        connect(FServeur, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *vSocket = FServeur->nextPendingConnection()) {
                auto vRecu = std::make_shared<QByteArray>();
                connect(vSocket, &QTcpSocket::readyRead, vSocket, [this, vSocket, vRecu] {
                    vRecu->append(vSocket->readAll());
                    if (!vRecu->contains("\r\n\r\n"))
                        return;
                    requetes.fetch_add(1);
                    vSocket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                        QByteArray::number(FPng.size()) + "\r\n\r\n" + FPng);
                    vSocket->disconnectFromHost();
                });
                connect(vSocket, &QTcpSocket::disconnected, vSocket, &QObject::deleteLater);
            }
        });
    }
    bool demarre() { return FServeur->listen(QHostAddress::LocalHost); }
    quint16 port() const { return FServeur->serverPort(); }

    std::atomic_int requetes{0};

private:
    QByteArray FPng;
    QTcpServer *FServeur;
};

// Notes the paints of the lists.
class TGuetteur : public QObject
{
public:
    bool peint = false;

protected:
    bool eventFilter(QObject *, QEvent *pEvent) override
    {
        if (pEvent->type() == QEvent::Paint)
            peint = true;
        return false;
    }
};

struct TMesure {
    double jusquAPeinture = 0; // redraw call to the end of the first paint, ms
    double etapeMax = 0;       // longest single blocking step, ms
    double etapeMaxCpu = 0;    // processor time of the window's thread in that step, ms
};

// Processor time of the calling thread: on a loaded machine a step's own cost, without the time
// other processes held the processor meanwhile.
double tempsProcesseurMs()
{
    timespec vTemps{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &vTemps);
    return static_cast<double>(vTemps.tv_sec) * 1e3 + static_cast<double>(vTemps.tv_nsec) / 1e6;
}

TMesure mesure(TGuetteur &pGuetteur)
{
    QApplication::processEvents();
    pGuetteur.peint = false;
    QElapsedTimer vChrono;
    vChrono.start();
    const double vCpuDebut = tempsProcesseurMs();
    globaux().interface->selectLayoutFromApplications(QStringLiteral("ALL"), QStringLiteral("ALL"));
    double vEtapeMax = vChrono.nsecsElapsed() / 1e6;
    double vEtapeMaxCpu = tempsProcesseurMs() - vCpuDebut;
    while (!pGuetteur.peint && vChrono.elapsed() < 30000) {
        const qint64 vDebut = vChrono.nsecsElapsed();
        const double vCpu = tempsProcesseurMs();
        QApplication::processEvents();
        const double vEtape = (vChrono.nsecsElapsed() - vDebut) / 1e6;
        if (vEtape > vEtapeMax) {
            vEtapeMax = vEtape;
            vEtapeMaxCpu = tempsProcesseurMs() - vCpu;
        }
    }
    return {vChrono.nsecsElapsed() / 1e6, vEtapeMax, vEtapeMaxCpu};
}

// One run in this process: prints "RESULT key=value ...".
int uneMesure(int pNombre)
{
    QTemporaryDir vDossier;
    qputenv("XDG_DATA_HOME", vDossier.path().toUtf8());
    qputenv("ZELVO_PROGRAM_FILES", vDossier.filePath("programmes").toUtf8());
    QDir().mkpath(vDossier.filePath("ZelvoDigitalToolsHub"));
    QFile vParametres(vDossier.filePath("ZelvoDigitalToolsHub/params.dat"));
    vParametres.open(QIODevice::WriteOnly);
    vParametres.write(R"({"langue":1,"statusFermer":1})"
                      "\r\n");
    vParametres.close();

    QThread vFilServeur;
    vFilServeur.start();
    auto *vServeur = new TServeurImages(imagePng());
    vServeur->moveToThread(&vFilServeur);
    bool vDemarre = false;
    QMetaObject::invokeMethod(
        vServeur, [&] { vDemarre = vServeur->demarre(); }, Qt::BlockingQueuedConnection);
    if (!vDemarre) {
        std::fprintf(stderr, "no local server\n");
        return 1;
    }
    const QString vUrlServeur = QStringLiteral("http://127.0.0.1:%1").arg(vServeur->port());

    int vCode = 0;
    {
        TFenetresDuProgramme vFenetres({});
        vFenetres.frmMain->resize(1280, 720);
        vFenetres.frmMain->show();
        QApplication::processEvents();
        TfrmApplications &vPage = *lesFenetres().frmApplications;
        TGuetteur vGuetteur;
        TListeLogiciels *vCartes = vPage.lyListeApplications();
        vCartes->viewport()->installEventFilter(&vGuetteur);
        vPage.lyListeApplicationsLignes()->viewport()->installEventFilter(&vGuetteur);
        if (globaux().interface->vueAffichage() != 0)
            globaux().interface->selectVueAffichage(nullptr);

        {
            QByteArray vJson = genereCatalogue(pNombre);
            vJson.replace("https://distribution.example", vUrlServeur.toUtf8());
            globaux().logicielsJson->chargeDepuisJson(vJson);
            // As every load of the hub does on its worker: the page never reads the disk.
            globaux().logicielsJson->releveVersionsInstallees();
        }
        // The page leaves the window, as when another page is shown.
        globaux().interface->fermeFormsMain();
        vPage.images().vide();
        QApplication::processEvents();
        const double vBase = memoireMo("VmRSS:");
        const bool vPicRemisAZero = remetLePicAZero();
        double vPicEchantillonne = vBase;

        const TMesure vPremiere = mesure(vGuetteur);
        std::vector<double> vRedessins;
        double vEtapeRedessin = 0, vEtapeRedessinCpu = 0;
        for (int vFois = 0; vFois < 5; ++vFois) {
            const TMesure vMesure = mesure(vGuetteur);
            vRedessins.push_back(vMesure.jusquAPeinture);
            if (vMesure.etapeMax > vEtapeRedessin) {
                vEtapeRedessin = vMesure.etapeMax;
                vEtapeRedessinCpu = vMesure.etapeMaxCpu;
            }
        }
        std::sort(vRedessins.begin(), vRedessins.end());
        vPicEchantillonne = std::max(vPicEchantillonne, memoireMo("VmRSS:"));

        // Scrolls the whole grid, one screen at a time, each screen painted before the next.
        QScrollBar *vBarre = vCartes->verticalScrollBar();
        const int vRequetesAvant = vServeur->requetes.load();
        QElapsedTimer vChrono;
        vChrono.start();
        double vPireEcran = 0;
        int vEcrans = 0;
        for (int vPosition = 0;; vPosition += std::max(1, vBarre->pageStep())) {
            QElapsedTimer vEcran;
            vEcran.start();
            vBarre->setValue(std::min(vPosition, vBarre->maximum()));
            vCartes->viewport()->repaint();
            QApplication::processEvents();
            vPireEcran = std::max(vPireEcran, vEcran.nsecsElapsed() / 1e6);
            ++vEcrans;
            if (vEcrans % 16 == 0)
                vPicEchantillonne = std::max(vPicEchantillonne, memoireMo("VmRSS:"));
            if (vPosition >= vBarre->maximum())
                break;
        }
        const double vDefilement = vChrono.nsecsElapsed() / 1e6;
        // The pictures of the last screen come in.
        QElapsedTimer vAttente;
        vAttente.start();
        while (vAttente.elapsed() < 1500)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        vPicEchantillonne = std::max(vPicEchantillonne, memoireMo("VmRSS:"));
        const double vPic = vPicRemisAZero ? std::max(memoireMo("VmHWM:"), vPicEchantillonne) : vPicEchantillonne;

        std::printf("RESULT build=%.1f build_step=%.1f build_step_cpu=%.1f redraw=%.1f redraw_step=%.1f "
                    "redraw_step_cpu=%.1f scroll=%.1f screens=%d worst_screen=%.1f pictures=%d peak=%.1f\n",
                    vPremiere.jusquAPeinture, vPremiere.etapeMax, vPremiere.etapeMaxCpu,
                    vRedessins[vRedessins.size() / 2], vEtapeRedessin, vEtapeRedessinCpu, vDefilement, vEcrans,
                    vPireEcran, vServeur->requetes.load() - vRequetesAvant, vPic - vBase);
        std::fflush(stdout);
        arreteChargementsImages();
    }
    QMetaObject::invokeMethod(vServeur, &QObject::deleteLater);
    vFilServeur.quit();
    vFilServeur.wait();
    return vCode;
}

struct TStat {
    double mediane = 0, min = 0, max = 0;
};

TStat stat(std::vector<double> pValeurs)
{
    if (pValeurs.empty())
        return {};
    std::sort(pValeurs.begin(), pValeurs.end());
    return {pValeurs[pValeurs.size() / 2], pValeurs.front(), pValeurs.back()};
}

} // namespace

int main(int pArgc, char **pArgv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ZELVO_NETWORK", "offline");
    // Every cancelled picture would print a line.
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    if (pArgc >= 3 && qstrcmp(pArgv[1], "--run") == 0) {
        QApplication vApplication(pArgc, pArgv);
        return uneMesure(QByteArray(pArgv[2]).toInt());
    }

    QCoreApplication vApplication(pArgc, pArgv);
    const int vTours = pArgc >= 2 ? std::max(1, QByteArray(pArgv[1]).toInt()) : 5;
    std::printf("%d runs each, a fresh process per run; median [lowest-highest]\n", vTours);
    const char *vCles[] = {"build",           "build_step", "build_step_cpu", "redraw",   "redraw_step",
                           "redraw_step_cpu", "scroll",     "worst_screen",   "pictures", "peak"};
    const char *vTitres[] = {"first build ms",    "  longest step ms",    "    its processor ms", "redraw ms",
                             "  longest step ms", "    its processor ms", "scroll all ms",        "  worst screen ms",
                             "pictures received", "peak memory MB"};
    for (int vNombre : {100, 1000, 10000}) {
        std::map<QByteArray, std::vector<double>> vValeurs;
        int vEcrans = 0;
        for (int vTour = 0; vTour < vTours; ++vTour) {
            QProcess vProcessus;
            vProcessus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            vProcessus.start(QCoreApplication::applicationFilePath(),
                             {QStringLiteral("--run"), QString::number(vNombre)});
            if (!vProcessus.waitForFinished(300000) || vProcessus.exitCode() != 0) {
                std::fprintf(stderr, "run failed\n");
                return 1;
            }
            for (const QByteArray &vLigne : vProcessus.readAllStandardOutput().split('\n')) {
                if (!vLigne.startsWith("RESULT "))
                    continue;
                for (const QByteArray &vPaire : vLigne.mid(7).split(' ')) {
                    const QList<QByteArray> vParties = vPaire.split('=');
                    if (vParties.size() != 2)
                        continue;
                    if (vParties[0] == "screens")
                        vEcrans = vParties[1].toInt();
                    else
                        vValeurs[vParties[0]].push_back(vParties[1].toDouble());
                }
            }
        }
        std::printf("\n%d entries (%d screens of cards)\n", vNombre, vEcrans);
        for (std::size_t vIndice = 0; vIndice < std::size(vCles); ++vIndice) {
            const TStat vStat = stat(vValeurs[vCles[vIndice]]);
            std::printf("  %-20s %10.1f  [%.1f-%.1f]\n", vTitres[vIndice], vStat.mediane, vStat.min, vStat.max);
        }
        if (vNombre < 10000)
            continue;
        for (const char *vCle : {"build_step", "redraw_step"}) {
            const TStat vStat = stat(vValeurs[vCle]);
            if (vStat.mediane > BUT_ETAPE_MS)
                std::printf("MISSED software page %s <= %.0f ms at %d programs: %.1f ms\n",
                            qstrcmp(vCle, "build_step") == 0 ? "first build's longest step" : "redraw's longest step",
                            BUT_ETAPE_MS, vNombre, vStat.mediane);
        }
    }
    return 0;
}
