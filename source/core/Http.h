#pragma once

#include "Resultat.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <functional>

// Blocking HTTP GET shared by the feeds and the images, on a connection that waits without an
// event loop. It runs on workers only (lanceEnFond): called on the window's thread it refuses at
// once. Redirects are followed a few times, never from HTTPS down to HTTP. Cancelling the work it runs in, or quitting
// the hub, aborts it within a few tens of milliseconds.
namespace http {

// The user agent every request of the hub sends.
QByteArray userAgent();

// What identifies the version of a resource a server sent, to ask for it again only if it changed.
struct TValidateurs {
    QByteArray etag;                 // "ETag", sent back as "If-None-Match"
    QByteArray derniereModification; // "Last-Modified", sent back as "If-Modified-Since"
    bool vides() const { return etag.isEmpty() && derniereModification.isEmpty(); }
};

struct TOptions {
    qint64 tailleMax = 64LL * 1024 * 1024; // larger answers are aborted: feeds are untrusted input
    int delaiMs = 15000;                   // a transfer that stalls that long is aborted
    int delaiTotalMs = 60000;              // and one still running after that long, trickling or not
    QByteArray accept = "*/*";
    // Called with the bytes received and the announced total (-1 when unknown); returning false aborts.
    std::function<bool(qint64, qint64)> progression;
    // The version already held: when given, the request is conditional.
    TValidateurs validateurs;
};

// What a successful GET brought.
struct TReponse {
    QByteArray corps;
    int statut = 0;
    // The answer's validators (on a "not modified" answer, those the request gave).
    TValidateurs validateurs;
    // A conditional request answered "304 Not Modified": a success without a body.
    bool nonModifie() const { return statut == 304; }
};

// A request of the toolkit's client with the hub's user agent, redirect policy, time-out and trusted
// certificates; the hub's own connections take their trusted authorities from it.
QNetworkRequest prepareRequete(const QUrl &pUrl, const TOptions &pOptions = {});

// GET into memory. Success only with a 2xx status and a complete body within the size cap, or
// with 304 to a conditional request. A failure's genre tells its kind (TGenreEchec), its statut
// the HTTP status of the last answer that arrived (0 when none did), its message is for the log.
TResultat<TReponse> get(const QUrl &pUrl, const TOptions &pOptions = {});

} // namespace http
