#pragma once

#include <QRgb>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

class QLocale;

// Language numbers used everywhere in the hub (settings, translation columns, catalogue texts).
enum : int {
    LANGUE_FR = 1,
    LANGUE_EN = 2,
    LANGUE_DE = 3,
    LANGUE_NL = 4,
    LANGUE_ES = 5,
    LANGUE_IT = 6,
    LANGUE_CA = 7,
    LANGUE_BE = 8,
    LANGUE_RU = 9,
    LANGUE_DK = 10,
    LANGUE_NO = 11,
    LANGUE_SE = 12,
    LANGUE_FI = 13,
    LANGUE_PL = 14,
    LANGUE_MIN = LANGUE_FR,
    LANGUE_MAX = LANGUE_PL,
};

// Two-letter code of a language number ("FR" for 1); empty outside 1..14.
QString getCodeLangue(int pLangue);
bool estUnNumeroDeLangue(int pLangue);

// Name of the per-user hub folder under the roaming application-data folder.
inline constexpr const char *NOM_DOSSIER_HUB = "ZelvoDigitalToolsHub";

// Asks the system once whether a network connection exists; the start-up keeps the answer.
bool testConnexionInternet();

// Folder of the running executable, with its trailing separator.
QString getRepertoireApplication();

// Full path of a file in the per-user hub folder (created when missing); empty when the folder
// cannot be created or the name would lead outside it.
QString getCheminImageCache(const QString &pNomFichier);
// Full path of a downloaded installer, in a folder of its own inside the hub folder (both created
// when missing), so that no installer's name can ever be one of the hub's own files; empty when
// the folder cannot be created or the name would lead outside it.
QString getCheminInstallateur(const QString &pNomFichier);
// The folder of the downloaded installers (not created).
QString getDossierInstallateurs();

// The part of pTexte after the last of the delimiter characters, percent-decoded.
QString getNomFichierFromUrl(const QString &pTexte, const QString &pDelimiteurs = QStringLiteral("/"));

// Name of the cache file of a remote picture: a hash of the whole address, so that two pictures
// with the same file name at different addresses never share a file, and no address can name a
// file outside the hub folder. Keeps a known picture extension.
QString getNomFichierCacheImage(const QString &pUrl);

// Version of a file ("%d.%d.%d.%d"), empty when it has none.
QString getVersionFichier(const QString &pChemin);

// Full path of a program under the program-files folder; empty when the relative path would
// leave that folder. Feeds may write the path with backslashes.
QString getCheminLogicielInstalle(const QString &pCheminRelatif);

// Where the program pXiocd is kept when it comes as an AppImage: "<code>.AppImage" in the user's
// applications folder. Empty when the code could name a file elsewhere.
QString getCheminAppImage(const QString &pXiocd);

// The main file of an installed program: under the program-files folder when it is there, else
// its AppImage when the user has one; empty when neither exists.
QString getCheminProgrammeInstalle(const QString &pCheminRelatif, const QString &pXiocd);

// Version of an installed program given by its path relative to the program-files folder, or of
// its AppImage when pXiocd is given and nothing is installed there.
QString getVersionLogicielInstalle(const QString &pCheminRelatif, const QString &pXiocd = {});

// The same for a worker, where a program installed as a system package also counts: when pPaquets
// (software code -> package, paquetsDesLogiciels::tous()) names one for pXiocd and the package
// database has it, its version without the packager's parts; else the version beside the file.
// Blocking: it may ask the package database.
QString releveVersionInstallee(const QString &pCheminRelatif, const QString &pXiocd,
                               const QHash<QString, QString> &pPaquets);

// Opens an installed program with the desktop when its file exists.
void ouvreLogicielInstalle(const QString &pCheminRelatif);

// The hub's own version with 1 to 4 parts; "0.0.0.0" when the build carries none.
QString getVersionApplication(int pNombreDeParties);

// True when version A is strictly newer than version B (dotted texts, see the comparison rule).
bool estCeQueLaVersionEstPlusRecente(const QString &pVersionA, const QString &pVersionB);

// Appends the pieces of pTexte split on pDelimiteur to pListe; CR and LF become NUL characters.
void decoupeChaine(QChar pDelimiteur, const QString &pTexte, QStringList &pListe);

// Language number of the user's locale (2 when the language is not one of the hub's).
int getLangueSysteme();
int getLangueSysteme(const QLocale &pLocale);

// "$FF" followed by the text, read as a hexadecimal colour; with pSwap the text's BGR pairs are
// read in RGB order. Empty when the text is not a valid 32-bit hexadecimal number.
std::optional<QRgb> getCouleurFromHexa(const QString &pTexte, bool pSwap);
