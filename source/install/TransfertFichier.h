#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QTemporaryFile;

// How a transfer ended.
enum class TIssueTelechargement { Reussi, Annule, Echoue };

// One file fetched over HTTP(S) into a fixed place, driven by the event loop of the thread it
// lives on. The bytes go to a temporary file beside the target, which takes the target's name only
// once it is complete (the announced size reached, the expected SHA-256 matched): the target never
// holds half a file.
class TTransfertFichier : public QObject
{
    Q_OBJECT

public:
    // Bytes kept in memory at most: the network is not read faster than the disk takes it.
    static constexpr qint64 TAILLE_TAMPON = 1024 * 1024;
    // Progress is reported at most this often.
    static constexpr int INTERVALLE_PROGRESSION_MS = 25;

    explicit TTransfertFichier(QObject *pParent = nullptr);
    ~TTransfertFichier() override;

    // Starts fetching pUrl into pDestination, replacing the file there; pSha256 (hexadecimal, any
    // letter case) is checked when not empty. Every start ends with exactly one fin().
    void demarre(const QUrl &pUrl, const QString &pDestination, const QString &pSha256, int pDelaiMs);
    // Stops the running transfer at once; fin(Annule) follows before this returns.
    void annule();

Q_SIGNALS:
    // The server accepted the request; pTailleTotale is -1 when it announced no size.
    void debut(qint64 pTailleTotale);
    void progression(qint64 pRecus, qint64 pTotal);
    // pErreur: why it failed, empty otherwise.
    void fin(TIssueTelechargement pIssue, qint64 pRecus, const QString &pErreur);

private:
    QByteArray FTampon; // the one buffer every received piece goes through
    void lisEntete();
    void lisDonnees();
    void finDeTransfert();
    void echoue(const QString &pErreur);
    QString verifieFichierComplet();

    QNetworkAccessManager *FClient = nullptr;
    QPointer<QNetworkReply> FReponse;
    std::unique_ptr<QTemporaryFile> FFichier;
    QCryptographicHash FEmpreinte{QCryptographicHash::Sha256};
    QElapsedTimer FDerniereProgression;
    QString FDestination;
    QByteArray FSha256Attendu;
    QString FErreur;
    qint64 FTailleTotale = -1;
    qint64 FTailleEnCours = 0;
    int FDelaiMs = 0;
    bool FEnteteLu = false;
    bool FAnnule = false;
};
