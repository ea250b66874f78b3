/*
 * Gives plain widgets the behaviour of buttons and builds the hub's standard controls. A click
 * watcher (TSurveillantClic) is attached to a widget as its child named "zelvoClics", found again
 * by that name, and turns mouse releases and Return, Enter or Space into one clicked signal. The
 * same watcher makes the widget a keyboard stop, places a shared focus ring over it and makes
 * assistive tools see it as a button. The factory functions build texts that can elide, images
 * drawn from vector sources, rectangles whose outlines follow the window's scale, fields, buttons
 * and banners. apresLaPremierePeinture runs an action once, after a window's first paint or after
 * a delay, whichever comes first.
 */
#include "Controles.h"

#include "Design.h"
#include "PanneauEchelle.h"

#include <QAccessibleWidget>
#include <QGridLayout>
#include <QMetaMethod>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QTimer>

#include <utility>
#include <QVBoxLayout>

namespace {

// The ring of the control that has the keyboard's focus: drawn over the control by a sibling
// that lets the mouse through, as the control's own children would hide a ring drawn by it. Two
// tones, so it shows on the white cards as on the blue buttons.
class TAnneauFocus : public QWidget
{
public:
    // The ring is a child of the control's parent, not of the control. Letting the mouse through
    // keeps clicks reaching the control beneath it, NoFocus keeps it out of the tab order, and
    // placeAnneau finds a ring to share by this object name.
    explicit TAnneauFocus(QWidget *pParent) : QWidget(pParent)
    {
        setObjectName(QStringLiteral("zelvoAnneauFocus"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter vPeintre(this);
        vPeintre.setRenderHint(QPainter::Antialiasing);
        vPeintre.setBrush(Qt::NoBrush);
        // The 2-pixel blue pen centred 1 pixel in covers pixels 0 to 2. The 1-pixel white pen
        // centred at 2.5 covers 2 to 3, just inside the blue, so both strokes stay within the
        // widget.
        vPeintre.setPen(QPen(design::BLEU_ZELVO, 2));
        vPeintre.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
        vPeintre.setPen(QPen(design::BLANC, 1));
        vPeintre.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 2, 2);
    }
};

// Only direct children are searched, so a watcher on one of the control's inner labels is never
// taken for the control's own. A null control gives null.
TSurveillantClic *surveillantDe(const QObject *pControle)
{
    return pControle
               ? pControle->findChild<TSurveillantClic *>(QStringLiteral("zelvoClics"), Qt::FindDirectChildrenOnly)
               : nullptr;
}

QString textePlat(const QString &pTexte)
{
    // Rich text is reduced to its plain words, so a spoken name carries no markup. mightBeRichText
    // is Qt's guess from the text's start.
    return Qt::mightBeRichText(pTexte) ? QTextDocumentFragment::fromHtml(pTexte).toPlainText() : pTexte;
}

// What assistive tools see of a clickable control: a button, named by its text, that presses.
class TAccessibleCliquable : public QAccessibleWidget
{
public:
    explicit TAccessibleCliquable(QWidget *pControle) : QAccessibleWidget(pControle, QAccessible::Button) {}

    QString text(QAccessible::Text pQuoi) const override
    {
        // Only the name is replaced. The name is the control's explicit accessible name if it has
        // one, else the watcher's nom(), else empty.
        if (pQuoi != QAccessible::Name)
            return QAccessibleWidget::text(pQuoi);
        if (!widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        const TSurveillantClic *vSurveillant = surveillantDe(widget());
        return vSurveillant ? vSurveillant->nom() : QString();
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    // Pressing through an assistive tool emits the same clicked signal as the mouse, and only
    // while the control is enabled. Any other action goes to Qt's default handling.
    void doAction(const QString &pAction) override
    {
        TSurveillantClic *vSurveillant = surveillantDe(widget());
        if (pAction == pressAction() && vSurveillant && widget()->isEnabled())
            Q_EMIT vSurveillant->clicked();
        else
            QAccessibleWidget::doAction(pAction);
    }
};

// This applies to every widget Qt asks about. Returning null for widgets without an activable
// watcher lets Qt fall back to its usual description. The class-name argument is not used.
QAccessibleInterface *fabriqueAccessible(const QString &, QObject *pObjet)
{
    auto *vControle = qobject_cast<QWidget *>(pObjet);
    const TSurveillantClic *vSurveillant = surveillantDe(vControle);
    return vSurveillant && vSurveillant->activable() ? new TAccessibleCliquable(vControle) : nullptr;
}

// A text may already have been described as plain text (setting it asks for its description):
// forgotten, so that the next question gets the button.
void oublieLaDescription(QWidget *pControle)
{
    // Deleting the interface Qt cached makes its next query go through fabriqueAccessible again,
    // which now sees the new activable state.
    if (QAccessibleInterface *vDescription = QAccessible::queryAccessibleInterface(pControle))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(vDescription));
}

} // namespace

// The static local installs the factory once per process, with the first watcher made. The watcher
// is the control's child, so it is destroyed with it.
TSurveillantClic::TSurveillantClic(QWidget *pControle) : QObject(pControle)
{
    static const bool vFabriqueInstallee = [] {
        QAccessible::installFactory(fabriqueAccessible);
        return true;
    }();
    Q_UNUSED(vFabriqueInstallee)
    setObjectName(QStringLiteral("zelvoClics"));
    pControle->installEventFilter(this);
}

TSurveillantClic::~TSurveillantClic()
{
    // A control that goes while it has the focus leaves no ring behind.
    if (FAnneau && FAnneau->isVisible() && FAnneau->geometry() == controle()->geometry())
        FAnneau->hide();
}

// The first connection to clicked makes the control a keyboard stop. This happens only while
// setActivable has never been called: an explicit choice made before or after the connection
// always wins.
void TSurveillantClic::connectNotify(const QMetaMethod &pSignal)
{
    if (!FChoisi && !FActivable && pSignal == QMetaMethod::fromSignal(&TSurveillantClic::clicked)) {
        FActivable = true;
        controle()->setFocusPolicy(Qt::StrongFocus);
        oublieLaDescription(controle());
    }
}

void TSurveillantClic::setActivable(bool pActivable)
{
    // FChoisi is set even when the value does not change, so later connections to clicked leave
    // the focus policy as chosen here.
    FChoisi = true;
    if (FActivable == pActivable)
        return;
    FActivable = pActivable;
    controle()->setFocusPolicy(pActivable ? Qt::StrongFocus : Qt::NoFocus);
    oublieLaDescription(controle());
    if (!pActivable && FAnneau)
        FAnneau->hide();
}

void TSurveillantClic::setNom(std::function<QString()> pNom)
{
    FNom = std::move(pNom);
}

// The name comes from the first of these that gives something: the function from setNom; the
// control's own text if it is a label; the first non-empty label inside it that is visible to it,
// searched recursively in child order; and finally its tooltip.
QString TSurveillantClic::nom() const
{
    if (FNom)
        return FNom();
    QWidget *vControle = controle();
    if (auto *vTexte = qobject_cast<QLabel *>(vControle); vTexte && !vTexte->text().isEmpty())
        return textePlat(vTexte->text());
    const auto vTextes = vControle->findChildren<QLabel *>();
    for (const QLabel *vTexte : vTextes) {
        if (!vTexte->text().isEmpty() && vTexte->isVisibleTo(vControle))
            return textePlat(vTexte->text());
    }
    return vControle->toolTip();
}

void TSurveillantClic::placeAnneau()
{
    // The ring takes the control's geometry in the parent's coordinates and is raised above its
    // siblings. A control without a parent gets no ring.
    QWidget *vControle = controle();
    QWidget *vParent = vControle->parentWidget();
    if (!vParent)
        return;
    // One ring per container, shared by its controls.
    if (!FAnneau)
        FAnneau = vParent->findChild<TAnneauFocus *>(QStringLiteral("zelvoAnneauFocus"), Qt::FindDirectChildrenOnly);
    if (!FAnneau)
        FAnneau = new TAnneauFocus(vParent);
    FAnneau->setGeometry(vControle->geometry());
    FAnneau->raise();
    FAnneau->show();
}

bool TSurveillantClic::eventFilter(QObject *pObjet, QEvent *pEvent)
{
    switch (pEvent->type()) {
    case QEvent::MouseButtonRelease: {
        const auto *vEvent = static_cast<QMouseEvent *>(pEvent);
        const auto *vControle = static_cast<QWidget *>(pObjet);
        // A release counts as a click only inside the control, so a press dragged out and released
        // elsewhere does nothing. The release is consumed either way once it is a click.
        if (vEvent->button() == Qt::LeftButton && vControle->rect().contains(vEvent->position().toPoint())) {
            Q_EMIT clicked();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        // Taken here so that the click does not reach the controls below.
        return static_cast<QMouseEvent *>(pEvent)->button() == Qt::LeftButton;
    case QEvent::Enter: Q_EMIT survolDebut(); break;
    case QEvent::Leave: Q_EMIT survolFin(); break;
    case QEvent::KeyPress: {
        const auto *vTouche = static_cast<QKeyEvent *>(pEvent);
        // Keypad Enter carries KeypadModifier, which is removed before the comparison, so it
        // counts. Ctrl+Space or Shift+Return still pass through to the control.
        const bool vValide =
            vTouche->key() == Qt::Key_Return || vTouche->key() == Qt::Key_Enter || vTouche->key() == Qt::Key_Space;
        const auto vModificateurs = vTouche->modifiers() & ~Qt::KeypadModifier;
        if (FActivable && vValide && vModificateurs == Qt::NoModifier) {
            // An auto-repeated key is consumed without emitting, so holding Space clicks once.
            if (!vTouche->isAutoRepeat())
                Q_EMIT clicked();
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        // A click gives the focus too, but only the keyboard needs to see where it is.
        if (FActivable && static_cast<QFocusEvent *>(pEvent)->reason() != Qt::MouseFocusReason)
            placeAnneau();
        break;
    case QEvent::FocusOut:
    // Hiding the control also hides the ring, so a page that is switched away leaves no ring
    // floating in its container.
    case QEvent::Hide:
        if (FAnneau)
            FAnneau->hide();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // The ring moves with the control only while it is shown. A hidden ring waits for the next
        // keyboard focus.
        if (FAnneau && FAnneau->isVisible())
            placeAnneau();
        break;
    default: break;
    }
    return false;
}

// There is at most one watcher per control. Every helper goes through here, so connections and
// names made by different callers land on the same object.
TSurveillantClic *clics(QWidget *pControle)
{
    if (auto *vExistant = surveillantDe(pControle))
        return vExistant;
    return new TSurveillantClic(pControle);
}

void nommeControle(QWidget *pControle, std::function<QString()> pNom)
{
    clics(pControle)->setNom(std::move(pNom));
}

namespace {

class TNomSelonLaLangue : public QObject
{
public:
    // The name is set now and again on each language change and each show, so the function is
    // asked for its text in the language of the moment. The object dies with the control.
    TNomSelonLaLangue(QWidget *pControle, std::function<QString()> pNom) : QObject(pControle), FNom(std::move(pNom))
    {
        pControle->installEventFilter(this);
        pControle->setAccessibleName(FNom());
    }

protected:
    bool eventFilter(QObject *pObjet, QEvent *pEvent) override
    {
        if (pEvent->type() == QEvent::LanguageChange || pEvent->type() == QEvent::Show)
            static_cast<QWidget *>(pObjet)->setAccessibleName(FNom());
        return false;
    }

private:
    std::function<QString()> FNom;
};

} // namespace

void nommeSelonLaLangue(QWidget *pControle, std::function<QString()> pNom)
{
    new TNomSelonLaLangue(pControle, std::move(pNom));
}

void TTexte::setElision(bool pElision)
{
    FElision = pElision;
    // An Ignored horizontal policy lets the layout make the text narrower than its content, which
    // is what makes elision happen. Preferred gives back the natural width.
    setSizePolicy(pElision ? QSizePolicy::Ignored : QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    update();
}

void TTexte::paintEvent(QPaintEvent *pEvent)
{
    const QRect vZone = contentsRect();
    // The width is measured on every paint, so the tooltip follows resizing. For example, a text
    // 200 pixels wide in a 120-pixel area is drawn cut with an ellipsis, and its full text becomes
    // the tooltip. When the text fits, the tooltip is cleared.
    const bool vTropLong = FElision && fontMetrics().horizontalAdvance(text()) > vZone.width();
    setToolTip(vTropLong ? text() : QString());
    if (!vTropLong) {
        QLabel::paintEvent(pEvent);
        return;
    }
    QPainter vPeintre(this);
    vPeintre.setPen(palette().color(foregroundRole()));
    // The cut text is drawn by hand, using the label's own alignment and foreground colour, as
    // QLabel does not elide by itself.
    vPeintre.drawText(vZone, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, vZone.width()));
}

TImage::TImage(QWidget *pParent) : QLabel(pParent)
{
    setAlignment(Qt::AlignCenter);
}

namespace {

// One icon per source for the whole program: its file is read and parsed once, and the pictures it
// draws at a given size are kept, for the many controls that show the same one.
const QIcon &iconeDeLaSource(const QString &pSource)
{
    // Never destroyed: the icons may outlive the application object at the program's end.
    static auto *vIcones = new QHash<QString, QIcon>;
    // The key is the exact source string, so two spellings of one path give two icons. The hash is
    // never freed.
    auto vIcone = vIcones->find(pSource);
    if (vIcone == vIcones->end())
        vIcone = vIcones->insert(pSource, QIcon(pSource));
    return *vIcone;
}

} // namespace

void TImage::setSource(const QString &pChemin)
{
    FSource = pChemin;
    aRedessiner();
}

void TImage::resizeEvent(QResizeEvent *pEvent)
{
    QLabel::resizeEvent(pEvent);
    aRedessiner();
}

void TImage::showEvent(QShowEvent *pEvent)
{
    // The picture is drawn before Qt's show handling, so the first frame shown already has it
    // rather than the clear placeholder.
    if (FADessiner)
        redessine();
    QLabel::showEvent(pEvent);
}

void TImage::paintEvent(QPaintEvent *pEvent)
{
    // A control drawn without being shown (a window's picture taken while it is hidden).
    if (FADessiner)
        redessine();
    QLabel::paintEvent(pEvent);
}

void TImage::aRedessiner()
{
    // Nothing is drawn before there is both a source and a size. setSource on a control not yet
    // laid out waits for its first resize.
    if (FSource.isEmpty() || size().isEmpty())
        return;
    if (isVisible()) {
        redessine();
        return;
    }
    FADessiner = true;
    // Until it shows, a clear picture of its size: the control is a picture, not a text, for the
    // translation walks, and weighs the same in its layout.
    const qreal vRatio = devicePixelRatioF();
    // The placeholder is sized in device pixels: for example, a 32×32 control at ratio 2 gets a
    // 64×64 pixmap marked with ratio 2, so it lays out as 32×32.
    QPixmap vVide(size() * vRatio);
    vVide.setDevicePixelRatio(vRatio);
    vVide.fill(Qt::transparent);
    setPixmap(vVide);
}

void TImage::redessine()
{
    // The flag is cleared first, so a control without a source or a size is not redrawn on every
    // paint.
    FADessiner = false;
    if (FSource.isEmpty() || size().isEmpty())
        return;
    // Drawn from the vector source at the control's real size, so it stays sharp at any scale.
    setPixmap(iconeDeLaSource(FSource).pixmap(size(), devicePixelRatioF()));
}

TRectangle::TRectangle(QWidget *pParent) : QWidget(pParent)
{
}

void TRectangle::setRemplissage(const QColor &pCouleur)
{
    FRemplissage = pCouleur;
    update();
}

void TRectangle::setContour(const QColor &pCouleur, double pEpaisseur, Qt::Edges pCotes)
{
    FContour = pCouleur;
    FEpaisseur = pEpaisseur;
    FCotes = pCotes;
    update();
}

void TRectangle::setRayon(double pRayon)
{
    FRayon = pRayon;
    update();
}

void TRectangle::paintEvent(QPaintEvent *)
{
    QPainter vPeintre(this);
    vPeintre.setRenderHint(QPainter::Antialiasing);
    // Outlines and corners are design sizes: they follow the scale of the window.
    const double vEchelle = TPanneauEchelle::echelleDe(this);
    const double vEpaisseur = FEpaisseur * vEchelle;
    QPainterPath vForme;
    vForme.addRoundedRect(QRectF(rect()), FRayon * vEchelle, FRayon * vEchelle);
    vPeintre.fillPath(vForme, FRemplissage);
    // The fill is always painted. The outline is skipped when it has no thickness or is fully
    // transparent.
    if (vEpaisseur <= 0 || FContour.alpha() == 0)
        return;
    // With all four sides, the outline is a stroked rounded rectangle inset by half the pen width,
    // so the whole stroke lies inside the widget: at 1.5 pixels it is inset 0.75.
    if (FCotes == (Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge)) {
        vPeintre.setPen(QPen(FContour, vEpaisseur));
        const double vDemi = vEpaisseur / 2;
        vPeintre.drawRoundedRect(QRectF(rect()).adjusted(vDemi, vDemi, -vDemi, -vDemi), FRayon * vEchelle,
                                 FRayon * vEchelle);
        return;
    }
    // Any other set of sides is drawn as straight filled bands along each chosen side, so the
    // corner radius does not apply to them.
    const QRectF vZone(rect());
    if (FCotes & Qt::TopEdge)
        vPeintre.fillRect(QRectF(vZone.left(), vZone.top(), vZone.width(), vEpaisseur), FContour);
    if (FCotes & Qt::BottomEdge)
        vPeintre.fillRect(QRectF(vZone.left(), vZone.bottom() + 1 - vEpaisseur, vZone.width(), vEpaisseur), FContour);
    if (FCotes & Qt::LeftEdge)
        vPeintre.fillRect(QRectF(vZone.left(), vZone.top(), vEpaisseur, vZone.height()), FContour);
    if (FCotes & Qt::RightEdge)
        vPeintre.fillRect(QRectF(vZone.right() + 1 - vEpaisseur, vZone.top(), vEpaisseur, vZone.height()), FContour);
}

int tagDeControle(const QObject *pControle)
{
    // Only these three control types carry a tag. Any other object, or null, gives -1.
    if (const auto *vCalque = qobject_cast<const TCalque *>(pControle))
        return vCalque->Tag();
    if (const auto *vTexte = qobject_cast<const TTexte *>(pControle))
        return vTexte->Tag();
    if (const auto *vImage = qobject_cast<const TImage *>(pControle))
        return vImage->Tag();
    return -1;
}

TTexte *nouveauTexte(QWidget *pParent, const QString &pNom, const QString &pTexte, int pPixels, bool pGras,
                     const QColor &pCouleur)
{
    // The pixel size and weight become a font through design::police, and the font overload does
    // the rest.
    return nouveauTexte(pParent, pNom, pTexte, design::police(pPixels, pGras), pCouleur);
}

TTexte *nouveauTexte(QWidget *pParent, const QString &pNom, const QString &pTexte, const QFont &pPolice,
                     const QColor &pCouleur)
{
    auto *vTexte = new TTexte(pParent);
    vTexte->setObjectName(pNom);
    vTexte->setText(pTexte);
    vTexte->setFont(pPolice);
    design::couleurTexte(vTexte, pCouleur);
    return vTexte;
}

TRectangle *nouveauRectangle(QWidget *pParent, const QString &pNom, const QColor &pRemplissage)
{
    auto *vRectangle = new TRectangle(pParent);
    vRectangle->setObjectName(pNom);
    vRectangle->setRemplissage(pRemplissage);
    return vRectangle;
}

TCalque *nouveauCalque(QWidget *pParent, const QString &pNom)
{
    auto *vCalque = new TCalque(pParent);
    vCalque->setObjectName(pNom);
    return vCalque;
}

QVBoxLayout *nouvelleColonne(QWidget *pParent, int pEspace)
{
    auto *vColonne = new QVBoxLayout(pParent);
    vColonne->setContentsMargins(0, 0, 0, 0);
    vColonne->setSpacing(pEspace);
    return vColonne;
}

QHBoxLayout *nouvelleLigne(QWidget *pParent, int pEspace)
{
    auto *vLigne = new QHBoxLayout(pParent);
    vLigne->setContentsMargins(0, 0, 0, 0);
    vLigne->setSpacing(pEspace);
    return vLigne;
}

QGridLayout *nouvelleGrille(QWidget *pParent)
{
    auto *vGrille = new QGridLayout(pParent);
    vGrille->setContentsMargins(0, 0, 0, 0);
    vGrille->setSpacing(0);
    return vGrille;
}

TImage *nouvelleImage(QWidget *pParent, const QString &pNom, const QString &pIcone, int pLargeur, int pHauteur)
{
    auto *vImage = new TImage(pParent);
    vImage->setObjectName(pNom);
    vImage->setFixedSize(pLargeur, pHauteur);
    vImage->setSource(design::icone(pIcone));
    return vImage;
}

namespace {

QPushButton *bouton(QWidget *pParent, const QString &pNom, const QString &pTexte, int pPixels, const QString &pStyle,
                    const QSize &pTaille, TTailleBouton pGenre)
{
    auto *vBouton = new QPushButton(pTexte, pParent);
    vBouton->setObjectName(pNom);
    vBouton->setFont(design::police(pPixels, true));
    vBouton->setCursor(Qt::PointingHandCursor);
    // Before the style sheet, which reads it.
    vBouton->setProperty("selonTexte", pGenre == TTailleBouton::SelonTexte);
    vBouton->setStyleSheet(pStyle);
    if (pGenre == TTailleBouton::SelonTexte)
        vBouton->setMinimumSize(pTaille);
    else
        vBouton->setFixedSize(pTaille);
    return vBouton;
}

} // namespace

QPushButton *boutonPrincipal(QWidget *pParent, const QString &pNom, const QString &pTexte, int pPixels,
                             const QSize &pTaille, TTailleBouton pGenre)
{
    return bouton(pParent, pNom, pTexte, pPixels, design::STYLE_BOUTON_PRINCIPAL, pTaille, pGenre);
}

QPushButton *boutonSecondaire(QWidget *pParent, const QString &pNom, const QString &pTexte, int pPixels,
                              const QSize &pTaille)
{
    return bouton(pParent, pNom, pTexte, pPixels, design::STYLE_BOUTON_SECONDAIRE, pTaille, TTailleBouton::Fixe);
}

TChamp nouveauChamp(QWidget *pParent, const QString &pNomCadre, const QString &pNomEdit, int pLongueurMax,
                    const QFont &pPolice, bool pMotDePasse, const QString &pNomIcone)
{
    TChamp vChamp;
    vChamp.cadre = nouveauRectangle(pParent, pNomCadre, design::BLANC);
    // The frame is 40 pixels high and white. Without an icon the left margin goes from 4 to 10, so
    // the typed text does not touch the frame's edge.
    vChamp.cadre->setFixedHeight(40);
    auto *vLigne = nouvelleLigne(vChamp.cadre, 6);
    vLigne->setContentsMargins(4, 4, 8, 4);
    if (!pNomIcone.isEmpty()) {
        vChamp.icone = new TImage(vChamp.cadre);
        vChamp.icone->setObjectName(pNomIcone);
        vChamp.icone->setFixedSize(32, 32);
        vLigne->addWidget(vChamp.icone);
    } else {
        vLigne->setContentsMargins(10, 4, 8, 4);
    }
    vChamp.edit = new QLineEdit(vChamp.cadre);
    vChamp.edit->setObjectName(pNomEdit);
    vChamp.edit->setFrame(false);
    vChamp.edit->setMaxLength(pLongueurMax);
    vChamp.edit->setFont(pPolice);
    vChamp.edit->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;color:#2A2A2A}"));
    if (pMotDePasse)
        vChamp.edit->setEchoMode(QLineEdit::Password);
    // The edit takes all the width left beside the optional icon. Its transparent background lets
    // the frame's white show.
    vLigne->addWidget(vChamp.edit, 1);
    return vChamp;
}

TBouton nouveauBouton(QWidget *pParent, const QString &pNomFond, const QString &pNomTexte, const QString &pTexte,
                      const QFont &pPolice, int pHauteur)
{
    TBouton vBouton;
    vBouton.fond = new TRectangle(pParent);
    vBouton.fond->setObjectName(pNomFond);
    vBouton.fond->setRayon(3);
    vBouton.fond->setFixedHeight(pHauteur);
    vBouton.fond->setCursor(Qt::PointingHandCursor);
    // The text fills the background through a one-cell grid and elides when the button is too
    // narrow. Its colour stays white; the background's colour comes from colore.
    vBouton.texte = nouveauTexte(vBouton.fond, pNomTexte, pTexte, pPolice, design::BLANC);
    vBouton.texte->setAlignment(Qt::AlignCenter);
    vBouton.texte->setElision(true);
    nouvelleGrille(vBouton.fond)->addWidget(vBouton.texte, 0, 0);
    return vBouton;
}

void surClic(const TBouton &pBouton, QObject *pContexte, std::function<void()> pAction)
{
    TTexte *vTexte = pBouton.texte;
    // The action runs only while the text is enabled, which is checked at click time, whichever of
    // the two parts was clicked.
    const auto vSurClic = [vTexte, pAction] {
        if (vTexte->isEnabled())
            pAction();
    };
    // Both parts are connected because the text covers most of the background and its own watcher
    // takes the presses. pContexte ends the connections when it is destroyed.
    QObject::connect(clics(pBouton.texte), &TSurveillantClic::clicked, pContexte, vSurClic);
    QObject::connect(clics(pBouton.fond), &TSurveillantClic::clicked, pContexte, vSurClic);
    // One stop for the keyboard: the background, named by its text.
    clics(pBouton.texte)->setActivable(false);
}

void colore(const TBouton &pBouton, const QColor &pCouleur)
{
    // The outline has the fill's colour at 1 unit, so it looks like the fill. It makes the edge
    // drawn by the all-sides branch of TRectangle::paintEvent.
    pBouton.fond->setRemplissage(pCouleur);
    pBouton.fond->setContour(pCouleur, 1);
}

TRectangle *nouveauBandeau(QWidget *pParent, const QString &pNomBandeau, const QString &pNomTitre,
                           const QString &pTexte, const QFont &pPolice, TTexte **pTitre)
{
    TRectangle *vBandeau = nouveauRectangle(pParent, pNomBandeau, design::GRIS_BANDEAU);
    // The banner is 50 pixels high, with a centred, eliding title. pTitre, when given, receives
    // the title so that it can be renamed later.
    vBandeau->setFixedHeight(50);
    auto *vTitre = nouveauTexte(vBandeau, pNomTitre, pTexte, pPolice, design::GRIS_FONCE);
    vTitre->setAlignment(Qt::AlignCenter);
    vTitre->setElision(true);
    auto *vGrille = nouvelleGrille(vBandeau);
    vGrille->setContentsMargins(2, 2, 2, 0);
    vGrille->addWidget(vTitre, 0, 0);
    if (pTitre)
        *pTitre = vTitre;
    return vBandeau;
}

namespace {

// Watches one window for its first paint, then runs its action once and goes.
class TPremierePeinture : public QObject
{
public:
    // Being the child of pContexte, the watcher and its pending action go when the context is
    // destroyed. Without a window, only the timer can fire it.
    TPremierePeinture(QWidget *pFenetre, QObject *pContexte, std::function<void()> pAction)
        : QObject(pContexte), FAction(std::move(pAction))
    {
        if (pFenetre)
            pFenetre->installEventFilter(this);
    }

    void declenche()
    {
        // The action is taken out before it runs, so a second call, from the timer after a paint
        // or the reverse, finds it empty and does nothing. The action runs at most once.
        const std::function<void()> vAction = std::exchange(FAction, {});
        deleteLater();
        if (vAction)
            vAction();
    }

protected:
    bool eventFilter(QObject *pObjet, QEvent *pEvent) override
    {
        if (pEvent->type() == QEvent::Paint && FAction) {
            // The filter is removed at the first paint, and the action is queued rather than run,
            // so it runs after that paint has finished instead of inside it.
            pObjet->removeEventFilter(this);
            QMetaObject::invokeMethod(this, &TPremierePeinture::declenche, Qt::QueuedConnection);
        }
        return QObject::eventFilter(pObjet, pEvent);
    }

private:
    std::function<void()> FAction;
};

} // namespace

void apresLaPremierePeinture(QWidget *pFenetre, QObject *pContexte, int pDelaiMs, std::function<void()> pAction)
{
    auto *vGuet = new TPremierePeinture(pFenetre, pContexte, std::move(pAction));
    // Whichever comes first, the window's first paint or pDelaiMs, triggers the action. The timer
    // is tied to the watcher, so it is dropped once the watcher has gone.
    QTimer::singleShot(pDelaiMs, vGuet, &TPremierePeinture::declenche);
}
