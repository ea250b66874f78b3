#include "Fenetre.h"

TFenetre::TFenetre(const QString &pNom, const QString &pNomFond, QWidget *pParent) : QWidget(pParent)
{
    setObjectName(pNom);
    hide();
    if (!pNomFond.isEmpty()) {
        FFond = new QWidget(this);
        FFond->setObjectName(pNomFond);
    }
}

bool TFenetre::estPrete() const
{
    return FFond && FFond->parentWidget() != this;
}
