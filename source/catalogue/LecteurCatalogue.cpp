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

int valeurHexa(char pCaractere)
{
    if (pCaractere >= '0' && pCaractere <= '9')
        return pCaractere - '0';
    if (pCaractere >= 'a' && pCaractere <= 'f')
        return pCaractere - 'a' + 10;
    if (pCaractere >= 'A' && pCaractere <= 'F')
        return pCaractere - 'A' + 10;
    return -1;
}

// The four hex digits of a \u escape, -1 when they are not.
int codeUnicode(const char *pHexa)
{
    int vCode = 0;
    for (int i = 0; i < 4; ++i) {
        const int vChiffre = valeurHexa(pHexa[i]);
        if (vChiffre < 0)
            return -1;
        vCode = vCode * 16 + vChiffre;
    }
    return vCode;
}

void ajouteUtf8(std::string &pSortie, char32_t pCode)
{
    if (pCode < 0x80) {
        pSortie += static_cast<char>(pCode);
    } else if (pCode < 0x800) {
        pSortie += static_cast<char>(0xC0 | (pCode >> 6));
        pSortie += static_cast<char>(0x80 | (pCode & 0x3F));
    } else if (pCode < 0x10000) {
        pSortie += static_cast<char>(0xE0 | (pCode >> 12));
        pSortie += static_cast<char>(0x80 | ((pCode >> 6) & 0x3F));
        pSortie += static_cast<char>(0x80 | (pCode & 0x3F));
    } else {
        pSortie += static_cast<char>(0xF0 | (pCode >> 18));
        pSortie += static_cast<char>(0x80 | ((pCode >> 12) & 0x3F));
        pSortie += static_cast<char>(0x80 | ((pCode >> 6) & 0x3F));
        pSortie += static_cast<char>(0x80 | (pCode & 0x3F));
    }
}

// The content of a string whose opening quote is just before pDebut, escapes decoded. simdjson
// refuses a string holding an unpaired surrogate escape ("\ud800" alone, which a back-end cutting a
// text inside an emoji writes); such an escape is valid JSON and becomes U+FFFD here, so one odd
// text never costs the whole catalogue. False for an escape JSON does not have. The parser has
// already checked that the string is closed, in valid UTF-8, without raw control characters.
bool decodeChaine(const char *pDebut, std::string &pSortie)
{
    constexpr char32_t REMPLACEMENT = 0xFFFD;
    pSortie.clear();
    const char *p = pDebut;
    for (;;) {
        const char vCaractere = *p;
        if (vCaractere == '"')
            return true;
        if (vCaractere != '\\') {
            pSortie += vCaractere;
            ++p;
            continue;
        }
        const char vEchappe = p[1];
        p += 2;
        switch (vEchappe) {
        case '"': pSortie += '"'; break;
        case '\\': pSortie += '\\'; break;
        case '/': pSortie += '/'; break;
        case 'b': pSortie += '\b'; break;
        case 'f': pSortie += '\f'; break;
        case 'n': pSortie += '\n'; break;
        case 'r': pSortie += '\r'; break;
        case 't': pSortie += '\t'; break;
        case 'u': {
            const int vCode = codeUnicode(p);
            if (vCode < 0)
                return false;
            p += 4;
            if (vCode >= 0xD800 && vCode < 0xDC00 && p[0] == '\\' && p[1] == 'u') {
                const int vBas = codeUnicode(p + 2);
                if (vBas >= 0xDC00 && vBas < 0xE000) {
                    ajouteUtf8(pSortie, 0x10000 + ((char32_t(vCode) - 0xD800) << 10) + (char32_t(vBas) - 0xDC00));
                    p += 6;
                    break;
                }
            }
            ajouteUtf8(pSortie, (vCode >= 0xD800 && vCode < 0xE000) ? REMPLACEMENT : char32_t(vCode));
            break;
        }
        default: return false;
        }
    }
}

// A string value: simdjson's own unescaping, or ours when a lone surrogate made it give up. The
// view points into the parser's buffer, or into pTampon when pDansTampon is set.
error_code litChaine(od::value &pValeur, std::string_view &pTexte, std::string &pTampon, bool &pDansTampon)
{
    pDansTampon = false;
    const error_code vErreur = pValeur.get_string().get(pTexte);
    if (vErreur != simdjson::STRING_ERROR)
        return vErreur;
    const std::string_view vJeton = pValeur.raw_json_token();
    if (vJeton.empty() || vJeton.front() != '"' || !decodeChaine(vJeton.data() + 1, pTampon))
        return simdjson::STRING_ERROR;
    pTexte = pTampon;
    pDansTampon = true;
    return simdjson::SUCCESS;
}

// The token of a number as written, spaces after it removed; empty when the token is not a JSON
// number. Its size does not matter: 1e999 is a valid number, and a text field takes its digits.
std::string_view jetonNombre(od::value &pValeur)
{
    std::string_view vJeton = pValeur.raw_json_token();
    while (!vJeton.empty() && static_cast<unsigned char>(vJeton.back()) <= ' ')
        vJeton.remove_suffix(1);
    std::size_t i = 0;
    const auto chiffres = [&] {
        const std::size_t vDebut = i;
        while (i < vJeton.size() && vJeton[i] >= '0' && vJeton[i] <= '9')
            ++i;
        return i - vDebut;
    };
    if (i < vJeton.size() && vJeton[i] == '-')
        ++i;
    if (i < vJeton.size() && vJeton[i] == '0')
        ++i;
    else if (chiffres() == 0)
        return {};
    if (i < vJeton.size() && vJeton[i] == '.') {
        ++i;
        if (chiffres() == 0)
            return {};
    }
    if (i < vJeton.size() && (vJeton[i] == 'e' || vJeton[i] == 'E')) {
        ++i;
        if (i < vJeton.size() && (vJeton[i] == '+' || vJeton[i] == '-'))
            ++i;
        if (chiffres() == 0)
            return {};
    }
    return i == vJeton.size() ? vJeton : std::string_view();
}

// The deepest nesting of arrays and objects a catalogue file may have, the top-level object
// counting as 1, as with Qt's own JSON reader.
constexpr int PROFONDEUR_MAX = 1024;

// The key of a field, decoded by our own reader when simdjson refuses it (a lone surrogate).
// pTampon holds the decoded key for as long as pCle is used.
error_code cleDuChamp(od::field &pChamp, std::string &pTampon, std::string_view &pCle)
{
    const char *vCleBrute = pChamp.key().raw();
    if (pChamp.unescaped_key().get(pCle)) {
        if (!decodeChaine(vCleBrute, pTampon))
            return simdjson::STRING_ERROR;
        pCle = pTampon;
    }
    return simdjson::SUCCESS;
}

// Checks a value the catalogue does not use: a file that is not valid JSON anywhere, even in a
// part nobody reads, gives no catalogue at all.
error_code valide(od::value &pValeur)
{
    od::json_type vType;
    if (error_code vErreur = pValeur.type().get(vType))
        return vErreur;
    switch (vType) {
    case od::json_type::string: {
        std::string_view vTexte;
        std::string vTampon;
        bool vDansTampon;
        return litChaine(pValeur, vTexte, vTampon, vDansTampon);
    }
    case od::json_type::number: return jetonNombre(pValeur).empty() ? simdjson::NUMBER_ERROR : simdjson::SUCCESS;
    case od::json_type::boolean: {
        bool vBooleen;
        return pValeur.get_bool().get(vBooleen);
    }
    case od::json_type::null: {
        bool vNul = false;
        if (error_code vErreur = pValeur.is_null().get(vNul))
            return vErreur;
        return vNul ? simdjson::SUCCESS : simdjson::N_ATOM_ERROR;
    }
    case od::json_type::array: {
        if (pValeur.current_depth() > PROFONDEUR_MAX)
            return simdjson::DEPTH_ERROR;
        od::array vTableau;
        if (error_code vErreur = pValeur.get_array().get(vTableau))
            return vErreur;
        for (auto vElement : vTableau) {
            od::value vValeur;
            if (error_code vErreur = std::move(vElement).get(vValeur))
                return vErreur;
            if (error_code vErreur = valide(vValeur))
                return vErreur;
        }
        return simdjson::SUCCESS;
    }
    case od::json_type::object: {
        if (pValeur.current_depth() > PROFONDEUR_MAX)
            return simdjson::DEPTH_ERROR;
        od::object vObjet;
        if (error_code vErreur = pValeur.get_object().get(vObjet))
            return vErreur;
        std::string vTampon;
        for (auto vChamp : vObjet) {
            od::field vField;
            if (error_code vErreur = std::move(vChamp).get(vField))
                return vErreur;
            std::string_view vCle;
            if (error_code vErreur = cleDuChamp(vField, vTampon, vCle))
                return vErreur;
            if (error_code vErreur = valide(vField.value()))
                return vErreur;
        }
        return simdjson::SUCCESS;
    }
    }
    return simdjson::INCORRECT_TYPE;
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
        std::string vTampon;
        bool vDansTampon;
        if (error_code vErreur = litChaine(pValeur, vTexte, vTampon, vDansTampon))
            return vErreur;
        // The shared short texts keep views of the parser's buffer: a text of our own buffer,
        // gone at the end of this call, must not be remembered there.
        pCible = vDansTampon ? TTextesCourts::versQString(vTexte) : versQString(vTexte);
    } else if (vType == od::json_type::number) {
        const std::string_view vJeton = jetonNombre(pValeur);
        if (vJeton.empty())
            return simdjson::NUMBER_ERROR;
        pCible = versQString(vJeton);
    } else {
        return valide(pValeur);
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
        return valide(pValeur);
    od::array vTableau;
    if (error_code vErreur = pValeur.get_array().get(vTableau))
        return vErreur;
    for (auto vElement : vTableau) {
        od::value vValeur;
        if (error_code vErreur = std::move(vElement).get(vValeur))
            return vErreur;
        if (error_code vErreur = vValeur.type().get(vType))
            return vErreur;
        if (vType != od::json_type::object) {
            if (error_code vErreur = valide(vValeur))
                return vErreur;
            continue;
        }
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
    std::string vTampon;
    for (auto vChamp : pObjet) {
        od::field vField;
        if (error_code vErreur = std::move(vChamp).get(vField))
            return vErreur;
        std::string_view vCle;
        if (error_code vErreur = cleDuChamp(vField, vTampon, vCle))
            return vErreur;
        const int vIndex = indexDeCle(vCle, pCles);
        if (vIndex < 0 || !vVues.premiereFois(vIndex)) {
            if (error_code vErreur = valide(vField.value()))
                return vErreur;
            continue;
        }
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
