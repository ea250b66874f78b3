#pragma once

#include <QString>

#include <functional>

// The account's country as the catalogue needs it to choose its file and the user's zone.
//
// This is the one place where the catalogue learns about the account. The sign-in controller
// owns the locally stored account: it plugs in, at its creation, a source returning the `Pays`
// text of its `clientLocal` record. The reference lists own the country table: they plug in
// their `indexDuPays`. Until they do, the country is empty and only the three countries whose
// files differ (France, Spain, Great Britain) are recognised by name.
namespace paysducompte {

// Country positions in the country table that the catalogue has to know by number.
inline constexpr int INDEX_ESPAGNE = 61;
inline constexpr int INDEX_FRANCE = 69;
inline constexpr int INDEX_GRANDE_BRETAGNE = 76;

// The locally stored account's country: a position of the country table as decimal text, a
// country name, or empty.
QString getPaysCompte();
void definitSourcePaysCompte(std::function<QString()> pSource);

// The position of a country name in the country table (any of its languages, any letter case),
// -1 when the name is unknown.
int getIndexPays(const QString &pNom);
void definitSourceIndexPays(std::function<int(const QString &)> pSource);

// Both sources back to their defaults (tests).
void reinitialise();

} // namespace paysducompte
