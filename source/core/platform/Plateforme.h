#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;
class QUrl;

// Everything the hub takes from the operating system goes through here, so the rest of the
// code speaks of what it needs ("the roaming data folder") rather than of how Linux gives it.
namespace plateforme {

enum class DossierSpecial {
    DonneesApplication,       // per-user roaming application data
    DonneesCommunes,          // all users' application data
    Windows,                  // where the legacy profile of older programs lives
    ProgrammesX86,            // where the maker's programs are installed
    Personnel,                // the user's home folder
    ApplicationsPersonnelles, // where programs shipped as AppImages are kept for the user
};

// Absolute path of the folder, without trailing separator; empty when it cannot be determined.
QString dossierSpecial(DossierSpecial pDossier);

// True when the system reports a usable network connection. ZELVO_NETWORK=online|offline forces it.
bool estConnecteAuReseau();

// The user's locale, as the system gives it.
QLocale localeUtilisateur();

// The three-letter abbreviated language name of a locale, as Windows spells it: two letters of
// language and one of country, such as "FRA" for French of France and "FRC" for French of Canada.
QString nomAbregeLangue(const QLocale &pLocale);

// Version text stored beside an installed program's main file ("<file>.version", first line);
// empty when the file is absent or unreadable.
QString versionFichier(const QString &pChemin);

// Runs a system tool found on PATH with an argument list (no shell) and returns what it wrote
// on its standard output when it ended well (exit status 0) within pDelaiMs; std::nullopt when it
// is missing, failed, took longer (it is then killed) or wrote more than pTailleMax bytes.
// Blocking: for a worker; refused (std::nullopt) on the window's thread.
std::optional<QByteArray> sortieDeLOutil(const QString &pOutil, const QStringList &pArguments, int pDelaiMs,
                                         qint64 pTailleMax = 64 * 1024);

// The version of the system package pPaquet as the package database records it ("1.2.0-1"), asked
// of dpkg-query, else of rpm ("1.2.0-1" as version-release); empty when it is not installed, the
// name is not a package name, or no database answers in time. Blocking: for a worker.
QString versionPaquetInstalle(const QString &pPaquet);

// True when pNom can be a package name of dpkg or rpm, and so be given to their tools as it is.
bool estUnNomDePaquet(const QString &pNom);

// Opens the file pChemin for reading and writing, owner-only, never through a symbolic link at
// that name: with pNouveau it is created and nothing may be there yet; without, the file that is
// there is opened, and a link there is refused. Returns the descriptor (not inherited by started
// programs), or -1 with errno saying why.
int ouvreSansSuivreDeLien(const QString &pChemin, bool pNouveau);
// True when the name pChemin is the very file open as pDescripteur: not a link, not a file put in
// its place since.
bool estLeFichierOuvert(int pDescripteur, const QString &pChemin);

// Asks the desktop to open a file or an address with its default handler, through Qt, which
// says only whether it could start an opener: the opener may still fail afterwards.
bool ouvreAvecLeBureau(const QString &pCheminOuUrl);

// Asks the desktop to open a file or an address with its default handler. pSuite learns whether
// it was opened, on pContexte's thread: at once when no opener can start, else when the opener
// has ended, as only its end says whether a program took the address. Dropped when pContexte is
// gone. The window never waits for the answer.
void ouvreAvecLeBureau(const QString &pCheminOuUrl, const QObject *pContexte, std::function<void(bool pOuvert)> pSuite);

// How the desktop is asked. By default Qt's way (the answer comes at once); the program installs
// ouvreurXdgOpen() at start. Returns the one it replaces, so a test can put it back.
using TOuvreur = std::function<void(const QUrl &pUrl, const QObject *pContexte, std::function<void(bool)> pSuite)>;
TOuvreur installeOuvreur(TOuvreur pOuvreur);
// The desktop's own opener, xdg-open, whose exit status tells whether a program took the address
// (it answers 3 when none can); Qt's way where it is not installed.
TOuvreur ouvreurXdgOpen();

// Whether the hub can bring back a window it minimised itself. Not under Wayland, where a client
// may neither raise nor un-minimise its own window: a window minimised there with no tray icon
// to call it back is lost to the user.
bool restaureLesFenetresMinimisees();
// Forces that answer (std::nullopt: the platform's again); tests stand for a Wayland session with it.
void forceRestaurationDesFenetres(std::optional<bool> pReponse);

// Base addresses of the maker's servers: compiled in, overridable by the environment.
QString urlServeurDistribution();
QString urlServiceCloud();
// Address of the video service's embed pages, to which a video's code is appended (ends with "/"),
// or of one embed page (a file name with a suffix, or a query) that takes the code in its query.
QString urlEmbedVideo();

} // namespace plateforme
