#pragma once

#include "Resultat.h"

#include <QObject>
#include <QString>

class QSocketNotifier;
class QTimer;

// Starting the programs the hub downloads, and watching them end. An installer arrives as a plain
// file: it is made executable and started in its own folder, without a shell in between.
namespace plateforme {

// Gives the owner the right to run the file.
TReussite rendExecutable(const QString &pChemin);

// Starts a program, with pDossierCourant as its current folder; the hub's own folder is left as it is.
// The program's process id, or why it could not start.
TResultat<qint64> demarreProgramme(const QString &pChemin, const QString &pDossierCourant);

// Does not block: true once the program started by demarreProgramme has ended, with its exit code
// (-1 when it was killed by a signal). Each program can be reported ended only once.
bool estTermine(qint64 pPid, int *pCodeSortie = nullptr);

// Tells once, on the thread that created it, that a program started by demarreProgramme has ended.
// The kernel wakes the event loop through a process descriptor (Linux 5.3 and later): no thread and
// no timer while the program runs. Where the kernel refuses the descriptor, a slow timer looks
// instead. Destroying the watcher neither waits for the program nor stops it.
class TFinDeProcessus : public QObject
{
    Q_OBJECT

public:
    explicit TFinDeProcessus(qint64 pPid, QObject *pParent = nullptr);
    ~TFinDeProcessus() override;

    // False when the kernel gave no process descriptor and the timer looks instead.
    bool sansAttenteActive() const { return FDescripteur >= 0; }

    // How often the fallback timer looks.
    static constexpr int INTERVALLE_SECOURS_MS = 250;

Q_SIGNALS:
    // pCodeSortie is -1 when the program was killed by a signal.
    void termine(int pCodeSortie);

private:
    void verifie();

    qint64 FPid;
    int FDescripteur = -1;
    QSocketNotifier *FNotificateur = nullptr;
    QTimer *FMinuterie = nullptr;
    bool FSignale = false;
};

// The word TErreur::motDeStatut carries when a program is refused because someone other than the
// user or the administrator could have changed it.
inline constexpr const char *MOT_PROGRAMME_NON_SUR = "ProgrammeNonSur";

// A program file opened to be started only once it was found trustworthy: the file and every folder
// from pRacine down to it belong to root or to the user, none can be written by their group or by
// others, and none below pRacine is a link. Starting it runs that very file in that very folder,
// whatever has been put at their names since the check: the folders are walked by descriptor, and
// the file is started through its own.
class TProgrammeVerifie
{
public:
    // Opens and checks pChemin, which lies under pRacine. The failure's motDeStatut is
    // MOT_PROGRAMME_NON_SUR when another user could have changed the file or one of its folders.
    static TResultat<TProgrammeVerifie> ouvre(const QString &pRacine, const QString &pChemin);

    TProgrammeVerifie(TProgrammeVerifie &&pAutre) noexcept;
    TProgrammeVerifie &operator=(TProgrammeVerifie &&pAutre) noexcept;
    TProgrammeVerifie(const TProgrammeVerifie &) = delete;
    TProgrammeVerifie &operator=(const TProgrammeVerifie &) = delete;
    ~TProgrammeVerifie();

    const QString &chemin() const { return FChemin; }
    // Starts the checked file, its checked folder as current folder, without a shell. With
    // pNouvelleSession it leads a session of its own, as a program the user opened would, and
    // nothing is left for the hub to wait for. The process id, or why it could not start.
    TResultat<qint64> demarre(bool pNouvelleSession = false) const;

private:
    TProgrammeVerifie(QString pChemin, int pDossier, int pFichier);

    QString FChemin;
    int FDossier = -1; // the file's folder, opened as a path
    int FFichier = -1; // the file itself, opened as a path
};

// Starts a program that outlives the hub (the hub's own installer, which replaces it).
TReussite demarreProgrammeDetache(const QString &pChemin, const QString &pDossierCourant);

// The shell's "open" of an installed program's main file: an executable file is started detached
// with its own folder as current folder, as opening a program does on Windows, once checked as
// TProgrammeVerifie does from the folder of programs it lies in (the program-files folder, or the
// user's applications folder); any other file is handed to the desktop's default handler. Fails
// when neither worked.
TReussite ouvreProgramme(const QString &pChemin);

} // namespace plateforme
