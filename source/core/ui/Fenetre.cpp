/*
 * Keeps a window's whole content on one background panel that another window can borrow. estPrete
 * tells whether the panel is lent, and reprend takes it back. prendLeFocus moves the keyboard
 * focus into the panel and records in FFocusAvant where the focus was outside it, so reprend can
 * send the focus back there and then forget it. carteModale builds a backdrop and a centred card
 * in the panel's grid.
 */
#include "Fenetre.h"

#include "Controles.h"
#include "Design.h"
#include "RegistreFenetres.h"

#include <QApplication>
#include <QGridLayout>

TFenetre::TFenetre(const QString &pNom, const QString &pNomFond, QWidget *pParent) : QWidget(pParent)
{
    setObjectName(pNom);
    // The window starts hidden: only its panel, once lent, is meant to be on screen.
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
    // Being lent means being reparented, so the panel is ready whenever its parent is some other
    // widget; a window without a panel is never ready.
    return FFond && FFond->parentWidget() != this;
}

bool TFenetre::aUnContenu() const
{
    // Only direct children count, so a control nested in a layer counts through that layer.
    return FFond && !FFond->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
}

void TFenetre::reprend()
{
    if (!estPrete())
        return;
    QWidget *vFocus = QApplication::focusWidget();
    // Measured before setParent, which hides the panel and so can take the focus out of it.
    const bool vFocusDedans = vFocus && FFond->isAncestorOf(vFocus);
    if (QWidget *vHote = FFond->parentWidget(); vHote && vHote->layout())
        vHote->layout()->removeWidget(FFond);
    FFond->setParent(this);
    // The focus goes back only if it was inside the panel and the earlier widget still exists (the
    // QPointer turns null on deletion), is visible and is enabled.
    if (vFocusDedans && FFocusAvant && FFocusAvant->isVisible() && FFocusAvant->isEnabled())
        FFocusAvant->setFocus(Qt::OtherFocusReason);
    FFocusAvant = nullptr;
}

void TFenetre::prendLeFocus()
{
    if (!estPrete() || !FFond->isVisible())
        return;
    QWidget *vFocus = QApplication::focusWidget();
    // Focus already inside the panel is not recorded, so a second call keeps the widget from
    // outside.
    if (!vFocus || !FFond->isAncestorOf(vFocus))
        FFocusAvant = vFocus;
    // Walks the focus chain from the panel until it comes back to it, and gives the focus to the
    // first descendant that accepts Tab and is visible and enabled; if there is none, the focus
    // stays where it was.
    for (QWidget *vControle = FFond->nextInFocusChain(); vControle && vControle != FFond;
         vControle = vControle->nextInFocusChain()) {
        if (FFond->isAncestorOf(vControle) && (vControle->focusPolicy() & Qt::TabFocus) && vControle->isVisible() &&
            vControle->isEnabled()) {
            vControle->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

QGridLayout *TFenetre::dispositionFond() const
{
    return FFond ? qobject_cast<QGridLayout *>(FFond->layout()) : nullptr;
}

TCarteModale TFenetre::carteModale(const TModale &pModele)
{
    TCarteModale vModale;
    vModale.fond = nouveauRectangle(FFond, pModele.fond, design::FOND_OPAQUE_80);
    clics(vModale.fond);
    // The backdrop goes into cell 0,0 first, so the card added to the same cell later lies above
    // it.
    dispositionFond()->addWidget(vModale.fond, 0, 0);

    // What gets the design's size and sits in the middle: the card, or the layer around it.
    QWidget *vCentre = pModele.calque.isEmpty() ? nullptr : nouveauCalque(FFond, pModele.calque);
    vModale.carte = nouveauRectangle(vCentre ? vCentre : FFond, pModele.carte, design::BLANC);
    vModale.carte->setRayon(pModele.rayon);
    if (vCentre)
        nouvelleGrille(vCentre)->addWidget(vModale.carte, 0, 0);
    else
        vCentre = vModale.carte;
    // A height of 0 fixes only the width, and the Fixed policy takes the height from the content's
    // size hint; for example a size of 400x0 gives a 400-pixel-wide card as tall as its content.
    if (pModele.taille.height() > 0) {
        vCentre->setFixedSize(pModele.taille);
    } else {
        vCentre->setFixedWidth(pModele.taille.width());
        vCentre->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // AlignCenter keeps the card at its own size in the middle instead of stretching it over the
    // cell.
    dispositionFond()->addWidget(vCentre, 0, 0, Qt::AlignCenter);
    return vModale;
}
