#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <functional>

// Blocking HTTP GET shared by the feeds and the images. It runs on workers only (lanceEnFond):
// called on the window's thread it refuses at once. Cancelling the work it runs in, or quitting
// the hub, aborts it within a few tens of milliseconds.
namespace http {

// The user agent every request of the hub sends.
QByteArray userAgent();

struct TOptions {
    qint64 tailleMax = 64LL * 1024 * 1024; // larger answers are aborted: feeds are untrusted input
    int delaiMs = 15000;                   // a transfer that stalls that long is aborted
    int delaiTotalMs = 60000;              // and one still running after that long, trickling or not
    QByteArray accept = "*/*";
    // Called with the bytes received and the announced total (-1 when unknown); returning false aborts.
    std::function<bool(qint64, qint64)> progression;
};

struct TReponse {
    QByteArray corps;
    int statut = 0; // HTTP status, 0 when no answer arrived
    QString erreur; // empty on success
    bool ok() const { return erreur.isEmpty(); }
};

// A request with the hub's user agent, redirect policy, time-out and trusted certificates.
QNetworkRequest prepareRequete(const QUrl &pUrl, const TOptions &pOptions = {});

// GET into memory. Success only with a 2xx status and a complete body within the size cap.
TReponse get(const QUrl &pUrl, const TOptions &pOptions = {});

} // namespace http
