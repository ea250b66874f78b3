#include "BoiteMessage.h"

#include "JournalCore.h"

#include <QLoggingCategory>

#include <utility>

namespace boiteMessage {

namespace {
TAfficheur &afficheurCourant()
{
    static TAfficheur vAfficheur;
    return vAfficheur;
}
} // namespace

TAfficheur installe(TAfficheur pAfficheur)
{
    return std::exchange(afficheurCourant(), std::move(pAfficheur));
}

void affiche(TGenre pGenre, const QString &pTexte)
{
    if (const TAfficheur &vAfficheur = afficheurCourant())
        vAfficheur(pGenre, pTexte);
    else
        qCInfo(lcCore).noquote() << pTexte;
}

} // namespace boiteMessage
