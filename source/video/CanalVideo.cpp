/*
 * Sends and receives JSON objects as compact, newline-ended lines over a local socket that the
 * channel owns. A message sent before the socket connects is queued, and the queue is written out
 * in order when the socket reports connected. Incoming bytes pile up in a buffer that is split at
 * each newline. Each line that parses as a JSON object emits recu; any other line is logged and
 * dropped. A disconnection, or an error that leaves the socket unconnected, emits ferme, and an
 * unfinished line longer than 64 KiB aborts the socket.
 */
#include "CanalVideo.h"

#include "LogVideo.h"

#include <QJsonDocument>
#include <QLocalSocket>

namespace {

// A message is a few hundred bytes; anything far larger is not from the other end.
constexpr qsizetype LIGNE_MAXIMALE = 64 * 1024;

} // namespace

TCanalVideo::TCanalVideo(QLocalSocket *pSocket, QObject *pParent) : QObject(pParent), FSocket(pSocket)
{
    // As the socket's parent, the channel deletes it along with itself.
    FSocket->setParent(this);
    connect(FSocket, &QLocalSocket::readyRead, this, &TCanalVideo::lit);
    connect(FSocket, &QLocalSocket::connected, this, [this] {
        for (const QByteArray &vLigne : std::as_const(FEnAttente))
            FSocket->write(vLigne);
        FEnAttente.clear();
    });
    connect(FSocket, &QLocalSocket::disconnected, this, &TCanalVideo::ferme);
    connect(FSocket, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError pErreur) {
        if (pErreur != QLocalSocket::PeerClosedError)
            qCWarning(lcVideo) << "video channel:" << FSocket->errorString();
        // An error that leaves the socket connected is only logged.
        if (FSocket->state() == QLocalSocket::UnconnectedState)
            Q_EMIT ferme();
    });
}

bool TCanalVideo::estConnecte() const
{
    return FSocket->state() == QLocalSocket::ConnectedState;
}

void TCanalVideo::envoie(const QJsonObject &pMessage)
{
    // Compact JSON escapes newlines inside strings, so the trailing '\n' is the only one and marks
    // where the message ends.
    const QByteArray vLigne = QJsonDocument(pMessage).toJson(QJsonDocument::Compact) + '\n';
    if (estConnecte())
        FSocket->write(vLigne);
    else
        FEnAttente.append(vLigne);
}

void TCanalVideo::lit()
{
    FTampon += FSocket->readAll();
    qsizetype vFin;
    while ((vFin = FTampon.indexOf('\n')) >= 0) {
        const QByteArray vLigne = FTampon.left(vFin);
        // Only complete lines are taken, so a partial line stays in the buffer until a later
        // readyRead brings its newline.
        FTampon.remove(0, vFin + 1);
        const QJsonDocument vDocument = QJsonDocument::fromJson(vLigne);
        if (vDocument.isObject())
            Q_EMIT recu(vDocument.object());
        else
            qCWarning(lcVideo) << "video channel: unreadable message ignored";
    }
    // This runs after the split, so it measures only the unfinished line: 70 000 bytes with no
    // newline close the channel.
    if (FTampon.size() > LIGNE_MAXIMALE) {
        qCWarning(lcVideo) << "video channel: line too long, closed";
        FTampon.clear();
        FSocket->abort();
    }
}
