#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <functional>

// Blocking HTTP GET shared by the feeds, the images and the downloads. It waits in a local
// event loop, so the user interface keeps being painted while a feed loads.
namespace http {

// The user agent every request of the hub sends.
QByteArray userAgent();

struct TOptions {
    qint64 tailleMax = 64LL * 1024 * 1024; // larger answers are aborted: feeds are untrusted input
    int delaiMs = 15000;                    // a transfer that stalls that long is aborted
    QByteArray accept = "*/*";
    // Called with the bytes received and the announced total (-1 when unknown); returning false aborts.
    std::function<bool(qint64, qint64)> progression;
};

struct TReponse {
    QByteArray corps;
    int statut = 0;   // HTTP status, 0 when no answer arrived
    QString erreur;   // empty on success
    bool ok() const { return erreur.isEmpty(); }
};

// A request with the hub's user agent, redirect policy, time-out and trusted certificates.
QNetworkRequest prepareRequete(const QUrl &pUrl, const TOptions &pOptions = {});

// GET into memory. Success only with a 2xx status and a complete body within the size cap.
TReponse get(const QUrl &pUrl, const TOptions &pOptions = {});

} // namespace http
