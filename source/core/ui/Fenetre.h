#pragma once

#include <QPointer>
#include <QWidget>

class QGridLayout;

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

private:
    QWidget *FFond = nullptr;
    QPointer<QWidget> FFocusAvant;
};
