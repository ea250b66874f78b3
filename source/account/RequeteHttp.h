#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include "Resultat.h"

// A single HTTP/1.1 exchange whose request path goes out byte for byte as given. The cloud
// service's paths carry percent-encoded dots ("%2E") that keep a parameter such as ".." from
// reading as a path step; a QUrl-based client would decode them.
//
// It blocks the calling thread, so it runs on workers only (lanceEnFond): called on the window's
// thread it refuses at once. The answer is untrusted input: sizes are bounded, interim 1xx answers
// skipped, and the exchange ends when the transfer stalls, when the overall deadline passes, or
// when the work it runs in is cancelled (arretDemande). It never throws: a failure, when no
// complete answer arrived, comes back as the result's error.
namespace requetehttp {

using TEntetes = QList<QPair<QByteArray, QByteArray>>;

// A complete answer, whatever its status.
struct TReponse {
    int statut = 0;
    TEntetes entetes;
    QByteArray corps;
    QByteArray entete(const QByteArray &pNom) const;
};

struct TRequete {
    QByteArray methode = "GET";
    QUrl origine;                       // scheme, host and port of the server
    QByteArray chemin;                  // already encoded, sent as is
    TEntetes entetes;                   // besides Host, Content-Length and Connection; no CR or LF allowed
    QByteArray corps;                   // sent with Content-Length for a POST
    int delaiMs = 30000;                // a transfer that stalls that long is abandoned
    int delaiTotalMs = 60000;           // and one still running after that long, trickling or not
    qint64 tailleMax = 8 * 1024 * 1024; // largest body accepted
};

TResultat<TReponse> envoie(const TRequete &pRequete);

// Whether a header name or value can go out as it is: no CR, LF or NUL that would end the line
// and let the rest read as a header of its own.
bool valeurEnteteSure(const QByteArray &pValeur);

} // namespace requetehttp
