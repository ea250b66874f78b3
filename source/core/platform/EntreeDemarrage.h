#pragma once

#include "Resultat.h"

#include <QString>
#include <QStringList>

#include <optional>

// Starting the hub when the user opens a session: an XDG autostart entry, a desktop file in the
// user's autostart folder whose Exec line is the command the session runs.
namespace plateforme {

// The entry's file: "$XDG_CONFIG_HOME/autostart/<fixed name>.desktop" (~/.config by default).
QString cheminEntreeDemarrage();

// The Exec line of the entry as written in the file (still quoted); nothing when the file is
// absent, unreadable or has no Exec key in its main group.
std::optional<QString> execEntreeDemarrage();

// The entry exists with a non-empty Exec line.
bool entreeDemarrageExiste();

// Writes the entry running pExecutable with pArguments; the folder is made when missing and
// the file replaced atomically. Fails, with the reason, when it could not be written.
TReussite ecritEntreeDemarrage(const QString &pExecutable, const QStringList &pArguments);

// Removes the entry; an absent entry is not an error.
TReussite supprimeEntreeDemarrage();

// One argument of an Exec line: quoted when it holds a reserved character (a blank among
// them), with the characters the quoting reserves escaped, and "%" doubled. pToujours quotes it
// anyway.
QString argumentExec(const QString &pArgument, bool pToujours = false);
// The arguments of an Exec value, as a session reads them (quotes and escapes undone).
QStringList argumentsExec(const QString &pExec);

// The running program's own file, resolved; empty when the system does not say.
QString cheminExecutableCourant();

} // namespace plateforme
