/*
 * Defines one global QString per key from the three key lists. It builds, once, a table that pairs
 * each key's name with the address of its variable, in hub, country and login order. Lookups by
 * name go through a hash built from that table.
 */
#include "MessagesCatalogue.h"

#include <QHash>

#include <vector>

#define ZELVO_DEFINIT_MESSAGE(cle) QString cle;
ZELVO_MESSAGES_HUB(ZELVO_DEFINIT_MESSAGE)
ZELVO_MESSAGES_PAYS(ZELVO_DEFINIT_MESSAGE)
ZELVO_MESSAGES_LOGIN(ZELVO_DEFINIT_MESSAGE)
#undef ZELVO_DEFINIT_MESSAGE

std::span<const TMessageDuCatalogue> catalogueDesMessages()
{
    // clang-format off
#define ZELVO_ENTREE_MESSAGE(cle) {QString::fromUtf8(#cle), &cle},
    // The table is built on the first call. Its entries hold addresses, so a text read later
    // reflects every refill.
    static const std::vector<TMessageDuCatalogue> CATALOGUE = {
        ZELVO_MESSAGES_HUB(ZELVO_ENTREE_MESSAGE)
        ZELVO_MESSAGES_PAYS(ZELVO_ENTREE_MESSAGE)
        ZELVO_MESSAGES_LOGIN(ZELVO_ENTREE_MESSAGE)
    };
#undef ZELVO_ENTREE_MESSAGE
    // clang-format on
    return CATALOGUE;
}

std::span<const TMessageDuCatalogue> messagesDesPays()
{
    // Countries start right after the hub block, because the catalogue lists the hub keys first.
    return catalogueDesMessages().subspan(NB_MESSAGES_HUB, NB_MESSAGES_PAYS);
}

QString texteDuMessage(const QString &pCle)
{
    static const QHash<QString, const QString *> PAR_CLE = [] {
        QHash<QString, const QString *> vIndex;
        for (const TMessageDuCatalogue &vMessage : catalogueDesMessages())
            vIndex.insert(vMessage.cle, vMessage.texte);
        return vIndex;
    }();
    // value() yields nullptr for an unknown key, which becomes the empty result.
    const QString *vTexte = PAR_CLE.value(pCle);
    return vTexte ? *vTexte : QString();
}
