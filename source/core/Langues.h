#pragma once

#include "Utilitaires.h"

#include <QString>

#include <array>

// The languages whose translation tables are complete, the only ones the interface is shown in.
inline constexpr std::array<int, 6> LANGUES_AVEC_TABLES = {LANGUE_FR, LANGUE_EN, LANGUE_DE,
                                                           LANGUE_NL, LANGUE_ES, LANGUE_IT};
bool estUneLangueAvecTables(int pLangue);

// The language the hub shows for pLangue: itself when its tables are complete, otherwise English,
// the tables' fallback column, so that every text of the hub, and the language list, agree.
int getLangueAffichee(int pLangue);

// The name of a language with tables in that language ("Deutsch"); empty for any other.
QString getNomDeLaLangue(int pLangue);

// The language of a user of the country at pPositionPays (a position in the account's country
// table): the country's own when the hub has tables for it (Spain Spanish, France French,
// Germany, Austria and Liechtenstein German, Italy, San Marino and the Vatican Italian, the
// Netherlands Dutch), English for any other.
int getLangueDuPays(int pPositionPays);
