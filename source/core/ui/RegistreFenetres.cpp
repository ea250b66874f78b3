/*
 * Keeps two lists for the whole process, each in a function-local static: the registered windows
 * as guarded pointers, and pairs that tie a panel to the window that declared it. Destroyed
 * entries are pruned only when a new entry of the same list is added, so readers skip null
 * pointers themselves. composantsPossedes joins an object's children with these pairs, so that a
 * lent panel counts for its declaring window rather than for the window now hosting it.
 */
#include "RegistreFenetres.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace fenetres {

namespace {

struct TPanneauPrete {
    QPointer<QWidget> fenetre;
    QPointer<QWidget> panneau;
};

std::vector<QPointer<QWidget>> &fenetresEnregistrees()
{
    static std::vector<QPointer<QWidget>> vFenetres;
    return vFenetres;
}

std::vector<TPanneauPrete> &panneaux()
{
    static std::vector<TPanneauPrete> vPanneaux;
    return vPanneaux;
}

template <typename T, typename TEstMort> void oublieLesMorts(std::vector<T> &pListe, TEstMort pEstMort)
{
    pListe.erase(std::remove_if(pListe.begin(), pListe.end(), pEstMort), pListe.end());
}

// Returns the window of the first pair naming pObjet; null when no pair names it or when that
// pair's window is already destroyed.
const QObject *proprietaireDuPanneau(const QObject *pObjet)
{
    for (const TPanneauPrete &vPanneau : panneaux()) {
        if (vPanneau.panneau == pObjet)
            return vPanneau.fenetre.data();
    }
    return nullptr;
}

} // namespace

void enregistre(QWidget *pFenetre)
{
    oublieLesMorts(fenetresEnregistrees(), [](const QPointer<QWidget> &pFenetre) { return pFenetre.isNull(); });
    fenetresEnregistrees().emplace_back(pFenetre);
}

QList<QWidget *> liste()
{
    QList<QWidget *> vListe;
    for (const QPointer<QWidget> &vFenetre : fenetresEnregistrees()) {
        if (vFenetre)
            vListe.append(vFenetre.data());
    }
    return vListe;
}

void declarePanneau(QWidget *pFenetre, QWidget *pPanneau)
{
    oublieLesMorts(panneaux(), [](const TPanneauPrete &pPanneau) { return !pPanneau.fenetre || !pPanneau.panneau; });
    panneaux().push_back({pFenetre, pPanneau});
}

namespace {
const char *const PROPRIETE_TEXTE_DU_FLUX = "zelvoTexteDuFlux";
} // namespace

void marqueTexteDuFlux(QObject *pControle)
{
    if (pControle)
        pControle->setProperty(PROPRIETE_TEXTE_DU_FLUX, true);
}

bool estUnTexteDuFlux(const QObject *pControle)
{
    return pControle && pControle->property(PROPRIETE_TEXTE_DU_FLUX).toBool();
}

// A child is kept unless a pair gives it to another window; children no pair names stay. Then the
// panels this object declared and that now have another parent are appended after its own
// children.
QObjectList composantsPossedes(const QObject *pProprietaire)
{
    QObjectList vComposants;
    for (QObject *vEnfant : pProprietaire->children()) {
        const QObject *vProprietaire = proprietaireDuPanneau(vEnfant);
        if (!vProprietaire || vProprietaire == pProprietaire)
            vComposants.append(vEnfant);
    }
    for (const TPanneauPrete &vPanneau : panneaux()) {
        if (vPanneau.fenetre.data() == pProprietaire && vPanneau.panneau && vPanneau.panneau->parent() != pProprietaire)
            vComposants.append(vPanneau.panneau.data());
    }
    return vComposants;
}

} // namespace fenetres
