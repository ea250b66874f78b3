// The catalogue file from the distribution server: read as downloaded, and straight.
// Property: a text that simdjson's strict DOM parser takes as an object is never refused by the
// catalogue's reader (Qt's reader is no reference here: it lets through raw control characters,
// unknown escapes and numbers such as "-0." inside strings and arrays).
#include "LecteurCatalogue.h"
#include "OutilsFuzz.h"

#include <simdjson.h>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    outilsfuzz::prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pDonnees, std::size_t pTaille)
{
    const QByteArray vBrut = outilsfuzz::octets(pDonnees, pTaille);

    // Straight, as a caller that did not prepare the text would: must not crash.
    QByteArray vDirect = vBrut;
    (void)litCatalogueJson(vDirect);

    QByteArray vTexte = prepareTexteJson(vBrut);
    const simdjson::padded_string vCopie(vTexte.constData(), static_cast<std::size_t>(vTexte.size()));
    const std::optional<TCatalogueLu> vLu = litCatalogueJson(vTexte);

    static simdjson::dom::parser vParser;
    simdjson::dom::element vRacine;
    if (!vParser.parse(vCopie).get(vRacine) && vRacine.is_object())
        EXIGE(vLu.has_value());
    return 0;
}
