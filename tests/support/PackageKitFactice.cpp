/*
 * Fakes the PackageKit daemon on the session bus for tests. TPackageKitFactice owns its own bus
 * connection, exports itself and the service name, and creates a TTransactionFactice at
 * /transactionN for each CreateTransaction. Every call on the service or a transaction is appended
 * to appels, which methodes flattens to readable names. Transaction methods answer at once, then
 * replay a scripted list of steps as signals on a later event-loop turn, or answer with a
 * configured error. Once disparait has run, emet sends nothing, so a test can make the daemon
 * vanish mid-transaction.
 */
#include "PackageKitFactice.h"

#include <QDBusMessage>
#include <QTimer>
#include <QVariantMap>

#include <algorithm>

namespace {
const QString SERVICE = QStringLiteral("org.freedesktop.PackageKit");
const QString CHEMIN = QStringLiteral("/org/freedesktop/PackageKit");
const QString INTERFACE_TRANSACTION = QStringLiteral("org.freedesktop.PackageKit.Transaction");
// Gives each instance its own connection name, such as "packagekit-factice-1" for the first.
// Disconnecting one instance therefore never closes another's connection.
int gNumeroConnexion = 0;
} // namespace

TTransactionFactice::TTransactionFactice(TPackageKitFactice *pService, const QString &pChemin)
    : QObject(pService), FService(pService), FChemin(pChemin)
{
}

// Stored on the service, not the transaction, so appels holds the calls of all transactions in the
// order they arrived.
void TTransactionFactice::enregistre(const QString &pMethode, const QVariantList &pArguments)
{
    FService->appels.append({FChemin, pMethode, pArguments});
}

void TTransactionFactice::SetHints(const QStringList &hints)
{
    enregistre(QStringLiteral("SetHints"), {hints});
}

void TTransactionFactice::InstallFiles(qulonglong transaction_flags, const QStringList &full_paths)
{
    enregistre(QStringLiteral("InstallFiles"), {transaction_flags, full_paths});
    // With refusAction set, InstallFiles answers with that error and plays no scenario.
    // RemovePackages ignores this setting.
    if (FService->refusAction) {
        refuse();
        return;
    }
    joue(QStringLiteral("action"));
}

void TTransactionFactice::Resolve(qulonglong filter, const QStringList &packages)
{
    enregistre(QStringLiteral("Resolve"), {filter, packages});
    joue(QStringLiteral("resolution"));
}

void TTransactionFactice::RemovePackages(qulonglong transaction_flags, const QStringList &package_ids, bool allow_deps,
                                         bool autoremove)
{
    enregistre(QStringLiteral("RemovePackages"), {transaction_flags, package_ids, allow_deps, autoremove});
    joue(QStringLiteral("action"));
}

void TTransactionFactice::Cancel()
{
    enregistre(QStringLiteral("Cancel"), {});
    // The caller gets a CannotCancel error, and the transaction keeps running.
    if (FService->annulationRefusee) {
        sendErrorReply(QStringLiteral("org.freedesktop.PackageKit.Transaction.CannotCancel"),
                       QStringLiteral("The transaction cannot be cancelled now"));
        return;
    }
    // Returns with a plain reply when no scenario left the transaction open, or when an earlier
    // Cancel already ended it. That way the end signals are never sent twice.
    if (!FEnAttente)
        return;
    FEnAttente = false;
    const QString vChemin = FChemin;
    TPackageKitFactice *vService = FService;
    // As the daemon: the reply to Cancel first, then the end of the transaction.
    QTimer::singleShot(0, vService, [vService, vChemin] {
        vService->emet(vChemin, TPackageKitFactice::erreur(17, QStringLiteral("The task was stopped successfully")));
        vService->emet(vChemin, TPackageKitFactice::fin(3));
        vService->emet(vChemin, TPackageKitFactice::destruction());
    });
}

void TTransactionFactice::refuse()
{
    // Only reached from InstallFiles after it checked that refusAction holds a value.
    const TPackageKitFactice::TRefus vRefus = *FService->refusAction;
    const QString vChemin = FChemin;
    TPackageKitFactice *vService = FService;
    // With destructionAvant, Destroy is sent before the error reply. Otherwise Destroy is queued
    // behind the reply.
    if (vRefus.destructionAvant)
        vService->emet(vChemin, TPackageKitFactice::destruction());
    // Sent at once, on the connection that then carries the Destroy: the order is kept.
    sendErrorReply(vRefus.nom, vRefus.message);
    if (!vRefus.destructionAvant)
        QTimer::singleShot(0, vService,
                           [vService, vChemin] { vService->emet(vChemin, TPackageKitFactice::destruction()); });
}

void TTransactionFactice::joue(const QString &pScenario)
{
    // Any name other than "action" selects the resolution scenario.
    const QList<TPackageKitFactice::TEtape> vEtapes =
        pScenario == QLatin1String("action") ? FService->scenarioAction : FService->scenarioResolution;
    // The transaction stays open only when the steps contain neither Finished nor Destroy. For
    // example, Percentage then Status leaves it waiting for Cancel, while Percentage then Finished
    // does not.
    FEnAttente = std::none_of(vEtapes.cbegin(), vEtapes.cend(), [](const TPackageKitFactice::TEtape &pEtape) {
        return pEtape.signal == QLatin1String("Finished") || pEtape.signal == QLatin1String("Destroy");
    });
    const QString vChemin = FChemin;
    TPackageKitFactice *vService = FService;
    // After the method's reply has left, as the daemon works on after answering.
    QTimer::singleShot(0, vService, [vService, vChemin, vEtapes] {
        for (const auto &vEtape : vEtapes)
            vService->emet(vChemin, vEtape);
    });
}

// A separate named connection, not the program's default session connection, so the fake appears
// as another bus client, as a real daemon would.
TPackageKitFactice::TPackageKitFactice(QObject *pParent)
    : QObject(pParent), FNomConnexion(QStringLiteral("packagekit-factice-%1").arg(++gNumeroConnexion)),
      FConnexion(QDBusConnection::connectToBus(QDBusConnection::SessionBus, FNomConnexion))
{
}

TPackageKitFactice::~TPackageKitFactice()
{
    disparait();
}

// Connection, object, then name, in that order. FDemarre becomes true only once the service name
// is registered.
bool TPackageKitFactice::demarre()
{
    if (!FConnexion.isConnected())
        return false;
    if (!FConnexion.registerObject(CHEMIN, this, QDBusConnection::ExportAllSlots))
        return false;
    FDemarre = FConnexion.registerService(SERVICE);
    return FDemarre;
}

void TPackageKitFactice::disparait()
{
    if (!FDemarre)
        return;
    FDemarre = false;
    // FConnexion stops referring to the named connection before it is disconnected. A second call
    // returns early because FDemarre is false.
    FConnexion = QDBusConnection(QStringLiteral("aucune"));
    QDBusConnection::disconnectFromBus(FNomConnexion);
}

QDBusObjectPath TPackageKitFactice::CreateTransaction()
{
    appels.append({CHEMIN, QStringLiteral("CreateTransaction"), {}});
    // Numbers follow the count of transactions made, so the first one is /transaction1.
    // Transactions are never removed from FTransactions, so a number is never reused.
    const QString vChemin = QStringLiteral("/transaction%1").arg(FTransactions.size() + 1);
    auto *vTransaction = new TTransactionFactice(this, vChemin);
    FTransactions.append(vTransaction);
    FConnexion.registerObject(vChemin, vTransaction, QDBusConnection::ExportAllSlots);
    return QDBusObjectPath(vChemin);
}

// A call on the service keeps its bare method name. A call on a transaction is prefixed with its
// number, so Cancel on /transaction2 gives "2:Cancel".
QStringList TPackageKitFactice::methodes() const
{
    QStringList vMethodes;
    for (const TAppel &vAppel : appels) {
        if (vAppel.chemin == CHEMIN)
            vMethodes.append(vAppel.methode);
        else
            vMethodes.append(vAppel.chemin.mid(QStringLiteral("/transaction").size()) + QLatin1Char(':') +
                             vAppel.methode);
    }
    return vMethodes;
}

void TPackageKitFactice::emet(const QString &pChemin, const TEtape &pEtape)
{
    if (!FDemarre)
        return;
    QDBusMessage vSignal;
    // Percentage and Status are sent as a PropertiesChanged on the Transaction interface, carrying
    // a one-entry map built from the first argument and an empty invalidated list. Any other step
    // is sent as a Transaction signal with its arguments unchanged.
    if (pEtape.signal == QLatin1String("Percentage") || pEtape.signal == QLatin1String("Status")) {
        vSignal = QDBusMessage::createSignal(pChemin, QStringLiteral("org.freedesktop.DBus.Properties"),
                                             QStringLiteral("PropertiesChanged"));
        vSignal << INTERFACE_TRANSACTION << QVariantMap{{pEtape.signal, pEtape.arguments.value(0)}} << QStringList();
    } else {
        vSignal = QDBusMessage::createSignal(pChemin, INTERFACE_TRANSACTION, pEtape.signal);
        vSignal.setArguments(pEtape.arguments);
    }
    FConnexion.send(vSignal);
}
