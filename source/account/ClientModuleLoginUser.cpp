/*
 * Sets up three connections to the cloud account service, builds each one's base address from its
 * fields, and keeps the session id under a mutex. The constructor applies the shared settings
 * through regleCommun, then gives the test and production connections the platform's host, each
 * with its own UrlPath.
 */
#include "ClientModuleLoginUser.h"

#include "IdentifiantsCloud.h"

#include "platform/Plateforme.h"

#include <QUrl>

namespace {

// The settings the three connections share.
void regleCommun(TDSRestConnection &pConnexion, const QUrl &pAdresse)
{
    // An address without a scheme falls back to http. port(0) gives 0 when the URL names no port,
    // and adresseDeBase then leaves the port out.
    pConnexion.Protocol = pAdresse.scheme().isEmpty() ? QStringLiteral("http") : pAdresse.scheme();
    pConnexion.Host = pAdresse.host();
    pConnexion.Port = pAdresse.port(0);
    pConnexion.UserName = QString::fromUtf8(ZELVO_CLOUD_USER);
    pConnexion.Password = QString::fromUtf8(ZELVO_CLOUD_PASSWORD);
    pConnexion.LoginPrompt = false;
}

} // namespace

QString TDSRestConnection::adresseDeBase() const
{
    // An IPv6 address is written in brackets, as in any URL.
    QString vAdresse = Protocol + QStringLiteral("://") +
                       (Host.contains(QLatin1Char(':')) ? QLatin1Char('[') + Host + QLatin1Char(']') : Host);
    if (Port > 0)
        vAdresse += QLatin1Char(':') + QString::number(Port);
    vAdresse += QLatin1Char('/');
    if (!UrlPath.isEmpty())
        vAdresse += UrlPath + QLatin1Char('/');
    return vAdresse + Context + RestContext;
}

QString TDSRestConnection::sessionId() const
{
    QMutexLocker vVerrou(&FVerrou);
    return FSessionId;
}

void TDSRestConnection::setSessionId(const QString &pSessionId)
{
    QMutexLocker vVerrou(&FVerrou);
    FSessionId = pSessionId;
}

TClientModuleLoginUser::TClientModuleLoginUser()
{
    const QUrl vCloud(plateforme::urlServiceCloud());
    // The local connection always targets localhost:8080, whatever the platform's address.
    regleCommun(FDSRestConnectionLocale, QUrl(QStringLiteral("http://localhost:8080")));
    regleCommun(FDSRestConnectionAmazonTest, vCloud);
    FDSRestConnectionAmazonTest.UrlPath = QStringLiteral("ws.int.v1/wsZelvoCloud.dll");
    regleCommun(FDSRestConnectionAmazonProd, vCloud);
    FDSRestConnectionAmazonProd.UrlPath = QStringLiteral("ws.int.v15/wsZelvoCloud.dll");
}
