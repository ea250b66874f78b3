#include "LecteurCatalogue.h"

#include <simdjson.h>

#include <string_view>
#include <unordered_map>

// simdjson's on-demand reader: a catalogue of ten thousand programs has to load in a fraction of
// the time the generic JSON document classes take. Errors are handled as codes, never exceptions.
namespace od = simdjson::ondemand;
using simdjson::error_code;

namespace {

// Language codes, colours, destinations and markers repeat in every entry: during one parse, each
// distinct short text is converted once and then shared, which saves most of the allocations.
// The keys point into the parser's own buffer, which lives as long as the parse.
class TTextesCourts
{
public:
    static constexpr std::size_t LONGUEUR_MAX = 8;
    static constexpr std::size_t NOMBRE_MAX = 512;

    QString texte(std::string_view pTexte)
    {
        if (pTexte.size() > LONGUEUR_MAX)
            return versQString(pTexte);
        const auto vTrouve = FTextes.find(pTexte);
        if (vTrouve != FTextes.end())
            return vTrouve->second;
        QString vTexte = versQString(pTexte);
        if (FTextes.size() < NOMBRE_MAX)
            FTextes.emplace(pTexte, vTexte);
        return vTexte;
    }

    static QString versQString(std::string_view pTexte)
    {
        return QString::fromUtf8(pTexte.data(), static_cast<qsizetype>(pTexte.size()));
    }

private:
    std::unordered_map<std::string_view, QString> FTextes;
};

// The table of the parse running on this thread.
thread_local TTextesCourts *tTextesCourts = nullptr;

QString versQString(std::string_view pTexte)
{
    return tTextesCourts ? tTextesCourts->texte(pTexte) : TTextesCourts::versQString(pTexte);
}

// A text field: a string's content, or a number's digits as written. Any other kind of value
// gives nothing, and the field keeps what it had.
error_code litTexte(od::value &pValeur, std::optional<QString> &pCible)
{
    od::json_type vType;
    if (error_code vErreur = pValeur.type().get(vType))
        return vErreur;
    if (vType == od::json_type::string) {
        std::string_view vTexte;
        if (error_code vErreur = pValeur.get_string().get(vTexte))
            return vErreur;
        pCible = versQString(vTexte);
    } else if (vType == od::json_type::number) {
        std::string_view vJeton = pValeur.raw_json_token();
        double vNombre;
        if (error_code vErreur = pValeur.get_double().get(vNombre)) // the token must be a number
            return vErreur;
        while (!vJeton.empty() && static_cast<unsigned char>(vJeton.back()) <= ' ')
            vJeton.remove_suffix(1);
        pCible = versQString(vJeton);
    }
    return simdjson::SUCCESS;
}

error_code litTexte(od::value &pValeur, QString &pCible)
{
    std::optional<QString> vTexte;
    const error_code vErreur = litTexte(pValeur, vTexte);
    if (vTexte)
        pCible = std::move(*vTexte);
    return vErreur;
}

// A duplicated key counts once, at its first occurrence, for every object of the file.
class TClesVues
{
public:
    bool premiereFois(int pCle)
    {
        const quint32 vBit = 1u << pCle;
        const bool vPremiere = (FVues & vBit) == 0;
        FVues |= vBit;
        return vPremiere;
    }

private:
    quint32 FVues = 0;
};

template <std::size_t N> int indexDeCle(std::string_view pCle, const std::string_view (&pCles)[N])
{
    for (std::size_t i = 0; i < N; ++i) {
        if (pCles[i] == pCle)
            return static_cast<int>(i);
    }
    return -1;
}

// Walks an array, calling pTraite on each element that is an object; other elements are skipped.
// A value that is not an array is ignored.
template <typename TTraite> error_code pourChaqueObjet(od::value &pValeur, TTraite &&pTraite)
{
    od::json_type vType;
    if (error_code vErreur = pValeur.type().get(vType))
        return vErreur;
    if (vType != od::json_type::array)
        return simdjson::SUCCESS;
    od::array vTableau;
    if (error_code vErreur = pValeur.get_array().get(vTableau))
        return vErreur;
    for (auto vElement : vTableau) {
        od::value vValeur;
        if (error_code vErreur = std::move(vElement).get(vValeur))
            return vErreur;
        if (error_code vErreur = vValeur.type().get(vType))
            return vErreur;
        if (vType != od::json_type::object)
            continue;
        od::object vObjet;
        if (error_code vErreur = vValeur.get_object().get(vObjet))
            return vErreur;
        if (error_code vErreur = pTraite(vObjet))
            return vErreur;
    }
    return simdjson::SUCCESS;
}

// Calls pTraite with the index of each known key of an object (in pCles) and its value.
template <std::size_t N, typename TTraite>
error_code pourChaqueCle(od::object &pObjet, const std::string_view (&pCles)[N], TTraite &&pTraite)
{
    static_assert(N <= 32);
    TClesVues vVues;
    for (auto vChamp : pObjet) {
        od::field vField;
        if (error_code vErreur = std::move(vChamp).get(vField))
            return vErreur;
        std::string_view vCle;
        if (error_code vErreur = vField.unescaped_key().get(vCle))
            return vErreur;
        const int vIndex = indexDeCle(vCle, pCles);
        if (vIndex < 0 || !vVues.premiereFois(vIndex))
            continue;
        if (error_code vErreur = pTraite(vIndex, vField.value()))
            return vErreur;
    }
    return simdjson::SUCCESS;
}

// Line breaks written as backslash and n (either case) in the texts that are shown over several lines.
void remplaceSautsDeLigne(QString &pTexte)
{
    if (pTexte.contains(QLatin1Char('\\')))
        pTexte.replace(QLatin1String("\\n"), QLatin1String("\r\n"), Qt::CaseInsensitive);
}

constexpr std::string_view CLES_LIBELLE[] = {"langue", "libelle"};

// A multilingual value: one record per object of the array. pAjoute receives each record.
template <typename TAjoute> error_code litLibelles(od::value &pValeur, bool pSautsDeLigne, TAjoute &&pAjoute)
{
    return pourChaqueObjet(pValeur, [&](od::object &pObjet) -> error_code {
        TLibelleMultilangue vLibelle;
        QString vLangue;
        QString vTexte;
        const error_code vErreur = pourChaqueCle(pObjet, CLES_LIBELLE, [&](int pCle, od::value &pVal) {
            return litTexte(pVal, pCle == 0 ? vLangue : vTexte);
        });
        if (vErreur)
            return vErreur;
        if (pSautsDeLigne)
            remplaceSautsDeLigne(vTexte);
        pAjoute(TLibelleMultilangue(vLangue, vTexte));
        return simdjson::SUCCESS;
    });
}

constexpr std::string_view CLES_IMAGE[] = {"url", "legende"};
constexpr std::string_view CLES_AVANTAGE[] = {"langue", "titre", "commentaire"};

enum CleLogiciel {
    L_NOM,
    L_XIOCD,
    L_DERNIERE_VERSION,
    L_DATE,
    L_URL_TELECHARGEMENT,
    L_ICONE,
    L_REPERTOIRE,
    L_DESTINATION,
    L_STORE_ANDROID,
    L_STORE_APPLE,
    L_COULEUR,
    L_JAQUETTE,
    L_NOUVEAUTE,
    L_DESCRIPTION,
    L_SOUS_TITRE,
    L_DESCRIPTION_FULL,
    L_FAMILLE,
    L_MARCHES,
    L_IMAGES,
    L_AVANTAGES,
};
constexpr std::string_view CLES_LOGICIEL[] = {
    "nom",
    "xiocd",
    "derniereVersion",
    "dateDeMiseAJour",
    "urlDeTelechargement",
    "icone",
    "repertoireProgramFiles",
    "destination",
    "storeAndroid",
    "storeApple",
    "couleurHexa",
    "jaquette",
    "nouveaute",
    "description",
    "sousTitreLogiciel",
    "descriptionFull",
    "famille",
    "marches",
    "imagesLogiciel",
    "avantages",
};

void affecteTexteLogiciel(TLogicielJson &pLogiciel, int pCle, const QString &pTexte)
{
    switch (pCle) {
    case L_NOM: pLogiciel.setNom(pTexte); break;
    case L_XIOCD: pLogiciel.setXiocd(pTexte); break;
    case L_DERNIERE_VERSION: pLogiciel.setDerniereVersion(pTexte); break;
    case L_DATE: pLogiciel.setDateDeMiseAJour(pTexte); break;
    case L_URL_TELECHARGEMENT: pLogiciel.setUrlDeTelechargement(pTexte); break;
    case L_ICONE: pLogiciel.setIcone(pTexte); break;
    case L_REPERTOIRE: pLogiciel.setRepertoireProgramFiles(pTexte); break;
    case L_DESTINATION: pLogiciel.setDestination(pTexte); break;
    case L_STORE_ANDROID: pLogiciel.setStoreAndroid(pTexte); break;
    case L_STORE_APPLE: pLogiciel.setStoreApple(pTexte); break;
    case L_COULEUR: pLogiciel.setCouleurHexa(pTexte); break;
    case L_JAQUETTE: pLogiciel.setJaquette(pTexte); break;
    case L_NOUVEAUTE: pLogiciel.setNouveaute(pTexte); break;
    default: break;
    }
}

error_code litTexteLogiciel(TLogicielJson &pLogiciel, int pCle, od::value &pValeur)
{
    std::optional<QString> vTexte;
    if (error_code vErreur = litTexte(pValeur, vTexte))
        return vErreur;
    if (vTexte)
        affecteTexteLogiciel(pLogiciel, pCle, *vTexte);
    return simdjson::SUCCESS;
}

error_code litLogiciel(od::object &pObjet, TLogicielJson &pLogiciel)
{
    return pourChaqueCle(pObjet, CLES_LOGICIEL, [&](int pCle, od::value &pValeur) -> error_code {
        switch (pCle) {
        case L_DESCRIPTION:
            return litLibelles(pValeur, false,
                               [&](TLibelleMultilangue p) { pLogiciel.ajouteDescription(std::move(p)); });
        case L_SOUS_TITRE:
            return litLibelles(pValeur, false, [&](TLibelleMultilangue p) { pLogiciel.ajouteSousTitre(std::move(p)); });
        case L_DESCRIPTION_FULL:
            return litLibelles(pValeur, true,
                               [&](TLibelleMultilangue p) { pLogiciel.ajouteDescriptionFull(std::move(p)); });
        case L_FAMILLE:
            return litLibelles(pValeur, true, [&](TLibelleMultilangue p) { pLogiciel.ajouteFamille(std::move(p)); });
        case L_MARCHES:
            return litLibelles(pValeur, true, [&](TLibelleMultilangue p) { pLogiciel.ajouteMarche(std::move(p)); });
        case L_IMAGES:
            return pourChaqueObjet(pValeur, [&](od::object &pImageJson) -> error_code {
                TImageJson vImage;
                const error_code vErreur = pourChaqueCle(pImageJson, CLES_IMAGE, [&](int pC, od::value &pV) {
                    if (pC == 0) {
                        QString vUrl;
                        const error_code vE = litTexte(pV, vUrl);
                        vImage.setUrl(vUrl);
                        return vE;
                    }
                    return litLibelles(pV, false, [&](TLibelleMultilangue p) { vImage.ajouteLegende(std::move(p)); });
                });
                if (!vErreur)
                    pLogiciel.ajouteImageLogiciel(std::move(vImage));
                return vErreur;
            });
        case L_AVANTAGES:
            return pourChaqueObjet(pValeur, [&](od::object &pAvantageJson) -> error_code {
                QString vTextes[3];
                const error_code vErreur = pourChaqueCle(
                    pAvantageJson, CLES_AVANTAGE, [&](int pC, od::value &pV) { return litTexte(pV, vTextes[pC]); });
                if (!vErreur)
                    pLogiciel.ajouteAvantageLogiciel(TAvantageJson(vTextes[0], vTextes[1], vTextes[2]));
                return vErreur;
            });
        default: return litTexteLogiciel(pLogiciel, pCle, pValeur);
        }
    });
}

constexpr std::string_view CLES_TUTORIEL[] = {"xiocd", "nom", "url", "vignette"};

error_code litTutoriel(od::object &pObjet, TTutorielJson &pTutoriel)
{
    return pourChaqueCle(pObjet, CLES_TUTORIEL, [&](int pCle, od::value &pValeur) -> error_code {
        switch (pCle) {
        case 0: {
            QString vXiocd;
            const error_code vErreur = litTexte(pValeur, vXiocd);
            pTutoriel.setXiocd(vXiocd);
            return vErreur;
        }
        case 1: return litLibelles(pValeur, false, [&](TLibelleMultilangue p) { pTutoriel.ajouteNom(std::move(p)); });
        case 2: return litLibelles(pValeur, false, [&](TLibelleMultilangue p) { pTutoriel.ajouteUrl(std::move(p)); });
        default:
            return litLibelles(pValeur, false, [&](TLibelleMultilangue p) { pTutoriel.ajouteVignette(std::move(p)); });
        }
    });
}

enum CleCatalogue { C_NOM, C_XIOCD, C_DERNIERE_VERSION, C_DATE, C_URL, C_LOGICIELS, C_TUTORIELS };
constexpr std::string_view CLES_CATALOGUE[] = {
    "nom",
    "xiocd",
    "derniereVersion",
    "dateDeMiseAJour",
    "urlDeTelechargement",
    "listeLogicielsJson",
    "listeTutorielsJson",
};

} // namespace

QByteArray prepareTexteJson(QByteArray pCorps)
{
    if (pCorps.startsWith("\xEF\xBB\xBF"))
        pCorps.remove(0, 3);
    if (!simdjson::validate_utf8(pCorps.constData(), static_cast<std::size_t>(pCorps.size())))
        pCorps = QString::fromUtf8(pCorps).toUtf8();
    pCorps.reserve(pCorps.size() + static_cast<qsizetype>(simdjson::SIMDJSON_PADDING));
    return pCorps;
}

std::optional<TCatalogueLu> litCatalogueJson(QByteArray &pJson)
{
    if (pJson.isEmpty())
        return std::nullopt;
    // The parser reads a few bytes past the end: make room for them (nothing to do when the text
    // already has it, as a downloaded one does).
    constexpr auto MARGE = static_cast<qsizetype>(simdjson::SIMDJSON_PADDING);
    pJson.reserve(pJson.size() + MARGE);

    od::parser vParser;
    od::document vDocument;
    const simdjson::padded_string_view vVue(pJson.constData(), static_cast<std::size_t>(pJson.size()),
                                            static_cast<std::size_t>(pJson.size() + MARGE));
    if (vParser.iterate(vVue).get(vDocument))
        return std::nullopt;
    od::object vRacine;
    if (vDocument.get_object().get(vRacine))
        return std::nullopt;

    TTextesCourts vTextesCourts;
    tTextesCourts = &vTextesCourts;
    TCatalogueLu vLu;
    const error_code vErreur = pourChaqueCle(vRacine, CLES_CATALOGUE, [&](int pCle, od::value &pValeur) -> error_code {
        switch (pCle) {
        case C_NOM: return litTexte(pValeur, vLu.nom);
        case C_XIOCD: return litTexte(pValeur, vLu.xiocd);
        case C_DERNIERE_VERSION: return litTexte(pValeur, vLu.derniereVersion);
        case C_DATE: return litTexte(pValeur, vLu.dateDeMiseAJour);
        case C_URL: return litTexte(pValeur, vLu.urlDeTelechargement);
        case C_LOGICIELS:
            return pourChaqueObjet(pValeur, [&](od::object &pObjet) -> error_code {
                auto vLogiciel = std::make_unique<TLogicielJson>();
                const error_code vE = litLogiciel(pObjet, *vLogiciel);
                vLu.logiciels.push_back(std::move(vLogiciel));
                return vE;
            });
        default:
            return pourChaqueObjet(pValeur, [&](od::object &pObjet) -> error_code {
                auto vTutoriel = std::make_unique<TTutorielJson>();
                const error_code vE = litTutoriel(pObjet, *vTutoriel);
                vLu.tutoriels.push_back(std::move(vTutoriel));
                return vE;
            });
        }
    });
    tTextesCourts = nullptr;
    if (vErreur)
        return std::nullopt;
    // Anything after the top-level object makes the text invalid JSON.
    const char *vPosition = nullptr;
    if (vDocument.current_location().get(vPosition) != simdjson::OUT_OF_BOUNDS)
        return std::nullopt;
    return vLu;
}
