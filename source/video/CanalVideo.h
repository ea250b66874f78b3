#pragma once

#include <QJsonObject>
#include <QObject>

class QLocalSocket;

// The line between the hub and its video program: one JSON object a line, over a local socket.
// The hub says which page to play, in which language, and when to end; the program tells what
// its browser does (loads, full screen, certificates).
class TCanalVideo : public QObject
{
    Q_OBJECT

public:
    // Takes pSocket over (it becomes a child of the channel).
    explicit TCanalVideo(QLocalSocket *pSocket, QObject *pParent = nullptr);

    // Sends pMessage; kept until the socket is connected when it is not yet.
    void envoie(const QJsonObject &pMessage);
    bool estConnecte() const;
    QLocalSocket *socket() const { return FSocket; }

Q_SIGNALS:
    void recu(const QJsonObject &pMessage);
    void ferme();

private:
    void lit();

    QLocalSocket *FSocket;
    QByteArray FTampon;
    QList<QByteArray> FEnAttente;
};
