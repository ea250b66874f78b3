/*
 * Fetches the software catalogue from the distribution server, choosing the file by the account's
 * country, and parses it into owned program and tutorial entries plus the hub's release texts.
 * Each load records in FEchec why it failed and, on any failure, empties both lists and the kept
 * text. Installed versions are read in three steps so the slow part can run on a worker:
 * repertoiresInstalles copies codes and folders, the static releveVersions reads them, and
 * appliqueVersionsInstallees writes the results back by code. echange then swaps a worker-built
 * catalogue in.
 */
#include "LogicielsJson.h"

#include "Http.h"
#include "LecteurCatalogue.h"
#include "LogCatalogue.h"
#include "PaquetsDesLogiciels.h"
#include "PaysDuCompte.h"
#include "PositionPays.h"
#include "Utilitaires.h"
#include "platform/Plateforme.h"

#include <QUrl>

#include <algorithm>
#include <array>

Q_LOGGING_CATEGORY(lcCatalogue, "zelvo.catalogue")

namespace {

const QString FICHIER_FR = QStringLiteral("live_FR.json");
const QString FICHIER_ES = QStringLiteral("live_ES.json");
const QString FICHIER_EN = QStringLiteral("live_EN.json");

// Countries served by the English file that also belong to the English news zone.
constexpr std::array<int, 14> PAYS_ZONE_EN = {4, 21, 37, 42, 53, 58, 63, 68, 76, 109, 152, 162, 196, 197};

} // namespace

TLogicielsJson::TLogicielsJson(bool pConnected)
{
    loadAndParse(pConnected);
}

TLogicielsJson::~TLogicielsJson() = default;

void TLogicielsJson::clearListes()
{
    listeLogicielsJson.clear();
    listeTutorielsJson.clear();
}

void TLogicielsJson::loadAndParse(bool pConnected)
{
    // Only the file name of the choice is used here; its zone is ignored.
    loadAndParse(pConnected, getNomFichierJson(paysducompte::getPaysCompte()).nomFichier);
}

bool TLogicielsJson::loadAndParse(bool pConnected, const QString &pNomFichier)
{
    // Reset first so a status from an earlier server error never outlives a load that fails
    // another way or succeeds.
    FStatutEchec = 0;
    if (!pConnected) {
        FEchec = TEchec::HorsLigne;
        // The kept text is cleared too, so texteRecu never hands out an earlier file after a
        // failed load.
        FJson.clear();
        clearListes();
        return false;
    }
    const QUrl vUrl(plateforme::urlServeurDistribution() + QStringLiteral("/logiciel/zelvoSoftwareHub/json/") +
                    pNomFichier);
    const TResultat<http::TReponse> vReponse = http::get(vUrl);
    if (!vReponse) {
        const TErreur &vErreur = vReponse.erreur();
        qCWarning(lcCatalogue) << "catalogue not received:" << vErreur.message;
        // Connection and other failures both map to Connexion. Only a status failure keeps the
        // server's status, e.g. an answer with status 404 gives Serveur and statutEchec() 404.
        switch (vErreur.genre) {
        case TGenreEchec::Tls: FEchec = TEchec::Tls; break;
        case TGenreEchec::Delai: FEchec = TEchec::Delai; break;
        case TGenreEchec::IdentifiantsProxy: FEchec = TEchec::IdentifiantsProxy; break;
        case TGenreEchec::Statut:
            FEchec = TEchec::Serveur;
            FStatutEchec = vErreur.statut;
            break;
        case TGenreEchec::Connexion:
        case TGenreEchec::Autre: FEchec = TEchec::Connexion; break;
        }
        FJson.clear();
        clearListes();
        return false;
    }
    // On a text that does not read, chargeDepuisJson has already emptied the lists, so the log
    // line then reports 0 programs and 0 tutorials.
    const bool vLu = chargeDepuisJson(vReponse->corps);
    FEchec = vLu ? TEchec::Aucun : TEchec::Illisible;
    qCInfo(lcCatalogue).nospace() << "catalogue " << pNomFichier << ": " << listeLogicielsJson.size() << " programs, "
                                  << listeTutorielsJson.size() << " tutorials";
    return vLu;
}

QByteArray TLogicielsJson::texteRecu() const
{
    return FJson;
}

std::vector<std::pair<QString, QString>> TLogicielsJson::repertoiresInstalles() const
{
    std::vector<std::pair<QString, QString>> vRepertoires;
    vRepertoires.reserve(listeLogicielsJson.size());
    for (const auto &vLogiciel : listeLogicielsJson) {
        // Only entries whose destination text contains "desktop" (e.g. "desktop,web") are listed;
        // the others have no installed folder to read.
        if (vLogiciel->destinationDesktop())
            vRepertoires.emplace_back(vLogiciel->xiocd(), vLogiciel->repertoireProgramFiles());
    }
    return vRepertoires;
}

// Static and touching no member, so a worker can run it on the copied pairs while the pages keep
// reading the catalogue.
QHash<QString, QString> TLogicielsJson::releveVersions(const std::vector<std::pair<QString, QString>> &pRepertoires)
{
    QHash<QString, QString> vVersions;
    vVersions.reserve(static_cast<qsizetype>(pRepertoires.size()));
    // A package an earlier run of the hub was installing when it stopped is known by now: settled
    // first, so that its program reads as installed from the start.
    paquetsDesLogiciels::regleLesEnAttente();
    // The programs installed as system packages, read once for all.
    const QHash<QString, QString> vPaquets = paquetsDesLogiciels::tous();
    // QHash::insert replaces on a repeated code, so the last folder listed for a code wins.
    for (const auto &[vXiocd, vRepertoire] : pRepertoires)
        vVersions.insert(vXiocd, releveVersionInstallee(vRepertoire, vXiocd, vPaquets));
    return vVersions;
}

void TLogicielsJson::appliqueVersionsInstallees(const QHash<QString, QString> &pVersions)
{
    for (const auto &vLogiciel : listeLogicielsJson) {
        const auto vVersion = pVersions.constFind(vLogiciel->xiocd());
        // Entries missing from the map keep whatever reading they had, or none, in which case the
        // disk is asked later.
        if (vLogiciel->destinationDesktop() && vVersion != pVersions.cend())
            vLogiciel->setVersionInstalleeRelevee(*vVersion);
    }
}

void TLogicielsJson::releveVersionsInstallees()
{
    appliqueVersionsInstallees(releveVersions(repertoiresInstalles()));
}

void TLogicielsJson::echange(TLogicielsJson &pAutre) noexcept
{
    // The failure kind and status are not exchanged: each object keeps the result of its own last
    // load.
    std::swap(fNom, pAutre.fNom);
    std::swap(fXiocd, pAutre.fXiocd);
    std::swap(fDerniereVersion, pAutre.fDerniereVersion);
    std::swap(fDateDeMiseAJour, pAutre.fDateDeMiseAJour);
    std::swap(fUrlDeTelechargement, pAutre.fUrlDeTelechargement);
    std::swap(fSha256, pAutre.fSha256);
    std::swap(FJson, pAutre.FJson);
    listeLogicielsJson.swap(pAutre.listeLogicielsJson);
    listeTutorielsJson.swap(pAutre.listeTutorielsJson);
}

bool TLogicielsJson::chargeDepuisJson(const QByteArray &pJson)
{
    // The text is normalised before parsing, and the parser may reallocate FJson; on failure it is
    // dropped so texteRecu only returns a file that read well.
    FJson = prepareTexteJson(pJson);
    if (parseJson())
        return true;
    FJson.clear();
    clearListes();
    return false;
}

TLogicielsJson::TChoixFichier TLogicielsJson::getNomFichierJson(const QString &pPays)
{
    // The same reading as the language's, which follows the same country.
    const int vIndex = positionpays::positionDuPays(pPays, paysducompte::getIndexPays);
    // e.g. the France index gives live_FR.json with zone "FR", index 4 gives live_EN.json with
    // zone "EN", and any other index gives live_EN.json with an empty zone.
    if (vIndex == paysducompte::INDEX_FRANCE)
        return {FICHIER_FR, QStringLiteral("FR")};
    if (vIndex == paysducompte::INDEX_ESPAGNE)
        return {FICHIER_ES, QStringLiteral("ES")};
    if (std::find(PAYS_ZONE_EN.begin(), PAYS_ZONE_EN.end(), vIndex) != PAYS_ZONE_EN.end())
        return {FICHIER_EN, QStringLiteral("EN")};
    return {FICHIER_EN, QString()};
}

bool TLogicielsJson::parseJson()
{
    std::optional<TCatalogueLu> vLu = litCatalogueJson(FJson);
    if (!vLu) {
        // An empty text, as after a failed download, fails without a warning; only a non-empty
        // unreadable text is logged.
        if (!FJson.isEmpty())
            qCWarning(lcCatalogue) << "catalogue file is not a valid catalogue; the catalogue stays empty";
        return false;
    }
    appliqueLu(*vLu);
    return true;
}

void TLogicielsJson::appliqueLu(TCatalogueLu &pLu)
{
    // Only keys the file gave overwrite a field; the digest is never set from the file.
    const auto vAffecte = [](QString &pChamp, std::optional<QString> &pValeur) {
        if (pValeur)
            pChamp = std::move(*pValeur);
    };
    vAffecte(fNom, pLu.nom);
    vAffecte(fXiocd, pLu.xiocd);
    vAffecte(fDerniereVersion, pLu.derniereVersion);
    vAffecte(fDateDeMiseAJour, pLu.dateDeMiseAJour);
    vAffecte(fUrlDeTelechargement, pLu.urlDeTelechargement);
    // The previous entries are destroyed here, which ends the pointers the pages hold to them.
    listeLogicielsJson = std::move(pLu.logiciels);
    listeTutorielsJson = std::move(pLu.tutoriels);
}

void TLogicielsJson::Assign(const TLogicielsJson &pSource)
{
    // Without this guard, clearListes would empty the source before its entries were copied.
    if (&pSource == this)
        return;
    // The kept text and the failure kind and status are not copied; they stay this object's own.
    clearListes();
    fNom = pSource.fNom;
    fXiocd = pSource.fXiocd;
    fDerniereVersion = pSource.fDerniereVersion;
    fDateDeMiseAJour = pSource.fDateDeMiseAJour;
    fUrlDeTelechargement = pSource.fUrlDeTelechargement;
    fSha256 = pSource.fSha256;
    listeLogicielsJson.reserve(pSource.listeLogicielsJson.size());
    for (const auto &vLogiciel : pSource.listeLogicielsJson)
        listeLogicielsJson.push_back(std::make_unique<TLogicielJson>(*vLogiciel));
    listeTutorielsJson.reserve(pSource.listeTutorielsJson.size());
    for (const auto &vTutoriel : pSource.listeTutorielsJson)
        listeTutorielsJson.push_back(std::make_unique<TTutorielJson>(*vTutoriel));
}

TLogicielJson *TLogicielsJson::getLogicielFromXiocd(const QString &pXiocd) const
{
    for (const auto &vLogiciel : listeLogicielsJson) {
        // Linear search with case-sensitive equality; the first match wins when codes repeat.
        if (vLogiciel->xiocd() == pXiocd)
            return vLogiciel.get();
    }
    return nullptr;
}

TLogicielJson *TLogicielsJson::getLogicielFromTutoriel(const TTutorielJson &pTutoriel) const
{
    return getLogicielFromXiocd(pTutoriel.xiocd());
}

bool TLogicielsJson::estCeQueLeLogicielAUnTutorial(const TLogicielJson &pLogiciel) const
{
    // A tutorial counts when its code equals the program's exactly, letter case included.
    return std::any_of(listeTutorielsJson.begin(), listeTutorielsJson.end(),
                       [&](const auto &pTutoriel) { return pTutoriel->xiocd() == pLogiciel.xiocd(); });
}

void TLogicielsJson::ajouteLogicielJson(std::unique_ptr<TLogicielJson> pLogiciel)
{
    // A null pointer is dropped, so the lists never hold one; the lookups dereference every
    // element without checking.
    if (pLogiciel)
        listeLogicielsJson.push_back(std::move(pLogiciel));
}

void TLogicielsJson::ajouteTutorielJson(std::unique_ptr<TTutorielJson> pTutoriel)
{
    if (pTutoriel)
        listeTutorielsJson.push_back(std::move(pTutoriel));
}
