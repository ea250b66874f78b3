// The tutorial player's first opening, and what it costs the hub's memory, against the demo video
// service (the distribution server, its own process). Measured:
// - the longest time the window's thread could not answer (the longest gap between the ticks of a
//   1 ms timer) from the click on a tutorial to the end of the page's load; goal under 50 ms;
// - the time from that click to the overlay's first paint (goal: within the first frames, 50 ms),
//   and to the end of the page's load;
// - the resident size of the hub and of its children (the player, its web engine) before the first
//   opening, while a video plays, and after closing plus the player's delay: the hub within 10 MB of
//   its size before, no child left.
// Every goal not met prints MISSED.
//
// bench_video [delay ms]      (the player's delay after closing, 2000 by default)
#include "OutilsBanc.h"
#include "Controles.h"
#include "Fenetres.h"
#include "FenetresDuProgramme.h"
#include "Globaux.h"
#include "Interface.h"
#include "LogicielsJson.h"
#include "MainWindow.h"
#include "TutorielsVideo.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

namespace {

using banc::TSurveillant;

// The first paint of the overlay's dark veil, wherever the window is made.
class TGuetPeinture : public QObject
{
public:
    QElapsedTimer chrono;
    double premiere = -1;

protected:
    bool eventFilter(QObject *pObjet, QEvent *pEvenement) override
    {
        if (premiere < 0 && pEvenement->type() == QEvent::Paint && pObjet->parent() &&
            pObjet->parent()->objectName() == QLatin1String("lyFondTutorielsVideo"))
            premiere = chrono.nsecsElapsed() / 1e6;
        return false;
    }
};

qint64 residentKo(qint64 pPid)
{
    QFile vStatut(QStringLiteral("/proc/%1/status").arg(pPid));
    if (!vStatut.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &vLigne : vStatut.readAll().split('\n')) {
        if (vLigne.startsWith("VmRSS:"))
            return vLigne.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// The processes under pPid, but the ones under pSauf (the demo server).
std::set<qint64> descendants(qint64 pPid, qint64 pSauf)
{
    std::multimap<qint64, qint64> vEnfants;
    for (const QString &vNom : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool vOk = false;
        const qint64 vPid = vNom.toLongLong(&vOk);
        QFile vStat(QStringLiteral("/proc/%1/stat").arg(vNom));
        if (!vOk || !vStat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray vLigne = vStat.readAll();
        const QList<QByteArray> vChamps = vLigne.mid(vLigne.lastIndexOf(')') + 2).split(' ');
        if (vChamps.size() > 1 && vChamps[0] != "Z")
            vEnfants.emplace(vChamps[1].toLongLong(), vPid);
    }
    std::set<qint64> vTous;
    QList<qint64> vAVoir{pPid};
    while (!vAVoir.isEmpty()) {
        const auto [vDebut, vFin] = vEnfants.equal_range(vAVoir.takeFirst());
        for (auto vIt = vDebut; vIt != vFin; ++vIt) {
            if (vIt->second != pSauf && vTous.insert(vIt->second).second)
                vAVoir.append(vIt->second);
        }
    }
    return vTous;
}

struct TMemoire {
    double hubMo = 0;
    double enfantsMo = 0;
    std::size_t enfants = 0;
};

TMemoire memoire(qint64 pServeur)
{
    TMemoire vMemoire;
    vMemoire.hubMo = residentKo(QCoreApplication::applicationPid()) / 1024.0;
    const std::set<qint64> vEnfants = descendants(QCoreApplication::applicationPid(), pServeur);
    vMemoire.enfants = vEnfants.size();
    for (const qint64 vPid : vEnfants)
        vMemoire.enfantsMo += residentKo(vPid) / 1024.0;
    return vMemoire;
}

void imprime(const char *pQuand, const TMemoire &pMemoire)
{
    std::printf("  resident %-28s hub %6.1f MB, children %6.1f MB (%zu processes)\n", pQuand, pMemoire.hubMo,
                pMemoire.enfantsMo, pMemoire.enfants);
}

// Runs the event loop until pFini or pDelaiMs.
bool attends(const std::function<bool()> &pFini, int pDelaiMs)
{
    QElapsedTimer vChrono;
    vChrono.start();
    while (!pFini() && vChrono.elapsed() < pDelaiMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return pFini();
}

void laisse(int pMs)
{
    attends([] { return false; }, pMs);
}

bool copieDossier(const QString &pSource, const QString &pCible)
{
    QDirIterator vFichiers(pSource, QDir::Files, QDirIterator::Subdirectories);
    while (vFichiers.hasNext()) {
        const QString vFichier = vFichiers.next();
        const QString vCopie = pCible + QLatin1Char('/') + QDir(pSource).relativeFilePath(vFichier);
        if (!QDir().mkpath(QFileInfo(vCopie).path()) || !QFile::copy(vFichier, vCopie))
            return false;
    }
    return true;
}

struct TOuverture {
    double plusLongPas = -1;
    double premierePeinture = -1;
    double pageChargee = -1;
};

// Clicks a tutorial (the interface's handler of a tutorial's card) and follows the window's thread
// until the page is loaded.
TOuverture ouvre(const TTutorielJson &pTutoriel)
{
    TOuverture vOuverture;
    TGuetPeinture vGuet;
    qApp->installEventFilter(&vGuet);
    TSurveillant vSurveillant;
    bool vCharge = false;
    QMetaObject::Connection vConnexion;
    vSurveillant.demarre();
    vGuet.chrono.start();
    globaux().interface->afficheFormEnfantTutorielsVideo(&pTutoriel);
    auto *vLecteur = static_cast<TfrmTutorielsVideo *>(lesFenetres().frmTutorielsVideo);
    if (vLecteur)
        vConnexion = QObject::connect(vLecteur, &TfrmTutorielsVideo::chargementTermine, vLecteur, [&] {
            if (!vCharge)
                vOuverture.pageChargee = vGuet.chrono.nsecsElapsed() / 1e6;
            vCharge = true;
        });
    attends([&] { return vCharge; }, 60000);
    vOuverture.plusLongPas = vSurveillant.arrete();
    vOuverture.premierePeinture = vGuet.premiere;
    qApp->removeEventFilter(&vGuet);
    QObject::disconnect(vConnexion);
    return vOuverture;
}

// pMesure false: the value could not be measured (the page never came, say).
bool rapporte(const char *pQuoi, double pValeur, double pBut, const char *pUnite, bool pMesure = true)
{
    const bool vAtteint = pMesure && pValeur <= pBut;
    std::printf("  %-44s %8.1f %s   (goal <= %.0f)%s\n", pQuoi, pValeur, pUnite, pBut, vAtteint ? "" : "   MISSED");
    return vAtteint;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("ZELVO_NETWORK", "online");
    qputenv("QT_LOGGING_RULES", "zelvo.*=false");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    const int vDelai = argc > 1 ? std::max(0, atoi(argv[1])) : 2000;
    qputenv("ZELVO_VIDEO_GRACE_MS", QByteArray::number(vDelai));
    QApplication vApplication(argc, argv);

    // The demo service: its feeds, its embed page and its video, from one folder.
    QTemporaryDir vDossier;
    const QString vSite = vDossier.filePath(QStringLiteral("site"));
    if (!copieDossier(QStringLiteral(ZELVO_DONNEES_DEMO), vSite)) {
        std::fprintf(stderr, "the demo data could not be copied\n");
        return 1;
    }
    if (QDir(QStringLiteral(ZELVO_DOSSIER_VIDEO_DEMO)).exists())
        copieDossier(QStringLiteral(ZELVO_DOSSIER_VIDEO_DEMO), vSite);
    QProcess vServeur;
    vServeur.start(QStringLiteral(ZELVO_SERVEUR_DEMO_EXE), {QStringLiteral("--dossier"), vSite});
    if (!vServeur.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the demo distribution server did not start\n");
        return 1;
    }
    const QByteArray vUrl = vServeur.readLine().trimmed();
    qputenv("ZELVO_DISTRIBUTION_URL", vUrl);
    qputenv("ZELVO_VIDEO_EMBED_URL", vUrl + "/video/embed.html");
    qputenv("XDG_DATA_HOME", vDossier.filePath(QStringLiteral("donnees")).toUtf8());
    const qint64 vPidServeur = vServeur.processId();

    bool vTout = true;
    {
        // As the program does: the video window is made the first time a tutorial plays.
        TFenetresDuProgramme::declareLecteurVideo([] { return new TfrmTutorielsVideo; });
        TFenetresDuProgramme vFenetres({});
        TfrmMain *vMain = lesFenetres().frmMain;
        vMain->resize(1280, 720);
        vMain->show();
        TInterface *vInterface = globaux().interface;
        attends([vInterface] { return !vInterface->chargementEnCours(); }, 60000);
        // The tutorial page on screen, as the user sees it before the click.
        vInterface->afficheFormEnfantTutoriels(vMain->lyBody());
        laisse(1500);

        TTutorielJson vTutoriel;
        vTutoriel.setXiocd(QStringLiteral("ZDUCT"));
        vTutoriel.ajouteUrl({QStringLiteral("FR"), QStringLiteral("https://www.youtube.com/watch?v=zlvDemo0001")});
        if (const TLogicielsJson *vCatalogue = globaux().logicielsJson;
            vCatalogue && !vCatalogue->listeTutorielsJson.empty())
            vTutoriel = *vCatalogue->listeTutorielsJson.front();

        const TMemoire vAvant = memoire(vPidServeur);
        std::printf("== first opening of a tutorial (player's delay %d ms, %s)\n", vDelai,
                    qPrintable(QGuiApplication::platformName()));
        const TOuverture vPremiere = ouvre(vTutoriel);
        vTout &= rapporte("longest step on the window's thread", vPremiere.plusLongPas, 50, "ms",
                          vPremiere.pageChargee >= 0);
        vTout &= rapporte("click to the overlay's first paint", vPremiere.premierePeinture, 50, "ms",
                          vPremiere.premierePeinture >= 0);
        std::printf("  %-44s %8.1f ms\n", "click to the page loaded", vPremiere.pageChargee);
        laisse(3000);
        const TMemoire vOuvert = memoire(vPidServeur);

        vInterface->closeTutoriel();
        auto *vLecteur = static_cast<TfrmTutorielsVideo *>(lesFenetres().frmTutorielsVideo);
        attends([vLecteur] { return !vLecteur || vLecteur->pidNavigateur() == 0; }, vDelai + 20000);
        laisse(1000);
        const TMemoire vApres = memoire(vPidServeur);
        imprime("before the first opening:", vAvant);
        imprime("while a video plays:", vOuvert);
        imprime("closed, after the delay:", vApres);
        vTout &= rapporte("hub's growth after closing", vApres.hubMo - vAvant.hubMo, 10, "MB");
        vTout &= rapporte("children left after closing", static_cast<double>(vApres.enfants), 0, "");

        std::printf("== opening again, the player gone\n");
        const TOuverture vSeconde = ouvre(vTutoriel);
        vTout &=
            rapporte("longest step on the window's thread", vSeconde.plusLongPas, 50, "ms", vSeconde.pageChargee >= 0);
        std::printf("  %-44s %8.1f ms\n", "click to the page loaded", vSeconde.pageChargee);
        vInterface->closeTutoriel();
    }
    vServeur.terminate();
    vServeur.waitForFinished(5000);
    return vTout ? 0 : 1;
}
