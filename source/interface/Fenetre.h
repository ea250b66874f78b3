#pragma once

#include <QWidget>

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
    // True while the background panel is lent to another window.
    bool estPrete() const;

private:
    QWidget *FFond = nullptr;
};
