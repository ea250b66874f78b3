/*
 * Paints the slanted bands of the news views and builds a news item's colour and texts. The
 * painter is scaled once from design units to the widget's current size, then each band is turned
 * and filled about its own centre, so the bands stretch with the widget.
 */
#include "BandesNews.h"

#include "Controles.h"
#include "RegistreFenetres.h"
#include "Utilitaires.h"

#include <QPainter>

TBandesNews::TBandesNews(const QSize &pTailleDesign, std::vector<TBande> pBandes, QWidget *pParent)
    : QWidget(pParent), FTailleDesign(pTailleDesign), FBandes(std::move(pBandes))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBandesNews::setCouleur(const QColor &pCouleur)
{
    FCouleur = pCouleur;
    update();
}

void TBandesNews::paintEvent(QPaintEvent *)
{
    // An empty design size would divide by zero in the scale below, so nothing is drawn.
    if (FTailleDesign.isEmpty())
        return;
    QPainter vPeintre(this);
    vPeintre.setRenderHint(QPainter::Antialiasing);
    vPeintre.setPen(Qt::NoPen);
    // Example: a widget of 400x200 with a design size of 800x400 gives a scale of 0.5 each way, so
    // a band 100 design units wide covers 50 pixels.
    vPeintre.scale(double(width()) / FTailleDesign.width(), double(height()) / FTailleDesign.height());
    for (const TBande &vBande : FBandes) {
        // Saving and restoring keeps one band's translation, rotation and opacity from piling onto
        // the next band's.
        vPeintre.save();
        vPeintre.translate(vBande.rect.center());
        vPeintre.rotate(vBande.angle);
        vPeintre.setOpacity(vBande.opacite);
        // The rectangle is placed around the origin, which the translation put at the band's
        // centre, so the rotation turns the band about that centre.
        vPeintre.fillRect(
            QRectF(-vBande.rect.width() / 2, -vBande.rect.height() / 2, vBande.rect.width(), vBande.rect.height()),
            FCouleur);
        vPeintre.restore();
    }
}

namespace newsui {

QColor couleurDeLaNews(const QString &pCouleur)
{
    const std::optional<QRgb> vCouleur = getCouleurFromHexa(pCouleur, true);
    return vCouleur ? QColor::fromRgba(*vCouleur) : QColor(0x38, 0xD1, 0xB0);
}

TTexte *texteNews(QWidget *pParent, const QString &pNom, const QString &pTexte, int pPixels, bool pGras,
                  const QColor &pCouleur)
{
    auto *vTexte = nouveauTexte(pParent, pNom, pTexte, pPixels, pGras, pCouleur);
    vTexte->setTextFormat(Qt::PlainText);
    fenetres::marqueTexteDuFlux(vTexte);
    return vTexte;
}

} // namespace newsui
