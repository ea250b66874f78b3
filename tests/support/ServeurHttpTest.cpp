/*
 * Serves canned HTTP answers to tests from a socket listening on 127.0.0.1. Bytes from each
 * connection pile up until the headers and the announced body are in. traite() then records the
 * request, counts it under its path and passes the socket to repond(), either at once or after
 * that path's delay. repond() builds the answer from the path's TReponse, or a 404 when none is
 * registered, and sends it whole or hands the body to envoieMorceaux(). envoieMorceaux() sends one
 * piece and schedules itself for the next. Each answer announces Connection: close.
 */
#include "ServeurHttpTest.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

TServeurHttpTest::TServeurHttpTest(QObject *pParent) : QObject(pParent)
{
    // One newConnection signal can stand for several sockets, so the loop drains every pending
    // one.
    connect(&FServeur, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *vSocket = FServeur.nextPendingConnection()) {
            connect(vSocket, &QTcpSocket::readyRead, this, [this, vSocket] { traite(vSocket); });
            // The socket is freed once it closes, which is why delayed work below holds a QPointer
            // rather than the raw pointer.
            connect(vSocket, &QTcpSocket::disconnected, vSocket, &QObject::deleteLater);
        }
    });
}

bool TServeurHttpTest::demarre()
{
    // Port 0 lets the system choose a free port; url() reads it back through serverPort().
    return FServeur.listen(QHostAddress::LocalHost, 0);
}

QUrl TServeurHttpTest::url(const QByteArray &pChemin) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(FServeur.serverPort()) + QString::fromLatin1(pChemin),
                QUrl::StrictMode);
}

void TServeurHttpTest::traite(QTcpSocket *pSocket)
{
    // A request can arrive over several readyRead calls, so its bytes accumulate in a dynamic
    // property of the socket.
    QByteArray vTampon = pSocket->property("tampon").toByteArray() + pSocket->readAll();
    pSocket->setProperty("tampon", vTampon);
    const qsizetype vFinEntetes = vTampon.indexOf("\r\n\r\n");
    // Nothing is parsed before the blank line that ends the headers. Once "traite" is set, later
    // bytes are only stored, so each connection is answered once.
    if (vFinEntetes < 0 || pSocket->property("traite").toBool())
        return;

    TRequete vRequete;
    const QList<QByteArray> vLignes = vTampon.left(vFinEntetes).split('\n');
    // A request line such as "GET /a HTTP/1.1" gives the method and path; value() yields empty
    // parts when fields are missing.
    const QList<QByteArray> vLigne = vLignes.first().trimmed().split(' ');
    vRequete.methode = vLigne.value(0);
    vRequete.chemin = vLigne.value(1);
    // Header lines start after the request line. A line without a colon, or starting with one, is
    // skipped, and trimmed() drops the CR left by splitting on LF.
    for (qsizetype vIndex = 1; vIndex < vLignes.size(); ++vIndex) {
        const QByteArray &vEntete = vLignes.at(vIndex);
        const qsizetype vDeuxPoints = vEntete.indexOf(':');
        if (vDeuxPoints > 0)
            vRequete.entetes.append({vEntete.left(vDeuxPoints).trimmed(), vEntete.mid(vDeuxPoints + 1).trimmed()});
    }
    // The answer waits for the whole body the request announced.
    const qint64 vLongueur = vRequete.entete("Content-Length").toLongLong();
    // Example: headers end at 60, so the body starts at 64. With 100 bytes buffered, 36 are
    // present; a Content-Length of 40 makes it wait for the next read.
    if (vTampon.size() - (vFinEntetes + 4) < vLongueur)
        return;
    vRequete.corps = vTampon.mid(vFinEntetes + 4, vLongueur);
    // Marked before answering, so bytes that arrive during a delay cannot start a second answer.
    pSocket->setProperty("traite", true);
    const QByteArray vChemin = vRequete.chemin;
    FCompteurs[vChemin] += 1;
    FRequetes.append(vRequete);

    // An unregistered path gets a default TReponse with delay 0, so its 404 goes out at once.
    const int vDelai = FReponses.value(vChemin).delaiMs;
    if (vDelai <= 0) {
        repond(pSocket, vChemin);
        return;
    }
    QPointer<QTcpSocket> vSocket(pSocket);
    QTimer::singleShot(vDelai, this, [this, vSocket, vChemin] {
        if (vSocket)
            repond(vSocket, vChemin);
    });
}

void TServeurHttpTest::repond(QTcpSocket *pSocket, const QByteArray &pChemin)
{
    const auto vTrouvee = FReponses.constFind(pChemin);
    TReponse vReponse;
    if (vTrouvee == FReponses.cend()) {
        vReponse.statut = 404;
        vReponse.corps = "not found";
    } else {
        vReponse = *vTrouvee;
    }
    // -1 announces the real size. Any other value is announced as is, for example 100 over a
    // 10-byte body.
    const qint64 vLongueur = vReponse.longueurAnnoncee >= 0 ? vReponse.longueurAnnoncee : vReponse.corps.size();
    QByteArray vEntete = "HTTP/1.1 " + QByteArray::number(vReponse.statut) + " X\r\n";
    vEntete += "Content-Type: " + vReponse.typeContenu + "\r\n";
    vEntete += "Content-Length: " + QByteArray::number(vLongueur) + "\r\n";
    for (const auto &[vNom, vValeur] : std::as_const(vReponse.entetes))
        vEntete += vNom + ": " + vValeur + "\r\n";
    // A path with no TEnvoi gets morceau 0, hence a single write.
    const TEnvoi vEnvoi = FEnvois.value(pChemin);
    vEntete += "Connection: close\r\n\r\n";
    if (vEnvoi.morceau > 0) {
        pSocket->write(vEntete);
        envoieMorceaux(pSocket, vReponse.corps, vEnvoi.morceau, vEnvoi.intervalleMs);
        return;
    }
    pSocket->write(vEntete + vReponse.corps);
    pSocket->flush();
    pSocket->disconnectFromHost();
}

QByteArray TServeurHttpTest::TRequete::entete(const QByteArray &pNom) const
{
    for (const auto &[vNom, vValeur] : entetes) {
        if (vNom.compare(pNom, Qt::CaseInsensitive) == 0)
            return vValeur;
    }
    return {};
}

void TServeurHttpTest::envoieMorceaux(QTcpSocket *pSocket, QByteArray pReste, qint64 pMorceau, int pIntervalleMs)
{
    pSocket->write(pReste.left(pMorceau));
    pSocket->flush();
    // Example: a 10-byte body in pieces of 4 goes out as 4, 4 and 2, and the connection is closed
    // after the last piece.
    pReste.remove(0, std::min<qint64>(pMorceau, pReste.size()));
    if (pReste.isEmpty()) {
        pSocket->disconnectFromHost();
        return;
    }
    QPointer<QTcpSocket> vSocket(pSocket);
    QTimer::singleShot(pIntervalleMs, this, [this, vSocket, pReste, pMorceau, pIntervalleMs] {
        // If the client has gone, the remaining pieces are dropped and the chain stops.
        if (vSocket && vSocket->state() == QAbstractSocket::ConnectedState)
            envoieMorceaux(vSocket, pReste, pMorceau, pIntervalleMs);
    });
}
