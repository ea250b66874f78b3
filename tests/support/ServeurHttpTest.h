#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

// A small HTTP/1.1 server on 127.0.0.1 for network tests: each path (as sent, percent-encoded)
// answers with a fixed status, headers and body, possibly after a delay; requests are counted
// and recorded (method, path, headers, body).
class TServeurHttpTest : public QObject
{
    Q_OBJECT

public:
    struct TReponse {
        int statut = 200;
        QByteArray corps;
        QByteArray typeContenu = "application/octet-stream";
        int delaiMs = 0;
        qint64 longueurAnnoncee = -1; // Content-Length to announce instead of the body's size
        QList<QPair<QByteArray, QByteArray>> entetes = {}; // extra headers of the answer
    };

    struct TRequete {
        QByteArray methode;
        QByteArray chemin;
        QList<QPair<QByteArray, QByteArray>> entetes; // in the order received
        QByteArray corps;
        // The first header of that name (case ignored), or empty.
        QByteArray entete(const QByteArray &pNom) const;
    };

    explicit TServeurHttpTest(QObject *pParent = nullptr);

    bool demarre();
    QUrl url(const QByteArray &pChemin) const;
    void ajoute(const QByteArray &pChemin, const TReponse &pReponse) { FReponses.insert(pChemin, pReponse); }
    int requetes(const QByteArray &pChemin) const { return FCompteurs.value(pChemin); }
    // Every request received, in order.
    const QList<TRequete> &requetesRecues() const { return FRequetes; }

private:
    void traite(QTcpSocket *pSocket);
    void repond(QTcpSocket *pSocket, const QByteArray &pChemin);

    QTcpServer FServeur;
    QHash<QByteArray, TReponse> FReponses;
    QHash<QByteArray, int> FCompteurs;
    QList<TRequete> FRequetes;
};
