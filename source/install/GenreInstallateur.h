#pragma once

#include <QString>

// What a downloaded installer is, told by its first bytes and never by its name: a maker's
// address may end in ".exe" on a Debian package, and only a program or a script may be run.
enum class TGenreInstallateur {
    Script,    // starts with "#!": run as a program
    Elf,       // a Linux program
    AppImage,  // a Linux program carrying its own files, kept per user rather than run once
    PaquetDeb, // a Debian package: the system's package tool installs it
    PaquetRpm, // an RPM package: the system's package tool installs it
    Inconnu,   // anything else, a truncated header, or a file that cannot be read
};

// Reads the first bytes of pChemin (at most a hundred) and tells what it is.
TGenreInstallateur genreDuFichier(const QString &pChemin);

// True for the kinds the hub may start as they are.
inline bool estExecutable(TGenreInstallateur pGenre)
{
    return pGenre == TGenreInstallateur::Script || pGenre == TGenreInstallateur::Elf ||
           pGenre == TGenreInstallateur::AppImage;
}

// For the diagnostics.
const char *nomDuGenre(TGenreInstallateur pGenre);
