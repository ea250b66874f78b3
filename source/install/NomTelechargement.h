#pragma once

#include "GenreInstallateur.h"
#include "Resultat.h"

#include <QString>

// The name an installer is saved under: the catalogue's own file name, so that the system's
// package tools, which judge a package by its name's ending, take it. Only a plain name is kept:
// the address is the maker's, and a name that could lead elsewhere or hide in a listing is not.
namespace nomTelechargement {

// Saved under this name when the address gives none that is safe; the ending of the kind comes
// once the file is there.
inline constexpr const char *NOM_DE_SECOURS = "installateur";

// True for a plain file name: not empty, no folder separator (neither "/" nor "\", which the
// catalogue's paths use), not "." nor "..", not hidden, no control or invisible character, at most
// 255 bytes.
bool estSur(const QString &pNom);
// The last part of pUrl's path, decoded, when it is safe; NOM_DE_SECOURS otherwise.
QString depuisAdresse(const QString &pUrl);
// The ending the package tools look for in a file of kind pGenre (".deb"); empty for a kind whose
// name does not matter (a program, an unknown file).
QString extensionDuGenre(TGenreInstallateur pGenre);
// pNom with the ending of pGenre in place of its own when it does not end with it already
// ("setup.exe" holding a Debian package becomes "setup.deb").
QString nomPourLeGenre(const QString &pNom, TGenreInstallateur pGenre);
// Renames the file at pChemin to nomPourLeGenre, in the same folder, replacing what was there;
// the new path (pChemin itself when the name was right).
TResultat<QString> renommePourLeGenre(const QString &pChemin, TGenreInstallateur pGenre);
// What the user types in the file's folder to install the package at pChemin with the system's
// own tool ("sudo apt install ./zelvo-zcheck_1.0_all.deb"), the name quoted for the shell when it
// needs it; empty for a file that is no package.
QString commandeDInstallation(const QString &pChemin, TGenreInstallateur pGenre);

} // namespace nomTelechargement
