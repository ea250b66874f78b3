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

// A package handed to the package service for pXiocd whose end is not known yet, kept in a file of
// its own beside the pairs. Written before the service is asked, so that a hub stopped meanwhile
// (killed, the session closed) learns at its next start what became of the package.
struct TPaquetEnAttente {
    QString paquet;
    QString version;      // as the package database will record it
    qint64 processus = 0; // the hub that wrote it
};
QString cheminDesEnAttente();
QHash<QString, TPaquetEnAttente> enAttente();
// Keeps pPaquet at pVersion pending for pXiocd (replacing any earlier one); atomic, as the pairs.
std::optional<QString> metEnAttente(const QString &pXiocd, const QString &pPaquet, const QString &pVersion);
// Drops the pending package of pXiocd once its end is known.
std::optional<QString> oublieEnAttente(const QString &pXiocd);
// Settles what hubs no longer running left pending, against the package database: a package
// installed at the version it was sent for becomes the program's, any other is dropped. Those of
// this hub are left to its own transactions. Asks the package database: for a worker.
void regleLesEnAttente();

// The version a program's maker gave, from a package version: without the epoch ("2:") and
// without the packager's revision ("-1"), so that it compares with the catalogue's versions.
QString versionAmont(const QString &pVersionPaquet);

} // namespace paquetsDesLogiciels
