#include "TutorielsVideo.h"

#include "Controles.h"
#include "Design.h"
#include "IndicateurActivite.h"
#include "PageVideo.h"
#include "platform/Plateforme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

Q_DECLARE_LOGGING_CATEGORY(lcVideo)

namespace {

const QColor ARGENT(0xC0, 0xC0, 0xC0);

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

    FChromium = new QWebEngineView(vCadre);
    FChromium->setObjectName(QStringLiteral("Chromium"));
    FChromium->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    FChromium->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    // The local page holds nothing but the service's frame: it needs the network, never other files.
    FChromium->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    FChromium->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    FCelluleNavigateur->addWidget(FChromium, 0, 0);
    FIndicateur = new TIndicateurActivite(vCadre);
    FIndicateur->setObjectName(QStringLiteral("aiChargement"));
    FIndicateur->hide();
    FCelluleNavigateur->addWidget(FIndicateur, 0, 0);

    connect(FChromium, &QWebEngineView::loadStarted, this, &TfrmTutorielsVideo::ChromiumLoadStart);
    connect(FChromium, &QWebEngineView::loadFinished, this, &TfrmTutorielsVideo::ChromiumLoadEnd);
    connect(FChromium->page(), &QWebEnginePage::fullScreenRequested, this,
            [this](QWebEngineFullScreenRequest pDemande) {
                pDemande.accept();
                ChromiumFullScreenModeChange(pDemande.toggleOn());
            });
    connect(clics(FImgClose), &TSurveillantClic::clicked, this, &TfrmTutorielsVideo::closeClick);
}

TfrmTutorielsVideo::~TfrmTutorielsVideo()
{
    // The browser goes before its page's profile; nothing may report into a half-destroyed window.
    FChromium->disconnect(this);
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
    chargePage();
}

void TfrmTutorielsVideo::arreteVideo()
{
    if (FPleinEcran)
        ChromiumFullScreenModeChange(false);
    if (!pagevideo::ecritPage(pagevideo::cheminPage(), pagevideo::PAGE_VIDE))
        qCWarning(lcVideo) << "the video page could not be emptied";
    // Loading the page again stops the video, even when it could not be emptied.
    chargePage();
}

void TfrmTutorielsVideo::chargePage()
{
    const QString vChemin = pagevideo::cheminPage();
    if (vChemin.isEmpty())
        return;
    FChromium->load(QUrl::fromLocalFile(vChemin));
}

void TfrmTutorielsVideo::ChromiumLoadStart()
{
    FIndicateur->show();
    FIndicateur->raise();
    FIndicateur->demarre();
}

void TfrmTutorielsVideo::ChromiumLoadEnd()
{
    FIndicateur->arrete();
    FIndicateur->hide();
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
        dispositionFond()->addWidget(FChromium, 0, 0);
        FChromium->raise();
        if (vFenetre != this)
            vFenetre->showFullScreen();
        return;
    }
    dispositionFond()->removeWidget(FChromium);
    FChromium->setParent(FCelluleNavigateur->parentWidget());
    FCelluleNavigateur->addWidget(FChromium, 0, 0);
    FChromium->show();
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
