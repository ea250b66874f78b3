#pragma once

#include <QTableWidget>

class QTableView;

// A grid whose first column stays in place while the others scroll sideways: a second view of
// the same cells, showing only that column, lies over the grid's left edge and follows its
// vertical scrolling, row heights and row filtering.
class TGrilleColonneFixe : public QTableWidget
{
    Q_OBJECT

public:
    TGrilleColonneFixe(int pNbColonnes, QWidget *pParent = nullptr);

    QTableView *colonneFixe() const { return FColonneFixe; }
    // Hides or shows a row in both views.
    void masqueLigne(int pLigne, bool pMasquee);

protected:
    void resizeEvent(QResizeEvent *pEvent) override;
    void updateGeometries() override;

private:
    void placeLaColonneFixe();
    void masqueLesAutresColonnes();

    QTableView *FColonneFixe;
};
