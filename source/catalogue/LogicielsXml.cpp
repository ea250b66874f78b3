#include "LogicielsXml.h"

#include "Http.h"
#include "LogCatalogue.h"
#include "LogicielsJson.h"
#include "SignatureListe.h"
#include "platform/Plateforme.h"

#include <QHash>
#include <QUrl>
#include <QXmlStreamReader>

#include <vector>

namespace {

const QString CODE_HUB = QStringLiteral("ZELVOORLIMO");
const QString NOM_HUB = QStringLiteral("ZelvoDigitalToolsHub");

struct TVersionPubliee {
    QString xiocd;
    QString version;
    QString date;
    QString fichier;
    QString sha256; // our own optional element; older readers skip it
};

// Text of the current element; nested elements are read through and contribute their text.
QString texteElement(QXmlStreamReader &pLecteur)
{
    return pLecteur.readElementText(QXmlStreamReader::IncludeChildElements);
}

// One program element: its name is the code; the three texts are empty when their element is missing.
TVersionPubliee litVersion(QXmlStreamReader &pLecteur)
{
    TVersionPubliee vVersion;
    vVersion.xiocd = pLecteur.name().toString();
    bool vVersionLue = false, vDateLue = false, vFichierLue = false, vSha256Lu = false;
    while (pLecteur.readNextStartElement()) {
        const auto vNom = pLecteur.name();
        // The first element of each name counts, as a lookup by name finds it.
        if (vNom == QLatin1String("version") && !vVersionLue) {
            vVersion.version = texteElement(pLecteur);
            vVersionLue = true;
        } else if (vNom == QLatin1String("mis_a_jour") && !vDateLue) {
            vVersion.date = texteElement(pLecteur);
            vDateLue = true;
        } else if (vNom == QLatin1String("nom_fichier_a_telecharger") && !vFichierLue) {
            vVersion.fichier = texteElement(pLecteur);
            vFichierLue = true;
        } else if (vNom == QLatin1String("sha256") && !vSha256Lu) {
            vVersion.sha256 = texteElement(pLecteur).trimmed().toLower();
            vSha256Lu = true;
        } else {
            pLecteur.skipCurrentElement();
        }
    }
    return vVersion;
}

// Reads the whole document before anything is applied, so that a document broken near its end
// changes nothing. Entity references are never resolved from outside the document.
bool litListe(const QByteArray &pXml, std::vector<TVersionPubliee> &pVersions, QString &pErreur)
{
    QXmlStreamReader vLecteur(pXml);
    bool vLogicielsLus = false;
    if (!vLecteur.readNextStartElement()) {
        pErreur = vLecteur.hasError() ? vLecteur.errorString() : QStringLiteral("empty document");
        return false;
    }
    if (vLecteur.name() != QLatin1String("debut")) {
        pErreur = QStringLiteral("root element is \"%1\", not \"debut\"").arg(vLecteur.name());
        return false;
    }
    while (vLecteur.readNextStartElement()) {
        if (vLecteur.name() != QLatin1String("LOGICIELS") || vLogicielsLus) {
            vLecteur.skipCurrentElement();
            continue;
        }
        vLogicielsLus = true;
        while (vLecteur.readNextStartElement())
            pVersions.push_back(litVersion(vLecteur));
    }
    // Read to the end: only a well-formed document is applied.
    while (!vLecteur.atEnd())
        vLecteur.readNext();
    if (vLecteur.hasError()) {
        pErreur = QStringLiteral("line %1: %2").arg(vLecteur.lineNumber()).arg(vLecteur.errorString());
        pVersions.clear();
        return false;
    }
    return true;
}

} // namespace

TLogicielsXml::TLogicielsXml(TLogicielsJson &pCatalogue, bool pConnected)
{
    (void)loadAndParse(pCatalogue, pConnected);
}

bool TLogicielsXml::loadAndParse(TLogicielsJson &pCatalogue, bool pConnected)
{
    FErreur.clear();
    if (!pConnected)
        return true;
    const TResultat<http::TReponse> vListe = http::get(urlListe());
    if (!vListe || !signatureliste::active())
        return applique(pCatalogue, vListe);
    // The signature file is a few lines: anything larger is not one.
    http::TOptions vOptions;
    vOptions.tailleMax = 4096;
    const TResultat<http::TReponse> vSignature = http::get(urlSignature(), vOptions);
    return applique(pCatalogue, vListe, vSignature ? vSignature->corps : QByteArray());
}

QUrl TLogicielsXml::urlSignature()
{
    return QUrl(plateforme::urlServeurDistribution() + QStringLiteral("/logiciel/") +
                signatureliste::NOM_FICHIER_SIGNATURE);
}

QUrl TLogicielsXml::urlListe()
{
    return QUrl(plateforme::urlServeurDistribution() + QStringLiteral("/logiciel/live.xml"));
}

bool TLogicielsXml::applique(TLogicielsJson &pCatalogue, const TResultat<http::TReponse> &pReponse,
                             const QByteArray &pSignature)
{
    FErreur.clear();
    if (!pReponse) {
        FErreur = QStringLiteral("release list not received: %1").arg(pReponse.message());
        return false;
    }
    return verifieEtParse(pCatalogue, pReponse->corps, pSignature);
}

bool TLogicielsXml::chargeDepuisXml(TLogicielsJson &pCatalogue, const QByteArray &pXml, const QByteArray &pSignature)
{
    FErreur.clear();
    return verifieEtParse(pCatalogue, pXml, pSignature);
}

bool TLogicielsXml::verifieEtParse(TLogicielsJson &pCatalogue, const QByteArray &pXml, const QByteArray &pSignature)
{
    FSignatureRefusee = false;
    const QByteArray vCle = signatureliste::clePublique();
    if (vCle.isEmpty()) {
        if (!parseXml(pCatalogue, pXml))
            return false;
        FSignature.clear();
        return true;
    }
    // Nothing of a list that is not signed by the publisher reaches the catalogue: no release to
    // offer, no installer address, no digest.
    const TResultat<quint64> vCompteur =
        signatureliste::verifie(pXml, pSignature, vCle, signatureliste::dernierCompteur());
    if (!vCompteur) {
        FErreur = QStringLiteral("release list refused: %1").arg(vCompteur.message());
        FSignatureRefusee = true;
        return false;
    }
    if (!parseXml(pCatalogue, pXml))
        return false;
    FSignature = pSignature;
    (void)signatureliste::retientCompteur(vCompteur.valeur());
    return true;
}

bool TLogicielsXml::parseXml(TLogicielsJson &pCatalogue, const QByteArray &pXml)
{
    std::vector<TVersionPubliee> vVersions;
    QString vErreur;
    if (!litListe(pXml, vVersions, vErreur)) {
        FErreur = QStringLiteral("release list unreadable: %1").arg(vErreur);
        return false;
    }
    FXml = pXml;
    // The first entry of each code, as a lookup by code finds it: one pass over the catalogue
    // instead of one per element, which froze the hub at ten thousand programs.
    QHash<QString, TLogicielJson *> vParCode;
    vParCode.reserve(static_cast<qsizetype>(pCatalogue.listeLogicielsJson.size()));
    for (auto vIt = pCatalogue.listeLogicielsJson.rbegin(); vIt != pCatalogue.listeLogicielsJson.rend(); ++vIt)
        vParCode.insert((*vIt)->xiocd(), vIt->get());
    const QString vDossier = plateforme::urlServeurDistribution() + QStringLiteral("/logiciel/");
    for (const TVersionPubliee &vVersion : vVersions) {
        const QString vUrl = vDossier + vVersion.fichier;
        if (TLogicielJson *vLogiciel = vParCode.value(vVersion.xiocd)) {
            vLogiciel->setDerniereVersion(vVersion.version);
            vLogiciel->setDateDeMiseAJour(vVersion.date);
            vLogiciel->setUrlDeTelechargement(vUrl);
            // The digest belongs to this release's file: a release without one is not checked.
            vLogiciel->setSha256(vVersion.sha256);
        } else if (vVersion.xiocd == CODE_HUB) {
            pCatalogue.setNom(NOM_HUB);
            pCatalogue.setXiocd(CODE_HUB);
            pCatalogue.setDerniereVersion(vVersion.version);
            pCatalogue.setDateDeMiseAJour(vVersion.date);
            pCatalogue.setUrlDeTelechargement(vUrl);
            pCatalogue.setSha256(vVersion.sha256);
        }
    }
    qCDebug(lcCatalogue) << "release list applied:" << vVersions.size() << "programs";
    return true;
}
