#pragma once

#include "LogicielATelecharger.h"

#include <QString>

#include <optional>

// Programs shipped as AppImages are not installers: each is kept for the user under a stable
// name, "~/Applications/<code>.AppImage", beside the ".version" file the hub reads for installed
// programs, and shown to the desktop by an entry in "$XDG_DATA_HOME/applications". An update
// replaces the file in one step: a failed copy leaves the running release as it was.
namespace appImages {

// The desktop entry made for the program pXiocd; empty when the code cannot name a file.
QString cheminEntreeBureau(const QString &pXiocd);

// The icon of the program pXiocd in the user's hicolor theme, named as the entry's Icon= names
// it; empty when the code cannot name a file.
QString cheminIcone(const QString &pXiocd);
// The name the entry gives the icon ("com.zelvo.<code>").
QString nomIcone(const QString &pXiocd);
// Side of the square icon, in pixels (one of the theme's usual sizes).
inline constexpr int TAILLE_ICONE = 256;

// The content of that entry, starting pCheminAppImage; with pIcone (a theme icon name) as its Icon.
QByteArray contenuEntreeBureau(const QString &pNom, const QString &pCheminAppImage, const QString &pIcone = {});

// Copies the verified download pSource as pLogiciel's AppImage, executable, then writes its
// version, its icon (from the catalogue's picture, the hub folder's copy when there is one) and
// its desktop entry. Blocking (the file may be large, the picture may be fetched): for a worker.
// The reason when it failed, the previous release then kept. A picture that cannot be had costs
// only the icon.
std::optional<QString> installe(const QString &pSource, const TLogicielATelecharger &pLogiciel);

// Removes the AppImage of pXiocd, its version, its desktop entry and its icon; nothing else.
// The reason when a file could not be removed; files already absent are no failure.
std::optional<QString> retire(const QString &pXiocd);

} // namespace appImages
