/*
 * Turns a TBoite's list of elements into a Qt box layout. dispose() or cree() makes a vertical or
 * horizontal layout according to the box's direction. remplit() then hands that layout to each
 * element in order, and each TElement applies what it holds. A nested TBoite is built with cree()
 * and added to the box that holds it.
 */
#include "Disposition.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace disposition {

TElement::TElement(const TBoite &pBoite) : FContenu(std::make_shared<const TBoite>(pBoite))
{
}

void TElement::ajouteA(QBoxLayout *pBoite) const
{
    // A Place holds a widget or a layout; a Place with neither adds nothing.
    if (const auto *vPlace = std::get_if<Place>(&FContenu)) {
        if (vPlace->controle)
            pBoite->addWidget(vPlace->controle, vPlace->facteur, vPlace->alignement);
        else if (vPlace->disposition)
            pBoite->addLayout(vPlace->disposition, vPlace->facteur);
    } else if (const auto *vMarges = std::get_if<Marges>(&FContenu)) {
        // Margins and spacing set the box itself, so they act wherever they appear in the list,
        // and a later one overrides an earlier one.
        pBoite->setContentsMargins(vMarges->gauche, vMarges->haut, vMarges->droite, vMarges->bas);
    } else if (const auto *vEspacement = std::get_if<Espacement>(&FContenu)) {
        pBoite->setSpacing(vEspacement->pixels);
    } else if (const auto *vEtirement = std::get_if<Etirement>(&FContenu)) {
        pBoite->addStretch(vEtirement->facteur);
    } else if (const auto *vEspace = std::get_if<Espace>(&FContenu)) {
        pBoite->addSpacing(vEspace->pixels);
    } else if (const auto *vBoite = std::get_if<std::shared_ptr<const TBoite>>(&FContenu)) {
        // The nested layout has no parent yet; addLayout() makes this box its owner.
        pBoite->addLayout((*vBoite)->cree());
    }
}

QBoxLayout *TBoite::dispose(QWidget *pParent) const
{
    // The layouts' own classes, for the code that later asks for a QVBoxLayout or a QHBoxLayout.
    QBoxLayout *vBoite = FDirection == QBoxLayout::TopToBottom ? static_cast<QBoxLayout *>(new QVBoxLayout(pParent))
                                                               : new QHBoxLayout(pParent);
    remplit(vBoite);
    return vBoite;
}

QBoxLayout *TBoite::cree() const
{
    QBoxLayout *vBoite =
        FDirection == QBoxLayout::TopToBottom ? static_cast<QBoxLayout *>(new QVBoxLayout) : new QHBoxLayout;
    remplit(vBoite);
    return vBoite;
}

void TBoite::remplit(QBoxLayout *pBoite) const
{
    for (const TElement &vElement : FElements)
        vElement.ajouteA(pBoite);
}

} // namespace disposition
