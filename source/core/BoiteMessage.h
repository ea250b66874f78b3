#pragma once

#include <QString>

#include <functional>

// Every message box of the hub goes through here: the logic that raises one stays free of
// widgets, and tests read the texts instead of facing a modal window. The program installs the
// windowed boxes at start; until then (and in tests that install nothing) a message only goes to
// the diagnostics.
namespace boiteMessage {

enum class TGenre { Information, Avertissement, Erreur };

using TAfficheur = std::function<void(TGenre pGenre, const QString &pTexte)>;

// Returns the one it replaces, so a test can put it back.
TAfficheur installe(TAfficheur pAfficheur);
void affiche(TGenre pGenre, const QString &pTexte);

} // namespace boiteMessage
