#pragma once

#include <QString>

// Starting the programs the hub downloads, and watching them end. An installer arrives as a plain
// file: it is made executable and started in its own folder, without a shell in between.
namespace plateforme {

// Gives the owner the right to run the file.
bool rendExecutable(const QString &pChemin, QString *pErreur = nullptr);

struct TProcessusLance {
    qint64 pid = -1;
    QString erreur; // why the program could not start; empty when it runs
    bool ok() const { return pid > 0; }
};

// Starts a program, with pDossierCourant as its current folder; the hub's own folder is left as it is.
TProcessusLance demarreProgramme(const QString &pChemin, const QString &pDossierCourant);

// Does not block: true once the program started by demarreProgramme has ended, with its exit code
// (-1 when it was killed by a signal). Each program can be reported ended only once.
bool estTermine(qint64 pPid, int *pCodeSortie = nullptr);

// Starts a program that outlives the hub (the hub's own installer, which replaces it).
bool demarreProgrammeDetache(const QString &pChemin, const QString &pDossierCourant, QString *pErreur = nullptr);

// The shell's "open" of an installed program's main file: an executable file is started detached
// with its own folder as current folder, as opening a program does on Windows; any other file is
// handed to the desktop's default handler. False when neither worked.
bool ouvreProgramme(const QString &pChemin, QString *pErreur = nullptr);

} // namespace plateforme
