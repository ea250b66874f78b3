/*
 * Supplies the tutorial page's list model and the delegate that paints each tutorial as a card or
 * a line. The model holds copied cards, which remplace swaps out wholesale with a model reset. The
 * delegate reads a card back by row through carte, after checking the model's type and the row.
 * Painting and hit-testing share design units: the painter is moved to the cell and scaled by the
 * view's factor, and mouse points are mapped back by the same origin and factor, so rectBouton
 * serves both. A left release on the button emits boutonClique with the row, and boutonsDe exposes
 * that same action as a cell button.
 */
#include "VueTutoriels.h"

#include "Design.h"
#include "ImageDistante.h"
#include "MessagesCatalogue.h"
#include "PanneauEchelle.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor NOIR_TEXTE(0x12, 0x12, 0x12);

// The factor TPanneauEchelle gives for the view's widget; sizeHint, paint and editorEvent all use
// it, so size, drawing and hit tests agree.
double echelle(const QStyleOptionViewItem &pOption)
{
    return TPanneauEchelle::echelleDe(pOption.widget);
}

} // namespace

int TModeleTutoriels::rowCount(const QModelIndex &pParent) const
{
    // A flat list: only the invisible root has rows, and any valid parent has none.
    return pParent.isValid() ? 0 : static_cast<int>(FCartes.size());
}

QVariant TModeleTutoriels::data(const QModelIndex &pIndex, int pRole) const
{
    // A row past the end yields an empty QVariant instead of reaching carte, which does not check
    // bounds.
    if (!pIndex.isValid() || pIndex.row() >= rowCount())
        return {};
    const TCarteTutoriel &vCarte = carte(pIndex.row());
    switch (pRole) {
    case Qt::DisplayRole: return vCarte.nom;
    case Qt::ToolTipRole: return vCarte.nom;
    default: return {};
    }
}

void TModeleTutoriels::remplace(std::vector<TCarteTutoriel> pCartes)
{
    // The reset makes the views drop every index before the old cards are freed, so none reads
    // carte with a stale row.
    beginResetModel();
    FCartes = std::move(pCartes);
    endResetModel();
}

TDelegueTutoriels::TDelegueTutoriels(TVueLogiciels pVue, TCacheImages &pImages, QObject *pParent)
    : TDelegueCartes(pParent), FVue(pVue), FImages(pImages)
{
}

QSize TDelegueTutoriels::tailleCellule(TVueLogiciels pVue)
{
    // Cell sizes include the margins around the white card; sizeHint scales them, e.g. a card cell
    // at factor 1.5 becomes 480 x 405 pixels.
    return pVue == TVueLogiciels::Cartes ? QSize(320, 270) : QSize(990, 80);
}

QRect TDelegueTutoriels::rectCarte(TVueLogiciels pVue)
{
    // The cell's margins: 20 right and bottom for a card, 10 for a line.
    return pVue == TVueLogiciels::Cartes ? QRect(0, 0, 300, 250) : QRect(0, 0, 980, 70);
}

QRect TDelegueTutoriels::rectBouton(TVueLogiciels pVue)
{
    // In a card, the button ends at x 290 and y 245, so it stays 10 and 5 units inside the 300 x
    // 250 card.
    return pVue == TVueLogiciels::Cartes ? QRect(160, 220, 130, 25) : QRect(800, 20, 130, 30);
}

QSize TDelegueTutoriels::sizeHint(const QStyleOptionViewItem &pOption, const QModelIndex &) const
{
    return tailleCellule(FVue) * echelle(pOption);
}

void TDelegueTutoriels::paint(QPainter *pPeintre, const QStyleOptionViewItem &pOption, const QModelIndex &pIndex) const
{
    const auto *vModele = qobject_cast<const TModeleTutoriels *>(pIndex.model());
    // The type is checked because carte exists only on TModeleTutoriels; a row past its end draws
    // nothing.
    if (!vModele || pIndex.row() >= vModele->rowCount())
        return;
    const TCarteTutoriel &vCarte = vModele->carte(pIndex.row());
    QPainter &vPeintre = *pPeintre;
    // save and restore keep this cell's translation, scale and brush from reaching the next cell.
    vPeintre.save();
    vPeintre.setRenderHint(QPainter::Antialiasing);
    vPeintre.setRenderHint(QPainter::SmoothPixmapTransform);
    // Translation comes before scaling, so the cell keeps its pixel position and only its content
    // is scaled.
    vPeintre.translate(pOption.rect.topLeft());
    const double vEchelle = echelle(pOption);
    vPeintre.scale(vEchelle, vEchelle);
    vPeintre.fillRect(rectCarte(FVue), design::BLANC);
    if (FVue == TVueLogiciels::Cartes) {
        // Thumbnail band, then the program's destinations and name, the title, the button.
        peintVignette(vPeintre, vCarte.vignette, QRect(0, 0, 300, 125));
        peinture::destinations(vPeintre, vCarte.desktop, vCarte.mobile, vCarte.web, QPoint(290, 140));
        peinture::texte(vPeintre, QRect(10, 137, 210, 20), vCarte.nomLogiciel, 14, true, NOIR_TEXTE);
        peinture::texte(vPeintre, QRect(10, 180, 280, 36), vCarte.nom, 11, false, NOIR_TEXTE,
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    } else {
        peintVignette(vPeintre, vCarte.vignette, QRect(0, 0, 130, 70));
        peinture::destinations(vPeintre, vCarte.desktop, vCarte.mobile, vCarte.web, QPoint(340, 10));
        peinture::texte(vPeintre, QRect(140, 10, 200, 20), vCarte.nomLogiciel, 14, true, NOIR_TEXTE);
        peinture::texte(vPeintre, QRect(356, 6, 424, 58), vCarte.nom, 11, false, NOIR_TEXTE,
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
    }
    peintBouton(vPeintre, rectBouton(FVue));
    // The focus frame follows the white card, not the whole cell with its margins.
    TListeLogiciels::peintFocus(vPeintre, pOption, rectCarte(FVue));
    vPeintre.restore();
}

void TDelegueTutoriels::peintVignette(QPainter &pPeintre, const QString &pUrl, const QRect &pRect) const
{
    // Asked for at the pixels it covers, then stretched over its band as the design draws it.
    const double vPixels = pPeintre.transform().m11() * pPeintre.device()->devicePixelRatioF();
    const QSize vTaille(std::max(1, qRound(pRect.width() * vPixels)), std::max(1, qRound(pRect.height() * vPixels)));
    const QPixmap vImage = FImages.image(pUrl, vTaille);
    // When the cache returns no image, a grey band holds its place.
    if (vImage.isNull()) {
        pPeintre.fillRect(pRect, design::GRIS_MENU);
        return;
    }
    pPeintre.drawPixmap(pRect, vImage);
}

void TDelegueTutoriels::peintBouton(QPainter &pPeintre, const QRect &pRect) const
{
    pPeintre.setPen(Qt::NoPen);
    pPeintre.setBrush(design::BLEU_ZELVO);
    pPeintre.drawRect(pRect);
    // The caption is inset by 4 on each side of the button.
    peinture::texte(pPeintre, pRect.adjusted(4, 0, -4, 0), lb_consulter, 14, true, design::BLANC, Qt::AlignCenter);
}

bool TDelegueTutoriels::editorEvent(QEvent *pEvent, QAbstractItemModel *pModele, const QStyleOptionViewItem &pOption,
                                    const QModelIndex &pIndex)
{
    const auto *vModele = qobject_cast<const TModeleTutoriels *>(pModele);
    if (!vModele || !pIndex.isValid())
        return false;
    // Only moves and releases are handled; presses and every other event return false, so the view
    // keeps its default handling.
    const bool vRelache = pEvent->type() == QEvent::MouseButtonRelease;
    if (!vRelache && pEvent->type() != QEvent::MouseMove)
        return false;
    const auto *vSouris = static_cast<QMouseEvent *>(pEvent);
    // The point is mapped back to design units: a cell at (0, 300) with factor 1.5 and the mouse
    // at (300, 645) gives (200, 230), inside the card button.
    const QPointF vPoint = (vSouris->position() - QPointF(pOption.rect.topLeft())) / echelle(pOption);
    const bool vSurBouton = rectBouton(FVue).contains(vPoint.toPoint());
    if (!vRelache) {
        // A move only sets the viewport's cursor and returns false, so the view still sees the
        // move.
        if (auto *vVue = qobject_cast<const QAbstractItemView *>(pOption.widget))
            vVue->viewport()->setCursor(vSurBouton ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return false;
    }
    // Only a left release on the button is consumed; any other release passes on.
    if (vSouris->button() != Qt::LeftButton || !vSurBouton)
        return false;
    Q_EMIT boutonClique(pIndex.row());
    return true;
}

std::vector<TBoutonDeCellule> TDelegueTutoriels::boutonsDe(const QModelIndex &pIndex)
{
    const int vLigne = pIndex.row();
    // The row is captured by value, and the button's label is lb_consulter with the tutorial title
    // taken from the display role.
    return {{lb_consulter, pIndex.data(Qt::DisplayRole).toString(), rectBouton(FVue), true,
             [this, vLigne] { Q_EMIT boutonClique(vLigne); }}};
}
