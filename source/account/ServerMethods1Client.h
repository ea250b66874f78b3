#pragma once

#include "ClientLogiciel.h"
#include "ClientModuleLoginUser.h"
#include "Resultat.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <map>
#include <memory>
#include <vector>

// Status words of the sign-in flows: a failed call ("HorsConnexion"), an e-mail the service does
// not know ("UserInconnu", set by the password-reset flow), and the service's verdict refusing an
// account or a stored session ("BLOCKED", a value SetLoginClient returns, not a failure).
namespace statutcloud {
inline const QString HorsConnexion = QStringLiteral("HorsConnexion");
inline const QString UserInconnu = QStringLiteral("UserInconnu");
inline const QString Blocked = QStringLiteral("BLOCKED");
} // namespace statutcloud

// How a call to the cloud service ended (TResultat). A failure is the service not reached, an
// HTTP status other than 200 to 202, or an answer that cannot be read; its error carries the HTTP
// status (0 when no answer arrived), the service's "error" (or "SessionExpired") text or what went
// wrong (may be empty for a bare HTTP error), and the status word the flows keep on any failure,
// "HorsConnexion".

// The description of a remote method's parameters, the return value last.
enum class TDirectionParametre { Entree, Sortie, EntreeSortie, Retour };
enum class TTypeFil { Chaine, Entier32, Booleen, ValeurJson };
struct TParametreMeta {
    const char *nom;
    TDirectionParametre direction;
    TTypeFil typeFil;
    const char *nomType;
};
struct TMethodeMeta {
    const char *nom;
    const char *typeRequete; // "GET" or "POST"
    std::vector<TParametreMeta> parametres;
};

// A parameter of a prepared command: its description, its value as a path segment and as JSON
// (for the body), and after Execute the value the answer gave it.
struct TDSRestParameter {
    const TParametreMeta *meta = nullptr;
    QString texte = QStringLiteral("null");
    QByteArray json = "null";
    QJsonValue valeurRecue;

    void setChaine(const QString &pValeur);
    void setEntier(int pValeur);
    void setBooleen(bool pValeur);
    void setJson(const QByteArray &pJson); // a record, or null
};

// One remote method prepared on a connection: request type, command text and parameters.
class TDSRestCommand
{
public:
    TDSRestCommand(TDSRestConnection *pConnexion, const TMethodeMeta &pMeta);

    QString RequestType;
    QString Text;
    std::vector<TDSRestParameter> Parameters;

    // Sends the request and reads the answer back into the parameters; the value is the HTTP status.
    TResultat<int> Execute();

    // The request as it goes out, for the given parameter values.
    QByteArray adresse() const;
    QByteArray corps() const;

private:
    TDSRestConnection *FConnexion;
};

// The proxy of the service's remote methods: one local operation per method. Each call blocks
// the calling thread, a worker (on the window's thread it fails at once), until the answer; it
// uses its own network objects, so calls on several proxies sharing one connection may overlap.
// Records passed in stay the caller's; records returned are new and belong to the caller. Nothing
// here throws: every operation returns its value with how the call ended, and on a failure the
// in-out parameters keep the values they had.
class TServerMethods1Client
{
public:
    explicit TServerMethods1Client(TDSRestConnection *pConnexion);
    ~TServerMethods1Client();
    TServerMethods1Client(const TServerMethods1Client &) = delete;
    TServerMethods1Client &operator=(const TServerMethods1Client &) = delete;

    // vClient goes out as given (null when none) and comes back as the service returns it. The
    // value is the verdict: empty (refused), "BLOCKED", or the session text.
    TResultat<QString> SetLoginClient(int pPays, const QString &pMotDePasse, const QString &pSession,
                                      std::unique_ptr<TClient> &vClient, const TLogiciel *pInfoLogiciel);
    TResultat<std::unique_ptr<TClient>> GetInformationsClient(int pPays, const QString &pEmail);
    TResultat<bool> getPresenceCloud(const QString &pEmail, bool &vMdp);
    TResultat<bool> ResetMotDePasse(int pPays, int pLangue, const QString &pAdresse, const QString &pEmail,
                                    const TLogiciel *pInfoLogiciel);
    TResultat<int> SetInscriptionClient(int pPays, const QString &pMotDePasse, const TClient *pClient,
                                        const TLogiciel *pInfoLogiciel);
    TResultat<int> setDonneesFromClient(const TClient *pClient, const TLogiciel *pLogiciel);
    TResultat<QString> getUrlDesInformationsClient(int pLangue, const QString &pAdresse, const QString &pEmail);
    TResultat<bool> setDonneesDeMiseAJourLogiciel(const QString &pVersionDemandee, const TClient *pClient,
                                                  const TLogiciel *pLogiciel);

    // The description of each of the eight methods, by name; null for another name.
    static const TMethodeMeta *metadonnees(const QString &pNom);

private:
    // The method's command, prepared at its first call on this proxy.
    TDSRestCommand &commande(const char *pNom);

    TDSRestConnection *FConnexion;
    std::map<QString, std::unique_ptr<TDSRestCommand>> FCommandes;
};

// A text as it is written into a request path.
QByteArray encodeParametreChemin(const QString &pTexte);
