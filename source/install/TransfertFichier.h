#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>

class QTemporaryFile;
class TConnexionHttp;
class TEmpreinteEnFond;

// How a transfer ended.
enum class TIssueTelechargement { Reussi, Annule, Echoue };

// One file fetched over HTTP(S) into a fixed place, on the worker thread this object lives on,
// which the transfer occupies until it ends. The bytes go to a temporary file beside the target,
// which takes the target's name only once it is complete (an announced size reached exactly, a
// chunked answer to its last chunk, a connection closed normally; the expected SHA-256 matched):
// the target never holds half a file. The digest is computed on a thread of its own while the
// next pieces arrive. Installer downloads send and keep no cookies.
class TTransfertFichier : public QObject
{
    Q_OBJECT

public:
    // Bytes of one read; TAMPONS of them are the most the transfer keeps in memory.
    static constexpr qint64 TAILLE_TAMPON = 1024 * 1024;
    static constexpr int TAMPONS = 8;
    // Progress is reported at most this often.
    static constexpr int INTERVALLE_PROGRESSION_MS = 25;
    // No installer is this large: a larger size is a broken or hostile server.
    static constexpr qint64 TAILLE_MAX = 8LL * 1024 * 1024 * 1024;
    // Redirects followed at most.
    static constexpr int REDIRECTIONS_MAX = 10;
    // The temporary file's name beside the target, QTemporaryFile's template.
    static QString modeleTemporaire(const QString &pDestination)
    {
        return pDestination + QStringLiteral(".XXXXXX.part");
    }

    explicit TTransfertFichier(QObject *pParent = nullptr);
    ~TTransfertFichier() override;

    // Fetches pUrl into pDestination, replacing the file there; pSha256 (hexadecimal, any letter
    // case) is checked when not empty. Returns when the transfer has ended, after exactly one fin().
    void demarre(const QUrl &pUrl, const QString &pDestination, const QString &pSha256, int pDelaiMs);
    // Any thread: the running transfer stops within a few tens of milliseconds, with fin(Annule).
    void annule() { FArret.store(true); }
    // Any thread, before demarre() is queued: forgets a stop asked for an earlier transfer.
    void reinitialiseArret() { FArret.store(false); }

Q_SIGNALS:
    // The server accepted the request; pTailleTotale is -1 when it announced no size.
    void debut(qint64 pTailleTotale);
    void progression(qint64 pRecus, qint64 pTotal);
    // pErreur: why it failed, empty otherwise.
    void fin(TIssueTelechargement pIssue, qint64 pRecus, const QString &pErreur);

private:
    enum class TDelimitation { Longueur, Morceaux, Fermeture };

    QString telecharge(const QUrl &pUrl);
    QString litCorps(TConnexionHttp &pConnexion, QByteArray pDebutDuCorps, TDelimitation pDelimitation);
    QString ecrit(char *pDonnees, qint64 pTaille, int pTampon);
    QString verifieLaPlace(qint64 pTaille) const;
    QString termineLeFichier();

    std::atomic<bool> FArret{false};
    std::unique_ptr<QTemporaryFile> FFichier;
    std::unique_ptr<TEmpreinteEnFond> FEmpreinte;
    QElapsedTimer FDerniereProgression;
    QString FDestination;
    QByteArray FSha256Attendu;
    qint64 FTailleTotale = -1;
    qint64 FTailleEnCours = 0;
    int FDelaiMs = 0;
};
