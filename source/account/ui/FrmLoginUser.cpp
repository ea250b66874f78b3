#include "FrmLoginUser.h"

#include "ListesReference.h"
#include "LoginUser.h"
#include "PageLoginUser.h"

#include "Controles.h"
#include "Design.h"
#include "IndicateurActivite.h"
#include "PanneauEchelle.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int HAUTEUR_ENTETE = 80;
constexpr int X_INFORMATIONS_CACHEES = 1000;
constexpr int X_INFORMATIONS_DEPART = 1500;
constexpr int X_INFORMATIONS_ARRIVEE = 1024;
constexpr int Y_INFORMATIONS = 135;
// How often the window is placed again while the window manager frames it: a manager that
// refuses the place asked for is not fought for ever.
constexpr int PLACEMENTS_A_VERIFIER = 10;

QMargins margesDe(const QWidget *pFenetre)
{
    const QRect vCadre = pFenetre->frameGeometry();
    const QRect vInterieur = pFenetre->geometry();
    return {vInterieur.left() - vCadre.left(), vInterieur.top() - vCadre.top(), vCadre.right() - vInterieur.right(),
            vCadre.bottom() - vInterieur.bottom()};
}

// The window's own rectangle for a window of pTaille framed by pCadre: centred on pCentre, then
// shrunk with its proportions and moved until its frame lies inside pDisponible, the top-left
// corner (and so the title bar) first.
QRect rectangleDansLEcran(const QPoint &pCentre, QSize pTaille, const QMargins &pCadre, const QRect &pDisponible)
{
    const QSize vPlace = pDisponible.marginsRemoved(pCadre).size();
    if (pTaille.width() > vPlace.width() || pTaille.height() > vPlace.height())
        pTaille = pTaille.scaled(vPlace, Qt::KeepAspectRatio);
    QRect vCadre(QPoint(0, 0), pTaille.grownBy(pCadre));
    vCadre.moveCenter(pCentre);
    vCadre.moveLeft(std::max(pDisponible.left(), std::min(vCadre.left(), pDisponible.right() + 1 - vCadre.width())));
    vCadre.moveTop(std::max(pDisponible.top(), std::min(vCadre.top(), pDisponible.bottom() + 1 - vCadre.height())));
    return vCadre.marginsRemoved(pCadre);
}

} // namespace

TfrmLoginUser::TfrmLoginUser(TLoginUser &pLogin) : QWidget(nullptr, Qt::Window), FLogin(pLogin)
{
    setObjectName(QStringLiteral("frmLoginUser"));
    setWindowTitle(QStringLiteral("Login User"));

    FLyFond = new TPanneauEchelle(QSize(design::LARGEUR, design::HAUTEUR), this);
    FLyFond->setObjectName(QStringLiteral("lyFond"));
    FLyFond->setFont(design::policeArial(14));
    auto *vColonne = nouvelleColonne(FLyFond, 0);

    auto *lyHeader = nouveauCalque(FLyFond, QStringLiteral("lyHeader"));
    lyHeader->setFixedHeight(HAUTEUR_ENTETE);
    auto *Rectangle1 = new TRectangle(lyHeader);
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    Rectangle1->setRemplissage(Qt::white);
    nouvelleGrille(lyHeader)->addWidget(Rectangle1, 0, 0);
    auto *vLigne = nouvelleLigne(Rectangle1, 10);
    vLigne->setContentsMargins(80, 10, 20, 10);
    FLbLibelleLogiciel = nouveauTexte(Rectangle1, QStringLiteral("lbLibelleLogiciel"),
                                      QStringLiteral("Logiciel en cours"), design::policeArial(30), design::GRIS_FONCE);
    FLbLibelleLogiciel->setAlignment(Qt::AlignCenter);
    FLbLibelleLogiciel->setElision(true);
    vLigne->addWidget(FLbLibelleLogiciel, 1);
    vLigne->addWidget(nouvelleImage(Rectangle1, QStringLiteral("Image1"), QStringLiteral("logozelvo"), 60, 60));
    // The band at nine tenths of its opacity: a tenth of the background shows through.
    new TVoile(lyHeader, 0.1);
    vColonne->addWidget(lyHeader);

    FLyBody = nouveauCalque(FLyFond, QStringLiteral("lyBody"));
    FGrilleBody = nouvelleGrille(FLyBody);
    vColonne->addWidget(FLyBody, 1);

    FLyInformations = nouveauCalque(FLyFond, QStringLiteral("lyFondFenetreDInformations"));
    FLyInformations->setFixedSize(281, 410);
    FRectangleInformations = new TRectangle(FLyInformations);
    FRectangleInformations->setObjectName(QStringLiteral("Rectangle2"));
    FRectangleInformations->setRemplissage(Qt::white);
    nouvelleGrille(FLyInformations)->addWidget(FRectangleInformations, 0, 0);
    FMemo = nouveauTexte(FRectangleInformations, QStringLiteral("memo"), QStringLiteral("memo"),
                         design::policeArial(14), design::GRIS_FONCE);
    FMemo->setWordWrap(true);
    FMemo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *vGrilleMemo = nouvelleGrille(FRectangleInformations);
    // The panel runs 25 pixels past the design's right edge: its text stops before it.
    vGrilleMemo->setContentsMargins(16, 16, 41, 16);
    vGrilleMemo->addWidget(FMemo, 0, 0);
    FFloatAnimation1 = new QPropertyAnimation(this, "xInformations", this);
    FFloatAnimation1->setObjectName(QStringLiteral("FloatAnimation1"));
    FFloatAnimation1->setStartValue(double(X_INFORMATIONS_DEPART));
    FFloatAnimation1->setEndValue(double(X_INFORMATIONS_ARRIVEE));
    FFloatAnimation1->setDuration(600);
    FFloatAnimation1->setEasingCurve(QEasingCurve::OutCubic);

    // Over the whole window, not only the design: nothing can be clicked while it shows.
    FLyLoading = nouveauCalque(this, QStringLiteral("lyLoading"));
    FLyLoading->setFocusPolicy(Qt::StrongFocus);
    auto *Rectangle8 = new TRectangle(FLyLoading);
    Rectangle8->setObjectName(QStringLiteral("Rectangle8"));
    Rectangle8->setRemplissage(QColor(255, 255, 255, 178));
    auto *vGrilleLoading = nouvelleGrille(FLyLoading);
    vGrilleLoading->addWidget(Rectangle8, 0, 0);
    FAniLoading = new TIndicateurActivite(FLyLoading);
    FAniLoading->setObjectName(QStringLiteral("AniLoading"));
    FAniLoading->setFixedSize(64, 64);
    vGrilleLoading->addWidget(FAniLoading, 0, 0, Qt::AlignCenter);

    FormCreate();
    const QSize vTaille(design::LARGEUR, design::HAUTEUR);
    resize(vTaille);
    // Below half its size the design's texts can no longer be read.
    setMinimumSize(vTaille / 2);
    FLyFond->ajusteA(vTaille);
    initForm();
}

void TfrmLoginUser::FormCreate()
{
    masqueInformations();
}

void TfrmLoginUser::initForm()
{
    pagesLogin::contourPrincipal(FRectangleInformations);
    FImageDeFond = QPixmap();
    if (const QString vImage = FLogin.imageDeFond(); !vImage.isEmpty() && QFileInfo(vImage).isFile())
        FImageDeFond.load(vImage);
    setWindowTitle(FLogin.libelleLogiciel());
    FLbLibelleLogiciel->setText(FLogin.libelleLogiciel());
    setTexteInformations(pagesLogin::messages(
        {QStringLiteral("lb_userLogin_Désormaisilnexistequunseulidentifiant"), QStringLiteral("\n\r"),
         QStringLiteral("lb_userLogin_Sivousavezdéjàutiliséunoutilmétierenl"), QStringLiteral("\n\r"),
         QStringLiteral("lb_userLogin_Sicenestpaslecasladressemailquevousch")}));
    FLyLoading->setGeometry(rect());
    // A look-up started by the gate as the window opens keeps its overlay until it has answered:
    // a click meanwhile would be refused without a word.
    if (!FLogin.busyFlux())
        fermeLoading();
    update();
}

void TfrmLoginUser::placeSur(QWidget *pPrincipale)
{
    if (FPrincipale != pPrincipale) {
        if (FPrincipale)
            FPrincipale->removeEventFilter(this);
        FPrincipale = pPrincipale;
        // The main window placed by the window manager after this one: followed until then.
        if (FPrincipale)
            FPrincipale->installEventFilter(this);
    }
    FPlacementsAVerifier = PLACEMENTS_A_VERIFIER;
    place(placeVoulue());
}

QRect TfrmLoginUser::placeVoulue() const
{
    QScreen *vEcran = FPrincipale ? FPrincipale->screen() : QGuiApplication::primaryScreen();
    if (!vEcran)
        return geometry();
    const QRect vDisponible = vEcran->availableGeometry();
    const QRect vReference = FPrincipale && FPrincipale->isVisible() ? FPrincipale->frameGeometry() : vDisponible;
    // Centred on the main window while its centre is on that screen, on the screen otherwise.
    const QPoint vCentre = vDisponible.contains(vReference.center()) ? vReference.center() : vDisponible.center();
    return rectangleDansLEcran(vCentre, size(), margesDuCadre(), vDisponible);
}

void TfrmLoginUser::place(const QRect &pRectangle)
{
    // A screen smaller than the design's half: the window fits it all the same.
    setMinimumSize(minimumSize().boundedTo(pRectangle.size()));
    setGeometry(pRectangle);
}

QMargins TfrmLoginUser::margesDuCadre() const
{
    if (isVisible()) {
        if (const QMargins vMarges = margesDe(this); !vMarges.isNull())
            return vMarges;
    }
    // Not framed yet: the main window's frame, drawn by the same window manager, is the best guess.
    if (FPrincipale && FPrincipale->isVisible())
        return margesDe(FPrincipale);
    return {};
}

void TfrmLoginUser::prevoitVerification()
{
    if (FPlacementsAVerifier > 0 && !FVerificationPrevue) {
        FVerificationPrevue = true;
        QMetaObject::invokeMethod(this, &TfrmLoginUser::verifiePlacement, Qt::QueuedConnection);
    }
}

void TfrmLoginUser::verifiePlacement()
{
    FVerificationPrevue = false;
    if (FPlacementsAVerifier <= 0 || !isVisible())
        return;
    const QRect vVoulue = placeVoulue();
    if (geometry() != vVoulue) {
        --FPlacementsAVerifier;
        place(vVoulue);
        return;
    }
    // Placed for good once both frames are known: the user may then move the window anywhere.
    const bool vPrincipaleCadree = !FPrincipale || !FPrincipale->isVisible() || !margesDe(FPrincipale).isNull();
    if (!margesDe(this).isNull() && vPrincipaleCadree) {
        FPlacementsAVerifier = 0;
        if (FPrincipale)
            FPrincipale->removeEventFilter(this);
    }
}

bool TfrmLoginUser::eventFilter(QObject *pObjet, QEvent *pEvent)
{
    if (pObjet == FPrincipale) {
        const auto vType = pEvent->type();
        if (vType == QEvent::Move || vType == QEvent::Resize || vType == QEvent::Show)
            prevoitVerification();
    }
    return QWidget::eventFilter(pObjet, pEvent);
}

void TfrmLoginUser::placeDansLeCorps(QWidget *pFond, int pMargeHaute)
{
    // Centred in the body grown (negative margin) or shrunk (positive one) at the top: the same
    // as a centred layout with that top margin.
    FGrilleBody->setContentsMargins(0, std::max(0, pMargeHaute), 0, std::max(0, -pMargeHaute));
    FGrilleBody->setProperty("zdVu", false);
    FGrilleBody->addWidget(pFond, 0, 0, Qt::AlignCenter);
    FLyFond->appliqueEchelle(FLyBody);
    pFond->show();
}

void TfrmLoginUser::afficheInformations()
{
    FLyInformations->show();
    FLyInformations->raise();
    FFloatAnimation1->stop();
    setXInformations(X_INFORMATIONS_DEPART);
    FFloatAnimation1->start();
}

void TfrmLoginUser::masqueInformations()
{
    FFloatAnimation1->stop();
    FLyInformations->hide();
    setXInformations(X_INFORMATIONS_CACHEES);
}

bool TfrmLoginUser::informationsAffichees() const
{
    return !FLyInformations->isHidden();
}

void TfrmLoginUser::setTexteInformations(const QString &pTexte)
{
    FMemo->setText(pagesLogin::lignes(pTexte));
}

QString TfrmLoginUser::texteInformations() const
{
    return FMemo->text();
}

void TfrmLoginUser::afficheLoading()
{
    if (!loadingAffiche()) {
        // Enter in a field must not act while the overlay stands: the overlay takes the focus and
        // gives it back.
        QWidget *vFocus = focusWidget();
        FFocusAvantLoading = vFocus != FLyLoading ? vFocus : nullptr;
    }
    FLyLoading->setGeometry(rect());
    FLyLoading->show();
    FLyLoading->raise();
    FLyLoading->setFocus();
    FAniLoading->demarre();
}

void TfrmLoginUser::fermeLoading()
{
    const bool vAvaitLeFocus = FLyLoading->hasFocus() || focusWidget() == FLyLoading;
    FLyLoading->hide();
    FAniLoading->arrete();
    if (vAvaitLeFocus && FFocusAvantLoading && FFocusAvantLoading->isVisibleTo(this))
        FFocusAvantLoading->setFocus();
    FFocusAvantLoading = nullptr;
}

bool TfrmLoginUser::loadingAffiche() const
{
    return !FLyLoading->isHidden();
}

void TfrmLoginUser::setXInformations(double pX)
{
    FXInformations = pX;
    placeInformations();
}

void TfrmLoginUser::placeInformations()
{
    const double vEchelle = FLyFond->echelle();
    FLyInformations->move(int(std::lround(FXInformations * vEchelle)), int(std::lround(Y_INFORMATIONS * vEchelle)));
}

bool TfrmLoginUser::event(QEvent *pEvent)
{
    const bool vTraite = QWidget::event(pEvent);
    // The window manager frames the window after it is shown, sometimes after moving it: the
    // frame is looked at once the event that told it is over.
    switch (pEvent->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
    case QEvent::Paint: prevoitVerification(); break;
    default: break;
    }
    return vTraite;
}

void TfrmLoginUser::resizeEvent(QResizeEvent *pEvent)
{
    QWidget::resizeEvent(pEvent);
    FLyFond->ajusteA(size());
    placeInformations();
    FLyLoading->setGeometry(rect());
}

void TfrmLoginUser::paintEvent(QPaintEvent *)
{
    QPainter vPeintre(this);
    dessineFond(vPeintre);
}

void TfrmLoginUser::peintFond(QPainter &pPeintre, const QRect &pZone) const
{
    pPeintre.save();
    pPeintre.translate(-pZone.topLeft());
    pPeintre.setClipRect(pZone, Qt::IntersectClip);
    dessineFond(pPeintre);
    pPeintre.restore();
}

void TfrmLoginUser::dessineFond(QPainter &pPeintre) const
{
    if (!FImageDeFond.isNull()) {
        pPeintre.drawPixmap(rect(), FImageDeFond);
        return;
    }
    // The built-in background: a quiet gradient of the program's blue.
    QLinearGradient vDegrade(rect().topLeft(), rect().bottomRight());
    vDegrade.setColorAt(0, QColor(0xE8, 0xEE, 0xF6));
    vDegrade.setColorAt(1, QColor(0xB8, 0xC6, 0xE0));
    pPeintre.fillRect(rect(), vDegrade);
}

void TfrmLoginUser::showEvent(QShowEvent *pEvent)
{
    QWidget::showEvent(pEvent);
    FLyFond->ajusteA(size());
    placeInformations();
}

void TfrmLoginUser::keyPressEvent(QKeyEvent *pEvent)
{
    if (pEvent->key() == Qt::Key_Escape && pEvent->modifiers() == Qt::NoModifier) {
        if (FSurEchap)
            FSurEchap();
        return;
    }
    QWidget::keyPressEvent(pEvent);
}

void TfrmLoginUser::closeEvent(QCloseEvent *pEvent)
{
    // The window closes in every case; the controller decides whether the program ends with it.
    pEvent->accept();
    if (FSurFermeture)
        FSurFermeture();
}
