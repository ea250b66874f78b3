#include "Http.h"

#include "JournalCore.h"
#include "Proxy.h"
#include "TachesDeFond.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

namespace http {

namespace {

// How often a transfer looks whether it was cancelled.
constexpr int INTERVALLE_ARRET_MS = 50;

// Extra certificates trusted for the maker's servers (ZELVO_CA_FILE), read once.
QSslConfiguration configurationTls()
{
    static const QSslConfiguration CONFIGURATION = [] {
        QSslConfiguration vConfiguration = QSslConfiguration::defaultConfiguration();
        const QString vFichier = qEnvironmentVariable("ZELVO_CA_FILE");
        if (!vFichier.isEmpty()) {
            const auto vCertificats = QSslCertificate::fromPath(vFichier, QSsl::Pem);
            if (vCertificats.isEmpty())
                qCWarning(lcCore) << "no certificate could be read from ZELVO_CA_FILE" << vFichier;
            vConfiguration.addCaCertificates(vCertificats);
        }
        return vConfiguration;
    }();
    return CONFIGURATION;
}

// Each request, redirects included, asks the hub's proxy choice: the toolkit's application-wide
// factory would send loopback addresses straight, whatever the configuration says, where the
// hub's other clients follow it.
class TFabriqueProxy : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &pRequete) override
    {
        return {proxy::pour(pRequete.url())};
    }
};

// The kind of a transfer's failure, from the toolkit's error and the status that came with it.
TEchec sorteDEchec(QNetworkReply::NetworkError pErreur, int pStatut)
{
    if (pStatut >= 400)
        return TEchec::Statut;
    switch (pErreur) {
    case QNetworkReply::SslHandshakeFailedError: return TEchec::Tls;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // the stall time-out; our own aborts say why
        return TEchec::Delai;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError: return TEchec::Connexion;
    default: return TEchec::Autre;
    }
}

} // namespace

QByteArray userAgent()
{
    return QByteArrayLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:60.0) Gecko/20100101 Firefox/60.0");
}

QNetworkRequest prepareRequete(const QUrl &pUrl, const TOptions &pOptions)
{
    QNetworkRequest vRequete(pUrl);
    vRequete.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    vRequete.setRawHeader("Accept", pOptions.accept);
    // Redirects are followed, but never from HTTPS down to HTTP.
    vRequete.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    vRequete.setTransferTimeout(pOptions.delaiMs);
    if (!pOptions.validateurs.etag.isEmpty())
        vRequete.setRawHeader("If-None-Match", pOptions.validateurs.etag);
    if (!pOptions.validateurs.derniereModification.isEmpty())
        vRequete.setRawHeader("If-Modified-Since", pOptions.validateurs.derniereModification);
    if (pUrl.scheme() == QLatin1String("https"))
        vRequete.setSslConfiguration(configurationTls());
    return vRequete;
}

TReponse get(const QUrl &pUrl, const TOptions &pOptions)
{
    TReponse vReponse;
    vReponse.echec = TEchec::Autre;
    if (!pUrl.isValid() || (pUrl.scheme() != QLatin1String("http") && pUrl.scheme() != QLatin1String("https"))) {
        vReponse.erreur = QStringLiteral("invalid address");
        return vReponse;
    }

    // A nested loop on the window's thread is what froze the hub on a silent server.
    if (surLeFilDeFenetre()) {
        qCCritical(lcCore) << "http::get called on the window's thread; refused:"
                           << pUrl.toDisplayString(QUrl::RemoveQuery);
        vReponse.erreur = QStringLiteral("called on the window's thread");
        return vReponse;
    }
    if (arretDemande()) {
        vReponse.erreur = QStringLiteral("cancelled");
        return vReponse;
    }

    vReponse.echec = TEchec::Aucun;
    QNetworkAccessManager vClient;
    vClient.setProxyFactory(new TFabriqueProxy);
    QNetworkReply *vReply = vClient.get(prepareRequete(pUrl, pOptions));
    QEventLoop vBoucle;
    QString vAbandon;

    QObject::connect(vReply, &QNetworkReply::downloadProgress, vReply, [&](qint64 pRecus, qint64 pTotal) {
        if (!vAbandon.isEmpty())
            return;
        // The announced size is refused before its bytes arrive; an endless answer when it passes the cap.
        if (pRecus > pOptions.tailleMax || pTotal > pOptions.tailleMax) {
            vAbandon = QStringLiteral("answer larger than allowed");
            vReply->abort();
        } else if (arretDemande() || (pOptions.progression && !pOptions.progression(pRecus, pTotal))) {
            vAbandon = QStringLiteral("cancelled");
            vReply->abort();
        }
    });
    QObject::connect(vReply, &QNetworkReply::finished, &vBoucle, &QEventLoop::quit);
    // The stall time-out alone lets a server that trickles a byte now and then hold a worker.
    QTimer vEcheance;
    vEcheance.setSingleShot(true);
    QObject::connect(&vEcheance, &QTimer::timeout, vReply, [&] {
        vAbandon = QStringLiteral("answer not complete after %1 s").arg(pOptions.delaiTotalMs / 1000);
        vReply->abort();
    });
    if (pOptions.delaiTotalMs > 0)
        vEcheance.start(pOptions.delaiTotalMs);
    // The work this runs in may be cancelled, or the hub may be quitting.
    QTimer vSurveillance;
    QObject::connect(&vSurveillance, &QTimer::timeout, vReply, [&] {
        if (vAbandon.isEmpty() && arretDemande()) {
            vAbandon = QStringLiteral("cancelled");
            vReply->abort();
        }
    });
    vSurveillance.start(INTERVALLE_ARRET_MS);
    if (!vReply->isFinished())
        vBoucle.exec();

    vReponse.statut = vReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!vAbandon.isEmpty()) {
        vReponse.erreur = vAbandon;
        vReponse.echec = vEcheance.isActive() || pOptions.delaiTotalMs <= 0 ? TEchec::Autre : TEchec::Delai;
    } else if (vReply->error() == QNetworkReply::ProxyAuthenticationRequiredError) {
        vReponse.erreur = proxy::messageAuthentification();
        vReponse.echec = TEchec::Connexion;
        proxy::signaleAuthentificationRefusee(proxy::pour(pUrl));
    } else if (vReply->error() != QNetworkReply::NoError) {
        vReponse.erreur = vReply->errorString();
        vReponse.echec = sorteDEchec(vReply->error(), vReponse.statut);
    } else if (vReponse.statut == 304 && !pOptions.validateurs.vides())
        vReponse.validateurs = pOptions.validateurs;
    else if (vReponse.statut < 200 || vReponse.statut > 299) {
        vReponse.erreur = QStringLiteral("HTTP status %1").arg(vReponse.statut);
        vReponse.echec = TEchec::Statut;
    } else {
        vReponse.corps = vReply->readAll();
        vReponse.validateurs = {vReply->rawHeader("ETag"), vReply->rawHeader("Last-Modified")};
    }
    if (!vReponse.ok())
        qCDebug(lcCore) << "GET failed:" << pUrl.toDisplayString(QUrl::RemoveQuery) << vReponse.erreur;
    return vReponse;
}

} // namespace http
