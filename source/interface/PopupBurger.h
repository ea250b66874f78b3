#pragma once

#include "Fenetre.h"

class TCalque;
class TRectangle;
class TTexte;

// The menu pop-up: a dark backdrop over the whole window and the menu panel at the top left.
class TfrmPopupBurger : public TFenetre
{
    Q_OBJECT

public:
    TfrmPopupBurger();

    TRectangle *shapeMaj() const { return FShapeMaj; }

protected:
    // Up and Down go from entry to entry, as in a menu; Enter activates the entry (its click).
    bool eventFilter(QObject *pObjet, QEvent *pEvent) override;

private:
    TCalque *ajouteEntree(QWidget *pListe, const QString &pNomEntree, const QString &pNomTexte, const QString &pTexte,
                          int pTag);
    void layoutMenuBurgerClick(TCalque *pEntree);
    void parametreClick();
    void quitterClick();
    void effaceSoulignes();

    QList<TTexte *> FTextes;
    QList<TCalque *> FEntrees;
    TRectangle *FShapeMaj = nullptr;
};
