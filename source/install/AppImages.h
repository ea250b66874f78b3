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

// The content of that entry, starting pCheminAppImage.
QByteArray contenuEntreeBureau(const QString &pNom, const QString &pCheminAppImage);

// Copies the verified download pSource as pLogiciel's AppImage, executable, then writes its
// version and its desktop entry. Blocking (the file may be large): for a worker. The reason when
// it failed, the previous release then kept.
std::optional<QString> installe(const QString &pSource, const TLogicielATelecharger &pLogiciel);

} // namespace appImages
