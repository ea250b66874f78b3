#include "Fenetre.h"

#include "Controles.h"
#include "RegistreFenetres.h"

#include <QGridLayout>

TFenetre::TFenetre(const QString &pNom, const QString &pNomFond, QWidget *pParent) : QWidget(pParent)
{
    setObjectName(pNom);
    hide();
    if (!pNomFond.isEmpty()) {
        FFond = new QWidget(this);
        FFond->setObjectName(pNomFond);
        // The panel keeps its window's translation keys while it is lent to the main window.
        fenetres::declarePanneau(this, FFond);
        nouvelleGrille(FFond);
    }
}

bool TFenetre::estPrete() const
{
    return FFond && FFond->parentWidget() != this;
}

bool TFenetre::aUnContenu() const
{
    return FFond && !FFond->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
}

void TFenetre::reprend()
{
    if (!estPrete())
        return;
    if (QWidget *vHote = FFond->parentWidget(); vHote && vHote->layout())
        vHote->layout()->removeWidget(FFond);
    FFond->setParent(this);
}

QGridLayout *TFenetre::dispositionFond() const
{
    return FFond ? qobject_cast<QGridLayout *>(FFond->layout()) : nullptr;
}
