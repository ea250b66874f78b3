#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Runs a task that needs more rights than the hub has, through a copy of the hub started with the
// marker switch. A per-user auto-start entry needs no extra rights on Linux, so the process
// always counts as elevated and the task runs in-process; the copy started with the marker is
// still honoured at start-up.
namespace RunElevatedSupport {

// Exit codes of the mechanism itself.
inline constexpr int CODE_PAS_DE_GESTIONNAIRE = 127;
inline constexpr int CODE_NON_ELEVE = 5;
inline constexpr int CODE_ECHEC = 31;
// What a process still running reports as its exit code.
inline constexpr int CODE_PROCESSUS_ACTIF = 259;

using TGestionnaireTache = std::function<int(const QString &pTache)>;

// The one task handler of the program; registered before the start-up decides anything.
void setTaskHandler(TGestionnaireTache pGestionnaire);

// The fixed switch (32 upper-case hexadecimal digits) that marks the elevated copy.
QString marqueur();

bool estEleve();

// Runs the task with the rights it needs and returns its exit code.
int RunElevated(const QString &pTache);

// At start-up: when the arguments (program name excluded) hold the marker switch, performs the
// task they carry and returns its exit code; otherwise returns nothing and the hub starts.
std::optional<int> traiteCopieElevee(const QStringList &pArguments);

} // namespace RunElevatedSupport
