#pragma once

#include <QHash>
#include <QString>

#include <optional>

// Which system package each program installed that way became: software code -> package name,
// kept in the hub folder, so that the package database can tell whether the program is installed
// and at which version. Every call opens the file (blocking: for a worker); calls from several
// threads are serialised. Results std::optional<QString>: no value when done, the reason otherwise.
namespace paquetsDesLogiciels {

// The file, in the hub folder.
QString cheminDuFichier();

// The package of pXiocd; empty when none was recorded.
QString paquetDe(const QString &pXiocd);
// Every pair, read once (a damaged or missing file gives none).
QHash<QString, QString> tous();

// Records or replaces the package of pXiocd; the file is replaced atomically.
std::optional<QString> enregistre(const QString &pXiocd, const QString &pPaquet);
// Forgets the package of pXiocd (nothing to do when none was recorded).
std::optional<QString> oublie(const QString &pXiocd);

// The version a program's maker gave, from a package version: without the epoch ("2:") and
// without the packager's revision ("-1"), so that it compares with the catalogue's versions.
QString versionAmont(const QString &pVersionPaquet);

} // namespace paquetsDesLogiciels
