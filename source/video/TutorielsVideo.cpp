#include "TutorielsVideo.h"

#include "CanalVideo.h"
#include "Controles.h"
#include "Design.h"
#include "IndicateurActivite.h"
#include "LogVideo.h"
#include "MessagesCatalogue.h"
#include "PageVideo.h"
#include "platform/Plateforme.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QUuid>
#include <QVBoxLayout>
#include <QWindow>

#include <malloc.h>

namespace {

const QColor ARGENT(0xC0, 0xC0, 0xC0);

// The wait between the click and the program's start, for the overlay's first frame.
constexpr int DELAI_DEMARRAGE_MS = 40;

// Past this, a program told to end is ended.
constexpr int FIN_MAXIMALE_MS = 5000;

QString programmeVideo()
{
    const QString vProgramme = qEnvironmentVariable("ZELVO_VIDEO_PROGRAM");
    return vProgramme.isEmpty() ? QCoreApplication::applicationDirPath() + QLatin1String("/zelvo-video") : vProgramme;
}

// Another process's window can be laid into one of ours only on X11.
bool fenetreIntegrable()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

TfrmTutorielsVideo::TfrmTutorielsVideo()
    : TLecteurVideo(QStringLiteral("frmTutorielsVideo"), QStringLiteral("lyFondTutorielsVideo"))
{
    auto *vVoile = new TRectangle(fond());
    vVoile->setObjectName(QStringLiteral("Rectangle1"));
    vVoile->setRemplissage(design::FOND_OPAQUE_80);
    dispositionFond()->addWidget(vVoile, 0, 0);

    // The panel keeps its design size; the browser fills what its margins leave (1111 x 555 at
    // 39, 68), so that it can leave the panel for the whole window and come back.
    FChromiumPanneau = nouveauCalque(fond(), QStringLiteral("lyChromium"));
    FChromiumPanneau->setFixedSize(1189, 650);
    auto *vCadre = new TRectangle(FChromiumPanneau);
    FCadre = vCadre;
    vCadre->setRemplissage(design::BLANC);
    vCadre->setContour(ARGENT, 1);
    nouvelleGrille(FChromiumPanneau)->addWidget(vCadre, 0, 0);
    auto *vColonne = new QVBoxLayout(vCadre);
    vColonne->setContentsMargins(39, 19, 39, 27);
    vColonne->setSpacing(19);
    auto *vHaut = new QHBoxLayout;
    vHaut->addStretch(1);
    FImgClose = nouvelleImage(vCadre, QStringLiteral("imgClose"), QStringLiteral("fermerbleu"), 30, 30);
    FImgClose->setCursor(Qt::PointingHandCursor);
    vHaut->addWidget(FImgClose);
    vColonne->addLayout(vHaut);
    FCelluleNavigateur = new QGridLayout;
    FCelluleNavigateur->setContentsMargins(0, 0, 0, 0);
    vColonne->addLayout(FCelluleNavigateur, 1);
    dispositionFond()->addWidget(FChromiumPanneau, 0, 0, Qt::AlignCenter);

    // The browser's place, empty until the program's window comes into it.
    FCellule = new QWidget(vCadre);
    FCellule->setObjectName(QStringLiteral("Chromium"));
    FChromium = FCellule;
    FCelluleNavigateur->addWidget(FCellule, 0, 0);
    // Turning on the white panel while the page loads, never over the browser's drawing: the
    // browser's window is hidden meanwhile, and the indicator repaints its circle only.
    FIndicateur = new TIndicateurActivite(vCadre);
    FIndicateur->setObjectName(QStringLiteral("aiChargement"));
    FIndicateur->hide();
    FCelluleNavigateur->addWidget(FIndicateur, 0, 0);

    connect(clics(FImgClose), &TSurveillantClic::clicked, this, &TfrmTutorielsVideo::closeClick);

    FArret.setSingleShot(true);
    FArret.setInterval(delaiArretParDefaut());
    connect(&FArret, &QTimer::timeout, this, &TfrmTutorielsVideo::arreteNavigateur);
}

TfrmTutorielsVideo::~TfrmTutorielsVideo()
{
    // The program ends with the window: told so, or seeing its channel close, it ends on its own.
    // Nothing waits for it here; its process object goes once it has ended.
    delete FConteneur;
    if (FProcessus) {
        FProcessus->disconnect(this);
        if (FCanal && FCanal->estConnecte()) {
            FCanal->envoie({{QStringLiteral("ordre"), QStringLiteral("quitte")}});
            FCanal->socket()->flush();
        } else {
            FProcessus->terminate();
        }
        FProcessus->setParent(nullptr);
        connect(FProcessus, &QProcess::finished, FProcessus, &QObject::deleteLater);
    }
}

int TfrmTutorielsVideo::delaiArretParDefaut()
{
    bool vOk = false;
    const int vDelai = qEnvironmentVariableIntValue("ZELVO_VIDEO_GRACE_MS", &vOk);
    return vOk && vDelai >= 0 ? vDelai : 60 * 1000;
}

qint64 TfrmTutorielsVideo::pidNavigateur() const
{
    return FProcessus ? FProcessus->processId() : 0;
}

void TfrmTutorielsVideo::envoie(const QJsonObject &pMessage)
{
    if (FCanal)
        FCanal->envoie(pMessage);
    else
        FEnAttente.append(pMessage);
}

void TfrmTutorielsVideo::afficheVideo(const QString &pCode)
{
    if (pCode.isEmpty())
        return;
    const std::optional<QByteArray> vPage = pagevideo::pageDeLaVideo(pCode, plateforme::urlEmbedVideo());
    if (!vPage) {
        qCWarning(lcVideo) << "video code refused; nothing is played";
        return;
    }
    if (!pagevideo::ecritPage(pagevideo::cheminPage(), *vPage))
        qCWarning(lcVideo) << "the video page could not be written";
    FArret.stop();
    if (!FProcessus && !FDemarrageDemande) {
        // The overlay's first frame goes first: starting a process costs the window's thread a
        // fork of the whole hub. What the program is told meanwhile waits for it.
        FDemarrageDemande = true;
        QTimer::singleShot(DELAI_DEMARRAGE_MS, this, [this] {
            if (FDemarrageDemande)
                demarreNavigateur();
        });
    }
    if (!fenetreIntegrable())
        placeFenetreSeparee();
    chargePage();
}

void TfrmTutorielsVideo::arreteVideo()
{
    if (FPleinEcran)
        ChromiumFullScreenModeChange(false);
    if (!pagevideo::ecritPage(pagevideo::cheminPage(), pagevideo::PAGE_VIDE))
        qCWarning(lcVideo) << "the video page could not be emptied";
    if (!FProcessus) {
        // Closed before the program started: it is not started at all.
        FDemarrageDemande = false;
        FEnAttente.clear();
        if (FChargementEnCours) {
            FChargementEnCours = false;
            FIndicateur->arrete();
        }
        return;
    }
    // Loading the page again stops the video, even when it could not be emptied.
    chargePage();
    if (!fenetreIntegrable())
        envoie({{QStringLiteral("ordre"), QStringLiteral("masque")}});
    // The program stays a while, in case another video opens; then its memory goes back.
    FArret.start();
}

void TfrmTutorielsVideo::chargePage()
{
    const QString vChemin = pagevideo::cheminPage();
    if (vChemin.isEmpty())
        return;
    // Turning from the click on, while the program starts if it has to.
    ChromiumLoadStart();
    envoie({{QStringLiteral("ordre"), QStringLiteral("charge")}, {QStringLiteral("page"), vChemin}});
}

void TfrmTutorielsVideo::demarreNavigateur()
{
    FDemarrageDemande = false;
    if (FProcessus)
        return;
    // Only this user may connect, once: the name is a fresh one, and the server closes after.
    FServeur = new QLocalServer(this);
    FServeur->setSocketOptions(QLocalServer::UserAccessOption);
    const QString vNom = QStringLiteral("zelvo-video-%1-%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QUuid::createUuid().toString(QUuid::Id128));
    if (!FServeur->listen(vNom)) {
        qCWarning(lcVideo) << "video channel not opened:" << FServeur->errorString();
        delete FServeur;
        FServeur = nullptr;
        return;
    }
    connect(FServeur, &QLocalServer::newConnection, this, &TfrmTutorielsVideo::nouvelleConnexion);

    FArretDemande = false;
    FProcessus = new QProcess(this);
    FProcessus->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(FProcessus, &QProcess::finished, this, &TfrmTutorielsVideo::navigateurTermine);
    connect(FProcessus, &QProcess::errorOccurred, this, [this](QProcess::ProcessError pErreur) {
        if (pErreur == QProcess::FailedToStart) {
            qCWarning(lcVideo) << "video program not started:" << FProcessus->errorString();
            navigateurTermine();
        }
    });
    // The texts it shows (its own window's title, where it cannot be embedded) are the hub's.
    FEnAttente.prepend({{QStringLiteral("ordre"), QStringLiteral("textes")},
                        {QStringLiteral("titre"), texteDuMessage(QStringLiteral("lb_tutorielVideo"))},
                        {QStringLiteral("integre"), fenetreIntegrable()}});
    qCInfo(lcVideo) << "starting the video program";
    QStringList vArguments{QStringLiteral("--canal"), FServeur->fullServerName()};
    if (fenetreIntegrable())
        vArguments.append(QStringLiteral("--integre"));
    FProcessus->start(programmeVideo(), vArguments);
    Q_EMIT navigateurDemarre();
}

void TfrmTutorielsVideo::nouvelleConnexion()
{
    QLocalSocket *vSocket = FServeur->nextPendingConnection();
    if (!vSocket)
        return;
    FServeur->close();
    if (FCanal) {
        vSocket->abort();
        vSocket->deleteLater();
        return;
    }
    FCanal = new TCanalVideo(vSocket, this);
    connect(FCanal, &TCanalVideo::recu, this, &TfrmTutorielsVideo::recoit);
    connect(FCanal, &TCanalVideo::ferme, this, [this] {
        // Without its channel the program cannot be driven: it ends, unless it already does.
        if (FProcessus && !FArretDemande)
            FProcessus->terminate();
    });
    for (const QJsonObject &vMessage : std::as_const(FEnAttente))
        FCanal->envoie(vMessage);
    FEnAttente.clear();
}

void TfrmTutorielsVideo::recoit(const QJsonObject &pMessage)
{
    const QString vEvenement = pMessage.value(QStringLiteral("e")).toString();
    if (vEvenement == QLatin1String("fenetre"))
        accueilleFenetre(pMessage.value(QStringLiteral("id")).toString().toULongLong());
    else if (vEvenement == QLatin1String("debut"))
        ChromiumLoadStart();
    else if (vEvenement == QLatin1String("fin"))
        ChromiumLoadEnd(pMessage.value(QStringLiteral("ok")).toBool(),
                        QUrl(pMessage.value(QStringLiteral("url")).toString()));
    else if (vEvenement == QLatin1String("pleinEcran"))
        ChromiumFullScreenModeChange(pMessage.value(QStringLiteral("actif")).toBool());
    else if (vEvenement == QLatin1String("certificat"))
        Q_EMIT certificatJuge(QUrl(pMessage.value(QStringLiteral("url")).toString()),
                              pMessage.value(QStringLiteral("accepte")).toBool());
    else if (vEvenement == QLatin1String("echap"))
        closeClick();
    else if (vEvenement == QLatin1String("montree") && FConteneur && FFenetreNavigateur) {
        // Shown, the program may have placed its window as a window of its own would go: back to
        // the container's corner (a geometry the toolkit believes current is not sent again).
        const QRect vPlace(FConteneur->mapTo(FConteneur->window(), QPoint(0, 0)), FConteneur->size());
        FFenetreNavigateur->setGeometry(vPlace.adjusted(0, 0, 0, -1));
        FFenetreNavigateur->setGeometry(vPlace);
    }
}

void TfrmTutorielsVideo::accueilleFenetre(quint64 pIdentifiant)
{
    if (!fenetreIntegrable() || pIdentifiant == 0 || FConteneur)
        return;
    QWindow *vFenetre = QWindow::fromWinId(static_cast<WId>(pIdentifiant));
    if (!vFenetre) {
        qCWarning(lcVideo) << "the video program's window cannot be embedded";
        return;
    }
    QWidget *vConteneur = QWidget::createWindowContainer(vFenetre, FCadre);
    vConteneur->setObjectName(QStringLiteral("Chromium"));
    // The program's window goes straight into the main window's, over the container's place: a
    // window of the container's own would make every control around it a window too.
    FFenetreNavigateur = vFenetre;
    FConteneur = vConteneur;
    FCelluleNavigateur->replaceWidget(FCellule, vConteneur);
    FCellule->hide();
    FChromium = vConteneur;
    // Shown once, the container takes the program's window into the panel; only then may the
    // program show it, or the window manager would frame it as a window of its own. The panel
    // hides it again while the page loads.
    vConteneur->show();
    if (FChargementEnCours)
        vConteneur->hide();
    FIndicateur->raise();
    // The request that moves the window reaches the display on this thread's next turn; the
    // program's own request to show it must come after.
    QTimer::singleShot(100, this, [this] {
        if (FConteneur)
            envoie({{QStringLiteral("ordre"), QStringLiteral("montre")}});
    });
}

void TfrmTutorielsVideo::placeFenetreSeparee()
{
    // Its own window, over the panel's place for the browser, as far as the platform lets it.
    const QRect vPlace(FCellule->mapToGlobal(QPoint(0, 0)), FCellule->size());
    envoie({{QStringLiteral("ordre"), QStringLiteral("place")},
            {QStringLiteral("x"), vPlace.x()},
            {QStringLiteral("y"), vPlace.y()},
            {QStringLiteral("l"), std::max(vPlace.width(), 320)},
            {QStringLiteral("h"), std::max(vPlace.height(), 180)}});
}

void TfrmTutorielsVideo::arreteNavigateur()
{
    if (!FProcessus)
        return;
    qCInfo(lcVideo) << "the video window stayed closed: the video program ends";
    FArretDemande = true;
    if (FCanal && FCanal->estConnecte())
        envoie({{QStringLiteral("ordre"), QStringLiteral("quitte")}});
    else
        FProcessus->terminate();
    QTimer::singleShot(FIN_MAXIMALE_MS, FProcessus, [vProcessus = FProcessus] {
        if (vProcessus->state() != QProcess::NotRunning)
            vProcessus->kill();
    });
}

void TfrmTutorielsVideo::navigateurTermine()
{
    if (!FProcessus)
        return;
    if (FProcessus->exitStatus() != QProcess::NormalExit || FProcessus->exitCode() != 0)
        qCWarning(lcVideo) << "the video program ended with" << FProcessus->exitCode();
    if (FPleinEcran)
        ChromiumFullScreenModeChange(false);
    // Its window went with it: the panel gets its empty place back.
    if (FConteneur) {
        FCelluleNavigateur->replaceWidget(FConteneur, FCellule);
        delete FConteneur;
    }
    FCellule->show();
    FChromium = FCellule;
    FProcessus->deleteLater();
    FProcessus = nullptr;
    delete FCanal;
    FCanal = nullptr;
    delete FServeur;
    FServeur = nullptr;
    FEnAttente.clear();
    FArret.stop();
    if (FChargementEnCours) {
        FChargementEnCours = false;
        FIndicateur->arrete();
    }
    // What the window and the channel held goes back to the system, not only to the allocator.
    malloc_trim(0);
    Q_EMIT navigateurArrete();
}

void TfrmTutorielsVideo::ChromiumLoadStart()
{
    const bool vDejaEnCours = FChargementEnCours;
    FChargementEnCours = true;
    if (FConteneur && !FPleinEcran)
        FConteneur->hide();
    FIndicateur->demarre();
    if (!vDejaEnCours)
        Q_EMIT chargementDebute();
}

void TfrmTutorielsVideo::ChromiumLoadEnd(bool pOk, const QUrl &pUrl)
{
    FChargementEnCours = false;
    FUrlChargee = pUrl;
    FIndicateur->arrete();
    if (FConteneur)
        FConteneur->show();
    Q_EMIT chargementTermine(pOk, pUrl);
}

void TfrmTutorielsVideo::ChromiumFullScreenModeChange(bool pPleinEcran)
{
    if (pPleinEcran == FPleinEcran)
        return;
    QWidget *vFenetre = fond()->window();
    FPleinEcran = pPleinEcran;
    if (pPleinEcran) {
        // The browser leaves the panel for the whole overlay, which fills the main window.
        FEtaitMaximisee = vFenetre != this && vFenetre->isMaximized();
        FCelluleNavigateur->removeWidget(FChromium);
        FChromium->setParent(fond());
        dispositionFond()->addWidget(FChromium, 0, 0);
        FChromium->show();
        FChromium->raise();
        if (vFenetre != this)
            vFenetre->showFullScreen();
        return;
    }
    // The page leaves its full screen too when the hub ends it.
    envoie({{QStringLiteral("ordre"), QStringLiteral("pleinEcran")}, {QStringLiteral("actif"), false}});
    dispositionFond()->removeWidget(FChromium);
    FChromium->setParent(FCadre);
    FCelluleNavigateur->addWidget(FChromium, 0, 0);
    FChromium->setVisible(!FChargementEnCours || FChromium == FCellule);
    FIndicateur->raise();
    if (vFenetre != this) {
        if (FEtaitMaximisee)
            vFenetre->showMaximized();
        else
            vFenetre->showNormal();
    }
}

void TfrmTutorielsVideo::closeClick()
{
    Q_EMIT fermeDemandee();
}
