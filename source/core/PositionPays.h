#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

// The account's Pays holds a country index as decimal text, or a country name. The catalogue
// (its file and the user's zone) and the settings (the language) both read it through here, so
// that one account never gets the French language with the English catalogue.
namespace positionpays {

// Great Britain, the position of a country name that no list knows.
inline constexpr int POSITION_PAR_DEFAUT = 76;

// The index when the text is a whole decimal number (ASCII digits, an optional sign, spaces
// around it allowed, as a hand-edited or older profile may hold); nothing otherwise, or when it
// does not fit an int.
std::optional<int> indexEnChiffres(QStringView pPays);

// The number itself, else the index pIndexDuNom gives for the name (spaces around it ignored),
// else Great Britain.
int positionDuPays(const QString &pPays, const std::function<int(const QString &)> &pIndexDuNom);

} // namespace positionpays
