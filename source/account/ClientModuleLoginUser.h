#pragma once

#include <QMutex>
#include <QString>

// The settings of one connection to the cloud account service, and the session id the service
// gave in an earlier answer. Several calls may run at once on one connection (each with its own
// network objects): only the session id changes after creation, and it is kept under a lock.
class TDSRestConnection
{
public:
    QString Protocol = QStringLiteral("http");
    QString Host;
    int Port = 0; // 0: no port in the address
    QString UrlPath;
    QString Context = QStringLiteral("datasnap/");
    QString RestContext = QStringLiteral("rest/");
    QString UserName;
    QString Password;
    bool LoginPrompt = false;
    // A call whose transfer stalls that long fails, and so does one still running after
    // DelaiTotalMs, redirects included (a server trickling a byte now and then).
    int DelaiMs = 30000;
    int DelaiTotalMs = 60000;

    // protocol://host[:port]/[urlpath/]datasnap/rest/
    QString adresseDeBase() const;

    QString sessionId() const;
    void setSessionId(const QString &pSessionId);

private:
    mutable QMutex FVerrou;
    QString FSessionId;
};

// The connections to the cloud account service. Only the production one is used; the address
// comes from the platform (ZELVO_CLOUD_URL: scheme, host and port), the service credentials from
// the build configuration.
class TClientModuleLoginUser
{
public:
    TClientModuleLoginUser();
    TClientModuleLoginUser(const TClientModuleLoginUser &) = delete;
    TClientModuleLoginUser &operator=(const TClientModuleLoginUser &) = delete;

    TDSRestConnection *DSRestConnectionLocale() { return &FDSRestConnectionLocale; }
    TDSRestConnection *DSRestConnectionAmazonTest() { return &FDSRestConnectionAmazonTest; }
    TDSRestConnection *DSRestConnectionAmazonProd() { return &FDSRestConnectionAmazonProd; }

private:
    TDSRestConnection FDSRestConnectionLocale;
    TDSRestConnection FDSRestConnectionAmazonTest;
    TDSRestConnection FDSRestConnectionAmazonProd;
};
