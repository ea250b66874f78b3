#pragma once

#include "LibelleMultilangue.h"

#include <QString>

#include <functional>

class TLogicielsJson;

// True when the value holds an entry of the language pCode.
bool estCeQueLaLangueEstPresente(const TListeLibellesMultilangues &pListe, const QString &pCode);
// True when a program's texts (families, markets, descriptions, subtitles) hold the language pCode.
bool estCeQueLaLangueEstPresente(const TLogicielsJson &pCatalogue, const QString &pCode);

// The code in which to read the feeds' texts for the interface language of code pCode: pCode
// when the feeds hold texts in it (pPresente says so); otherwise English, the language the hub
// falls back to, when they hold English texts, so that the families, the markets and the
// descriptions all show in one language; otherwise pCode, each value then showing its first entry.
QString getCodeDesTextes(const QString &pCode, const std::function<bool(const QString &)> &pPresente);
