/*
 * Fetches push.json from the distribution server, reads it into TNewsJson items kept in
 * listeNewsJson, and answers look-ups on them. A load goes through loadAndParse or
 * rechargeSiModifie, then downloadJson, which fills FJson and FValidateurs, then parseJson, which
 * calls litNews once per object. chargeDepuisJson feeds parseJson without the network. Every entry
 * point empties the list first, so any failure leaves no item. Reading is lenient: a missing or
 * mistyped field keeps its default instead of rejecting the item.
 */
#include "PushNewsJson.h"

#include "Globaux.h"
#include "Http.h"
#include "LogNews.h"
#include "Parametres.h"
#include "platform/Plateforme.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>

Q_LOGGING_CATEGORY(lcNews, "zelvo.news")

namespace {

// A value's text: a string's content, a number's digits. Other kinds are not texts.
std::optional<QString> texteDe(const QJsonValue &pValeur)
{
    if (pValeur.isString())
        return pValeur.toString();
    if (pValeur.isDouble())
        return QString::number(pValeur.toDouble(), 'g', 17);
    return std::nullopt;
}

// Sets a text field from pObjet[pCle] when the key holds a text.
template <typename TSetter> void litTexte(const QJsonObject &pObjet, const char *pCle, TSetter pSetter)
{
    // An absent key gives an undefined value, which is not a text, so the setter is not called and
    // the field keeps its default.
    if (const std::optional<QString> vTexte = texteDe(pObjet.value(QLatin1String(pCle))))
        pSetter(*vTexte);
}

// Each element of the array pObjet[pCle] that is an object, in order.
template <typename TAction> void pourChaqueObjet(const QJsonObject &pObjet, const char *pCle, TAction pAction)
{
    const QJsonValue vValeur = pObjet.value(QLatin1String(pCle));
    // A missing or non-array value gives no element; elements that are not objects are skipped
    // below.
    if (!vValeur.isArray())
        return;
    for (const QJsonValue vElement : vValeur.toArray()) {
        if (vElement.isObject())
            pAction(vElement.toObject());
    }
}

// A multilingual array: one record per element with its "langue" and "libelle".
template <typename TAjout> void litLibelles(const QJsonObject &pObjet, const char *pCle, TAjout pAjout)
{
    pourChaqueObjet(pObjet, pCle, [&](const QJsonObject &pElement) {
        TLibelleMultilangue vLibelle;
        litTexte(pElement, "langue", [&](const QString &v) { vLibelle.setLangue(v); });
        litTexte(pElement, "libelle", [&](const QString &v) { vLibelle.setLibelle(v); });
        // A record is appended even when "langue" or "libelle" is missing; the missing part keeps
        // its default.
        pAjout(std::move(vLibelle));
    });
}

// An array of texts or numbers; elements of other kinds are left out.
template <typename TAjout> void litTextes(const QJsonObject &pObjet, const char *pCle, TAjout pAjout)
{
    const QJsonValue vValeur = pObjet.value(QLatin1String(pCle));
    if (!vValeur.isArray())
        return;
    for (const QJsonValue vElement : vValeur.toArray()) {
        if (const std::optional<QString> vTexte = texteDe(vElement))
            pAjout(*vTexte);
    }
}

// The feed writes line breaks in descriptions as the two characters backslash and n.
QString sautsDeLigne(QString pTexte)
{
    // Both letter cases are converted: "a\nb" written with a literal backslash becomes "a", CR LF,
    // "b".
    pTexte.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
    pTexte.replace(QLatin1String("\\N"), QLatin1String("\r\n"));
    return pTexte;
}

std::unique_ptr<TNewsJson> litNews(const QJsonObject &pObjet)
{
    auto vNews = std::make_unique<TNewsJson>();
    litTexte(pObjet, "uniqueId", [&](const QString &v) { vNews->setUniqueId(v); });
    litTexte(pObjet, "icone", [&](const QString &v) { vNews->setIcone(v); });
    litTexte(pObjet, "couleur", [&](const QString &v) { vNews->setCouleur(v); });
    litTexte(pObjet, "actif", [&](const QString &v) { vNews->setActif(v); });
    litTexte(pObjet, "dateDebut", [&](const QString &v) { vNews->setDateDebut(v); });
    litTexte(pObjet, "dateFin", [&](const QString &v) { vNews->setDateFin(v); });
    pourChaqueObjet(pObjet, "listeImagesJson", [&](const QJsonObject &pImage) {
        TImageJson vImage;
        litTexte(pImage, "url", [&](const QString &v) { vImage.setUrl(v); });
        litLibelles(pImage, "legende", [&](TLibelleMultilangue v) { vImage.ajouteLegende(std::move(v)); });
        vNews->ajouteImageJson(std::move(vImage));
    });
    litLibelles(pObjet, "titre", [&](TLibelleMultilangue v) { vNews->ajouteTitre(std::move(v)); });
    litLibelles(pObjet, "sousTitre", [&](TLibelleMultilangue v) { vNews->ajouteSousTitre(std::move(v)); });
    litLibelles(pObjet, "description", [&](TLibelleMultilangue v) {
        v.setLibelle(sautsDeLigne(v.libelle()));
        vNews->ajouteDescription(std::move(v));
    });
    // The link is reset to an empty address and the open action before reading, so an item with no
    // usable "url" gets those values.
    TUrlNewsJson &vLien = vNews->url();
    vLien.setUrl(QString());
    vLien.setAction(TUrlNewsJson::ACTION_OUVRIR);
    // A "url" that is not an object is read as absent.
    const QJsonValue vUrl = pObjet.value(QLatin1String("url"));
    if (vUrl.isObject()) {
        const QJsonObject vObjetUrl = vUrl.toObject();
        litTexte(vObjetUrl, "url", [&](const QString &v) { vLien.setUrl(v); });
        litTexte(vObjetUrl, "action", [&](const QString &v) { vLien.setAction(v); });
        litLibelles(vObjetUrl, "titreAction", [&](TLibelleMultilangue v) { vLien.ajouteTitreAction(std::move(v)); });
    }
    litTextes(pObjet, "activiteUtilisateur", [&](const QString &v) { vNews->ajouteActiviteUtilisateur(v); });
    litTextes(pObjet, "metierUtilisateur", [&](const QString &v) { vNews->ajouteMetierUtilisateur(v); });
    litTextes(pObjet, "paysActifs", [&](const QString &v) { vNews->ajoutePaysActifs(v); });
    // Such an item is never shown: said once here rather than at every visibility test.
    const QLocale vLocale = plateforme::localeUtilisateur();
    // Both dates are checked against the user's locale. An unreadable one is only logged: the item
    // stays in the list.
    for (const QString &vDate : {vNews->dateDebut(), vNews->dateFin()}) {
        if (!news::lisDate(vDate, vLocale))
            qCWarning(lcNews) << "news item" << vNews->uniqueId() << "hidden: its date" << vDate << "does not read";
    }
    return vNews;
}

} // namespace

TPushNewsJson::TPushNewsJson(bool pConnected)
{
    loadAndParse(pConnected);
}

TPushNewsJson::~TPushNewsJson() = default;

http::TOptions TPushNewsJson::optionsTelechargement()
{
    http::TOptions vOptions;
    vOptions.tailleMax = TAILLE_MAX;
    vOptions.accept = "application/json";
    return vOptions;
}

void TPushNewsJson::loadAndParse(bool pConnected, const http::TOptions &pOptions)
{
    // The list is emptied before anything else, so a failed or refused fetch leaves no stale item.
    // Offline, the raw text is dropped as well.
    clearListe();
    if (!pConnected) {
        FJson.clear();
        return;
    }
    // Only a body that was actually read is parsed; NonModifie or Echec leave the list empty. The
    // count is logged either way.
    if (downloadJson(pOptions) == TRelecture::Lu)
        parseJson();
    qCInfo(lcNews) << "news feed:" << listeNewsJson.size() << "items";
}

TPushNewsJson::TRelecture TPushNewsJson::downloadJson(const http::TOptions &pOptions)
{
    const TResultat<http::TReponse> vReponse = http::get(QUrl(plateforme::urlServeurDistribution() + CHEMIN), pOptions);
    // The previous text is dropped whatever the outcome, so after a failure or a not-modified
    // answer nothing old can be parsed again.
    FJson.clear();
    if (!vReponse) {
        // On failure validators() names no version any more.
        FValidateurs = {};
        qCWarning(lcNews) << "news feed not received:" << vReponse.message();
        return TRelecture::Echec;
    }
    FValidateurs = vReponse->validateurs;
    // A not-modified answer keeps the new validators but carries no body to read.
    if (vReponse->nonModifie())
        return TRelecture::NonModifie;
    FJson = vReponse->corps;
    return TRelecture::Lu;
}

TPushNewsJson::TRelecture TPushNewsJson::rechargeSiModifie(const http::TValidateurs &pValidateurs)
{
    // The list is emptied even when the feed turns out unchanged; the caller then keeps the items
    // it already holds.
    clearListe();
    http::TOptions vOptions = optionsTelechargement();
    vOptions.validateurs = pValidateurs;
    const TRelecture vRelecture = downloadJson(vOptions);
    if (vRelecture != TRelecture::Lu)
        return vRelecture;
    // A body received but not readable as a JSON object is reported as Echec, with the list still
    // empty.
    if (!parseJson())
        return TRelecture::Echec;
    qCInfo(lcNews) << "news feed changed:" << listeNewsJson.size() << "items";
    return TRelecture::Lu;
}

bool TPushNewsJson::chargeDepuisJson(const QByteArray &pJson)
{
    clearListe();
    // The given text takes the place of a downloaded one; the validators are left as they were.
    FJson = pJson;
    return parseJson();
}

bool TPushNewsJson::parseJson()
{
    // An empty text fails without a log line.
    if (FJson.isEmpty())
        return false;
    QJsonParseError vErreur;
    const QJsonDocument vDocument = QJsonDocument::fromJson(FJson, &vErreur);
    // The top level must be an object: an array or a scalar is rejected before any item is added.
    if (vErreur.error != QJsonParseError::NoError || !vDocument.isObject()) {
        qCWarning(lcNews) << "news feed is not a JSON object:" << vErreur.errorString();
        return false;
    }
    // Items are appended in file order. A document without a "listeNewsJson" array still succeeds,
    // with no item.
    pourChaqueObjet(vDocument.object(), "listeNewsJson",
                    [this](const QJsonObject &pObjet) { ajouteNewsJson(litNews(pObjet)); });
    return true;
}

void TPushNewsJson::ajouteNewsJson(std::unique_ptr<TNewsJson> pNews)
{
    if (pNews)
        listeNewsJson.push_back(std::move(pNews));
}

const TNewsJson *TPushNewsJson::estCeQuIlYAUneNewsAAfficher() const
{
    const TParametres *vParametres = globaux().parametres;
    // With no settings object, news is shown by default.
    return estCeQuIlYAUneNewsAAfficher(vParametres ? vParametres->afficherNews() : true, TContexteNews::courant());
}

const TNewsJson *TPushNewsJson::estCeQuIlYAUneNewsAAfficher(bool pAfficherNews, const TContexteNews &pContexte) const
{
    if (!pAfficherNews)
        return nullptr;
    for (const auto &vNews : listeNewsJson) {
        if (vNews->canBeVisible(pContexte))
            return vNews.get();
    }
    return nullptr;
}

const TNewsJson *TPushNewsJson::getNewsByUniqueId(const QString &pUniqueId) const
{
    // This is a linear search in file order, so when identifiers repeat, the first item wins.
    for (const auto &vNews : listeNewsJson) {
        if (vNews->uniqueId() == pUniqueId)
            return vNews.get();
    }
    return nullptr;
}

void TPushNewsJson::echange(TPushNewsJson &pAutre) noexcept
{
    std::swap(FJson, pAutre.FJson);
    std::swap(FValidateurs, pAutre.FValidateurs);
    // Swapping the vectors moves the items themselves, so a pointer taken earlier from one feed
    // now points into the other.
    listeNewsJson.swap(pAutre.listeNewsJson);
}
