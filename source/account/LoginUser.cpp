/*
 * Keeps the account and the running program's record in step with the local profile and the
 * account cache. The constructor derives every path from the special folders and opens the INI
 * profile, taking over an older one if needed. It then reads the INFORMATION CLIENT section and
 * the program's own section. When the profile names an account, the JSON cache line overrides its
 * fields. Writes go through ecrireValeurs, so only changed keys are rewritten, and
 * miseAJourDesCompteurs bumps the usage counters before saving both sections. FFichierProtection
 * stays null when the user folder is unknown or cannot be made, and every profile read or write
 * then does nothing.
 */
#include "LoginUser.h"

#include "EcritureAtomique.h"
#include "FichierIni.h"
#include "JournalCompte.h"
#include "JsonCompte.h"
#include "ListesReference.h"

#include "Utilitaires.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <limits>

namespace {

// TFichierIni compares section names without regard to case, so any casing in the file matches.
const QString SECTION_CLIENT = QStringLiteral("INFORMATION CLIENT");
const QString NOM_DOSSIER_ZELVO = QStringLiteral("Zelvo");
const QString NOM_PROFIL = QStringLiteral("Zelvo.dat");
const QString NOM_CACHE = QStringLiteral("ZelvoClientUnicode.json");
// Profile name used by older installations directly under the Windows folder.
const QString NOM_PROFIL_ANCIEN = QStringLiteral("XIOCD.386");
const QString AGENCE_INTERNE = QStringLiteral("INTERNE");
// A cache line is well under a kilobyte; a longer one is not read whole.
constexpr qint64 LONGUEUR_MAX_CACHE = 1024 * 1024;

// The account's keys in the profile, in their writing order ("Agence" is written last, apart).
struct TCleProfil {
    // Name of the INI key, written as is and lowered for lookup.
    const char *cle;
    QString TClient::*texte;
};
constexpr TCleProfil CLES_CLIENT[] = {
    {"Civilite", &TClient::Civilite},   {"Nom", &TClient::Nom},
    {"Prenom", &TClient::Prenom},       {"Societe", &TClient::Societe},
    {"Siren", &TClient::Siren},         {"Adresse", &TClient::Adresse},
    {"CP", &TClient::CodePostal},       {"Ville", &TClient::Ville},
    {"Pays", &TClient::Pays},           {"E-MAIL", &TClient::Mail},
    {"Province", &TClient::Province},   {"Activite", &TClient::Activite},
    {"Telephone", &TClient::Telephone}, {"Fonction", &TClient::Fonction},
    {"Metier", &TClient::Metier},       {"Correspondant", &TClient::Correspondant},
    {"SiteWeb", &TClient::SiteWeb},
};
constexpr const char *CLE_AGENCE = "Agence";

// A single theme shared by every TLoginUser; each constructor overwrites it with its own colours.
TThemeLoginUser &theme()
{
    static TThemeLoginUser vTheme;
    return vTheme;
}

// A path under a special folder; empty when the folder is unknown, so that nothing is ever
// written relative to the working directory.
QString sousDossier(const QString &pBase, const QString &pNom)
{
    // repertoireSpecial already ends the base with a slash, so the base plus "Zelvo/" gives the
    // folder and the base plus a file name gives the file.
    return pBase.isEmpty() ? QString() : pBase + pNom;
}

// Counters never wrap to negative values.
void incremente(qint32 &pCompteur)
{
    // At the largest qint32 the counter stays where it is.
    if (pCompteur < std::numeric_limits<qint32>::max())
        ++pCompteur;
}

} // namespace

const TThemeLoginUser &themeLoginUser()
{
    return theme();
}

TLoginUser::TLoginUser(const QString &pNomLogiciel, const QString &pLibelleLogiciel, WId pHandle,
                       QRgb pCouleurPrincipale, QRgb pCouleurSecondaire, int pCouleurIcones, const QString &pImageFond,
                       int pLangue, TOnReleaseLoginUser pOnRelease)
    : FNomLogiciel(pNomLogiciel), FLibelleLogiciel(pLibelleLogiciel), FHandle(pHandle), FImageDeFond(pImageFond),
      FLangue(pLangue), FOnRelease(std::move(pOnRelease))
{
    // The version is needed as a default while reading the software section.
    FVersionExe = lireVersionExe(4);

    // Paths must be known before the profile is opened, and the profile must be open before
    // anything is read.
    calculeChemins();
    ouvreFichierProfil();
    // The records are made before the reads because the readers write straight into them.
    FClientLocal = std::make_unique<TClient>();
    FClientCloud = std::make_unique<TClient>();
    FLogicielLocal = std::make_unique<TLogiciel>();

    // The cache is consulted only when the profile names an account. Valide is set again after
    // assign, so the record stays valid whatever flag the cache line carried.
    FClientLocal->Valide = lireInformationsClient();
    if (FClientLocal->Valide) {
        if (const auto vCache = readClientLogicielFromJson()) {
            FClientLocal->assign(*vCache);
            FClientLocal->Valide = true;
        }
    }
    FLogicielLocal->Valide = lireInformationsLogiciel();
    // Nom always comes from the constructor argument, never from the profile.
    FLogicielLocal->Nom = FNomLogiciel;

    theme() = TThemeLoginUser{pCouleurPrincipale, pCouleurSecondaire, pCouleurIcones};
}

TLoginUser::~TLoginUser() = default;

void TLoginUser::calculeChemins()
{
    // Each derived path is empty when its base folder is unknown, and every later file step tests
    // that.
    FRepAllUsers = repertoireSpecial(CSIDL_COMMON_APPDATA, FHandle);
    FRepAllUsersZelvo = sousDossier(FRepAllUsers, NOM_DOSSIER_ZELVO + QLatin1Char('/'));
    FRepAllUsersZelvoFichier = sousDossier(FRepAllUsersZelvo, NOM_PROFIL);
    FRepUserAppData = repertoireSpecial(CSIDL_APPDATA, FHandle);
    FRepUserAppDataZelvo = sousDossier(FRepUserAppData, NOM_DOSSIER_ZELVO + QLatin1Char('/'));
    FRepUserAppDataZelvoFichier = sousDossier(FRepUserAppDataZelvo, NOM_PROFIL);
    FRepUserAppDataZelvoFichierUnicode = sousDossier(FRepUserAppDataZelvo, NOM_CACHE);
    FRepWindows = repertoireSpecial(CSIDL_WINDOWS, FHandle);
    FRepWindowsFichier = sousDossier(FRepWindows, NOM_PROFIL_ANCIEN);
}

void TLoginUser::ouvreFichierProfil()
{
    // Reset first, so any early return leaves the object without a profile.
    FFichierProtection.reset();
    if (FRepUserAppDataZelvo.isEmpty())
        return;
    // The data folder itself may be missing on a fresh account, so the whole path is made.
    if (!QDir().mkpath(FRepUserAppDataZelvo)) {
        qCWarning(lcAccount) << "the Zelvo folder cannot be created; working without a profile";
        return;
    }
    // The object can exist before the file does; TFichierIni reads the file afresh at each call,
    // so a profile copied below is seen.
    FFichierProtection = std::make_unique<TFichierIni>(FRepUserAppDataZelvoFichier);
    if (!QFile::exists(FRepUserAppDataZelvoFichier)) {
        // A profile left by an older installation is taken over, the all-users one first; an
        // existing user profile is never replaced.
        if (!FRepAllUsersZelvoFichier.isEmpty() && QFile::exists(FRepAllUsersZelvoFichier))
            copieFichier(FRepAllUsersZelvoFichier, FRepUserAppDataZelvoFichier);
        else if (!FRepWindowsFichier.isEmpty() && QFile::exists(FRepWindowsFichier))
            copieFichier(FRepWindowsFichier, FRepUserAppDataZelvoFichier);
    }
    // Applied at every opening, so a profile copied from an older installation also gets the
    // owner-only mode.
    TFichierIni::protegeFichier(FRepUserAppDataZelvoFichier);
}

bool TLoginUser::lireInformationsClient()
{
    if (!FFichierProtection)
        return false;
    const auto vSection = FFichierProtection->lireSection(SECTION_CLIENT);
    // lireSection gives lower-case keys, so each key is lowered before the lookup; a missing key
    // gives pDefaut.
    const auto vLis = [&vSection](const char *pCle, const QString &pDefaut = QString()) {
        return vSection.value(QString::fromLatin1(pCle).toLower(), pDefaut);
    };
    for (const TCleProfil &vCle : CLES_CLIENT)
        FClientLocal.get()->*vCle.texte = vLis(vCle.cle);
    // Pays is read again to apply the "France" default that the loop did not give; Agence is not
    // in the table and defaults to "CLIENT".
    FClientLocal->Pays = vLis("Pays", QStringLiteral("France"));
    FClientLocal->Agence = vLis(CLE_AGENCE, QStringLiteral("CLIENT"));

    // When nommeUnCompte refuses the record, the record becomes blank apart from "M." and France's
    // index, and the account counts as absent.
    if (!FClientLocal->nommeUnCompte()) {
        *FClientLocal = TClient();
        FClientLocal->Civilite = QStringLiteral("M.");
        FClientLocal->Pays = QString::number(INDEX_PAYS_FRANCE);
        return false;
    }
    // Older programs stored the country by name; the account keeps its index.
    bool vEntier = false;
    // "69" is kept as it is, "France" becomes the index found by indexDuPays, and an unknown name
    // becomes "-1".
    FClientLocal->Pays.toInt(&vEntier);
    if (!vEntier)
        FClientLocal->Pays = QString::number(indexDuPays(FClientLocal->Pays));
    return true;
}

bool TLoginUser::lireInformationsLogiciel()
{
    if (FNomLogiciel.isEmpty() || !FFichierProtection) {
        FLogicielLocal->Serie.clear();
        return false;
    }
    const auto vSection = FFichierProtection->lireSection(FNomLogiciel);
    // Defaults of the text keys; the counters default to 0.
    const auto vDefaut = [this](QString TLogiciel::*pChamp) {
        if (pChamp == &TLogiciel::Version || pChamp == &TLogiciel::Compilation)
            return FVersionExe;
        if (pChamp == &TLogiciel::DateInstal)
            return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        if (pChamp == &TLogiciel::Repertoire)
            return getRepertoireApplication();
        return QString();
    };
    for (const TChampLogiciel &vChamp : champsLogiciel()) {
        // Table entries without cleProfil have no place in the profile.
        if (!vChamp.cleProfil)
            continue;
        const QString vCle = QString::fromLatin1(vChamp.cleProfil).toLower();
        if (vChamp.texte) {
            FLogicielLocal.get()->*vChamp.texte =
                vSection.contains(vCle) ? vSection.value(vCle) : vDefaut(vChamp.texte);
        } else {
            bool vEntier = false;
            // A missing or non-numeric counter reads as 0.
            const int vNombre = vSection.value(vCle).toInt(&vEntier);
            FLogicielLocal.get()->*vChamp.compteur = vEntier ? vNombre : 0;
        }
    }
    // The program counts as registered only when it has a serial number.
    return !FLogicielLocal->Serie.isEmpty();
}

std::unique_ptr<TClient> TLoginUser::readClientLogicielFromJson() const
{
    QFile vFichier(FRepUserAppDataZelvoFichierUnicode);
    if (FRepUserAppDataZelvoFichierUnicode.isEmpty() || !vFichier.exists())
        return nullptr;
    if (!vFichier.open(QIODevice::ReadOnly)) {
        qCWarning(lcAccount) << "account cache cannot be read:" << vFichier.errorString();
        return nullptr;
    }
    // Only the first line is read, capped at LONGUEUR_MAX_CACHE, and trimmed drops the CRLF that
    // saveClientLogicielToJson writes.
    const QByteArray vLigne = vFichier.readLine(LONGUEUR_MAX_CACHE).trimmed();
    if (vLigne.isEmpty())
        return nullptr;
    // A line that does not parse gives no record, and the constructor then keeps the profile's
    // values.
    auto vClient = jsoncompte::clientDepuisLigneCache(vLigne);
    if (!vClient)
        qCWarning(lcAccount) << "account cache is not a JSON object; ignored";
    return vClient;
}

bool TLoginUser::saveClientLogicielToJson(const TClient &pClient) const
{
    // The folder must already exist; this method never creates it.
    if (FRepUserAppDataZelvoFichierUnicode.isEmpty() || !QDir(FRepUserAppDataZelvo).exists())
        return false;
    // The cache line plus CRLF is written atomically with owner read and write permissions.
    if (const std::optional<QString> vErreur = TEcritureAtomique::ecritFichier(
            FRepUserAppDataZelvoFichierUnicode, jsoncompte::clientVersLigneCache(pClient) + "\r\n",
            QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        qCWarning(lcAccount) << "account cache not written:" << *vErreur;
        // The failed cache is removed, so that an older line cannot override the profile at the
        // next start.
        QFile::remove(FRepUserAppDataZelvoFichierUnicode);
        return false;
    }
    // Success depends on protegeFichier setting the mode as well.
    return TFichierIni::protegeFichier(FRepUserAppDataZelvoFichierUnicode);
}

void TLoginUser::ecrireInformationsClient()
{
    if (!FFichierProtection)
        return;
    TFichierIni::TValeurs vValeurs;
    // Every key is sent each time; ecrireValeurs leaves a line untouched when it already holds the
    // value. Agence is upper-cased, so "client" is stored as "CLIENT".
    for (const TCleProfil &vCle : CLES_CLIENT)
        vValeurs.append({QString::fromLatin1(vCle.cle), FClientLocal.get()->*vCle.texte});
    // The maker's staff accounts keep the category their own tools wrote.
    if (FClientLocal->Agence != AGENCE_INTERNE)
        vValeurs.append({QString::fromLatin1(CLE_AGENCE), FClientLocal->Agence.toUpper()});
    // Whether the write succeeded is not passed back to the caller.
    FFichierProtection->ecrireValeurs(SECTION_CLIENT, vValeurs);
}

void TLoginUser::ecrireInformationsLogiciel()
{
    if (!FFichierProtection || FNomLogiciel.isEmpty())
        return;
    TFichierIni::TValeurs vValeurs;
    for (const TChampLogiciel &vChamp : champsLogiciel()) {
        if (vChamp.cleProfil) {
            // Counters are written as decimal text, the form that lireInformationsLogiciel reads
            // back with toInt.
            vValeurs.append({QString::fromLatin1(vChamp.cleProfil),
                             vChamp.texte ? FLogicielLocal.get()->*vChamp.texte
                                          : QString::number(FLogicielLocal.get()->*vChamp.compteur)});
        }
    }
    FFichierProtection->ecrireValeurs(FNomLogiciel, vValeurs);
}

void TLoginUser::enregistrementInformationsLocales()
{
    // Client section first, then the program's section; each call rewrites the file on its own.
    ecrireInformationsClient();
    ecrireInformationsLogiciel();
}

void TLoginUser::miseAJourDesCompteurs()
{
    // Both counters grow only for a registered program.
    if (FLogicielLocal->Valide) {
        incremente(FLogicielLocal->CT1);
        incremente(FLogicielLocal->CT2);
    }
    // A new build resets CT2 to 1 and records the build in Version and Compilation. A first run
    // does not trigger this, because Compilation already defaulted to FVersionExe. Any
    // three-character Version, such as "2.1", is then replaced by Compilation.
    if (FVersionExe != FLogicielLocal->Compilation) {
        FLogicielLocal->CT2 = 1;
        FLogicielLocal->Version = FVersionExe;
        FLogicielLocal->Compilation = FVersionExe;
    }
    // A two-part version recorded by an older program ("2.1") gives way to the build version.
    if (FLogicielLocal->Version.size() == 3)
        FLogicielLocal->Version = FLogicielLocal->Compilation;
    // Both sections are saved after every counter update, even when nothing changed.
    enregistrementInformationsLocales();
}

int TLoginUser::positionPaysClientLocal() const
{
    // Pays normally holds an index as text here, but a name or an empty text is still resolved by
    // positionDuPays.
    return positionDuPays(FClientLocal->Pays);
}
