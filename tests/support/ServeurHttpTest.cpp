#include "ServeurHttpTest.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

TServeurHttpTest::TServeurHttpTest(QObject *pParent) : QObject(pParent)
{
    connect(&FServeur, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *vSocket = FServeur.nextPendingConnection()) {
            connect(vSocket, &QTcpSocket::readyRead, this, [this, vSocket] { traite(vSocket); });
            connect(vSocket, &QTcpSocket::disconnected, vSocket, &QObject::deleteLater);
        }
    });
}

bool TServeurHttpTest::demarre()
{
    return FServeur.listen(QHostAddress::LocalHost, 0);
}

QUrl TServeurHttpTest::url(const QByteArray &pChemin) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(FServeur.serverPort()) + QString::fromLatin1(pChemin),
                QUrl::StrictMode);
}

void TServeurHttpTest::traite(QTcpSocket *pSocket)
{
    QByteArray vTampon = pSocket->property("tampon").toByteArray() + pSocket->readAll();
    pSocket->setProperty("tampon", vTampon);
    if (!vTampon.contains("\r\n\r\n") || pSocket->property("traite").toBool())
        return;
    pSocket->setProperty("traite", true);
    const QList<QByteArray> vLigne = vTampon.left(vTampon.indexOf("\r\n")).split(' ');
    const QByteArray vChemin = vLigne.size() >= 2 ? vLigne.at(1) : QByteArray();
    FCompteurs[vChemin] += 1;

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
    const qint64 vLongueur = vReponse.longueurAnnoncee >= 0 ? vReponse.longueurAnnoncee : vReponse.corps.size();
    QByteArray vEntete = "HTTP/1.1 " + QByteArray::number(vReponse.statut) + " X\r\n";
    vEntete += "Content-Type: " + vReponse.typeContenu + "\r\n";
    vEntete += "Content-Length: " + QByteArray::number(vLongueur) + "\r\n";
    vEntete += "Connection: close\r\n\r\n";
    pSocket->write(vEntete + vReponse.corps);
    pSocket->flush();
    pSocket->disconnectFromHost();
}
