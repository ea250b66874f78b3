/*
 * Answers whether the feeds hold texts in a language, and picks the language to read them in. The
 * catalogue test looks through every program's families, markets, descriptions, subtitles and full
 * descriptions, stopping at the first match. getCodeDesTextes can take such a test as pPresente.
 */
#include "LanguesDesFlux.h"

#include "LogicielsJson.h"

#include <algorithm>

bool estCeQueLaLangueEstPresente(const TListeLibellesMultilangues &pListe, const QString &pCode)
{
    return std::any_of(pListe.cbegin(), pListe.cend(), [&pCode](const TLibelleMultilangue &pLibelle) {
        return estCeQueLaLangueEstCourante(pLibelle.langue(), pCode);
    });
}

bool estCeQueLaLangueEstPresente(const TLogicielsJson &pCatalogue, const QString &pCode)
{
    const auto &vLogiciels = pCatalogue.listeLogicielsJson;
    return std::any_of(vLogiciels.cbegin(), vLogiciels.cend(), [&pCode](const auto &pLogiciel) {
        for (const TListeLibellesMultilangues *vValeur :
             {&pLogiciel->familles(), &pLogiciel->listeMarches(), &pLogiciel->descriptions(), &pLogiciel->sousTitres(),
              &pLogiciel->descriptionsFull()}) {
            if (estCeQueLaLangueEstPresente(*vValeur, pCode))
                return true;
        }
        return false;
    });
}

QString getCodeDesTextes(const QString &pCode, const std::function<bool(const QString &)> &pPresente)
{
    static const QString ANGLAIS = QStringLiteral("EN");
    // An empty pPresente leaves nothing to test, so pCode is kept as it is.
    if (!pPresente || pPresente(pCode))
        return pCode;
    // English is tried only when pCode is absent; when English is absent too, pCode is kept.
    return pPresente(ANGLAIS) ? ANGLAIS : pCode;
}
