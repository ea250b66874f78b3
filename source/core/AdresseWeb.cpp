/*
 * Decides whether a feed link is an http or https page with a host, and logs refusals with user
 * info and query stripped.
 */
#include "AdresseWeb.h"

#include "JournalCore.h"

#include <QUrl>

bool estCeQueLAdresseEstUnePageWeb(const QString &pAdresse)
{
    // StrictMode leaves malformed text invalid instead of repairing it; "mailto:a@b" is valid yet
    // refused for its scheme.
    const QUrl vUrl(pAdresse.trimmed(), QUrl::StrictMode);
    const QString vSchema = vUrl.scheme().toLower();
    return vUrl.isValid() && (vSchema == QLatin1String("http") || vSchema == QLatin1String("https")) &&
           !vUrl.host().isEmpty();
}

bool accepteLienDuFlux(const QString &pAdresse)
{
    if (pAdresse.trimmed().isEmpty())
        return false;
    if (estCeQueLAdresseEstUnePageWeb(pAdresse))
        return true;
    // Said without what an address may carry of an account (user, query).
    qCWarning(lcCore) << "link refused, not a web page:"
                      << QUrl(pAdresse.trimmed()).toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    return false;
}
