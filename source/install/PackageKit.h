#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QDBusMessage;

// One PackageKit transaction, asynchronous, on the system bus (or the bus given for tests).
//
// The system's package service does the work as root after asking the desktop's polkit agent for
// the administrator password: the hub only sends package files or names and follows the
// transaction's signals. Nothing here waits: every call is answered through a pending-call watcher.
// The transaction ends exactly once, also when the service leaves the bus midway.
class TTransactionPaquets : public QObject, protected QDBusContext
{
    Q_OBJECT

public:
    // What the transaction became; the message is for the user (from the message tables).
    struct TFin {
        bool reussie = false;
        bool annulee = false;
        // PackageKit's error name ("not-authorized", "package-already-installed", ...), or
        // "service-unavailable" / "service-vanished" when the service could not be reached or
        // left the bus; empty when the transaction succeeded or was cancelled.
        QString codeErreur;
        QString message;
        // The package was already installed at that version: nothing was changed.
        bool dejaInstalle = false;
        // The user refused the administrator prompt (or polkit refused the action).
        bool nonAutorisee = false;
    };

    // True when org.freedesktop.PackageKit can be reached (activatable or running) on the bus.
    // Asks the bus daemon and waits for its answer: call it on a worker (lanceEnFond), or use
    // verifieDisponibilite from the window's thread.
    static bool disponible(const QDBusConnection &pBus = QDBusConnection::systemBus());
    // The same answer without waiting: pSuite(bool) runs on pContexte's thread, and not at all
    // when pContexte is gone by then.
    static void verifieDisponibilite(QObject *pContexte, std::function<void(bool)> pSuite,
                                     const QDBusConnection &pBus = QDBusConnection::systemBus());

    // Installs local package files (InstallFiles, no "only trusted" flag: the hub's packages are
    // checked by their digest, not signed for the system). Starts once control is back in the
    // event loop, so the caller connects its slots first.
    static TTransactionPaquets *installeFichiers(const QStringList &pChemins, QObject *pParent,
                                                 const QDBusConnection &pBus = QDBusConnection::systemBus());
    // Resolves the installed package named pNom and removes it (Resolve with the installed filter, then
    // RemovePackages).
    static TTransactionPaquets *retirePaquet(const QString &pNom, QObject *pParent,
                                             const QDBusConnection &pBus = QDBusConnection::systemBus());

    // Asks PackageKit to cancel; the transaction then ends as cancelled (or as it really ended
    // when it was too late to cancel). Before anything was sent to the daemon to do, it ends
    // cancelled as soon as the caller is back in the event loop.
    void annule();

    ~TTransactionPaquets() override;

Q_SIGNALS:
    void progression(int pPourcent);                      // 0..100, or -1 when unknown (PackageKit's 101)
    void etat(const QString &pTexteEtat);                 // the user text for the transaction's Status
    void terminee(const TTransactionPaquets::TFin &pFin); // exactly once, then the object deletes itself later

private:
    enum class TOperation { Installation, Resolution, Retrait };

    TTransactionPaquets(QDBusConnection pBus, QObject *pParent);

    void demarre();
    void creeTransaction();
    void transactionCreee(const QDBusMessage &pReponse);
    void envoieAction();
    // Sends a call to the transaction object; pSuite runs with the reply when it succeeded.
    void appelle(const QString &pMethode, const QList<QVariant> &pArguments,
                 std::function<void(const QDBusMessage &)> pSuite, int pDelai = -1);
    void appelEchoue(const QDBusMessage &pErreur);
    // A signal the transaction listens to, with the slot that takes it.
    struct TEcoute {
        QString chemin;
        QString interface;
        QString nom;
        QStringList arguments;
        const char *slot;
    };
    QList<TEcoute> ecoutes() const;
    void relieSignaux();
    void delieSignaux();
    void termine(TFin pFin);
    static TFin finAnnulee();
    TFin finEchec(const QString &pCode, const QString &pDetails) const;
    QString texteDuStatut(uint pStatut) const;
    // True for a signal of the current transaction: one still queued from the previous transaction
    // of a removal (its Destroy after Finished) is not.
    bool signalCourant() const;

private Q_SLOTS:
    void surErrorCode(uint pCode, const QString &pDetails);
    void surFinished(uint pSortie, uint pDuree);
    void surPackage(uint pInfo, const QString &pIdPaquet, const QString &pResume);
    void surPackages(const QDBusMessage &pSignal);
    void surDestroy();
    void surProprietes(const QString &pInterface, const QVariantMap &pChangees, const QStringList &pInvalidees);
    void surNomChange(const QString &pNom, const QString &pAncien, const QString &pNouveau);
    void surServiceParti();

private:
    QDBusConnection FBus;
    TOperation FOperation = TOperation::Installation;
    QStringList FChemins;
    QString FNomPaquet;
    QStringList FIdsARetirer;
    // The daemon's unique name and the transaction's path once CreateTransaction answered.
    QString FServiceUnique;
    QString FChemin;
    bool FSignauxRelies = false;
    bool FAnnulationDemandee = false;
    // The transaction's action (InstallFiles, Resolve, RemovePackages) has been sent.
    bool FActionEnvoyee = false;
    // The daemon has answered the action's call; it dropped the transaction (Destroy) before that.
    bool FActionRepondue = false;
    bool FDetruite = false;
    bool FTerminee = false;
    uint FCodeErreur = 0;
    QString FDetailsErreur;
    int FDernierPourcent = -2;
    QString FDernierEtat;
};

Q_DECLARE_METATYPE(TTransactionPaquets::TFin)
