#include "MessagesCatalogue.h"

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
    return catalogueDesMessages().subspan(NB_MESSAGES_HUB, NB_MESSAGES_PAYS);
}
