#pragma once

#include <QString>

// Starting the hub with the user's session, as the settings page asks for it. The page runs one
// of the two tasks through the elevated-task mechanism, whose handler is the one below; a copy of
// the hub started with the mechanism's marker runs it the same way.
namespace demarrageautomatique {

// The two task texts, compared exactly.
inline const QString TACHE_LANCEMENT = QStringLiteral("/Lancement au demarrage de Windows");
inline const QString TACHE_ENLEVER = QStringLiteral("/Enlever du demarrage de windows");

// Results of a task.
inline constexpr int CODE_REUSSI = 0;
inline constexpr int CODE_TACHE_INCONNUE = 31;
// The entry could not be written or removed (the system's "cannot write" code).
inline constexpr int CODE_ECRITURE_IMPOSSIBLE = 29;

// The task handler: writes the autostart entry for pExecutable (followed by " mini" when the
// settings file says that closing hides the hub), or removes it. The settings are read afresh
// from their file, as a copy of the hub started for this task has no other state.
int executeTache(const QString &pTache, const QString &pExecutable);
// The same for the running program's own file.
int gestionnaireTache(const QString &pTache);

// The entry is there and starts something.
bool estActif();

} // namespace demarrageautomatique
