#include "Parametres.h"

#include "EcritureAtomique.h"
#include "JournalCore.h"
#include "JsonOrdonne.h"
#include "Langues.h"
#include "Utilitaires.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <cmath>
#include <limits>

namespace {

const QString NOM_FICHIER = QStringLiteral("params.dat");
// Settings lines are short; a longer first line is not a settings line.
constexpr qint64 LONGUEUR_MAX_LIGNE = 4 * 1024 * 1024;

// The integer held by a JSON number, when it is a whole 32-bit value.
std::optional<int> entier(const QJsonValue &pValeur)
{
    if (!pValeur.isDouble())
        return std::nullopt;
    const double vNombre = pValeur.toDouble();
    if (std::trunc(vNombre) != vNombre || vNombre < std::numeric_limits<int>::min() ||
        vNombre > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(vNombre);
}

// The language a file's number stands for. Earlier runs wrote the language of the user's locale
// as it was detected: French of Canada as 7, the Catalan column, which no other way could give;
// and languages without tables, in which the hub showed English.
int langueDuFichier(int pLangue)
{
    constexpr int LANGUE_FRANCAIS_DU_CANADA = LANGUE_CA;
    if (pLangue == LANGUE_FRANCAIS_DU_CANADA)
        return LANGUE_FR;
    return getLangueAffichee(pLangue);
}

} // namespace

TParametres::TParametres() : fLangue(getLangueAffichee(getLangueSysteme()))
{
}

TParametres::~TParametres() = default;

QString TParametres::cheminFichier()
{
    return getCheminImageCache(NOM_FICHIER);
}

void TParametres::readParametres()
{
    const QString vZoneUser = fZoneUser;
    const QString vChemin = cheminFichier();

    QFile vFichier(vChemin);
    if (vChemin.isEmpty() || !vFichier.exists()) {
        fPremierLancement = true;
        saveParametres();
        return;
    }

    QByteArray vLigne;
    if (vFichier.open(QIODevice::ReadOnly)) {
        vLigne = vFichier.readLine(LONGUEUR_MAX_LIGNE).trimmed();
        vFichier.close();
    } else {
        qCWarning(lcCore) << "settings file cannot be read:" << vFichier.errorString();
    }

    if (!vLigne.isEmpty()) {
        QJsonParseError vErreur;
        const QJsonDocument vDocument = QJsonDocument::fromJson(vLigne, &vErreur);
        if (vDocument.isObject()) {
            TParametres vLu;
            vLu.lireDepuisJson(vDocument.object());
            assign(vLu);
        } else {
            // Keep what the user had beside the new file rather than silently losing it.
            qCWarning(lcCore) << "settings file is not a JSON object, starting afresh:" << vErreur.errorString();
            const QString vCopie = vChemin + QStringLiteral(".bad");
            QFile::remove(vCopie);
            QFile::rename(vChemin, vCopie);
            TParametres vDefaut;
            assign(vDefaut);
            fPremierLancement = true;
            saveParametres();
        }
    }
    fZoneUser = vZoneUser;
}

void TParametres::lireDepuisJson(const QJsonObject &pObjet)
{
    // Members of the wrong kind keep their defaults; zoneUser is read like the others although the
    // caller puts its own back, so that the object mirrors the line.
    if (const QJsonValue vZone = pObjet.value(QLatin1String("zoneUser")); vZone.isString())
        fZoneUser = vZone.toString();
    if (const auto vLangue = entier(pObjet.value(QLatin1String("langue"))))
        fLangue = langueDuFichier(*vLangue);
    if (const auto vStatus = entier(pObjet.value(QLatin1String("statusFermer"))))
        fStatusFermer = *vStatus;
    const QJsonValue vListe = pObjet.value(QLatin1String("listeParametresDesNews"));
    if (vListe.isArray()) {
        const QJsonArray vTableau = vListe.toArray();
        for (const QJsonValue &vElement : vTableau) {
            if (!vElement.isObject())
                continue;
            const QJsonObject vObjet = vElement.toObject();
            auto vNews = std::make_unique<TParametresDeLaNews>();
            if (const QJsonValue vId = vObjet.value(QLatin1String("uniqueIdNews")); vId.isString())
                vNews->setUniqueIdNews(vId.toString());
            if (const QJsonValue vFlag = vObjet.value(QLatin1String("nePlusAfficher")); vFlag.isBool())
                vNews->setNePlusAfficher(vFlag.toBool());
            fListeParametresDesNews.push_back(std::move(vNews));
        }
    }
    if (const QJsonValue vPremier = pObjet.value(QLatin1String("premierLancement")); vPremier.isBool())
        fPremierLancement = vPremier.toBool();
    if (const QJsonValue vAfficher = pObjet.value(QLatin1String("afficherNews")); vAfficher.isBool())
        fAfficherNews = vAfficher.toBool();
}

QByteArray TParametres::versJson() const
{
    TJsonOrdonne vJson;
    vJson.debutObjet()
        .membre(QStringLiteral("zoneUser"), fZoneUser)
        .membre(QStringLiteral("langue"), fLangue)
        .membre(QStringLiteral("statusFermer"), fStatusFermer)
        .cle(QStringLiteral("listeParametresDesNews"))
        .debutTableau();
    for (const auto &vNews : fListeParametresDesNews) {
        vJson.debutObjet()
            .membre(QStringLiteral("uniqueIdNews"), vNews->uniqueIdNews())
            .membre(QStringLiteral("nePlusAfficher"), vNews->nePlusAfficher())
            .finObjet();
    }
    vJson.finTableau()
        .membre(QStringLiteral("premierLancement"), fPremierLancement)
        .membre(QStringLiteral("afficherNews"), fAfficherNews)
        .finObjet();
    return vJson.texte();
}

bool TParametres::saveParametres() const
{
    const QString vChemin = cheminFichier();
    if (vChemin.isEmpty()) {
        qCWarning(lcCore) << "no hub folder: settings not saved";
        return false;
    }
    // Written aside and renamed over the old file: a crash or a full disk never leaves half a line.
    if (const std::optional<QString> vErreur = TEcritureAtomique::ecritFichier(vChemin, versJson() + "\r\n")) {
        qCWarning(lcCore) << "settings not saved:" << *vErreur;
        return false;
    }
    return true;
}

void TParametres::assign(const TParametres &pSource)
{
    if (&pSource == this)
        return;
    fZoneUser = pSource.fZoneUser;
    fLangue = pSource.fLangue;
    fStatusFermer = pSource.fStatusFermer;
    fPremierLancement = pSource.fPremierLancement;
    fAfficherNews = pSource.fAfficherNews;
    for (const auto &vNews : pSource.fListeParametresDesNews)
        ajouteParametreNews(std::make_unique<TParametresDeLaNews>(vNews->uniqueIdNews(), vNews->nePlusAfficher()));
}

void TParametres::ajouteParametreNews(std::unique_ptr<TParametresDeLaNews> pParams)
{
    if (!pParams)
        return;
    TParametresDeLaNews *vExistant = nullptr;
    for (const auto &vNews : fListeParametresDesNews) {
        if (vNews->uniqueIdNews() == pParams->uniqueIdNews())
            vExistant = vNews.get();
    }
    if (vExistant)
        vExistant->setNePlusAfficher(pParams->nePlusAfficher());
    else
        fListeParametresDesNews.push_back(std::move(pParams));
}

bool TParametres::estCeQueLaNewsADejaEteLu(const QString &pIdNews) const
{
    return std::any_of(fListeParametresDesNews.cbegin(), fListeParametresDesNews.cend(),
                       [&](const auto &pNews) { return pNews->uniqueIdNews() == pIdNews; });
}

void TParametres::updateLangueFromPaysUserApresProtection(int pPositionPays)
{
    // The country's language where the hub has tables for it, English elsewhere (see getLangueDuPays).
    fLangue = getLangueDuPays(pPositionPays);
}

QString TParametres::getLangueForDescription() const
{
    return getLangueForDescription(fLangue);
}

QString TParametres::getLangueForDescription(int pLangue)
{
    // A language outside the table cannot come from the file (it reads as English), but a caller
    // could still set one: English is the hub's fallback language.
    const QString vCode = getCodeLangue(pLangue);
    return vCode.isEmpty() ? getCodeLangue(LANGUE_EN) : vCode;
}
