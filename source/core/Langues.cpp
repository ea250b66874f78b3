/*
 * Maps language codes to what the interface can show. A code is kept only when it appears in
 * LANGUES_AVEC_TABLES, and any other becomes English. The names of those languages are written in
 * each language itself, and a country's position selects its default language. None of these
 * functions keeps any state.
 */
#include "Langues.h"

#include <algorithm>

bool estUneLangueAvecTables(int pLangue)
{
    return std::find(LANGUES_AVEC_TABLES.cbegin(), LANGUES_AVEC_TABLES.cend(), pLangue) != LANGUES_AVEC_TABLES.cend();
}

int getLangueAffichee(int pLangue)
{
    return estUneLangueAvecTables(pLangue) ? pLangue : LANGUE_EN;
}

QString getNomDeLaLangue(int pLangue)
{
    switch (pLangue) {
    case LANGUE_FR: return QStringLiteral("Français");
    case LANGUE_EN: return QStringLiteral("English");
    case LANGUE_DE: return QStringLiteral("Deutsch");
    case LANGUE_NL: return QStringLiteral("Nederlands");
    case LANGUE_ES: return QStringLiteral("Español");
    case LANGUE_IT: return QStringLiteral("Italiano");
    default: return {};
    }
}

int getLangueDuPays(int pPositionPays)
{
    switch (pPositionPays) {
    case 61: return LANGUE_ES;  // Espagne
    case 69: return LANGUE_FR;  // France
    case 4:                     // Allemagne
    case 15:                    // Autriche
    case 124: return LANGUE_DE; // Liechtenstein
    case 109:                   // Italie
    case 187:                   // San Marin
    case 219: return LANGUE_IT; // Vatican
    case 162: return LANGUE_NL; // Pays-Bas
    // Any position not listed, negative ones included, falls back to English.
    default: return LANGUE_EN;
    }
}
