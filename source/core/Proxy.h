#pragma once

#include <QByteArray>
#include <QNetworkProxy>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

// The proxy each request of the hub goes through. The hub's own clients (feeds and images,
// installers, cloud service) ask pour(); the toolkit's components that still make requests of
// their own (the video pages) ask the system's configuration itself (utiliseLaConfigurationDuSysteme),
// which pour() reads the same way (http_proxy, https_proxy, no_proxy and the desktop's settings),
// so that every request of the hub takes the same road.
namespace proxy {

// What a request reports when the proxy wants credentials it did not get, or refused the ones given.
QString messageAuthentification();

// Makes the toolkit's HTTP client follow the system's proxy configuration; called once at start.
void utiliseLaConfigurationDuSysteme();

// The HTTP proxy for pUrl, with the credentials its configuration carries, or a NoProxy one when
// the request goes straight to the server. Only HTTP proxies are used (they tunnel with CONNECT);
// any other kind the configuration names is ignored, with a warning.
QNetworkProxy pour(const QUrl &pUrl);

// Credentials the user gave for the proxy at pHote:pPort; every later request through it sends them.
// The requests waiting for them (reessaieApresIdentifiants) are then made again.
void retiensIdentifiants(const QString &pHote, quint16 pPort, const QString &pUtilisateur, const QString &pMotDePasse);

// The user declined to give the credentials of the proxy at pHote:pPort: the requests waiting for
// them stay failed, and no request asks again until the user retries (permetUneNouvelleDemande).
void abandonneLaDemande(const QString &pHote, quint16 pPort);

// The user asks for a failed load again: a proxy that still wants credentials asks for them again.
void permetUneNouvelleDemande();

// Application's thread: a request failed for want of a proxy's credentials (TGenreEchec::IdentifiantsProxy).
// pReessai runs on pContexte's thread once the user has given them, once; it is dropped if the
// user declines, or with pContexte.
void reessaieApresIdentifiants(QObject *pContexte, std::function<void()> pReessai);

// Any thread: a request through pProxy was refused for want of valid credentials. The window
// layer is asked for them (TDemandesIdentifiants), once per run and proxy, and once more when the
// credentials it gave are refused; after that the requests simply fail.
void signaleAuthentificationRefusee(const QNetworkProxy &pProxy);

// The Proxy-Authorization value for pProxy's credentials (basic), empty when it has none.
QByteArray autorisation(const QNetworkProxy &pProxy);

} // namespace proxy

// Tells the window layer, on the application's thread, that a proxy wants credentials. The lower
// libraries never show anything: the window layer listens here and answers with
// proxy::retiensIdentifiants.
class TDemandesIdentifiants : public QObject
{
    Q_OBJECT

public:
    static TDemandesIdentifiants *instance();

Q_SIGNALS:
    // pRefuses: credentials were given for this proxy and it refused them.
    void identifiantsDemandes(const QString &pHote, quint16 pPort, bool pRefuses);
    // The user's answer to that question: credentials given, or none.
    void identifiantsDonnes(const QString &pHote, quint16 pPort);
    void demandeAbandonnee(const QString &pHote, quint16 pPort);
};
