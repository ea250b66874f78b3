#include "BoiteMessage.h"

#include <QLoggingCategory>

#include <utility>

Q_LOGGING_CATEGORY(lcBoiteMessage, "zelvo.core.message")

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
        qCInfo(lcBoiteMessage).noquote() << pTexte;
}

} // namespace boiteMessage
