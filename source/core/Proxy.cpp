#include "Proxy.h"

#include "JournalCore.h"

#include <QNetworkProxyFactory>

namespace proxy {

QString messageAuthentification()
{
    return QStringLiteral("proxy authentication required");
}

void utiliseLaConfigurationDuSysteme()
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

QNetworkProxy pour(const QUrl &pUrl)
{
    // The system's answer is a list to try in order; its first entry is what the toolkit's own
    // client uses, so the hub's other clients take the same.
    const QList<QNetworkProxy> vProxys = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(pUrl));
    const QNetworkProxy vProxy = vProxys.value(0, QNetworkProxy(QNetworkProxy::NoProxy));
    if (vProxy.type() == QNetworkProxy::HttpProxy && !vProxy.hostName().isEmpty())
        return vProxy;
    if (vProxy.type() != QNetworkProxy::NoProxy && vProxy.type() != QNetworkProxy::DefaultProxy)
        qCWarning(lcCore) << "proxy of type" << vProxy.type() << "not supported; connecting directly to" << pUrl.host();
    return QNetworkProxy(QNetworkProxy::NoProxy);
}

QByteArray autorisation(const QNetworkProxy &pProxy)
{
    if (pProxy.user().isEmpty())
        return {};
    return "Basic " + (pProxy.user() + QLatin1Char(':') + pProxy.password()).toUtf8().toBase64();
}

} // namespace proxy
