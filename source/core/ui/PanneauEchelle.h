#pragma once

#include <QSize>
#include <QWidget>

class QLayout;

// The scaling panel: its content is designed for one size (1280 x 720) and the whole design
// follows the window's size. The widgets stay real widgets laid out by Qt's layouts; the panel
// scales what the design fixes — font sizes, fixed and minimum sizes, margins and spacings —
// from the values each widget had when the panel first saw it.
class TPanneauEchelle : public QWidget
{
    Q_OBJECT

public:
    explicit TPanneauEchelle(const QSize &pTailleDesign, QWidget *pParent = nullptr);

    QSize tailleDesign() const { return FTailleDesign; }
    double echelle() const { return FEchelle; }

    // Places the panel in its parent, centred, as large as the parent allows with the design's
    // proportions, and scales everything it holds.
    void ajusteA(const QSize &pTailleParent);

    // Scales a subtree at the current scale; to be called for widgets added to the panel after
    // the last scaling (pages lent to the window, content built on the fly).
    void appliqueEchelle(QWidget *pRacine);

    // The scale of the panel that holds a widget; 1 outside any panel.
    static double echelleDe(const QWidget *pControle);

private:
    void appliqueAuControle(QWidget *pControle);
    void appliqueALaDisposition(QLayout *pDisposition);

    QSize FTailleDesign;
    double FEchelle = 1.0;
};
