/*
 * Paints a catalogue of programs as cards or lines and makes the painted cells usable by mouse,
 * keyboard and assistive tools. TModeleLogiciels holds the cards. TDelegueLogiciels draws each
 * cell in fixed design units scaled to the window, and tests mouse releases against the same
 * rectangles to emit boutonClique or carteCliquee. TListeLogiciels is the list view: it lays cells
 * out as a wrapping grid or a single column, follows the scale, activates the current cell with
 * Enter or Space, and ignores scrolls requested from its timers. An accessibility factory shows
 * each list as list items with their painted buttons, taken from the delegate's boutonsDe.
 */
#include "VueLogiciels.h"

#include "Design.h"
#include "Controles.h"
#include "ImageDistante.h"
#include "MessagesCatalogue.h"
#include "PanneauEchelle.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QScrollBar>
#include <QSvgRenderer>

#include <memory>
#include <optional>

namespace {

const QColor NOIR_TEXTE(0x12, 0x12, 0x12);

// sizeHint and paint both take the scale from the option's widget, so cell size and drawing always
// match.
double echelle(const QStyleOptionViewItem &pOption)
{
    return TPanneauEchelle::echelleDe(pOption.widget);
}

} // namespace

namespace peinture {

// One renderer per icon for the whole run: painting many cells must not parse the files again.
void icone(QPainter &pPeintre, const QString &pNom, const QRectF &pRect)
{
    // The cache is keyed by icon name and lives for the whole process; operator[] adds an empty
    // entry on first use, and a renderer is then made for it.
    static QHash<QString, std::shared_ptr<QSvgRenderer>> vRendus;
    auto &vRendu = vRendus[pNom];
    if (!vRendu)
        vRendu = std::make_shared<QSvgRenderer>(design::icone(pNom));
    vRendu->render(&pPeintre, pRect);
}

void texte(QPainter &pPeintre, const QRect &pRect, const QString &pTexte, int pPixels, bool pGras,
           const QColor &pCouleur, int pDrapeaux)
{
    const QFont vPolice = design::police(pPixels, pGras);
    pPeintre.setFont(vPolice);
    pPeintre.setPen(pCouleur);
    const QFontMetrics vMetriques(vPolice);
    if (pDrapeaux & Qt::TextWordWrap) {
        // Whole lines only: the last one that fits ends with "…" when the text goes on.
        const int vLignes = std::max(1, pRect.height() / vMetriques.lineSpacing());
        QString vTexte = pTexte;
        const QRect vBesoin = vMetriques.boundingRect(pRect, pDrapeaux, vTexte);
        // Text that already fits is drawn unchanged, without an ellipsis.
        if (vBesoin.height() > pRect.height()) {
            while (!vTexte.isEmpty() && vMetriques.boundingRect(pRect, pDrapeaux, vTexte + QChar(0x2026)).height() >
                                            vLignes * vMetriques.lineSpacing())
                vTexte.chop(std::max<qsizetype>(1, vTexte.size() / 8));
            // Trimming keeps the ellipsis from following a space left at the cut.
            vTexte = vTexte.trimmed() + QChar(0x2026);
        }
        pPeintre.drawText(pRect, pDrapeaux, vTexte);
        return;
    }
    // Without word wrap the text is one line, elided on the right to the rectangle's width.
    pPeintre.drawText(pRect, pDrapeaux, vMetriques.elidedText(pTexte, Qt::ElideRight, pRect.width()));
}

void destinations(QPainter &pPeintre, bool pDesktop, bool pMobile, bool pWeb, QPoint pDroite)
{
    // From the right: web, smartphone, desktop, only those that apply.
    int vX = pDroite.x();
    const std::pair<bool, const char *> vIcones[] = {
        {pWeb, "familleweb"}, {pMobile, "famillesmartphone"}, {pDesktop, "familledesktop"}};
    for (const auto &[vMontre, vNom] : vIcones) {
        if (!vMontre)
            continue;
        // Each icon that is shown takes 22 pixels leftward and draws 18 pixels wide, 2 pixels in.
        // With the right edge at 290 and all three shown, web covers 270 to 288, smartphone 248 to
        // 266 and desktop 226 to 244. A missing icon leaves no gap.
        vX -= 22;
        icone(pPeintre, QString::fromLatin1(vNom), QRectF(vX + 2, pDroite.y(), 18, 18));
    }
}

} // namespace peinture

namespace {
using peinture::icone;
using peinture::texte;
} // namespace

int TModeleLogiciels::rowCount(const QModelIndex &pParent) const
{
    // The model is a flat list: a valid parent has no rows.
    return pParent.isValid() ? 0 : static_cast<int>(FCartes.size());
}

QVariant TModeleLogiciels::data(const QModelIndex &pIndex, int pRole) const
{
    // Rows at or past the end give an empty value instead of reading past FCartes.
    if (!pIndex.isValid() || pIndex.row() >= rowCount())
        return {};
    const TCarteLogiciel &vCarte = carte(pIndex.row());
    switch (pRole) {
    case Qt::DisplayRole: return vCarte.nom;
    case Qt::ToolTipRole: return vCarte.description;
    case RoleXiocd: return vCarte.xiocd;
    default: return {};
    }
}

void TModeleLogiciels::remplace(std::vector<TCarteLogiciel> pCartes)
{
    // A reset makes every index invalid, including the persistent ones kept by the accessibility
    // objects, so their cells are made again on next use.
    beginResetModel();
    FCartes = std::move(pCartes);
    endResetModel();
}

bool TModeleLogiciels::estCeQueUneInstallationEstVisible() const
{
    // An empty list gives false.
    return std::any_of(FCartes.cbegin(), FCartes.cend(),
                       [](const TCarteLogiciel &pCarte) { return pCarte.bouton == TEtatBoutonLogiciel::Installation; });
}

TDelegueLogiciels::TDelegueLogiciels(TVueLogiciels pVue, TCacheImages &pImages, QObject *pParent)
    : TDelegueCartes(pParent), FVue(pVue), FImages(pImages)
{
}

QSize TDelegueLogiciels::tailleCellule(TVueLogiciels pVue)
{
    // Cell sizes are in design units, margins included; the grid and sizeHint scale them.
    return pVue == TVueLogiciels::Cartes ? QSize(320, 290) : QSize(990, 80);
}

QRect TDelegueLogiciels::rectCarte(TVueLogiciels pVue)
{
    // The cell's margins: 20 right and bottom for a card, 10 for a line.
    return pVue == TVueLogiciels::Cartes ? QRect(0, 0, 300, 270) : QRect(0, 0, 980, 70);
}

QRect TDelegueLogiciels::rectBouton(TVueLogiciels pVue)
{
    // The card, button and plus rectangles are shared by painting, hit testing and the accessible
    // buttons, so a change to one moves all three together.
    return pVue == TVueLogiciels::Cartes ? QRect(160, 235, 130, 25) : QRect(790, 20, 130, 30);
}

QRect TDelegueLogiciels::rectPlus(TVueLogiciels pVue)
{
    return pVue == TVueLogiciels::Cartes ? QRect(10, 235, 25, 25) : QRect(935, 22, 25, 25);
}

QSize TDelegueLogiciels::sizeHint(const QStyleOptionViewItem &pOption, const QModelIndex &) const
{
    // At scale 1.5 a card cell becomes 480 by 435.
    return tailleCellule(FVue) * echelle(pOption);
}

void TDelegueLogiciels::paint(QPainter *pPeintre, const QStyleOptionViewItem &pOption, const QModelIndex &pIndex) const
{
    const auto *vModele = qobject_cast<const TModeleLogiciels *>(pIndex.model());
    // A row past the end of the model is not painted.
    if (!vModele || pIndex.row() >= vModele->rowCount())
        return;
    // save and restore keep the translation and scale from leaking into the next cell.
    pPeintre->save();
    pPeintre->setRenderHint(QPainter::Antialiasing);
    pPeintre->setRenderHint(QPainter::SmoothPixmapTransform);
    pPeintre->translate(pOption.rect.topLeft());
    // Everything is drawn in design units; the painter takes the window's scale.
    const double vEchelle = echelle(pOption);
    pPeintre->scale(vEchelle, vEchelle);
    if (FVue == TVueLogiciels::Cartes)
        peintCarte(*pPeintre, vModele->carte(pIndex.row()));
    else
        peintLigne(*pPeintre, vModele->carte(pIndex.row()));
    // The focus frame uses the same design coordinates and outlines the card, not the cell's
    // margin.
    TListeLogiciels::peintFocus(*pPeintre, pOption, rectCarte(FVue));
    pPeintre->restore();
}

void TDelegueLogiciels::peintCarte(QPainter &pPeintre, const TCarteLogiciel &pCarte) const
{
    pPeintre.fillRect(rectCarte(FVue), design::BLANC);
    // The coloured band is 125 high, and the picture is asked for at 110 within it.
    const QRect vBande(0, 0, 300, 125);
    pPeintre.fillRect(vBande, pCarte.couleur);
    peintJaquette(pPeintre, pCarte, vBande, 110);
    peinture::destinations(pPeintre, pCarte.desktop, pCarte.mobile, pCarte.web, QPoint(290, 140));
    texte(pPeintre, QRect(10, 132, 210, 22), pCarte.nom, 14, true, NOIR_TEXTE);
    texte(pPeintre, QRect(10, 154, 210, 20), pCarte.version, 14, true, NOIR_TEXTE);
    // The description's 280 by 50 box wraps and is cut at whole lines by texte.
    texte(pPeintre, QRect(10, 180, 280, 50), pCarte.description, 11, false, NOIR_TEXTE,
          Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    icone(pPeintre, QStringLiteral("more"), rectPlus(FVue));
    peintBouton(pPeintre, pCarte, rectBouton(FVue), 12);
}

void TDelegueLogiciels::peintLigne(QPainter &pPeintre, const TCarteLogiciel &pCarte) const
{
    pPeintre.fillRect(rectCarte(FVue), design::BLANC);
    const QRect vBloc(5, 5, 60, 60);
    pPeintre.fillRect(vBloc, pCarte.couleur);
    peintJaquette(pPeintre, pCarte, vBloc, 50);
    texte(pPeintre, QRect(75, 12, 140, 22), pCarte.nom, 14, true, NOIR_TEXTE);
    texte(pPeintre, QRect(75, 36, 140, 20), pCarte.version, 14, true, NOIR_TEXTE);
    peinture::destinations(pPeintre, pCarte.desktop, pCarte.mobile, pCarte.web, QPoint(288, 24));
    const QRect vDescription(304, 6, 466, 58);
    // The white box is drawn under the description before its text, inset by 6 and 4.
    pPeintre.fillRect(vDescription, design::BLANC);
    texte(pPeintre, vDescription.adjusted(6, 4, -6, -4), pCarte.description, 11, false, NOIR_TEXTE,
          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
    peintBouton(pPeintre, pCarte, rectBouton(FVue), 14);
    icone(pPeintre, QStringLiteral("more"), rectPlus(FVue));
}

void TDelegueLogiciels::peintJaquette(QPainter &pPeintre, const TCarteLogiciel &pCarte, const QRect &pBloc,
                                      int pCote) const
{
    // The picture is asked for at the pixels it covers on screen (window scale and screen
    // density), so that it is decoded once at that size and drawn without scaling.
    const double vPixels = pPeintre.transform().m11() * pPeintre.device()->devicePixelRatioF();
    const int vCote = std::max(1, qRound(pCote * vPixels));
    QPixmap vImage = FImages.image(pCarte.jaquette, QSize(vCote, vCote));
    // Until it arrives, or when it cannot be shown, the coloured block stands for it.
    if (vImage.isNull())
        return;
    // Setting the ratio brings the pixmap back to design units: 275 pixels at 2.5 measure 110.
    vImage.setDevicePixelRatio(vPixels);
    // Proportions kept, centred in its square.
    const QSizeF vTaille = vImage.deviceIndependentSize();
    // A picture that is not square is centred on both axes within its block.
    const QPointF vCoin(pBloc.x() + (pBloc.width() - vTaille.width()) / 2,
                        pBloc.y() + (pBloc.height() - vTaille.height()) / 2);
    pPeintre.drawPixmap(vCoin, vImage);
}

void TDelegueLogiciels::peintBouton(QPainter &pPeintre, const TCarteLogiciel &pCarte, const QRect &pRect,
                                    int pPixels) const
{
    if (pCarte.bouton == TEtatBoutonLogiciel::Installation) {
        // A white button with a turning arc instead of a label.
        pPeintre.fillRect(pRect, design::BLANC);
        // The circle is 6 less than the button's height: 19 on a card (25 high) and 24 on a line
        // (30 high).
        const int vCote = pRect.height() - 6;
        const QRectF vCercle(pRect.center().x() - vCote / 2.0, pRect.center().y() - vCote / 2.0, vCote, vCote);
        pPeintre.setPen(QPen(design::BLEU_ZELVO, 2.5, Qt::SolidLine, Qt::RoundCap));
        pPeintre.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree. A 270-degree arc starts at -FAngle, so it turns
        // clockwise as FAngle grows.
        pPeintre.drawArc(vCercle, -FAngle * 16, 270 * 16);
        return;
    }
    pPeintre.setPen(Qt::NoPen);
    pPeintre.setBrush(design::BLEU_ZELVO);
    pPeintre.drawRoundedRect(pRect, 3, 3);
    // The label is inset 4 pixels on each side and elided on one line.
    texte(pPeintre, pRect.adjusted(4, 0, -4, 0), pCarte.texteBouton, pPixels, true, design::BLANC, Qt::AlignCenter);
}

bool TDelegueLogiciels::editorEvent(QEvent *pEvent, QAbstractItemModel *pModele, const QStyleOptionViewItem &pOption,
                                    const QModelIndex &pIndex)
{
    const auto *vModele = qobject_cast<const TModeleLogiciels *>(pModele);
    if (!vModele || !pIndex.isValid())
        return false;
    const bool vRelache = pEvent->type() == QEvent::MouseButtonRelease;
    // Only releases and moves are handled; presses go on to the view, which sets the current cell.
    if (!vRelache && pEvent->type() != QEvent::MouseMove)
        return false;
    const auto *vSouris = static_cast<QMouseEvent *>(pEvent);
    const double vEchelle = echelle(pOption);
    // The pointer is taken into the cell's design units. At scale 2, with the cell at (0, 580) and
    // the pointer at (340, 1060), the point is (170, 240), inside the card button's rectangle (160
    // to 290, 235 to 260).
    const QPointF vPoint = (vSouris->position() - QPointF(pOption.rect.topLeft())) / vEchelle;
    const TCarteLogiciel &vCarte = vModele->carte(pIndex.row());
    const bool vSurBouton =
        rectBouton(FVue).contains(vPoint.toPoint()) && vCarte.bouton != TEtatBoutonLogiciel::Installation;
    const bool vSurCarte = rectCarte(FVue).contains(vPoint.toPoint());
    if (!vRelache) {
        if (auto *vVue = qobject_cast<const QAbstractItemView *>(pOption.widget))
            vVue->viewport()->setCursor(vSurCarte ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return false;
    }
    if (vSouris->button() != Qt::LeftButton)
        return false;
    // During an installation, a release on the button rectangle emits nothing: vSurBouton is false
    // and the card branch excludes that rectangle. A left-button release is always consumed, even
    // one in the margin.
    if (vSurBouton)
        Q_EMIT boutonClique(vCarte.xiocd);
    else if (vSurCarte && !rectBouton(FVue).contains(vPoint.toPoint()))
        Q_EMIT carteCliquee(vCarte.xiocd);
    return true;
}

std::vector<TBoutonDeCellule> TDelegueLogiciels::boutonsDe(const QModelIndex &pIndex)
{
    const auto *vModele = qobject_cast<const TModeleLogiciels *>(pIndex.model());
    if (!vModele || !pIndex.isValid() || pIndex.row() >= vModele->rowCount())
        return {};
    const TCarteLogiciel &vCarte = vModele->carte(pIndex.row());
    const QString vXiocd = vCarte.xiocd;
    // While it installs, the button turns instead of showing a text, and a click does nothing.
    const bool vInstallation = vCarte.bouton == TEtatBoutonLogiciel::Installation;
    // The main button comes first and the plus button second; these positions are the numbers the
    // accessible buttons ask for. During an installation, the main button's name becomes the
    // download-in-progress text and it is marked inactive. Each button's description is the card's
    // name.
    return {{vInstallation ? lb_telechargementencours : vCarte.texteBouton, vCarte.nom, rectBouton(FVue),
             !vInstallation, [this, vXiocd] { Q_EMIT boutonClique(vXiocd); }},
            {lb_enSavoirPlus, vCarte.nom, rectPlus(FVue), true, [this, vXiocd] { Q_EMIT carteCliquee(vXiocd); }}};
}

namespace {

// What assistive tools see of the painted grids and lists: a list of items, one per cell, each
// with the buttons its delegate paints. The cells have no widget: their descriptions are kept by
// the list's, made again when the model has changed under them.

QRect versLEcran(const TListeLogiciels *pVue, const QRect &pRect)
{
    // A rectangle in viewport coordinates becomes one in screen coordinates; the size is
    // unchanged.
    return QRect(pVue->viewport()->mapToGlobal(pRect.topLeft()), pRect.size());
}

class TAccessibleBoutonCellule : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TAccessibleBoutonCellule(TListeLogiciels *pVue, const QModelIndex &pIndex, int pNumero, QAccessible::Id pCellule)
        : FVue(pVue), FIndex(pIndex), FNumero(pNumero), FCellule(pCellule)
    {
    }

    // The button exists only while the delegate still reports one at FNumero for a valid index, so
    // a reset or a change of delegate makes it invalid.
    bool isValid() const override { return bouton().has_value(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return FVue ? FVue->window()->windowHandle() : nullptr; }
    // The parent is looked up by id, so it becomes null once the cell's interface is deleted.
    QAccessibleInterface *parent() const override { return QAccessible::accessibleInterface(FCellule); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text pQuoi) const override
    {
        const std::optional<TBoutonDeCellule> vBouton = bouton();
        if (!vBouton)
            return {};
        if (pQuoi == QAccessible::Name)
            return vBouton->nom;
        return pQuoi == QAccessible::Description ? vBouton->description : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        const std::optional<TBoutonDeCellule> vBouton = bouton();
        // The rectangle is worked out on each call, so it follows scrolling and scale changes.
        return vBouton ? versLEcran(FVue, FVue->rectDansLaCellule(FIndex, vBouton->rect)) : QRect();
    }

    QAccessible::Role role() const override { return QAccessible::Button; }

    QAccessible::State state() const override
    {
        QAccessible::State vEtat;
        const std::optional<TBoutonDeCellule> vBouton = bouton();
        if (!vBouton) {
            vEtat.invalid = true;
            return vEtat;
        }
        vEtat.disabled = !vBouton->actif || !FVue->isEnabled();
        const QRect vRect = FVue->rectDansLaCellule(FIndex, vBouton->rect);
        vEtat.invisible = !FVue->isVisible();
        // offscreen is set when the button's rectangle lies outside the visible viewport.
        vEtat.offscreen = !FVue->viewport()->rect().intersects(vRect);
        return vEtat;
    }

    void *interface_cast(QAccessible::InterfaceType pType) override
    {
        return pType == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    void doAction(const QString &pAction) override
    {
        std::optional<TBoutonDeCellule> vBouton = bouton();
        // The same as a click on it: nothing while the page is not usable or the button off.
        if (pAction == pressAction() && vBouton && vBouton->actif && vBouton->presse && FVue->isEnabled())
            vBouton->presse();
    }

private:
    std::optional<TBoutonDeCellule> bouton() const
    {
        // The delegate is cast again on each call; a delegate that is not a TDelegueCartes yields
        // no button.
        auto *vDelegue = FVue ? qobject_cast<TDelegueCartes *>(FVue->itemDelegate()) : nullptr;
        if (!vDelegue || !FIndex.isValid())
            return std::nullopt;
        std::vector<TBoutonDeCellule> vBoutons = vDelegue->boutonsDe(FIndex);
        if (FNumero >= static_cast<int>(vBoutons.size()))
            return std::nullopt;
        // The button is moved out of the local vector, which is dropped at once.
        return std::move(vBoutons[static_cast<std::size_t>(FNumero)]);
    }

    QPointer<TListeLogiciels> FVue;
    QPersistentModelIndex FIndex;
    int FNumero;
    QAccessible::Id FCellule;
};

class TAccessibleCellule : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TAccessibleCellule(TListeLogiciels *pVue, const QModelIndex &pIndex) : FVue(pVue), FIndex(pIndex) {}

    ~TAccessibleCellule() override
    {
        // The cell owns the button interfaces it registered and deletes them with itself.
        for (QAccessible::Id vBouton : std::as_const(FBoutons))
            QAccessible::deleteAccessibleInterface(vBouton);
    }

    int ligne() const { return FIndex.row(); }

    bool isValid() const override { return FVue && FIndex.isValid(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return FVue ? FVue->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(FVue); }

    // The count comes from the delegate each time, so it follows the card's current state.
    int childCount() const override { return static_cast<int>(boutons().size()); }

    QAccessibleInterface *child(int pIndex) const override
    {
        if (pIndex < 0 || pIndex >= childCount())
            return nullptr;
        // Button interfaces are made on demand, up to the asked index, and kept by id in FBoutons,
        // which is mutable because child is const. Each one gets the cell's own id as its parent.
        while (FBoutons.size() <= pIndex) {
            const auto vNumero = static_cast<int>(FBoutons.size());
            FBoutons.append(QAccessible::registerAccessibleInterface(new TAccessibleBoutonCellule(
                FVue, FIndex, vNumero, QAccessible::uniqueId(const_cast<TAccessibleCellule *>(this)))));
        }
        return QAccessible::accessibleInterface(FBoutons[pIndex]);
    }

    int indexOfChild(const QAccessibleInterface *pEnfant) const override
    {
        // Only buttons already made are searched; any other returns -1.
        for (qsizetype vIndex = 0; vIndex < FBoutons.size(); ++vIndex) {
            if (QAccessible::accessibleInterface(FBoutons[vIndex]) == pEnfant)
                return static_cast<int>(vIndex);
        }
        return -1;
    }

    QAccessibleInterface *childAt(int pX, int pY) const override
    {
        for (int vIndex = 0; vIndex < childCount(); ++vIndex) {
            QAccessibleInterface *vEnfant = child(vIndex);
            if (vEnfant && vEnfant->rect().contains(pX, pY))
                return vEnfant;
        }
        return nullptr;
    }

    QString text(QAccessible::Text pQuoi) const override
    {
        if (!isValid())
            return {};
        if (pQuoi == QAccessible::Name)
            return FIndex.data(Qt::DisplayRole).toString();
        return pQuoi == QAccessible::Description ? FIndex.data(Qt::ToolTipRole).toString() : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override { return isValid() ? versLEcran(FVue, FVue->visualRect(FIndex)) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State vEtat;
        if (!isValid()) {
            vEtat.invalid = true;
            return vEtat;
        }
        vEtat.focusable = true;
        // A cell is focused only when the view has the focus and its current index is this cell.
        vEtat.focused = FVue->hasFocus() && FVue->currentIndex() == FIndex;
        vEtat.disabled = !FVue->isEnabled();
        vEtat.invisible = !FVue->isVisible();
        vEtat.offscreen = !FVue->viewport()->rect().intersects(FVue->visualRect(FIndex));
        return vEtat;
    }

    void *interface_cast(QAccessible::InterfaceType pType) override
    {
        return pType == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &pAction) const override
    {
        // Return is given as the press key, the key keyPressEvent handles.
        return pAction == pressAction() ? QStringList{QStringLiteral("Return")} : QStringList();
    }

    void doAction(const QString &pAction) override
    {
        // What Enter does on the cell.
        if (pAction == pressAction() && isValid() && FVue->isEnabled())
            FVue->active(FIndex);
    }

private:
    std::vector<TBoutonDeCellule> boutons() const
    {
        auto *vDelegue = FVue ? qobject_cast<TDelegueCartes *>(FVue->itemDelegate()) : nullptr;
        return vDelegue && FIndex.isValid() ? vDelegue->boutonsDe(FIndex) : std::vector<TBoutonDeCellule>();
    }

    QPointer<TListeLogiciels> FVue;
    QPersistentModelIndex FIndex;
    mutable QList<QAccessible::Id> FBoutons;
};

class TAccessibleListeLogiciels : public QAccessibleWidget
{
public:
    explicit TAccessibleListeLogiciels(TListeLogiciels *pVue) : QAccessibleWidget(pVue, QAccessible::List) {}

    ~TAccessibleListeLogiciels() override
    {
        for (QAccessible::Id vCellule : std::as_const(FCellules))
            QAccessible::deleteAccessibleInterface(vCellule);
    }

    TListeLogiciels *vue() const { return static_cast<TListeLogiciels *>(widget()); }

    // The count is the number of rows under the root index, or 0 with no model.
    int childCount() const override { return vue()->model() ? vue()->model()->rowCount(vue()->rootIndex()) : 0; }

    QAccessibleInterface *child(int pIndex) const override
    {
        if (pIndex < 0 || pIndex >= childCount())
            return nullptr;
        // Cells are cached by row. A cached cell is reused only if its index is still valid and
        // still at that row, so a reset or a row move replaces it.
        if (const auto vExistante = FCellules.constFind(pIndex); vExistante != FCellules.cend()) {
            auto *vCellule = static_cast<TAccessibleCellule *>(QAccessible::accessibleInterface(*vExistante));
            if (vCellule && vCellule->isValid() && vCellule->ligne() == pIndex)
                return vCellule;
            // The model changed under it: a new one takes its place.
            QAccessible::deleteAccessibleInterface(*vExistante);
            FCellules.remove(pIndex);
        }
        const QModelIndex vIndex = vue()->model()->index(pIndex, 0, vue()->rootIndex());
        auto *vCellule = new TAccessibleCellule(vue(), vIndex);
        FCellules.insert(pIndex, QAccessible::registerAccessibleInterface(vCellule));
        return vCellule;
    }

    int indexOfChild(const QAccessibleInterface *pEnfant) const override
    {
        for (auto vIt = FCellules.cbegin(); vIt != FCellules.cend(); ++vIt) {
            if (QAccessible::accessibleInterface(vIt.value()) == pEnfant)
                return static_cast<const TAccessibleCellule *>(pEnfant)->ligne();
        }
        return -1;
    }

    QAccessibleInterface *childAt(int pX, int pY) const override
    {
        // The screen point is mapped into the viewport before indexAt.
        const QModelIndex vIndex = vue()->indexAt(vue()->viewport()->mapFromGlobal(QPoint(pX, pY)));
        return vIndex.isValid() ? child(vIndex.row()) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        // With no keyboard focus on the view, no cell is reported as the focus child.
        return vue()->hasFocus() && vue()->currentIndex().isValid() ? child(vue()->currentIndex().row()) : nullptr;
    }

private:
    mutable QHash<int, QAccessible::Id> FCellules;
};

QAccessibleInterface *fabriqueListes(const QString &, QObject *pObjet)
{
    auto *vVue = qobject_cast<TListeLogiciels *>(pObjet);
    // Any object that is not a TListeLogiciels gets null, leaving it to the other accessibility
    // factories.
    return vVue ? new TAccessibleListeLogiciels(vVue) : nullptr;
}

} // namespace

// The delegating constructor uses the program delegate's cell size; callers with another delegate
// pass their own size.
TListeLogiciels::TListeLogiciels(TVueLogiciels pVue, QWidget *pParent)
    : TListeLogiciels(pVue, TDelegueLogiciels::tailleCellule(pVue), pParent)
{
}

TListeLogiciels::TListeLogiciels(TVueLogiciels pVue, QSize pCellule, QWidget *pParent)
    : QListView(pParent), FVue(pVue), FCellule(pCellule)
{
    // The static initialiser runs once per process, so the factory is installed at the first list
    // made and never twice.
    static const bool vFabriqueInstallee = [] {
        QAccessible::installFactory(fabriqueListes);
        return true;
    }();
    Q_UNUSED(vFabriqueInstallee)
    setUniformItemSizes(true);
    // Nothing is selected; the current index only tracks keyboard position.
    setSelectionMode(QAbstractItemView::NoSelection);
    // The arrows move through the cells, Enter opens the current one.
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // Tracking lets the view receive pointer moves without a button held, which the cursor update
    // in editorEvent relies on.
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMovement(QListView::Static);
    // Adjust relays the items on each resize, so cards wrap again to the new width.
    setResizeMode(QListView::Adjust);
    // Cards flow left to right and wrap into a grid; lines stack in one column.
    if (FVue == TVueLogiciels::Cartes) {
        setViewMode(QListView::IconMode);
        setFlow(QListView::LeftToRight);
        setWrapping(true);
    } else {
        setViewMode(QListView::ListMode);
    }
    // The page's background shows between the cells.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // A handle that stands out from the grey page, wide enough to catch.
    setStyleSheet(
        QStringLiteral("QListView{background:transparent}"
                       "QScrollBar:vertical{background:#E9EAEB;width:12px;margin:0}"
                       "QScrollBar::handle:vertical{background:#6076B0;min-height:40px;border-radius:5px;margin:1px}"
                       "QScrollBar::handle:vertical:hover,QScrollBar::handle:vertical:pressed{background:#27348B}"
                       "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0}"
                       "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none}"));
    // The scale is applied once here and again on each resize and on each afficheCartes.
    ajusteALEchelle();
}

void TListeLogiciels::ajusteALEchelle()
{
    // At scale 1.25 a 320 by 290 card grid becomes 400 by 363, since QSize rounds 362.5 up. The
    // scroll step is then 363/4 = 90 pixels.
    const QSize vCellule = FCellule * TPanneauEchelle::echelleDe(this);
    // Only the card view uses a grid, and it is reset only when it changes, so no needless
    // relayout takes place.
    if (FVue == TVueLogiciels::Cartes && gridSize() != vCellule)
        setGridSize(vCellule);
    verticalScrollBar()->setSingleStep(std::max(1, vCellule.height() / 4));
}

void TListeLogiciels::peintFocus(QPainter &pPeintre, const QStyleOptionViewItem &pOption, const QRect &pCarte)
{
    const auto *vVue = qobject_cast<const QAbstractItemView *>(pOption.widget);
    // Nothing is drawn unless the item has the focus and the view itself has the focus, so the
    // frame goes when the focus leaves the list.
    if (!(pOption.state & QStyle::State_HasFocus) || !vVue || !vVue->hasFocus())
        return;
    pPeintre.save();
    pPeintre.setBrush(Qt::NoBrush);
    pPeintre.setPen(QPen(design::BLEU_ZELVO, 3));
    // A 3-pixel pen inset by 1.5 keeps the whole stroke inside the card rectangle.
    pPeintre.drawRect(QRectF(pCarte).adjusted(1.5, 1.5, -1.5, -1.5));
    pPeintre.restore();
}

void TListeLogiciels::keyPressEvent(QKeyEvent *pEvent)
{
    const int vTouche = pEvent->key();
    const bool vValide = vTouche == Qt::Key_Return || vTouche == Qt::Key_Enter || vTouche == Qt::Key_Space;
    // Return, Enter and Space, with no modifier other than the keypad one, act on the current
    // cell. Any other key goes to the base class.
    if (vValide && (pEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && currentIndex().isValid()) {
        // A held key is accepted but does not activate again, so the cell opens once.
        if (!pEvent->isAutoRepeat())
            active(currentIndex());
        pEvent->accept();
        return;
    }
    QListView::keyPressEvent(pEvent);
}

void TListeLogiciels::active(const QModelIndex &pIndex)
{
    Q_EMIT entree(pIndex);
}

QRect TListeLogiciels::rectDansLaCellule(const QModelIndex &pIndex, const QRect &pRect) const
{
    const double vEchelle = TPanneauEchelle::echelleDe(this);
    const QRect vCellule = visualRect(pIndex);
    // A design-unit rectangle is scaled into viewport pixels. At scale 2, the card button (160,
    // 235, 130, 25) in a cell at (0, 580) becomes (320, 1050, 260, 50).
    return QRect(vCellule.topLeft() + QPoint(qRound(pRect.x() * vEchelle), qRound(pRect.y() * vEchelle)),
                 QSize(qRound(pRect.width() * vEchelle), qRound(pRect.height() * vEchelle)));
}

void TListeLogiciels::timerEvent(QTimerEvent *pEvent)
{
    // The flag is set only while the base class handles one of its timers, which is when it makes
    // the delayed scroll.
    FDansUnMinuteur = true;
    QListView::timerEvent(pEvent);
    FDansUnMinuteur = false;
}

void TListeLogiciels::scrollTo(const QModelIndex &pIndex, ScrollHint pIndice)
{
    // After a click, the view brings the clicked cell wholly into sight once the double-click
    // delay has passed: a card partly shown would jump under the pointer. Only the keyboard
    // (and the page itself) scroll the list.
    if (FDansUnMinuteur)
        return;
    QListView::scrollTo(pIndex, pIndice);
}

void TListeLogiciels::resizeEvent(QResizeEvent *pEvent)
{
    // The grid is set for the new scale before the base class lays the items out at the new size.
    ajusteALEchelle();
    QListView::resizeEvent(pEvent);
}
