#include "ServiceCloudDemo.h"

#include "JsonCompte.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslKey>
#include <QTextStream>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <stdexcept>

// Debug output of this category carries only method names and statuses; token-bearing paths are
// never printed.
Q_LOGGING_CATEGORY(lcCloudDemo, "zelvo.clouddemo")

namespace {

using TStatut = QHttpServerResponder::StatusCode;

// DataSnap-style path root; what follows it is "<method>/<segment>/…".
const QString PREFIXE = QStringLiteral("/ws.int.v15/wsZelvoCloud.dll/datasnap/rest/TServerMethods1/");
const QString PREFIXE_PAGE = QStringLiteral("/compte/");
const QString CHEMIN_REINITIALISATION = QStringLiteral("/logiciel/reinitialisation");
const QString GENRE_REINITIALISATION = QStringLiteral("reinitialisation");
constexpr int LONGUEUR_MIN_MOT_DE_PASSE = 8;
constexpr int VALIDITE_PAGE_SECONDES = 3600;
// A reset link stays valid for 86 400 seconds, while an account page link lasts one hour.
constexpr int VALIDITE_REINITIALISATION_SECONDES = 24 * 3600;

// A parameter the request lacks or cannot be read: answered as a server error, like the service.
struct EParametre : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws rather than returning empty, so that a short path becomes a 500 answer instead of being
// treated as an empty value.
QString texte(const QStringList &pChemin, int pIndex)
{
    if (pIndex >= pChemin.size())
        throw EParametre("missing parameter");
    return pChemin.at(pIndex);
}

// A segment such as "12a" or an empty one fails toInt() and throws.
int entier(const QStringList &pChemin, int pIndex)
{
    bool vOk = false;
    const int vValeur = texte(pChemin, pIndex).toInt(&vOk);
    if (!vOk)
        throw EParametre("parameter is not an integer");
    return vValeur;
}

// Throws when the body has no item at pIndex or it cannot be decoded. Callers still check the
// pointer for null.
std::unique_ptr<TClient> client(const QJsonArray &pCorps, int pIndex)
{
    std::unique_ptr<TClient> vClient;
    if (pIndex >= pCorps.size() || !jsoncompte::clientDepuisJson(pCorps.at(pIndex), vClient))
        throw EParametre("account record expected");
    return vClient;
}

std::unique_ptr<TLogiciel> logiciel(const QJsonArray &pCorps, int pIndex)
{
    std::unique_ptr<TLogiciel> vLogiciel;
    if (pIndex >= pCorps.size() || !jsoncompte::logicielDepuisJson(pCorps.at(pIndex), vLogiciel))
        throw EParametre("installation record expected");
    return vLogiciel;
}

// A null client becomes JSON null, which is how refusals with no record are answered.
QJsonValue enJson(const TClient *pClient)
{
    return pClient ? QJsonDocument::fromJson(jsoncompte::clientVersJson(pClient)).object() : QJsonValue();
}

// Qt's server categories print whole requests at debug level: the Authorization header, and
// paths that carry passwords and session texts. They stay off whatever the logging rules say.
QLoggingCategory::CategoryFilter gFiltrePrecedent = nullptr;

// Chains to the filter installed before it first, so the disabling here wins. The 13-character
// prefix match covers "qt.httpserver" and every subcategory under it.
void filtreJournal(QLoggingCategory *pCategorie)
{
    if (gFiltrePrecedent)
        gFiltrePrecedent(pCategorie);
    if (qstrncmp(pCategorie->categoryName(), "qt.httpserver", 13) == 0) {
        pCategorie->setEnabled(QtDebugMsg, false);
        pCategorie->setEnabled(QtInfoMsg, false);
    }
}

// One line of visible characters: a line break in a text written into the reset mail would let
// it add headers (a "Bcc:") or a whole message of its own to the outbox.
bool uneLigneVisible(const QString &pTexte)
{
    // Rejects C0 controls, DEL, any whitespace including a plain space, and Unicode format and
    // control characters such as C1 codes.
    return std::none_of(pTexte.cbegin(), pTexte.cend(), [](QChar pCaractere) {
        return pCaractere.unicode() < 0x20 || pCaractere.unicode() == 0x7F || pCaractere.isSpace() ||
               pCaractere.category() == QChar::Other_Control;
    });
}

bool mailAcceptable(const QString &pMail)
{
    // 254 characters is the longest address accepted; beyond that only an '@' is required.
    return !pMail.isEmpty() && pMail.size() <= 254 && pMail.contains(QLatin1Char('@')) && uneLigneVisible(pMail);
}

// The link base of the reset mail: an http(s) address on one line.
bool adresseAcceptable(const QString &pAdresse)
{
    // StrictMode makes QUrl reject malformed percent-encoding instead of repairing it.
    const QUrl vAdresse(pAdresse, QUrl::StrictMode);
    return uneLigneVisible(pAdresse) && vAdresse.isValid() &&
           (vAdresse.scheme() == QLatin1String("https") || vAdresse.scheme() == QLatin1String("http"));
}

// Compares the decoded header with "user:password" in UTF-8; mid(6) skips "Basic ". A missing
// header or another scheme gives false.
bool identifiantsValides(const QHttpServerRequest &pRequete, const QString &pUtilisateur, const QString &pMotDePasse)
{
    const QByteArray vEntete = pRequete.value("Authorization");
    if (!vEntete.startsWith("Basic "))
        return false;
    const QByteArray vAttendu = (pUtilisateur + QLatin1Char(':') + pMotDePasse).toUtf8();
    return QByteArray::fromBase64(vEntete.mid(6).trimmed()) == vAttendu;
}

} // namespace

// The filter is installed once per process even when several services are built; FILTRE_INSTALLE
// exists only to run that lambda a single time.
TServiceCloudDemo::TServiceCloudDemo(TBaseComptes &pBase, const TOptions &pOptions) : FBase(pBase), FOptions(pOptions)
{
    static const bool FILTRE_INSTALLE = [] {
        gFiltrePrecedent = QLoggingCategory::installFilter(filtreJournal);
        return true;
    }();
    Q_UNUSED(FILTRE_INSTALLE);
    FServeur.setMissingHandler([this](const QHttpServerRequest &pRequete, QHttpServerResponder &&pReponse) {
        traite(pRequete, std::move(pReponse));
    });
}

// Both files must be PEM and the key RSA; on any failure FTls stays false and the server keeps
// plain HTTP.
bool TServiceCloudDemo::activeTls(const QString &pCertificat, const QString &pCle)
{
    QFile vFichierCertificat(pCertificat);
    QFile vFichierCle(pCle);
    if (!vFichierCertificat.open(QIODevice::ReadOnly) || !vFichierCle.open(QIODevice::ReadOnly))
        return false;
    const QSslCertificate vCertificat(&vFichierCertificat, QSsl::Pem);
    const QSslKey vCle(&vFichierCle, QSsl::Rsa, QSsl::Pem);
    if (vCertificat.isNull() || vCle.isNull())
        return false;
    FServeur.sslSetup(vCertificat, vCle);
    FTls = true;
    return true;
}

quint16 TServiceCloudDemo::demarre(quint16 pPort)
{
    // Binds to loopback only; returns 0 when listening failed, and adresse() would then show port
    // 0.
    FPort = FServeur.listen(QHostAddress::LocalHost, pPort);
    return FPort;
}

QString TServiceCloudDemo::adresse() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(FTls ? QStringLiteral("https") : QStringLiteral("http")).arg(FPort);
}

void TServiceCloudDemo::traite(const QHttpServerRequest &pRequete, QHttpServerResponder &&pReponse)
{
    // The path stays percent-encoded so that splitting on '/' happens before decoding: a link base
    // sent as "https%3A%2F%2Fhost%2F" stays one segment.
    const QString vChemin = pRequete.url().path(QUrl::FullyEncoded);
    if (vChemin.startsWith(PREFIXE_PAGE) && pRequete.method() == QHttpServerRequest::Method::Get) {
        // The path holds the page's token: never logged.
        qCDebug(lcCloudDemo) << "account page";
        pageDuCompte(vChemin.mid(PREFIXE_PAGE.size()), std::move(pReponse));
        return;
    }

    if (vChemin == CHEMIN_REINITIALISATION) {
        // The query or the form holds the reset token: never logged.
        qCDebug(lcCloudDemo) << "password reset page";
        pageDeReinitialisation(pRequete, std::move(pReponse));
        return;
    }

    // Like a DataSnap server: a client without a known session gets one, in the Pragma header.
    QString vSession = QString::fromLatin1(pRequete.value("Pragma"))
                           .section(QLatin1String("dssession="), 1)
                           .section(QLatin1Char(','), 0, 0);
    if (!FSessionsDataSnap.contains(vSession)) {
        // A long-running demo forgets old sessions rather than grow without end.
        if (FSessionsDataSnap.size() > 10000)
            FSessionsDataSnap.clear();
        // bounded() excludes its upper limit, so the ids run from 100000.100 to 999998.998.
        vSession = QString::number(QRandomGenerator::global()->bounded(100000, 999999)) + QLatin1Char('.') +
                   QString::number(QRandomGenerator::global()->bounded(100, 999));
        FSessionsDataSnap.insert(vSession);
    }
    const QByteArray vPragma = "dssession=" + vSession.toLatin1() + ",dssessionexpires=1200000";
    const auto vRepond = [&](const QJsonObject &pObjet, TStatut pStatut) {
        pReponse.write(QJsonDocument(pObjet).toJson(QJsonDocument::Compact),
                       {{"Content-Type", "application/json"}, {"Pragma", vPragma}}, pStatut);
    };

    // Credentials are checked before the prefix, so an unauthenticated request gets 401 even on an
    // unknown path.
    if (!identifiantsValides(pRequete, FOptions.utilisateur, FOptions.motDePasse)) {
        qCDebug(lcCloudDemo) << "request without the service credentials: 401";
        pReponse.write(QByteArray(R"({"error":"authentication required"})"),
                       {{"Content-Type", "application/json"}, {"WWW-Authenticate", "Basic realm=\"Zelvo cloud\""}},
                       TStatut::Unauthorized);
        return;
    }
    if (!vChemin.startsWith(PREFIXE)) {
        vRepond({{QStringLiteral("error"), QStringLiteral("not found")}}, TStatut::NotFound);
        return;
    }

    QStringList vSegments = vChemin.mid(PREFIXE.size()).split(QLatin1Char('/'));
    // A trailing '/' would otherwise add an empty last parameter.
    if (!vSegments.isEmpty() && vSegments.last().isEmpty())
        vSegments.removeLast();
    for (QString &vSegment : vSegments)
        vSegment = QUrl::fromPercentEncoding(vSegment.toLatin1());
    // Clients may quote the method name, as in "\"getPresenceCloud\""; the quotes are stripped
    // before routing.
    const QString vMethode = vSegments.isEmpty() ? QString() : vSegments.takeFirst().remove(QLatin1Char('"'));

    QJsonArray vCorps;
    if (pRequete.method() == QHttpServerRequest::Method::Post && !pRequete.body().isEmpty()) {
        QJsonParseError vErreur;
        // Wrapping the body in brackets lets any JSON value parse, including a bare string or
        // number; only the first element is used.
        const QJsonDocument vDocument = QJsonDocument::fromJson("[" + pRequete.body() + "]", &vErreur);
        if (vErreur.error != QJsonParseError::NoError) {
            vRepond({{QStringLiteral("error"), QStringLiteral("body is not JSON")}}, TStatut::InternalServerError);
            return;
        }
        const QJsonValue vValeur = vDocument.array().at(0);
        // DataSnap's {"_parameters":[…]} becomes the parameter list, and any other value becomes
        // the sole parameter.
        vCorps = vValeur.isObject() && vValeur.toObject().contains(QLatin1String("_parameters"))
                     ? vValeur.toObject().value(QLatin1String("_parameters")).toArray()
                     : QJsonArray{vValeur};
    }

    TResultat vResultat;
    try {
        vResultat = appelle(vMethode, vSegments, vCorps);
    } catch (const EParametre &vErreur) {
        // Throwing helpers run before a method writes anything, so a missing parameter changes no
        // data.
        vResultat = {{}, 500, QString::fromLatin1(vErreur.what())};
    }
    // The method's name and the status only: the parameters hold passwords, session texts, e-mails.
    qCDebug(lcCloudDemo) << vMethode << vResultat.statut;
    if (vResultat.statut != 200)
        vRepond({{QStringLiteral("error"), vResultat.erreur}}, static_cast<TStatut>(vResultat.statut));
    else
        vRepond({{QStringLiteral("result"), vResultat.valeurs}}, TStatut::Ok);
}

// Names match exactly and with case; anything else is 404.
TServiceCloudDemo::TResultat TServiceCloudDemo::appelle(const QString &pMethode, const QStringList &pChemin,
                                                        const QJsonArray &pCorps)
{
    if (pMethode == QLatin1String("SetLoginClient"))
        return SetLoginClient(pChemin, pCorps);
    if (pMethode == QLatin1String("GetInformationsClient"))
        return GetInformationsClient(pChemin);
    if (pMethode == QLatin1String("getPresenceCloud"))
        return getPresenceCloud(pChemin);
    if (pMethode == QLatin1String("ResetMotDePasse"))
        return ResetMotDePasse(pChemin);
    if (pMethode == QLatin1String("SetInscriptionClient"))
        return SetInscriptionClient(pChemin, pCorps);
    if (pMethode == QLatin1String("setDonneesFromClient"))
        return setDonneesFromClient(pCorps);
    if (pMethode == QLatin1String("getUrlDesInformationsClient"))
        return getUrlDesInformationsClient(pChemin);
    if (pMethode == QLatin1String("setDonneesDeMiseAJourLogiciel"))
        return setDonneesDeMiseAJourLogiciel(pChemin, pCorps);
    return {{}, 404, QStringLiteral("unknown method")};
}

// Segment 1 is the password and segment 2 a stored session; segment 0 is not read. The
// installation record at body index 1 is only required, not used. A password takes precedence over
// a session. A wrong password gives the sent record and no session, a blocked account gives
// "BLOCKED", and success gives the stored record with a new session.
TServiceCloudDemo::TResultat TServiceCloudDemo::SetLoginClient(const QStringList &pChemin, const QJsonArray &pCorps)
{
    const QString vMotDePasse = texte(pChemin, 1);
    const QString vSession = texte(pChemin, 2);
    auto vEnvoye = client(pCorps, 0);
    logiciel(pCorps, 1);
    // A refusal sends the record back as it came.
    const QJsonValue vRenvoye = enJson(vEnvoye.get());
    if (!vEnvoye)
        return {{QJsonValue(), QString()}};
    const auto vCompte = FBase.compte(vEnvoye->Mail);

    if (!vMotDePasse.isEmpty()) {
        if (!vCompte || !FBase.verifieMotDePasse(vEnvoye->Mail, vMotDePasse))
            return {{vRenvoye, QString()}};
        if (vCompte->bloque)
            return {{vRenvoye, QStringLiteral("BLOCKED")}};
        return {{enJson(&vCompte->client), FBase.nouvelleSession(vCompte->client.Mail)}};
    }
    if (!vSession.isEmpty()) {
        // A stored session is accepted only for its own, unblocked account.
        const QString vMail = FBase.mailDeLaSession(vSession);
        // mailDeLaSession() is empty for an unknown or expired session, which never equals a
        // non-empty e-mail.
        if (!vCompte || vCompte->bloque || vMail.compare(vEnvoye->Mail, Qt::CaseInsensitive) != 0)
            return {{vRenvoye, QStringLiteral("BLOCKED")}};
        return {{enJson(&vCompte->client), vSession}};
    }
    return {{vRenvoye, QString()}};
}

// Segment 0 must be an integer but is otherwise ignored. An unknown e-mail gives null.
TServiceCloudDemo::TResultat TServiceCloudDemo::GetInformationsClient(const QStringList &pChemin)
{
    entier(pChemin, 0);
    const auto vCompte = FBase.compte(texte(pChemin, 1));
    return {{vCompte ? enJson(&vCompte->client) : QJsonValue()}};
}

TServiceCloudDemo::TResultat TServiceCloudDemo::getPresenceCloud(const QStringList &pChemin)
{
    const auto vCompte = FBase.compte(texte(pChemin, 0));
    // Two values: whether the account has a password, then whether it exists at all.
    return {{vCompte && vCompte->aUnMotDePasse, bool(vCompte)}};
}

// Segments: 1 language, 2 link base, 3 e-mail. Both texts are checked before any lookup because
// they are written into the outbox. An unknown account gives the same false as a failure.
TServiceCloudDemo::TResultat TServiceCloudDemo::ResetMotDePasse(const QStringList &pChemin)
{
    const int vLangue = entier(pChemin, 1);
    const QString vAdresse = texte(pChemin, 2);
    const QString vMail = texte(pChemin, 3);
    if (!mailAcceptable(vMail) || !adresseAcceptable(vAdresse)) {
        qCWarning(lcCloudDemo) << "reset mail refused: e-mail or link base not on one line";
        return {{false}};
    }
    if (!FBase.compte(vMail))
        return {{false}};
    const QString vJeton = FBase.nouveauJeton(GENRE_REINITIALISATION, vMail, VALIDITE_REINITIALISATION_SECONDES);
    QFile vBoite(FOptions.boiteEnvoi);
    // The token is already stored when the outbox cannot be opened; that unused token simply
    // expires.
    if (vJeton.isEmpty() || FOptions.boiteEnvoi.isEmpty() || !vBoite.open(QIODevice::Append | QIODevice::Text))
        return {{false}};
    QTextStream vMessage(&vBoite);
    vMessage << "To: " << vMail << "\n"
             << "Subject: Zelvo - password reset\n"
             << "Language: " << vLangue << "\n\n"
             << "Follow this link to choose a new password:\n"
             << vAdresse << "reinitialisation?jeton=" << vJeton
             << "\n"
             // The demo has no web site at the program's address: it serves the page itself.
             << "On this demo machine: " << adresse() << CHEMIN_REINITIALISATION << "?jeton=" << vJeton << "\n\n";
    vMessage.flush();
    // Reports whether the whole message reached the file.
    return {{vMessage.status() == QTextStream::Ok}};
}

TServiceCloudDemo::TResultat TServiceCloudDemo::SetInscriptionClient(const QStringList &pChemin,
                                                                     const QJsonArray &pCorps)
{
    const QString vMotDePasse = texte(pChemin, 1);
    const auto vClient = client(pCorps, 0);
    logiciel(pCorps, 1);
    // -1 invalid input, 100 e-mail already registered, 0 created.
    if (!vClient || !mailAcceptable(vClient->Mail) || vMotDePasse.isEmpty())
        return {{-1}};
    if (FBase.compte(vClient->Mail))
        return {{100}};
    return {{FBase.ajouteCompte(*vClient, vMotDePasse) ? 0 : -1}};
}

TServiceCloudDemo::TResultat TServiceCloudDemo::setDonneesFromClient(const QJsonArray &pCorps)
{
    const auto vClient = client(pCorps, 0);
    const auto vLogiciel = logiciel(pCorps, 1);
    // Only the installation holding the account's session may change it.
    if (!vClient || !vLogiciel ||
        FBase.mailDeLaSession(vLogiciel->Serie).compare(vClient->Mail, Qt::CaseInsensitive) != 0 ||
        vClient->Mail.isEmpty())
        return {{-1}};
    return {{FBase.modifieCompte(*vClient) ? 0 : -1}};
}

TServiceCloudDemo::TResultat TServiceCloudDemo::getUrlDesInformationsClient(const QStringList &pChemin)
{
    // Segment 0 must be an integer, and segment 2 is the e-mail; segment 1 is not read.
    entier(pChemin, 0);
    const QString vMail = texte(pChemin, 2);
    if (!FBase.compte(vMail))
        return {{QString()}};
    const QString vJeton = FBase.nouveauJeton(QStringLiteral("page"), vMail, VALIDITE_PAGE_SECONDES);
    return {{vJeton.isEmpty() ? QString() : adresse() + PREFIXE_PAGE + vJeton}};
}

TServiceCloudDemo::TResultat TServiceCloudDemo::setDonneesDeMiseAJourLogiciel(const QStringList &pChemin,
                                                                              const QJsonArray &pCorps)
{
    const QString vVersion = texte(pChemin, 0);
    const auto vClient = client(pCorps, 0);
    const auto vLogiciel = logiciel(pCorps, 1);
    // Always answers true; a missing record is logged with an empty e-mail or software name.
    FBase.enregistreMiseAJour(vClient ? vClient->Mail : QString(), vLogiciel ? vLogiciel->Nom : QString(), vVersion);
    return {{true}};
}

// Unlike the account columns, the page lists Mail as well. Each value is HTML-escaped. Unknown,
// expired and deleted accounts all get the same 404 page.
void TServiceCloudDemo::pageDuCompte(const QString &pJeton, QHttpServerResponder &&pReponse)
{
    const QString vMail = FBase.mailDuJeton(QStringLiteral("page"), pJeton);
    const auto vCompte = vMail.isEmpty() ? std::nullopt : FBase.compte(vMail);
    if (!vCompte) {
        pReponse.write(QByteArray("<!DOCTYPE html><title>Zelvo</title><p>This link has expired.</p>"),
                       {{"Content-Type", "text/html; charset=utf-8"}}, TStatut::NotFound);
        return;
    }
    QString vPage =
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Zelvo - my account</title>"
                       "</head><body><h1>My Zelvo account</h1><table>");
    for (const TChampClient &vChamp : champsClient()) {
        if (vChamp.texte) {
            vPage += QStringLiteral("<tr><th>%1</th><td>%2</td></tr>")
                         .arg(QString::fromLatin1(vChamp.nom), (vCompte->client.*vChamp.texte).toHtmlEscaped());
        }
    }
    vPage += QStringLiteral("</table></body></html>");
    pReponse.write(vPage.toUtf8(), {{"Content-Type", "text/html; charset=utf-8"}}, TStatut::Ok);
}

namespace {

QString pageHtml(const QString &pCorps)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Zelvo - password</title>"
                          "</head><body><h1>Zelvo account</h1>%1</body></html>")
        .arg(pCorps);
}

// The token is echoed into a hidden field so the POST carries it back; every inserted text is
// HTML-escaped.
QString formulaire(const QString &pJeton, const QString &pMail, const QString &pErreur)
{
    QString vCorps = QStringLiteral("<p>Choose the password of <b>%1</b> (at least %2 characters).</p>")
                         .arg(pMail.toHtmlEscaped())
                         .arg(LONGUEUR_MIN_MOT_DE_PASSE);
    if (!pErreur.isEmpty())
        vCorps += QStringLiteral("<p style=\"color:#c00\">%1</p>").arg(pErreur.toHtmlEscaped());
    vCorps += QStringLiteral("<form method=\"post\" action=\"%1\"><input type=\"hidden\" name=\"jeton\" "
                             "value=\"%2\"><p><input type=\"password\" name=\"motDePasse\" "
                             "placeholder=\"Password\"></p><p><input type=\"password\" name=\"confirmation\" "
                             "placeholder=\"Confirm\"></p><p><button type=\"submit\">Save</button></p></form>")
                  .arg(CHEMIN_REINITIALISATION, pJeton.toHtmlEscaped());
    return pageHtml(vCorps);
}

} // namespace

// GET shows the form after checking the token; POST checks it again and then the two passwords.
// Failed attempts keep the token, and it is removed only once the password is saved, so the link
// can be retried until it expires.
void TServiceCloudDemo::pageDeReinitialisation(const QHttpServerRequest &pRequete, QHttpServerResponder &&pReponse)
{
    // no-store keeps pages carrying the token out of caches.
    const auto vRepond = [&pReponse](const QString &pPage, TStatut pStatut) {
        pReponse.write(pPage.toUtf8(), {{"Content-Type", "text/html; charset=utf-8"}, {"Cache-Control", "no-store"}},
                       pStatut);
    };
    const bool vEnvoi = pRequete.method() == QHttpServerRequest::Method::Post;
    if (!vEnvoi && pRequete.method() != QHttpServerRequest::Method::Get) {
        vRepond(pageHtml(QStringLiteral("<p>Not allowed.</p>")), TStatut::MethodNotAllowed);
        return;
    }
    // The form comes back URL-encoded; a body far beyond two passwords is not read.
    const QUrlQuery vChamps(
        vEnvoi ? QString::fromUtf8(pRequete.body().left(4096)).replace(QLatin1Char('+'), QLatin1Char(' '))
               : pRequete.query().toString());
    const QString vJeton = vChamps.queryItemValue(QStringLiteral("jeton"), QUrl::FullyDecoded);
    const QString vMail = FBase.mailDuJeton(GENRE_REINITIALISATION, vJeton);
    if (vMail.isEmpty()) {
        vRepond(pageHtml(QStringLiteral("<p>This link has expired or was already used.</p>")), TStatut::NotFound);
        return;
    }
    if (!vEnvoi) {
        vRepond(formulaire(vJeton, vMail, QString()), TStatut::Ok);
        return;
    }
    const QString vMotDePasse = vChamps.queryItemValue(QStringLiteral("motDePasse"), QUrl::FullyDecoded);
    const QString vConfirmation = vChamps.queryItemValue(QStringLiteral("confirmation"), QUrl::FullyDecoded);
    if (vMotDePasse.size() < LONGUEUR_MIN_MOT_DE_PASSE) {
        vRepond(formulaire(vJeton, vMail, QStringLiteral("The password is too short.")), TStatut::BadRequest);
        return;
    }
    if (vMotDePasse != vConfirmation) {
        vRepond(formulaire(vJeton, vMail, QStringLiteral("The two passwords differ.")), TStatut::BadRequest);
        return;
    }
    if (!FBase.definitMotDePasse(vMail, vMotDePasse)) {
        vRepond(pageHtml(QStringLiteral("<p>The password could not be saved.</p>")), TStatut::InternalServerError);
        return;
    }
    FBase.retireJeton(GENRE_REINITIALISATION, vJeton);
    vRepond(pageHtml(QStringLiteral("<p>Your password is saved. You can sign in to the hub now.</p>")), TStatut::Ok);
}
