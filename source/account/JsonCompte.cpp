/*
 * Turns account records into JSON text by hand and reads them back through Qt's JSON parser. The
 * wire writers walk the field tables champsClient and champsLogiciel, escape each text with chaine
 * in body style and wrap the members with enveloppe. The wire readers go through depuisJson, which
 * takes either the marshalling layout or a bare object and fills only the fields whose JSON type
 * matches. The cache pair goes through TInterfaceClient's property list instead, writing names
 * with a lowered first letter and matching them back without regard to case.
 */
#include "JsonCompte.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace jsoncompte {

namespace {

// Type names written into the envelope's "type" member; the readers never look at "type".
const QByteArray TYPE_CLIENT = "u_clientLogiciel.TClient";
const QByteArray TYPE_LOGICIEL = "u_clientLogiciel.TLogiciel";

// pChamps is inserted as is, so it must already be a comma-separated list of "name":value members,
// such as ajouteMembre builds.
QByteArray enveloppe(const QByteArray &pType, const QByteArray &pChamps)
{
    // Each record is marshalled on its own, so it is always object number 1 of its message.
    return "{\"type\":\"" + pType + "\",\"id\":1,\"fields\":{" + pChamps + "}}";
}

// Adds a comma before every member but the first. pNom is not escaped, and pValeur must already be
// valid JSON text such as a chaine result, a number or true/false.
void ajouteMembre(QByteArray &pChamps, const char *pNom, const QByteArray &pValeur)
{
    if (!pChamps.isEmpty())
        pChamps += ',';
    pChamps += '"';
    pChamps += pNom;
    pChamps += "\":" + pValeur;
}

// The members of a record: "fields" in the marshalling layout, the object itself otherwise.
std::optional<QJsonObject> champs(const QJsonValue &pValeur)
{
    if (!pValeur.isObject())
        return std::nullopt;
    const QJsonObject vObjet = pValeur.toObject();
    const QJsonValue vChamps = vObjet.value(QLatin1String("fields"));
    if (vChamps.isObject())
        return vChamps.toObject();
    // A "fields" member that is not an object makes the value unreadable instead of falling back
    // to the outer object, so {"fields":null} is refused.
    if (vObjet.contains(QLatin1String("fields")))
        return std::nullopt;
    return vObjet;
}

// A record from its wire form: a JSON null gives none, anything but an object is refused.
template <typename TRecord, typename TLecture>
bool depuisJson(const QJsonValue &pValeur, std::unique_ptr<TRecord> &pRecord, TLecture pLecture)
{
    // Cleared first, so after a refusal or a JSON null the caller holds no record, never a stale
    // one.
    pRecord.reset();
    if (pValeur.isNull())
        return true;
    const auto vChamps = champs(pValeur);
    if (!vChamps)
        return false;
    auto vRecord = std::make_unique<TRecord>();
    // The reader sets only the fields it finds with the right type; every other field keeps the
    // default of a freshly made TRecord.
    pLecture(*vChamps, *vRecord);
    pRecord = std::move(vRecord);
    return true;
}

} // namespace

QByteArray chaine(const QString &pTexte, TStyle pStyle)
{
    static const char HEXA[] = "0123456789ABCDEF";
    QByteArray vSortie;
    // The reservation covers the two quotes and one byte per UTF-16 unit; each escape makes the
    // buffer grow further.
    vSortie.reserve(pTexte.size() + 2);
    vSortie += '"';
    for (const QChar vCaractere : pTexte) {
        const char16_t vUnite = vCaractere.unicode();
        // Quote and backslash are escaped in both styles, but the slash only in cache style: "a/b"
        // gives "a\/b" in the cache and stays "a/b" in a body.
        if (vUnite == u'"' || vUnite == u'\\' || (vUnite == u'/' && pStyle == TStyle::Cache)) {
            vSortie += '\\';
            vSortie += char(vUnite);
            continue;
        }
        if (pStyle == TStyle::Cache) {
            const char *vCourt = nullptr;
            switch (vUnite) {
            case u'\b': vCourt = "\\b"; break;
            case u'\t': vCourt = "\\t"; break;
            case u'\n': vCourt = "\\n"; break;
            case u'\f': vCourt = "\\f"; break;
            case u'\r': vCourt = "\\r"; break;
            default: break;
            }
            if (vCourt) {
                vSortie += vCourt;
                continue;
            }
        }
        if (vUnite < 0x20 || vUnite > 0x7F) {
            // UTF-16 units one by one: a character outside the basic plane becomes its surrogate pair.
            vSortie += "\\u";
            // Four uppercase hex digits, most significant nibble first.
            vSortie += HEXA[(vUnite >> 12) & 0xF];
            vSortie += HEXA[(vUnite >> 8) & 0xF];
            vSortie += HEXA[(vUnite >> 4) & 0xF];
            vSortie += HEXA[vUnite & 0xF];
        } else {
            vSortie += char(vUnite);
        }
    }
    vSortie += '"';
    return vSortie;
}

QByteArray clientVersJson(const TClient *pClient)
{
    if (!pClient)
        return "null";
    QByteArray vChamps;
    // A table entry with a null texte pointer is the boolean field, and it always takes Valide.
    for (const TChampClient &vChamp : champsClient()) {
        ajouteMembre(vChamps, vChamp.nom,
                     vChamp.texte ? chaine(pClient->*vChamp.texte, TStyle::Corps)
                                  : QByteArray(pClient->Valide ? "true" : "false"));
    }
    return enveloppe(TYPE_CLIENT, vChamps);
}

QByteArray logicielVersJson(const TLogiciel *pLogiciel)
{
    if (!pLogiciel)
        return "null";
    QByteArray vChamps;
    // Each entry is a text, a counter written as a decimal integer, or otherwise the Valide flag.
    for (const TChampLogiciel &vChamp : champsLogiciel()) {
        if (vChamp.texte)
            ajouteMembre(vChamps, vChamp.nom, chaine(pLogiciel->*vChamp.texte, TStyle::Corps));
        else if (vChamp.compteur)
            ajouteMembre(vChamps, vChamp.nom, QByteArray::number(pLogiciel->*vChamp.compteur));
        else
            ajouteMembre(vChamps, vChamp.nom, pLogiciel->Valide ? "true" : "false");
    }
    return enveloppe(TYPE_LOGICIEL, vChamps);
}

bool clientDepuisJson(const QJsonValue &pValeur, std::unique_ptr<TClient> &pClient)
{
    return depuisJson(pValeur, pClient, [](const QJsonObject &pChamps, TClient &pRecord) {
        for (const TChampClient &vChamp : champsClient()) {
            const QJsonValue vValeur = pChamps.value(QLatin1String(vChamp.nom));
            // A missing member, or one of the wrong JSON type, leaves the field at its default and
            // does not fail the read.
            if (vChamp.texte && vValeur.isString())
                pRecord.*vChamp.texte = vValeur.toString();
            else if (!vChamp.texte && vValeur.isBool())
                pRecord.Valide = vValeur.toBool();
        }
    });
}

bool logicielDepuisJson(const QJsonValue &pValeur, std::unique_ptr<TLogiciel> &pLogiciel)
{
    return depuisJson(pValeur, pLogiciel, [](const QJsonObject &pChamps, TLogiciel &pRecord) {
        for (const TChampLogiciel &vChamp : champsLogiciel()) {
            const QJsonValue vValeur = pChamps.value(QLatin1String(vChamp.nom));
            if (vChamp.texte && vValeur.isString())
                pRecord.*vChamp.texte = vValeur.toString();
            else if (vChamp.compteur && vValeur.isDouble())
                pRecord.*vChamp.compteur = vValeur.toInt();
            else if (!vChamp.texte && !vChamp.compteur && vValeur.isBool())
                pRecord.Valide = vValeur.toBool();
        }
    });
}

// The member names and their order come from TInterfaceClient's property list, not from TClient's
// fields.
QByteArray clientVersLigneCache(const TClient &pClient)
{
    TInterfaceClient vInterface;
    vInterface.assign(pClient);
    QByteArray vLigne = "{";
    bool vPremier = true;
    for (const auto &vPropriete : TInterfaceClient::proprietes()) {
        QString vNom = QString::fromLatin1(vPropriete.nom);
        // Only the first letter is lowered: a property named "CodePostal" would be written
        // "codePostal".
        vNom[0] = vNom.at(0).toLower();
        if (!vPremier)
            vLigne += ',';
        vPremier = false;
        // Member names are escaped in cache style like the values.
        vLigne += chaine(vNom, TStyle::Cache) + ':';
        vLigne += vPropriete.texte ? chaine(vInterface.texte(vPropriete), TStyle::Cache)
                                   : QByteArray(vInterface.Valide() ? "true" : "false");
    }
    return vLigne + '}';
}

std::unique_ptr<TClient> clientDepuisLigneCache(const QByteArray &pLigne)
{
    // A parse error gives a null document, which isObject refuses like any non-object top level.
    const QJsonDocument vDocument = QJsonDocument::fromJson(pLigne);
    if (!vDocument.isObject())
        return nullptr;
    const QJsonObject vObjet = vDocument.object();
    TInterfaceClient vInterface;
    // Member names are matched to the properties without regard to letter case.
    for (auto vMembre = vObjet.constBegin(); vMembre != vObjet.constEnd(); ++vMembre) {
        // A member that matches no property, or has the wrong JSON type, is skipped.
        for (const auto &vPropriete : TInterfaceClient::proprietes()) {
            if (vMembre.key().compare(QLatin1String(vPropriete.nom), Qt::CaseInsensitive) != 0)
                continue;
            if (vPropriete.texte && vMembre.value().isString())
                vInterface.setTexte(vPropriete, vMembre.value().toString());
            else if (!vPropriete.texte && vMembre.value().isBool())
                vInterface.setValide(vMembre.value().toBool());
        }
    }
    // Properties absent from the line keep whatever a fresh TInterfaceClient holds when assign
    // copies them into the record.
    auto vClient = std::make_unique<TClient>();
    vClient->assign(vInterface);
    return vClient;
}

} // namespace jsoncompte
