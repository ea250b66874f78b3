#pragma once

#include <QBoxLayout>
#include <QMargins>

#include <initializer_list>
#include <memory>
#include <variant>
#include <vector>

// Rows and columns written as what they hold, in order, rather than as a series of addWidget()
// calls:
//     Colonne{Marges{40, 28, 40, 28}, Espacement{16}, lbTitre, Place{lbTexte, 1, Qt::AlignTop},
//             Ligne{Espacement{20}, btAnnuler, Etirement{}, btQuitter}}
//         .dispose(vCarte);
// What is not said keeps Qt's default: a nested row or column has no margins and the spacing of
// the one that holds it.
namespace disposition {

// The margins of the row or column itself.
struct Marges {
    int gauche = 0;
    int haut = 0;
    int droite = 0;
    int bas = 0;
};
// The space between its elements.
struct Espacement {
    int pixels = 0;
};
// A stretch: takes what room the other elements leave; its factor is Qt's, 0 unless given.
struct Etirement {
    int facteur = 0;
};
// A fixed space between two elements.
struct Espace {
    int pixels = 0;
};
// A widget or a layout placed with a stretch factor and an alignment.
struct Place {
    Place(QWidget *pControle, int pFacteur = 0, Qt::Alignment pAlignement = {})
        : controle(pControle), facteur(pFacteur), alignement(pAlignement)
    {
    }
    Place(QLayout *pDisposition, int pFacteur = 0) : disposition(pDisposition), facteur(pFacteur) {}

    QWidget *controle = nullptr;
    QLayout *disposition = nullptr;
    int facteur = 0;
    Qt::Alignment alignement;
};

class TBoite;

// One element of a row or column.
class TElement
{
public:
    TElement(QWidget *pControle) : FContenu(Place(pControle)) {}
    TElement(QLayout *pDisposition) : FContenu(Place(pDisposition)) {}
    TElement(const Place &pPlace) : FContenu(pPlace) {}
    TElement(const Marges &pMarges) : FContenu(pMarges) {}
    TElement(const Espacement &pEspacement) : FContenu(pEspacement) {}
    TElement(const Etirement &pEtirement) : FContenu(pEtirement) {}
    TElement(const Espace &pEspace) : FContenu(pEspace) {}
    TElement(const TBoite &pBoite);

    void ajouteA(QBoxLayout *pBoite) const;

private:
    std::variant<Place, Marges, Espacement, Etirement, Espace, std::shared_ptr<const TBoite>> FContenu;
};

// A row or a column of elements, made into a Qt layout on demand.
class TBoite
{
public:
    // The layout of pParent, which must have none yet.
    QBoxLayout *dispose(QWidget *pParent) const;
    // A layout to nest in another one.
    QBoxLayout *cree() const;

protected:
    TBoite(QBoxLayout::Direction pDirection, std::initializer_list<TElement> pElements)
        : FDirection(pDirection), FElements(pElements)
    {
    }

private:
    void remplit(QBoxLayout *pBoite) const;

    QBoxLayout::Direction FDirection;
    std::vector<TElement> FElements;
};

class Colonne : public TBoite
{
public:
    Colonne(std::initializer_list<TElement> pElements) : TBoite(QBoxLayout::TopToBottom, pElements) {}
};

class Ligne : public TBoite
{
public:
    Ligne(std::initializer_list<TElement> pElements) : TBoite(QBoxLayout::LeftToRight, pElements) {}
};

} // namespace disposition
