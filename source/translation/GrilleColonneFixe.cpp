/*
 * Keeps column 0 visible while the grid scrolls sideways by laying a child QTableView over the
 * left edge. That child shares the grid's model and selection model and shows only column 0. The
 * constructor wires signals so that column 0's width, every row height and the vertical scroll
 * position follow the main grid. Resizes and geometry updates then move the overlay back into
 * place. Rows must be hidden through masqueLigne, because a plain setRowHidden leaves the
 * overlay's rows out of step.
 */
#include "GrilleColonneFixe.h"

#include <QHeaderView>
#include <QScrollBar>

TGrilleColonneFixe::TGrilleColonneFixe(int pNbColonnes, QWidget *pParent)
    : QTableWidget(0, pNbColonnes, pParent), FColonneFixe(new QTableView(this))
{
    FColonneFixe->setObjectName(QStringLiteral("colonneFixe"));
    FColonneFixe->setModel(model());
    // Sharing both models means edits and selections made in either view show in the other without
    // copying anything.
    FColonneFixe->setSelectionModel(selectionModel());
    FColonneFixe->setFocusPolicy(Qt::NoFocus);
    FColonneFixe->verticalHeader()->hide();
    FColonneFixe->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FColonneFixe->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FColonneFixe->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FColonneFixe->setStyleSheet(QStringLiteral("QTableView { border: none; background-color: palette(button); }"));
    // The viewport goes beneath the overlay, so the overlay's column 0 covers the scrolled cells
    // instead of being drawn under them.
    viewport()->stackUnder(FColonneFixe);
    masqueLesAutresColonnes();

    connect(model(), &QAbstractItemModel::columnsInserted, this, &TGrilleColonneFixe::masqueLesAutresColonnes);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int pColonne, int, int pTaille) {
        if (pColonne != 0)
            return;
        FColonneFixe->setColumnWidth(0, pTaille);
        placeLaColonneFixe();
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int pLigne, int, int pTaille) { FColonneFixe->setRowHeight(pLigne, pTaille); });
    // The link runs both ways without looping, because QAbstractSlider emits valueChanged only
    // when the value actually changes.
    connect(FColonneFixe->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, FColonneFixe->verticalScrollBar(),
            &QAbstractSlider::setValue);
    placeLaColonneFixe();
}

void TGrilleColonneFixe::masqueLigne(int pLigne, bool pMasquee)
{
    setRowHidden(pLigne, pMasquee);
    FColonneFixe->setRowHidden(pLigne, pMasquee);
}

void TGrilleColonneFixe::resizeEvent(QResizeEvent *pEvent)
{
    QTableWidget::resizeEvent(pEvent);
    placeLaColonneFixe();
}

void TGrilleColonneFixe::updateGeometries()
{
    QTableWidget::updateGeometries();
    placeLaColonneFixe();
}

void TGrilleColonneFixe::placeLaColonneFixe()
{
    if (!FColonneFixe)
        return;
    const int vEntete = verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
    // For example, a visible vertical header 40 px wide and a 1 px frame place the overlay at x
    // 41, y 1. Its height spans the horizontal header plus the viewport, so its own header lines
    // up with the grid's.
    FColonneFixe->setGeometry(vEntete + frameWidth(), frameWidth(), columnWidth(0),
                              viewport()->height() + horizontalHeader()->height());
}

void TGrilleColonneFixe::masqueLesAutresColonnes()
{
    for (int vColonne = 1; vColonne < columnCount(); ++vColonne)
        FColonneFixe->setColumnHidden(vColonne, true);
    FColonneFixe->setColumnWidth(0, columnWidth(0));
}
