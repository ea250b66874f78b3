#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include "LecteurHttp.h"

#include <atomic>
#include <functional>
#include <memory>

class QFile;
class TConnexionHttp;
class TTamponsDuTransfert;

// How a transfer ended.
enum class TIssueTelechargement { Reussi, Annule, Echoue };

// One file fetched over HTTP(S) into a fixed place, on the worker thread this object lives on,
// which the transfer occupies until it ends. The bytes go to a partial file beside the target,
// which takes the target's name only once it is complete (an announced size reached exactly, a
// chunked answer to its last chunk, a connection closed normally; the expected SHA-256 matched):
// the target never holds half a file. The bytes are written and hashed beside the receiving, a
// buffer behind. Installer downloads send and keep no cookies.
//
// A download cut by the network (a lost connection, a time-out) or by the hub's end keeps its
// partial file when the server gave what a continuation needs (a size, a strong validator; see
// TRepriseTelechargement); the next download of the same address then asks only for the rest,
// and starts from zero when the server does not continue the same file.
class TTransfertFichier : public QObject
{
    Q_OBJECT

public:
    // Bytes of one buffer, filled by several reads, then written and hashed whole while the next
    // fills; TAMPONS of them are the most the transfer keeps in memory. Eight rather than four:
    // where hashing is the slower side (plain HTTP), the buffers waiting for it then stay enough
    // to keep every write on the receiving side, which made those downloads 3 % faster.
    static constexpr qint64 TAILLE_TAMPON = 1024 * 1024;
    static constexpr int TAMPONS = 8;
    // Progress is reported at most this often.
    static constexpr int INTERVALLE_PROGRESSION_MS = 25;
    // No installer is this large: a larger size is a broken or hostile server.
    static constexpr qint64 TAILLE_MAX = 8LL * 1024 * 1024 * 1024;
    // Redirects followed at most.
    static constexpr int REDIRECTIONS_MAX = 10;

    // The Accept header of an installer's request.
    static QByteArray enteteAccept();

    explicit TTransfertFichier(QObject *pParent = nullptr);
    ~TTransfertFichier() override;

    // Fetches pUrl into pDestination, replacing the file there; pSha256 (hexadecimal, any letter
    // case) is checked when not empty. Returns when the transfer has ended, after exactly one fin().
    void demarre(const QUrl &pUrl, const QString &pDestination, const QString &pSha256, int pDelaiMs);
    // Any thread: the running transfer stops within a few tens of milliseconds, with fin(Annule),
    // and nothing of it is kept.
    void annule() { FArret.store(true); }
    // Any thread, as the hub ends: the same stop, but what was received is kept for the next
    // download of the address when it can be continued. A stop already asked stays what it was.
    void interromps()
    {
        if (!FArret.load()) {
            FGardeSurArret.store(true);
            FArret.store(true);
        }
    }
    // Opens each connection of the transfers instead of the network (scripted answers); an empty
    // function gives the network back. Set before demarre().
    using TFabriqueConnexion = std::function<std::unique_ptr<TConnexionHttp>(const std::atomic<bool> &, int)>;
    void definitConnexions(TFabriqueConnexion pFabrique) { FFabriqueConnexion = std::move(pFabrique); }
    // Any thread, before demarre() is queued: forgets a stop asked for an earlier transfer.
    void reinitialiseArret()
    {
        FGardeSurArret.store(false);
        FArret.store(false);
    }

Q_SIGNALS:
    // The server accepted the request; pTailleTotale is -1 when it announced no size; pDejaRecus
    // bytes of an interrupted download are already there.
    void debut(qint64 pTailleTotale, qint64 pDejaRecus);
    void progression(qint64 pRecus, qint64 pTotal);
    // pErreur: why it failed, empty otherwise; pDisquePlein: it failed because the download folder
    // has no room for the file.
    void fin(TIssueTelechargement pIssue, qint64 pRecus, const QString &pErreur, bool pDisquePlein);

private:
    using TDelimitation = TLecteurHttp::TDelimitation;

    // How one request ended, besides its message.
    enum class TSuite { Terminee, Coupee, Recommencer };

    QString preparePartiel(const QUrl &pUrl);
    QString telecharge(const QUrl &pUrl);
    QString demande(const QUrl &pUrl, TSuite &pSuite);
    QString continueOuRepart(const QUrl &pUrl, const TTeteHttp &pTete, qint64 pLongueur, TSuite &pSuite);
    QString repartDeZero();
    QString hacheLaPartieRecue();
    QString litCorps(TConnexionHttp &pConnexion, QByteArray pDebutDuCorps, TDelimitation pDelimitation, TSuite &pSuite);
    QString ecrit(qint64 pTaille);
    QString verifieLaPlace(qint64 pTaille);
    QString erreurEcriture(int pErrno);
    QString termineLeFichier();
    void laisseLePartiel(const QUrl &pUrl, bool pGarde);

    std::atomic<bool> FArret{false};
    std::atomic<bool> FGardeSurArret{false};
    TFabriqueConnexion FFabriqueConnexion;
    std::unique_ptr<QFile> FFichier;
    std::unique_ptr<TTamponsDuTransfert> FTampons;
    QElapsedTimer FDerniereProgression;
    QString FDestination;
    // The partial file's name: a file opened from its descriptor knows none.
    QString FCheminPartiel;
    QString FCheminEtat;
    QByteArray FSha256Attendu;
    // The validator sent in If-Range while a continuation is asked for, empty otherwise.
    QByteArray FValidateur;
    qint64 FTailleTotale = -1;
    qint64 FTailleEnCours = 0;
    // Bytes of an interrupted download found on the disk and asked to be continued.
    qint64 FDejaSurDisque = 0;
    // The side file describes the partial file: a cut keeps both.
    bool FReprenable = false;
    // The transfer failed because the connection was lost or timed out.
    bool FCoupe = false;
    // The download folder's disk is full, or too small for the announced size.
    bool FDisquePlein = false;
    int FDelaiMs = 0;
};
