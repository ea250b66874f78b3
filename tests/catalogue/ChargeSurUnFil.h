#pragma once

#include "LogicielsJson.h"
#include "LogicielsXml.h"
#include "SurUnFil.h"

// A connected load of the catalogue, as a worker of the hub does it.
inline void chargeCatalogue(TLogicielsJson &pCatalogue)
{
    surUnFil([&pCatalogue] { pCatalogue.loadAndParse(true); });
}

// A connected load of the release list into pCatalogue; false when it failed.
inline bool chargeListe(TLogicielsXml &pListe, TLogicielsJson &pCatalogue)
{
    return surUnFil([&pListe, &pCatalogue] { return pListe.loadAndParse(pCatalogue, true); });
}
