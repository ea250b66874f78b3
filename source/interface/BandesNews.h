#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

#include <vector>

// The slanted bands of the news views: rectangles of the design turned about their centre, in
// the item's colour, drawn at the widget's scale of its design size. Clicks go through.
class TBandesNews : public QWidget
{
    Q_OBJECT

public:
    struct TBande {
        QRectF rect; // in design units, before turning
        double angle;
        double opacite;
    };

    TBandesNews(const QSize &pTailleDesign, std::vector<TBande> pBandes, QWidget *pParent = nullptr);

    QColor couleur() const { return FCouleur; }
    void setCouleur(const QColor &pCouleur);

protected:
    void paintEvent(QPaintEvent *pEvent) override;

private:
    QSize FTailleDesign;
    std::vector<TBande> FBandes;
    QColor FCouleur = Qt::transparent;
};

class TTexte;

namespace newsui {
// The colour of a news item: its text read with the pairs swapped; the design's teal when the
// text is not a colour.
QColor couleurDeLaNews(const QString &pCouleur);
// A text of a news view filled from the feed: shown as written, never read as markup, and left
// out of the translation walks (the tables have no text for it).
TTexte *texteNews(QWidget *pParent, const QString &pNom, const QString &pTexte, int pPixels, bool pGras,
                  const QColor &pCouleur);
} // namespace newsui
