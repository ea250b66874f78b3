#pragma once

#include <QByteArray>
#include <QNetworkProxy>
#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>

struct ssl_st;
struct ssl_ctx_st;

// One connection to a web server, used by a worker that may block: a plain socket, or TLS through
// libssl for https, opened through the system's HTTP proxy when one is configured: https in a
// tunnel (CONNECT), plain http handed to the proxy to forward, as proxies expect (many refuse a
// tunnel to any port but 443). Every wait
// looks at the stop flag a few times a second and gives up after the stall time-out. Unlike the
// toolkit's HTTP client it tells a connection that was reset, or a TLS stream cut without its
// closing message, from one that ended normally: an installer cut short must never pass for a
// whole one. Its exchanges can be replaced, so that the transfer runs on scripted answers too.
// The installer's transfer and the cloud client both use it: neither needs an event loop to wait.
class TConnexionHttp
{
public:
    // Result of lis() besides a byte count.
    static constexpr qint64 FIN = 0;    // the server ended the connection
    static constexpr qint64 ECHEC = -1; // see erreur()
    static constexpr qint64 DELAI = -2; // nothing arrived within the wait asked for

    // What kind of failure erreur() tells.
    // IdentifiantsProxy: the proxy wants credentials it did not get, or refused the ones given.
    enum class TPanne { Aucune, Connexion, Tls, Delai, Arret, IdentifiantsProxy };

    TConnexionHttp(const std::atomic<bool> &pArret, int pDelaiMs);
    // Stops when the work running on this thread is cancelled (arretDemande).
    explicit TConnexionHttp(int pDelaiMs);
    virtual ~TConnexionHttp();
    TConnexionHttp(const TConnexionHttp &) = delete;
    TConnexionHttp &operator=(const TConnexionHttp &) = delete;

    virtual bool ouvre(const QUrl &pUrl);
    // The path and query of pUrl as a request line names them on a server ("/" at least).
    static QByteArray chemin(const QUrl &pUrl);
    // The request line's target for pChemin (chemin()) on the server opened: the whole address
    // when a proxy forwards the request, the path alone otherwise.
    QByteArray cible(const QByteArray &pChemin) const;
    // The header lines, each ended, that a proxy forwarding the request needs: its credentials.
    QByteArray entetesDuProxy() const;
    // An answer with pStatut came: true when it is the forwarding proxy's refusal for want of
    // credentials, which is then reported to the proxy layer (erreur() and panne() say so too).
    bool refuseParLeProxy(int pStatut);
    virtual bool ecrit(const QByteArray &pDonnees);
    // Reads what has arrived, up to pTaille bytes, waiting at most pDelaiMs (the stall time-out
    // when negative; waiting that long is then a failure, otherwise DELAI).
    virtual qint64 lis(char *pTampon, qint64 pTaille, int pDelaiMs = -1);
    // After FIN: false when a TLS stream ended without its closing message.
    virtual bool finPropre() const { return FFinPropre; }
    virtual QString erreur() const { return FErreur; }
    TPanne panne() const { return FPanne; }

private:
    enum class TAttente { Pret, Delai, Arret };
    TAttente attend(short pEvenements, int pDelaiMs);
    bool connecte(const QString &pHote, quint16 pPort);
    bool traverseLeProxy(const QNetworkProxy &pProxy, const QString &pHote, quint16 pPort);
    bool ouvreTls(const QUrl &pUrl);
    bool refuseFauteDIdentifiants(const QNetworkProxy &pProxy);
    bool echoue(const QString &pErreur, TPanne pPanne = TPanne::Connexion);
    qint64 lisUnePartie(char *pTampon, qint64 pTaille, int pDelaiMs);

    bool arrete() const;

    const std::atomic<bool> &FArret;
    bool FSuitLeTravail = false;
    int FDelaiMs;
    int FSocket = -1;
    ssl_ctx_st *FContexteTls = nullptr;
    ssl_st *FTls = nullptr;
    // The proxy that forwards the plain requests of this connection; its scheme and authority
    // ("http://host:port") go before each path. Empty when the requests go to the server.
    QNetworkProxy FProxyRelais = QNetworkProxy(QNetworkProxy::NoProxy);
    QByteArray FOrigineRelayee;
    QString FErreur;
    TPanne FPanne = TPanne::Aucune;
    bool FFinPropre = true;
    bool FEchecDiffere = false;
};
