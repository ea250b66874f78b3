#include "Fenetre.h"

#include "RegistreFenetres.h"

TFenetre::TFenetre(const QString &pNom, const QString &pNomFond, QWidget *pParent) : QWidget(pParent)
{
    setObjectName(pNom);
    hide();
    if (!pNomFond.isEmpty()) {
        FFond = new QWidget(this);
        FFond->setObjectName(pNomFond);
        // The panel keeps its window's translation keys while it is lent to the main window.
        fenetres::declarePanneau(this, FFond);
    }
}

bool TFenetre::estPrete() const
{
    return FFond && FFond->parentWidget() != this;
}
