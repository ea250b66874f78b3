#pragma once

#include <QString>
#include <QStringList>
#include <qwindowdefs.h>

#include <functional>

// The fixed vocabularies of the account (countries, civilities, trades, job functions) and the
// small routines shared by the sign-in pages and the local store.

// Country indices that other parts of the hub use by number.
enum : int {
    INDEX_PAYS_ALLEMAGNE = 4,
    INDEX_PAYS_BELGIQUE = 21,
    INDEX_PAYS_CANADA = 37,
    INDEX_PAYS_CHINE = 42,
    INDEX_PAYS_ESPAGNE = 61,
    INDEX_PAYS_FRANCE = 69,
    INDEX_PAYS_GRANDE_BRETAGNE = 76,
};

// The country index of a name in any of the six languages of the table (letter case ignored),
// or -1 when no list holds it.
int indexDuPays(const QString &pNom);

// The position that the settings and the catalogue derive from the account's Pays: the number
// itself when the text is a whole decimal number (spaces around it allowed), else the index of the
// name, else Great Britain. The catalogue reads it the same way (positionpays::positionDuPays).
int positionDuPays(const QString &pPays);

// Message key of a country's display name ("lb_userLogin_AfriqueduSud" for index 1); empty
// outside the table.
QString cleMessagePays(int pIndex);

// The 227 display-language country names in index order (empty texts until the message
// catalogue is loaded).
QStringList listeDesPays();

// Canonical value of a displayed civility, trade or job function; empty when the text is not
// one of the current display texts.
QString civiliteCanonique(const QString &pAffiche);
QString metierCanonique(const QString &pAffiche);
QString fonctionCanonique(const QString &pAffiche);

// Message keys of the three lists, in the order the sign-up boxes show them.
QStringList clesMessagesCivilites();
QStringList clesMessagesMetiers();
QStringList clesMessagesFonctions();

// The message catalogue's current text of a key. The translation engine installs its lookup;
// until then every message is empty.
using TTexteMessage = std::function<QString(const QString &pCle)>;
void setTexteMessage(TTexteMessage pSource);
QString texteMessage(const QString &pCle);

// The e-mail syntax check of the sign-in and sign-up pages.
bool estUnMailValide(const QString &pTexte);

// Numbers of the special folders the local store asks for, as the maker's programs name them.
enum : int {
    CSIDL_APPDATA = 26,
    CSIDL_COMMON_APPDATA = 35,
    CSIDL_WINDOWS = 36,
    CSIDL_PROGRAM_FILESX86 = 42,
};

// The special folder's path with a trailing separator, or empty when the number is unknown or
// the folder cannot be determined. The owner window is not needed here.
QString repertoireSpecial(int pDossier, WId pHandle = 0);

// Copies the file when the source exists, in 1 MiB chunks. The target appears whole or not at
// all. False when the source is missing or the copy failed.
bool copieFichier(const QString &pSource, const QString &pCible);

// The running program's file version with 1 to 4 parts ("0.0.0.0" when the build carries none).
QString lireVersionExe(int pNombreDeParties);
