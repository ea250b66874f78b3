/*
 * Calls the service's TServerMethods1 methods over HTTP from a static table that lists each
 * method's verb and its parameters in order. Each public wrapper fetches a cached TDSRestCommand,
 * fills its Parameters by position and calls Execute. Execute builds the raw path from the text
 * parameters and the body from the JSON records, then sends them through requetehttp::envoie with
 * basic credentials and the session id. It follows same-origin redirects, stores any new session
 * id back on the connection, and spreads the answer's "result" array over the parameters that come
 * back. The wrapper then reads those values by type and fails the call on any mismatch.
 */
#include "ServerMethods1Client.h"

#include "JournalCompte.h"
#include "JsonCompte.h"
#include "RequeteHttp.h"

#include "Http.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

using D = TDirectionParametre;
using F = TTypeFil;

// Becomes the first path segment once adresse turns the dot of Text into a slash.
const QString CLASSE_SERVEUR = QStringLiteral("TServerMethods1");
// The service's answers are small records; a larger answer is not one of them.
constexpr qint64 TAILLE_MAX_REPONSE = 8 * 1024 * 1024;

// The order of entries within each method is a contract: the wrappers index Parameters by position
// (SetLoginClient reads its return at 5), and Execute hands out the "result" array to the received
// parameters in this same order.
const std::vector<TMethodeMeta> &methodes()
{
    // Built once, on the first call. TDSRestCommand keeps pointers to these entries in each
    // parameter's meta, which stay valid because the table lives until the program ends.
    static const std::vector<TMethodeMeta> METHODES = {
        {"SetLoginClient",
         "POST",
         {{"pPays", D::Entree, F::Entier32, "Integer"},
          {"pMotDePasse", D::Entree, F::Chaine, "string"},
          {"pSession", D::Entree, F::Chaine, "string"},
          {"vClient", D::EntreeSortie, F::ValeurJson, "TClient"},
          {"pInfoLogiciel", D::Entree, F::ValeurJson, "TLogiciel"},
          {"", D::Retour, F::Chaine, "string"}}},
        {"GetInformationsClient",
         "GET",
         {{"pPays", D::Entree, F::Entier32, "Integer"},
          {"pEmail", D::Entree, F::Chaine, "string"},
          {"", D::Retour, F::ValeurJson, "TClient"}}},
        {"getPresenceCloud",
         "GET",
         {{"pEmail", D::Entree, F::Chaine, "string"},
          {"vMdp", D::EntreeSortie, F::Booleen, "Boolean"},
          {"", D::Retour, F::Booleen, "Boolean"}}},
        {"ResetMotDePasse",
         "POST",
         {{"pPays", D::Entree, F::Entier32, "Integer"},
          {"pLangue", D::Entree, F::Entier32, "Integer"},
          {"pAdresse", D::Entree, F::Chaine, "string"},
          {"pEmail", D::Entree, F::Chaine, "string"},
          {"pInfoLogiciel", D::Entree, F::ValeurJson, "TLogiciel"},
          {"", D::Retour, F::Booleen, "Boolean"}}},
        {"SetInscriptionClient",
         "POST",
         {{"pPays", D::Entree, F::Entier32, "Integer"},
          {"pMotDePasse", D::Entree, F::Chaine, "string"},
          {"pClient", D::Entree, F::ValeurJson, "TClient"},
          {"pInfoLogiciel", D::Entree, F::ValeurJson, "TLogiciel"},
          {"", D::Retour, F::Entier32, "Integer"}}},
        {"setDonneesFromClient",
         "POST",
         {{"pClient", D::Entree, F::ValeurJson, "TClient"},
          {"pLogiciel", D::Entree, F::ValeurJson, "TLogiciel"},
          {"", D::Retour, F::Entier32, "Integer"}}},
        {"getUrlDesInformationsClient",
         "GET",
         {{"pLangue", D::Entree, F::Entier32, "Integer"},
          {"pAdresse", D::Entree, F::Chaine, "string"},
          {"pEmail", D::Entree, F::Chaine, "string"},
          {"", D::Retour, F::Chaine, "string"}}},
        {"setDonneesDeMiseAJourLogiciel",
         "POST",
         {{"pVersionDemandee", D::Entree, F::Chaine, "string"},
          {"pClient", D::Entree, F::ValeurJson, "TClient"},
          {"pLogiciel", D::Entree, F::ValeurJson, "TLogiciel"},
          {"", D::Retour, F::Booleen, "Boolean"}}},
    };
    return METHODES;
}

// Entree and EntreeSortie parameters go out, in the path or in the body.
bool estEnvoye(const TDSRestParameter &pParametre)
{
    return pParametre.meta->direction == D::Entree || pParametre.meta->direction == D::EntreeSortie;
}

// Everything but Entree takes a slot of the result array: EntreeSortie and the Retour entry.
bool estRecu(const TDSRestParameter &pParametre)
{
    return pParametre.meta->direction != D::Entree;
}

// The text after "dssession=" in a Pragma header, up to the next separator. It goes back out in
// the header of later requests, so anything but plain visible characters (a line break could
// smuggle a header of its own) drops it.
QString sessionDuPragma(const QByteArray &pPragma)
{
    // With "dssession=abc, dssessionexpires=99", mid skips the 10 characters of the key, truncate
    // cuts at the comma, and trimmed leaves "abc".
    const qsizetype vDebut = pPragma.indexOf("dssession=");
    if (vDebut < 0)
        return {};
    QByteArray vValeur = pPragma.mid(vDebut + 10);
    const qsizetype vFin = vValeur.indexOf(',');
    if (vFin >= 0)
        vValeur.truncate(vFin);
    vValeur = vValeur.trimmed();
    // char is signed here, so bytes of 0x80 and above are negative and fail the first test. An
    // empty value passes and comes back empty, which Execute reads as no new session.
    const bool vSure = std::all_of(vValeur.cbegin(), vValeur.cend(), [](char pOctet) {
        return pOctet > 0x20 && pOctet < 0x7F && pOctet != ';' && pOctet != ',' && pOctet != '"';
    });
    if (!vSure) {
        qCWarning(lcAccount) << "session id of the answer holds unexpected characters; ignored";
        return {};
    }
    return QString::fromLatin1(vValeur);
}

// The "error" (or "SessionExpired") text of an error answer.
QString texteErreur(const QByteArray &pCorps)
{
    // A body that is not a JSON object, or has neither key, gives an empty text. "error" is looked
    // up before "SessionExpired".
    const QJsonDocument vDocument = QJsonDocument::fromJson(pCorps);
    if (!vDocument.isObject())
        return {};
    for (const char *vCle : {"error", "SessionExpired"}) {
        const QJsonValue vValeur = vDocument.object().value(QLatin1String(vCle));
        // A non-string value is serialized inside an array, so {"error":42} yields "[42]".
        if (!vValeur.isUndefined())
            return vValeur.isString()
                       ? vValeur.toString()
                       : QString::fromUtf8(QJsonDocument(QJsonArray{vValeur}).toJson(QJsonDocument::Compact));
    }
    return {};
}

bool memeOrigine(const QUrl &pA, const QUrl &pB)
{
    return pA.scheme() == pB.scheme() && pA.host().compare(pB.host(), Qt::CaseInsensitive) == 0 &&
           pA.port(pA.scheme() == QLatin1String("https") ? 443 : 80) ==
               pB.port(pB.scheme() == QLatin1String("https") ? 443 : 80);
}

// Every failure raised in this file carries the HTTP status (0 when no answer came) and the
// HorsConnexion cloud status.
TErreur echecCloud(int pStatut, const QString &pMessage)
{
    return echec(pMessage, pStatut, statutcloud::HorsConnexion);
}

// A value of the wrong type in a successful answer fails the call: the service's answers follow
// the method's metadata, anything else is not read.
TErreur echecLecture(int pStatut, const char *pAttendu)
{
    return echecCloud(pStatut, QStringLiteral("%1 was expected in the answer").arg(QLatin1String(pAttendu)));
}

// A JSON null counts as a valid, empty text. Any other non-string fails.
bool chaineRecue(const QJsonValue &pValeur, QString &pTexte)
{
    if (pValeur.isNull()) {
        pTexte.clear();
        return true;
    }
    pTexte = pValeur.toString();
    return pValeur.isString();
}

// QJsonValue reports every JSON number as Double, so any number is accepted here.
bool entierRecu(const QJsonValue &pValeur, int &pEntier)
{
    pEntier = pValeur.toInt();
    return pValeur.isDouble();
}

// Only a real JSON boolean passes: 0, 1 or "true" fail.
bool booleenRecu(const QJsonValue &pValeur, bool &pBooleen)
{
    pBooleen = pValeur.toBool();
    return pValeur.isBool();
}

bool clientRecu(const QJsonValue &pValeur, std::unique_ptr<TClient> &pClient)
{
    return jsoncompte::clientDepuisJson(pValeur, pClient);
}

// The value of one parameter of a call that went through, read as its type says.
template <typename T, typename TLecture>
TResultat<T> lisValeur(const TResultat<int> &pIssue, const QJsonValue &pValeur, TLecture pLecture, const char *pAttendu)
{
    // A failed call passes on its own error unchanged. Only a call that went through can fail on
    // the value's type, and then it reports that call's status.
    if (!pIssue)
        return pIssue.erreur();
    T vValeur{};
    if (!pLecture(pValeur, vValeur))
        return echecLecture(pIssue.valeur(), pAttendu);
    return TResultat<T>(std::move(vValeur));
}

} // namespace

// Both forms are kept because adresse decides later whether the value travels in the path (texte)
// or in the body (json).
void TDSRestParameter::setChaine(const QString &pValeur)
{
    texte = pValeur;
    json = jsoncompte::chaine(pValeur, jsoncompte::TStyle::Corps);
}

// The same digits serve both the path and the body, for example 33 becomes "33".
void TDSRestParameter::setEntier(int pValeur)
{
    json = QByteArray::number(pValeur);
    texte = QString::fromLatin1(json);
}

void TDSRestParameter::setBooleen(bool pValeur)
{
    json = pValeur ? "true" : "false";
    texte = QString::fromLatin1(json);
}

// texte matters only if a record lands in the path. A POST stops its path at the first record, and
// none of the table's GET methods sends a record.
void TDSRestParameter::setJson(const QByteArray &pJson)
{
    json = pJson;
    texte = QString::fromUtf8(pJson);
}

// "a.b/c" becomes "a%2Eb%2Fc" and "é" (UTF-8 C3 A9) becomes "%C3%A9". An empty text yields an
// empty segment, so the path then holds "//".
QByteArray encodeParametreChemin(const QString &pTexte)
{
    static const QByteArray RESERVES = " #%/:?\\^`{|}.\"<>[]";
    static const char HEXA[] = "0123456789ABCDEF";
    QByteArray vSortie;
    for (const char vCaractere : pTexte.toUtf8()) {
        const auto vOctet = static_cast<unsigned char>(vCaractere);
        // Besides the characters the service expects encoded, control characters and those an
        // HTTP path cannot carry as they are ('"', '<', '>', '[', ']').
        if (vOctet >= 0x7F || vOctet < 0x20 || RESERVES.contains(vCaractere)) {
            // Each encoded byte becomes '%' followed by its high nibble, then its low nibble, in
            // uppercase hex.
            vSortie += '%';
            vSortie += HEXA[vOctet >> 4];
            vSortie += HEXA[vOctet & 0xF];
        } else {
            vSortie += vCaractere;
        }
    }
    return vSortie;
}

// Text is "TServerMethods1.\"SetLoginClient\"" for a POST and
// "TServerMethods1.GetInformationsClient" for a GET. Parameters gets one entry per metadata entry,
// in table order.
TDSRestCommand::TDSRestCommand(TDSRestConnection *pConnexion, const TMethodeMeta &pMeta)
    : RequestType(QString::fromLatin1(pMeta.typeRequete)), FConnexion(pConnexion)
{
    const QString vNom = QString::fromLatin1(pMeta.nom);
    Text = CLASSE_SERVEUR + QLatin1Char('.') +
           (RequestType == QLatin1String("POST") ? QLatin1Char('"') + vNom + QLatin1Char('"') : vNom);
    for (const TParametreMeta &vMeta : pMeta.parametres)
        Parameters.emplace_back().meta = &vMeta;
}

QByteArray TDSRestCommand::adresse() const
{
    // Only the first dot becomes a slash, and the method name's quotes become %22.
    // SetLoginClient's path therefore starts "TServerMethods1/%22SetLoginClient%22/".
    QString vCommande = Text;
    const qsizetype vPoint = vCommande.indexOf(QLatin1Char('.'));
    if (vPoint >= 0)
        vCommande[vPoint] = QLatin1Char('/');
    vCommande.replace(QLatin1Char('"'), QLatin1String("%22"));
    QByteArray vAdresse = FConnexion->adresseDeBase().toUtf8() + vCommande.toUtf8() + '/';

    const bool vPost = RequestType == QLatin1String("POST");
    for (const TDSRestParameter &vParametre : Parameters) {
        if (!estEnvoye(vParametre))
            continue;
        // A POST sends its leading text parameters in the path and the rest, from the first
        // record on, in the body.
        if (vPost && vParametre.meta->typeFil == F::ValeurJson)
            break;
        vAdresse += encodeParametreChemin(vParametre.texte) + '/';
    }
    return vAdresse;
}

QByteArray TDSRestCommand::corps() const
{
    // A GET carries no body. For a POST the body starts at the first JSON record and also takes
    // any sent parameter after it, mirroring the break in adresse.
    if (RequestType != QLatin1String("POST"))
        return {};
    QList<QByteArray> vValeurs;
    bool vDansLeCorps = false;
    for (const TDSRestParameter &vParametre : Parameters) {
        if (!estEnvoye(vParametre))
            continue;
        vDansLeCorps = vDansLeCorps || vParametre.meta->typeFil == F::ValeurJson;
        if (vDansLeCorps)
            vValeurs.append(vParametre.json);
    }
    // A single value goes bare. Two or more are wrapped, for example
    // {"_parameters":[client,logiciel]} for SetLoginClient.
    if (vValeurs.size() == 1)
        return vValeurs.first();
    if (vValeurs.isEmpty())
        return {};
    return "{\"_parameters\":[" + vValeurs.join(',') + "]}";
}

TResultat<int> TDSRestCommand::Execute()
{
    // Commands are cached and reused, so the previous call's answers are cleared first. On any
    // failure below they stay null.
    for (TDSRestParameter &vParametre : Parameters)
        vParametre.valeurRecue = QJsonValue();
    const QByteArray vAdresse = adresse();
    // StrictMode rejects a malformed encoded address rather than repair it.
    QUrl vUrl = QUrl::fromEncoded(vAdresse, QUrl::StrictMode);
    if (!vUrl.isValid() || (vUrl.scheme() != QLatin1String("http") && vUrl.scheme() != QLatin1String("https")))
        return echecCloud(0, QStringLiteral("invalid cloud service address"));

    requetehttp::TRequete vRequete;
    vRequete.methode = RequestType.toLatin1();
    vRequete.origine = vUrl;
    // The path exactly as built: the parameters' encoding must reach the service untouched.
    vRequete.chemin = vAdresse.mid(vAdresse.indexOf('/', vAdresse.indexOf("://") + 3));
    vRequete.corps = corps();
    vRequete.delaiMs = FConnexion->DelaiMs;
    vRequete.tailleMax = TAILLE_MAX_REPONSE;
    // Basic credentials are the base64 of "user:password" in UTF-8.
    vRequete.entetes = {
        {"User-Agent", http::userAgent()},
        {"Accept", "application/JSON"},
        {"Content-Type", "text/plain;charset=UTF-8"},
        {"If-Modified-Since", "Mon, 1 Oct 1990 05:00:00 GMT"},
        {"Authorization",
         "Basic " + (FConnexion->UserName + QLatin1Char(':') + FConnexion->Password).toUtf8().toBase64()},
    };
    // A session id from an earlier answer goes back out, so later calls continue the same session.
    if (const QString vSession = FConnexion->sessionId(); !vSession.isEmpty())
        vRequete.entetes.append({"Pragma", "dssession=" + vSession.toLatin1()});

    // One deadline for the whole call, redirects included.
    const QDeadlineTimer vEcheance(FConnexion->DelaiTotalMs);
    requetehttp::TReponse vReponse;
    for (int vSaut = 0;; ++vSaut) {
        // Each hop gets what is left of the deadline, at least 1 ms, because envoie only bounds a
        // call whose delaiTotalMs is positive.
        vRequete.delaiTotalMs = int(std::max<qint64>(1, vEcheance.remainingTime()));
        const TResultat<requetehttp::TReponse> vEnvoi = requetehttp::envoie(vRequete);
        if (!vEnvoi) {
            // A transport failure has no status, so it logs and reports 0.
            qCDebug(lcAccount) << "cloud call" << Text << "status" << 0;
            // Its kind too: the flows wait for a proxy's credentials rather than say the service is out of reach.
            TErreur vErreur = echecCloud(0, vEnvoi.message());
            vErreur.genre = vEnvoi.erreur().genre;
            return vErreur;
        }
        vReponse = vEnvoi.valeur();
        // The session id is taken from every answer, redirects included, so a session set during a
        // redirect is kept.
        if (const QString vSession = sessionDuPragma(vReponse.entete("Pragma")); !vSession.isEmpty())
            FConnexion->setSessionId(vSession);
        const bool vRedirection = QList<int>{301, 302, 303, 307, 308}.contains(vReponse.statut);
        // A redirect without Location falls through and then fails the 200–202 check below.
        if (!vRedirection || vReponse.entete("Location").isEmpty())
            break;
        // The credentials travel with every request: a redirect may only lead to the same origin.
        const QUrl vCible = vUrl.resolved(QUrl::fromEncoded(vReponse.entete("Location")));
        if (!memeOrigine(vUrl, vCible))
            return echecCloud(vReponse.statut, QStringLiteral("redirected to another host"));
        // vSaut counts the requests already sent, so five redirects are followed and the sixth
        // redirect answer fails.
        if (vSaut >= 5)
            return echecCloud(vReponse.statut, QStringLiteral("too many redirects"));
        if (vEcheance.hasExpired())
            return echecCloud(0,
                              QStringLiteral("answer not complete after %1 s").arg(FConnexion->DelaiTotalMs / 1000.0));
        vUrl = vCible;
        // After a redirect the path comes from QUrl's encoding of the target, query included, not
        // from encodeParametreChemin.
        vRequete.chemin = vCible.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
        if (vRequete.chemin.isEmpty())
            vRequete.chemin = "/";
        // 303 always becomes a bodyless GET, and so do 301 and 302 after a POST. 307 and 308 keep
        // both the method and the body.
        if (vReponse.statut == 303 ||
            ((vReponse.statut == 301 || vReponse.statut == 302) && vRequete.methode == "POST")) {
            vRequete.methode = "GET";
            vRequete.corps.clear();
        }
    }

    const int vStatut = vReponse.statut;
    qCDebug(lcAccount) << "cloud call" << Text << "status" << vStatut;
    // Only 200 to 202 count as success. Any other status fails, with the service's error text when
    // it gave one.
    if (vStatut < 200 || vStatut > 202)
        return echecCloud(vStatut, texteErreur(vReponse.corps));

    const QJsonDocument vDocument = QJsonDocument::fromJson(vReponse.corps);
    const QJsonValue vResultat =
        vDocument.isObject() ? vDocument.object().value(QLatin1String("result")) : QJsonValue();
    if (!vResultat.isArray())
        return echecCloud(vStatut, QStringLiteral("the answer holds no result"));
    const QJsonArray vValeurs = vResultat.toArray();
    qsizetype vIndex = 0;
    // The count is checked before any value is stored, so a short array leaves every valeurRecue
    // null. getPresenceCloud, for example, needs two values: vMdp, then the return.
    for (const TDSRestParameter &vParametre : Parameters) {
        if (estRecu(vParametre) && vIndex++ >= vValeurs.size())
            return echecCloud(vStatut, QStringLiteral("the answer holds too few results"));
    }
    vIndex = 0;
    for (TDSRestParameter &vParametre : Parameters) {
        if (estRecu(vParametre))
            vParametre.valeurRecue = vValeurs.at(vIndex++);
    }
    // On success the result is the HTTP status, which the readers reuse in their errors.
    return vStatut;
}

TServerMethods1Client::TServerMethods1Client(TDSRestConnection *pConnexion) : FConnexion(pConnexion)
{
}

TServerMethods1Client::~TServerMethods1Client() = default;

// Exact, case-sensitive match against the table's names. An unknown name gives nullptr.
const TMethodeMeta *TServerMethods1Client::metadonnees(const QString &pNom)
{
    for (const TMethodeMeta &vMethode : methodes()) {
        if (pNom == QLatin1String(vMethode.nom))
            return &vMethode;
    }
    return nullptr;
}

// Each method's command is created on first use and kept, so values from the last call stay in
// Parameters until the wrapper overwrites them. The names passed here are the table's own.
TDSRestCommand &TServerMethods1Client::commande(const char *pNom)
{
    auto &vCommande = FCommandes[QString::fromLatin1(pNom)];
    if (!vCommande)
        vCommande = std::make_unique<TDSRestCommand>(FConnexion, *metadonnees(QString::fromLatin1(pNom)));
    return *vCommande;
}

// vClient is both sent and received. It is replaced only once both the record and the returned
// text have been read.
TResultat<QString> TServerMethods1Client::SetLoginClient(int pPays, const QString &pMotDePasse, const QString &pSession,
                                                         std::unique_ptr<TClient> &vClient,
                                                         const TLogiciel *pInfoLogiciel)
{
    TDSRestCommand &vCommande = commande("SetLoginClient");
    auto &vParametres = vCommande.Parameters;
    vParametres[0].setEntier(pPays);
    vParametres[1].setChaine(pMotDePasse);
    vParametres[2].setChaine(pSession);
    vParametres[3].setJson(jsoncompte::clientVersJson(vClient.get()));
    vParametres[4].setJson(jsoncompte::logicielVersJson(pInfoLogiciel));
    const TResultat<int> vIssue = vCommande.Execute();
    if (!vIssue)
        return vIssue.erreur();
    std::unique_ptr<TClient> vRetour;
    QString vVerdict;
    // Both reads run before vClient is touched, so a failed read leaves the caller's record as it
    // was.
    if (!clientRecu(vParametres[3].valeurRecue, vRetour))
        return echecLecture(vIssue.valeur(), "an account record");
    if (!chaineRecue(vParametres[5].valeurRecue, vVerdict))
        return echecLecture(vIssue.valeur(), "a text");
    vClient = std::move(vRetour);
    return vVerdict;
}

TResultat<std::unique_ptr<TClient>> TServerMethods1Client::GetInformationsClient(int pPays, const QString &pEmail)
{
    TDSRestCommand &vCommande = commande("GetInformationsClient");
    vCommande.Parameters[0].setEntier(pPays);
    vCommande.Parameters[1].setChaine(pEmail);
    return lisValeur<std::unique_ptr<TClient>>(vCommande.Execute(), vCommande.Parameters[2].valeurRecue, clientRecu,
                                               "an account record");
}

// vMdp is sent with the request and is overwritten only when both booleans of the answer read
// correctly.
TResultat<bool> TServerMethods1Client::getPresenceCloud(const QString &pEmail, bool &vMdp)
{
    TDSRestCommand &vCommande = commande("getPresenceCloud");
    vCommande.Parameters[0].setChaine(pEmail);
    vCommande.Parameters[1].setBooleen(vMdp);
    const TResultat<int> vIssue = vCommande.Execute();
    if (!vIssue)
        return vIssue.erreur();
    bool vMotDePasse = false;
    bool vPresent = false;
    if (!booleenRecu(vCommande.Parameters[1].valeurRecue, vMotDePasse) ||
        !booleenRecu(vCommande.Parameters[2].valeurRecue, vPresent))
        return echecLecture(vIssue.valeur(), "a boolean");
    vMdp = vMotDePasse;
    return vPresent;
}

TResultat<bool> TServerMethods1Client::ResetMotDePasse(int pPays, int pLangue, const QString &pAdresse,
                                                       const QString &pEmail, const TLogiciel *pInfoLogiciel)
{
    TDSRestCommand &vCommande = commande("ResetMotDePasse");
    auto &vParametres = vCommande.Parameters;
    vParametres[0].setEntier(pPays);
    vParametres[1].setEntier(pLangue);
    vParametres[2].setChaine(pAdresse);
    vParametres[3].setChaine(pEmail);
    vParametres[4].setJson(jsoncompte::logicielVersJson(pInfoLogiciel));
    // Index 5 is the Retour slot, after the five sent parameters.
    return lisValeur<bool>(vCommande.Execute(), vParametres[5].valeurRecue, booleenRecu, "a boolean");
}

TResultat<int> TServerMethods1Client::SetInscriptionClient(int pPays, const QString &pMotDePasse,
                                                           const TClient *pClient, const TLogiciel *pInfoLogiciel)
{
    TDSRestCommand &vCommande = commande("SetInscriptionClient");
    auto &vParametres = vCommande.Parameters;
    vParametres[0].setEntier(pPays);
    vParametres[1].setChaine(pMotDePasse);
    vParametres[2].setJson(jsoncompte::clientVersJson(pClient));
    vParametres[3].setJson(jsoncompte::logicielVersJson(pInfoLogiciel));
    // The returned number is the fifth parameter, index 4.
    return lisValeur<int>(vCommande.Execute(), vParametres[4].valeurRecue, entierRecu, "a number");
}

TResultat<int> TServerMethods1Client::setDonneesFromClient(const TClient *pClient, const TLogiciel *pLogiciel)
{
    TDSRestCommand &vCommande = commande("setDonneesFromClient");
    vCommande.Parameters[0].setJson(jsoncompte::clientVersJson(pClient));
    vCommande.Parameters[1].setJson(jsoncompte::logicielVersJson(pLogiciel));
    // The Retour slot follows the two records.
    return lisValeur<int>(vCommande.Execute(), vCommande.Parameters[2].valeurRecue, entierRecu, "a number");
}

TResultat<QString> TServerMethods1Client::getUrlDesInformationsClient(int pLangue, const QString &pAdresse,
                                                                      const QString &pEmail)
{
    TDSRestCommand &vCommande = commande("getUrlDesInformationsClient");
    auto &vParametres = vCommande.Parameters;
    vParametres[0].setEntier(pLangue);
    vParametres[1].setChaine(pAdresse);
    vParametres[2].setChaine(pEmail);
    // A null result reads as an empty address and still succeeds.
    return lisValeur<QString>(vCommande.Execute(), vParametres[3].valeurRecue, chaineRecue, "a text");
}

TResultat<bool> TServerMethods1Client::setDonneesDeMiseAJourLogiciel(const QString &pVersionDemandee,
                                                                     const TClient *pClient, const TLogiciel *pLogiciel)
{
    TDSRestCommand &vCommande = commande("setDonneesDeMiseAJourLogiciel");
    auto &vParametres = vCommande.Parameters;
    vParametres[0].setChaine(pVersionDemandee);
    vParametres[1].setJson(jsoncompte::clientVersJson(pClient));
    vParametres[2].setJson(jsoncompte::logicielVersJson(pLogiciel));
    // The text parameter goes in the path, and both records in a {"_parameters":[...]} body.
    return lisValeur<bool>(vCommande.Execute(), vParametres[3].valeurRecue, booleenRecu, "a boolean");
}
