#pragma once

#include <QList>
#include <QObjectList>

class QWidget;

// The windows of the program in their creation order, and the panels a window lends to another
// one. Qt knows its top-level widgets in no particular order and forgets who owned a panel once
// it is re-parented, and the translation keys depend on both.
namespace fenetres {

// Appends a window to the list; a destroyed window leaves it by itself.
void enregistre(QWidget *pFenetre);
// The living windows, in the order they were registered.
QList<QWidget *> liste();

// pPanneau belongs to pFenetre wherever it is re-parented to.
void declarePanneau(QWidget *pFenetre, QWidget *pPanneau);

// The objects pProprietaire owns, in creation order: its children, except the panels of other
// windows it currently hosts; for a window, followed by its own panels that are lent elsewhere.
QObjectList composantsPossedes(const QObject *pProprietaire);

// A control whose text comes from a feed at run time (a news title, a card's date), not from the
// translation tables: marked so, the translation walks leave it out, as they do unnamed controls.
void marqueTexteDuFlux(QObject *pControle);
bool estUnTexteDuFlux(const QObject *pControle);

} // namespace fenetres
