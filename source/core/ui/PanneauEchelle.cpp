/*
 * Scales a panel designed at a fixed size to fit its parent, keeping its proportions and centring
 * it. ajusteA picks the smaller of the width and height ratios. When that scale changes, it walks
 * the panel, every descendant widget and their layouts. It rescales minimum and maximum sizes,
 * fonts given in pixels, margins and spacings. Each object's design values are saved as dynamic
 * properties the first time it is seen, so each new scale starts from those values and rounding
 * errors never add up. echelleDe gives any widget the scale of its nearest enclosing panel.
 */
#include "PanneauEchelle.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLayout>

#include <cmath>

namespace {

int echelonne(int pValeur, double pEchelle)
{
    // Rounds half away from zero; for example 15 at scale 1.5 gives 22.5, then 23.
    return static_cast<int>(std::lround(pValeur * pEchelle));
}

QSize echelonne(const QSize &pTaille, double pEchelle)
{
    const auto vDimension = [pEchelle](int pValeur) {
        // QWIDGETSIZE_MAX means no limit, so it stays unscaled rather than turning into a finite
        // bound.
        return pValeur >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : echelonne(pValeur, pEchelle);
    };
    return {vDimension(pTaille.width()), vDimension(pTaille.height())};
}

} // namespace

TPanneauEchelle::TPanneauEchelle(const QSize &pTailleDesign, QWidget *pParent)
    : QWidget(pParent), FTailleDesign(pTailleDesign)
{
}

void TPanneauEchelle::ajusteA(const QSize &pTailleParent)
{
    // For example, a design of 800x600 in a parent of 1200x600 gives min(1.5, 1.0) = 1.0, a size
    // of 800x600 and a left offset of 200.
    const double vEchelle = std::min(double(pTailleParent.width()) / FTailleDesign.width(),
                                     double(pTailleParent.height()) / FTailleDesign.height());
    const QSize vTaille(echelonne(FTailleDesign.width(), vEchelle), echelonne(FTailleDesign.height(), vEchelle));
    // The tree is walked again only when the scale really changed; the geometry below is set on
    // every call.
    if (vEchelle > 0 && std::abs(vEchelle - FEchelle) > 1e-6) {
        FEchelle = vEchelle;
        appliqueEchelle(this);
    }
    setGeometry(
        QRect(QPoint((pTailleParent.width() - vTaille.width()) / 2, (pTailleParent.height() - vTaille.height()) / 2),
              vTaille));
}

void TPanneauEchelle::appliqueEchelle(QWidget *pRacine)
{
    if (!pRacine)
        return;
    appliqueAuControle(pRacine);
    // findChildren is recursive, so widgets nested at any depth are reached.
    const auto vEnfants = pRacine->findChildren<QWidget *>();
    for (QWidget *vEnfant : vEnfants)
        appliqueAuControle(vEnfant);
}

void TPanneauEchelle::appliqueAuControle(QWidget *pControle)
{
    if (!pControle->property("zdVu").toBool()) {
        pControle->setProperty("zdVu", true);
        pControle->setProperty("zdMin", pControle->minimumSize());
        pControle->setProperty("zdMax", pControle->maximumSize());
        // Only a font set on the widget itself (or on the panel) is scaled; the others inherit the
        // scaled font. A font given in points has pixelSize -1 and is left alone.
        const bool vPolicePropre = pControle->testAttribute(Qt::WA_SetFont) || pControle == this;
        pControle->setProperty("zdPolice", vPolicePropre ? pControle->font().pixelSize() : -1);
    }
    pControle->setMinimumSize(echelonne(pControle->property("zdMin").toSize(), FEchelle));
    pControle->setMaximumSize(echelonne(pControle->property("zdMax").toSize(), FEchelle));
    if (const int vPixels = pControle->property("zdPolice").toInt(); vPixels > 0) {
        QFont vPolice = pControle->font();
        // Kept at one pixel or more, since a pixel size must be positive.
        vPolice.setPixelSize(std::max(1, echelonne(vPixels, FEchelle)));
        pControle->setFont(vPolice);
    }
    if (pControle->layout())
        appliqueALaDisposition(pControle->layout());
}

void TPanneauEchelle::appliqueALaDisposition(QLayout *pDisposition)
{
    auto *vGrille = qobject_cast<QGridLayout *>(pDisposition);
    if (!pDisposition->property("zdVu").toBool()) {
        pDisposition->setProperty("zdVu", true);
        const QMargins vMarges = pDisposition->contentsMargins();
        // The four margins are packed into a QRect's fields (left, top, right, bottom) and read
        // back in that same order.
        pDisposition->setProperty("zdMarges", QRect(vMarges.left(), vMarges.top(), vMarges.right(), vMarges.bottom()));
        // A grid keeps separate horizontal and vertical spacings; other layouts have a single
        // spacing, stored twice.
        pDisposition->setProperty("zdEspaceH", vGrille ? vGrille->horizontalSpacing() : pDisposition->spacing());
        pDisposition->setProperty("zdEspaceV", vGrille ? vGrille->verticalSpacing() : pDisposition->spacing());
    }
    const QRect vMarges = pDisposition->property("zdMarges").toRect();
    pDisposition->setContentsMargins(echelonne(vMarges.x(), FEchelle), echelonne(vMarges.y(), FEchelle),
                                     echelonne(vMarges.width(), FEchelle), echelonne(vMarges.height(), FEchelle));
    const int vEspaceH = pDisposition->property("zdEspaceH").toInt();
    const int vEspaceV = pDisposition->property("zdEspaceV").toInt();
    if (vGrille) {
        vGrille->setHorizontalSpacing(std::max(0, echelonne(vEspaceH, FEchelle)));
        vGrille->setVerticalSpacing(std::max(0, echelonne(vEspaceV, FEchelle)));
    } else if (vEspaceH >= 0) {
        pDisposition->setSpacing(echelonne(vEspaceH, FEchelle));
    }
    for (int vIndex = 0; vIndex < pDisposition->count(); ++vIndex) {
        // Nested layouts are walked here; the widgets inside them were already reached through
        // findChildren.
        if (QLayout *vSous = pDisposition->itemAt(vIndex)->layout())
            appliqueALaDisposition(vSous);
    }
}

double TPanneauEchelle::echelleDe(const QWidget *pControle)
{
    // The first panel found going up the parents gives the scale; a widget outside any panel has
    // scale 1.0.
    for (const QWidget *vParent = pControle; vParent; vParent = vParent->parentWidget()) {
        if (const auto *vPanneau = qobject_cast<const TPanneauEchelle *>(vParent))
            return vPanneau->echelle();
    }
    return 1.0;
}
