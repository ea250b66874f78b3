#include "LogicielsJson.h"

#include "Globaux.h"
#include "Http.h"
#include "LecteurCatalogue.h"
#include "LogCatalogue.h"
#include "Parametres.h"
#include "PaysDuCompte.h"
#include "PositionPays.h"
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

// A reload in progress lets the event loop run while it waits for the server; a second reload
// started from there (a timer, a click) must not pull the lists away from the first one.
class TGardeChargement
{
public:
    explicit TGardeChargement(bool &pDrapeau) : FDrapeau(pDrapeau), FLibre(!pDrapeau) { FDrapeau = true; }
    ~TGardeChargement()
    {
        if (FLibre)
            FDrapeau = false;
    }
    TGardeChargement(const TGardeChargement &) = delete;
    TGardeChargement &operator=(const TGardeChargement &) = delete;
    bool libre() const { return FLibre; }

private:
    bool &FDrapeau;
    bool FLibre;
};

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
    TGardeChargement vGarde(FChargementEnCours);
    if (!vGarde.libre()) {
        qCWarning(lcCatalogue) << "catalogue reload asked while one is in progress; ignored";
        return;
    }
    if (!pConnected) {
        clearListes();
        return;
    }
    // The old entries stay in place while the file downloads, so a page painted meanwhile never
    // reads freed entries; they are replaced (or dropped on failure) all at once afterwards.
    const auto vRechargement = downloadJson(prepareRechargement());
    termineRechargement(*vRechargement);
}

TLogicielsJson::TRechargement::TRechargement() = default;
TLogicielsJson::TRechargement::~TRechargement() = default;

QString TLogicielsJson::prepareRechargement()
{
    return choisitFichierJson();
}

std::shared_ptr<TLogicielsJson::TRechargement> TLogicielsJson::downloadJson(const QString &pNomFichier,
                                                                            const std::atomic_bool *pArret)
{
    auto vRechargement = std::make_shared<TRechargement>();
    vRechargement->nomFichier = pNomFichier;
    const QUrl vUrl(plateforme::urlServeurDistribution() + QStringLiteral("/logiciel/zelvoSoftwareHub/json/") +
                    pNomFichier);
    http::TOptions vOptions;
    if (pArret)
        vOptions.progression = [pArret](qint64, qint64) { return !*pArret; };
    http::TReponse vReponse = http::get(vUrl, vOptions);
    if (!vReponse.ok()) {
        qCWarning(lcCatalogue) << "catalogue not received:" << vReponse.erreur;
        return vRechargement;
    }
    vRechargement->json = prepareTexteJson(std::move(vReponse.corps));
    if (std::optional<TCatalogueLu> vLu = litCatalogueJson(vRechargement->json))
        vRechargement->lu = std::make_unique<TCatalogueLu>(std::move(*vLu));
    else
        qCWarning(lcCatalogue) << "catalogue file is not a valid catalogue; the catalogue stays empty";
    return vRechargement;
}

void TLogicielsJson::termineRechargement(TRechargement &pRechargement)
{
    FJson = std::move(pRechargement.json);
    if (pRechargement.lu)
        appliqueLu(*pRechargement.lu);
    else
        clearListes();
    qCInfo(lcCatalogue).nospace() << "catalogue " << pRechargement.nomFichier << ": " << listeLogicielsJson.size()
                                  << " programs, " << listeTutorielsJson.size() << " tutorials";
}

bool TLogicielsJson::chargeDepuisJson(const QByteArray &pJson)
{
    TGardeChargement vGarde(FChargementEnCours);
    if (!vGarde.libre())
        return false;
    FJson = prepareTexteJson(pJson);
    if (parseJson())
        return true;
    clearListes();
    return false;
}

TLogicielsJson::TChoixFichier TLogicielsJson::getNomFichierJson(const QString &pPays)
{
    // The same reading as the language's, which follows the same country.
    const int vIndex = positionpays::positionDuPays(pPays, paysducompte::getIndexPays);
    if (vIndex == paysducompte::INDEX_FRANCE)
        return {FICHIER_FR, QStringLiteral("FR")};
    if (vIndex == paysducompte::INDEX_ESPAGNE)
        return {FICHIER_ES, QStringLiteral("ES")};
    if (std::find(PAYS_ZONE_EN.begin(), PAYS_ZONE_EN.end(), vIndex) != PAYS_ZONE_EN.end())
        return {FICHIER_EN, QStringLiteral("EN")};
    return {FICHIER_EN, QString()};
}

QString TLogicielsJson::choisitFichierJson()
{
    const TChoixFichier vChoix = getNomFichierJson(paysducompte::getPaysCompte());
    if (!vChoix.zone.isEmpty() && globaux().parametres)
        globaux().parametres->setZoneUser(vChoix.zone);
    return vChoix.nomFichier;
}

bool TLogicielsJson::parseJson()
{
    std::optional<TCatalogueLu> vLu = litCatalogueJson(FJson);
    if (!vLu) {
        if (!FJson.isEmpty())
            qCWarning(lcCatalogue) << "catalogue file is not a valid catalogue; the catalogue stays empty";
        return false;
    }
    appliqueLu(*vLu);
    return true;
}

void TLogicielsJson::appliqueLu(TCatalogueLu &pLu)
{
    const auto vAffecte = [](QString &pChamp, std::optional<QString> &pValeur) {
        if (pValeur)
            pChamp = std::move(*pValeur);
    };
    vAffecte(fNom, pLu.nom);
    vAffecte(fXiocd, pLu.xiocd);
    vAffecte(fDerniereVersion, pLu.derniereVersion);
    vAffecte(fDateDeMiseAJour, pLu.dateDeMiseAJour);
    vAffecte(fUrlDeTelechargement, pLu.urlDeTelechargement);
    listeLogicielsJson = std::move(pLu.logiciels);
    listeTutorielsJson = std::move(pLu.tutoriels);
}

void TLogicielsJson::Assign(const TLogicielsJson &pSource)
{
    if (&pSource == this)
        return;
    clearListes();
    fNom = pSource.fNom;
    fXiocd = pSource.fXiocd;
    fDerniereVersion = pSource.fDerniereVersion;
    fDateDeMiseAJour = pSource.fDateDeMiseAJour;
    fUrlDeTelechargement = pSource.fUrlDeTelechargement;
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
    return std::any_of(listeTutorielsJson.begin(), listeTutorielsJson.end(),
                       [&](const auto &pTutoriel) { return pTutoriel->xiocd() == pLogiciel.xiocd(); });
}

void TLogicielsJson::ajouteLogicielJson(std::unique_ptr<TLogicielJson> pLogiciel)
{
    if (pLogiciel)
        listeLogicielsJson.push_back(std::move(pLogiciel));
}

void TLogicielsJson::ajouteTutorielJson(std::unique_ptr<TTutorielJson> pTutoriel)
{
    if (pTutoriel)
        listeTutorielsJson.push_back(std::move(pTutoriel));
}
