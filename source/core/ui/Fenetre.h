#pragma once

#include <QPointer>
#include <QWidget>

class QGridLayout;
class TRectangle;

// What a pop-up's card is: its name and design size (a height of 0: as high as what it shows),
// the rounding of its corners, and, for a card looked up through a layer around it, that layer's
// name.
struct TModale {
    QString fond = {};
    QString carte = {};
    QSize taille = {};
    double rayon = 4;
    QString calque = {};
};

// The two layers of a pop-up over the whole window: the backdrop, and the card to fill.
struct TCarteModale {
    TRectangle *fond = nullptr;
    TRectangle *carte = nullptr;
};

// A window that is never shown itself: its whole content sits on one background panel (the
// "lyFond..." widget) that the interface controller lends to the main window and takes back.
class TFenetre : public QWidget
{
    Q_OBJECT

public:
    // pNomFond empty: a window shown on its own, without a background panel to lend.
    TFenetre(const QString &pNom, const QString &pNomFond, QWidget *pParent = nullptr);

    // The background panel, wherever it currently sits.
    QWidget *fond() const { return FFond; }
    // True while the background panel is lent to another window: the page is on screen.
    bool estPrete() const;
    // Takes the background panel back from wherever it is lent; the keyboard's focus, when it was
    // inside, goes back where it was before prendLeFocus().
    void reprend();
    // A pop-up put in front takes the keyboard's focus on its first control, so that Tab and
    // Enter act in it and not on the window it covers.
    void prendLeFocus();
    // False for a window whose page has nothing to show yet (an empty background panel): it is
    // never lent, so an empty panel can never lie over the main window and swallow its clicks.
    bool aUnContenu() const;

    // Prepares the page before it is shown; pages with content override it.
    virtual void initForm() {}
    // Draws the page's content again with its current filters and view.
    virtual void redessine() {}

protected:
    // The background panel's layout: a grid whose one cell the content fills or is aligned in.
    QGridLayout *dispositionFond() const;
    // Makes the page a pop-up: a dark backdrop over the whole window that takes the clicks meant
    // for what is behind (the pop-up closes through its own controls, or Escape), and a white card
    // in its middle.
    TCarteModale carteModale(const TModale &pModele);

private:
    QWidget *FFond = nullptr;
    QPointer<QWidget> FFocusAvant;
};
