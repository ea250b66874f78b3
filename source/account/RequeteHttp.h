#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// A single HTTP/1.1 exchange whose request path goes out byte for byte as given. The cloud
// service's paths carry percent-encoded dots ("%2E") that keep a parameter such as ".." from
// reading as a path step; a QUrl-based client would decode them. Blocks the calling thread in a
// local event loop until the answer is complete, the connection fails or the transfer stalls.
namespace requetehttp {

using TEntetes = QList<QPair<QByteArray, QByteArray>>;

struct TReponse {
    int statut = 0; // 0 when no complete answer arrived
    TEntetes entetes;
    QByteArray corps;
    QString erreur; // set when no complete answer arrived
    QByteArray entete(const QByteArray &pNom) const;
};

struct TRequete {
    QByteArray methode = "GET";
    QUrl origine;           // scheme, host and port of the server
    QByteArray chemin;      // already encoded, sent as is
    TEntetes entetes;       // besides Host, Content-Length and Connection
    QByteArray corps;       // sent with Content-Length for a POST
    int delaiMs = 30000;    // a transfer that stalls that long is abandoned
    qint64 tailleMax = 8 * 1024 * 1024;
};

TReponse envoie(const TRequete &pRequete);

} // namespace requetehttp
