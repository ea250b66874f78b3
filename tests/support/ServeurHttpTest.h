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
        qint64 longueurAnnoncee = -1;                      // Content-Length to announce instead of the body's size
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

    // How a response goes out, beyond its content.
    struct TEnvoi {
        qint64 morceau = 0;   // when set, the body goes out in pieces of this size...
        int intervalleMs = 0; // ...one every interval
    };

    static TReponse reponse(int pStatut, const QByteArray &pCorps, qint64 pLongueurAnnoncee = -1)
    {
        TReponse vReponse;
        vReponse.statut = pStatut;
        vReponse.corps = pCorps;
        vReponse.longueurAnnoncee = pLongueurAnnoncee;
        return vReponse;
    }

    explicit TServeurHttpTest(QObject *pParent = nullptr);

    bool demarre();
    QUrl url(const QByteArray &pChemin) const;
    void ajoute(const QByteArray &pChemin, const TReponse &pReponse) { FReponses.insert(pChemin, pReponse); }
    void ajoute(const QByteArray &pChemin, const TReponse &pReponse, const TEnvoi &pEnvoi)
    {
        ajoute(pChemin, pReponse);
        FEnvois.insert(pChemin, pEnvoi);
    }
    int requetes(const QByteArray &pChemin) const { return FCompteurs.value(pChemin); }
    // Every request received, in order.
    const QList<TRequete> &requetesRecues() const { return FRequetes; }

private:
    void traite(QTcpSocket *pSocket);
    void repond(QTcpSocket *pSocket, const QByteArray &pChemin);
    void envoieMorceaux(QTcpSocket *pSocket, QByteArray pReste, qint64 pMorceau, int pIntervalleMs);

    QTcpServer FServeur;
    QHash<QByteArray, TReponse> FReponses;
    QHash<QByteArray, TEnvoi> FEnvois;
    QHash<QByteArray, int> FCompteurs;
    QList<TRequete> FRequetes;
};
