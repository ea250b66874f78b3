/*
 * Stands in for a panel's status-notifier watcher on the session bus. The object lives on its own
 * QThread, so it can answer D-Bus calls while the window's thread waits on one of them. The
 * registration slot and itemsEnregistres() share FItems under FVerrou. demarre() exports slots and
 * properties, claims the name and announces a host; arrete() withdraws them.
 */
#include "VeilleurZoneFactice.h"

#include <QDBusMessage>
#include <QMutexLocker>

namespace {
const QString NOM_CONNEXION = QStringLiteral("veilleur-zone-factice");
const QString SERVICE = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString CHEMIN = QStringLiteral("/StatusNotifierWatcher");
} // namespace

TVeilleurZoneFactice::TVeilleurZoneFactice()
    : FConnexion(QDBusConnection::connectToBus(QDBusConnection::SessionBus, NOM_CONNEXION))
{
    FFil.setObjectName(QStringLiteral("veilleur-zone-factice"));
    FFil.start();
    // Moved once the thread runs, so its slots and incoming D-Bus calls execute on FFil.
    moveToThread(&FFil);
}

TVeilleurZoneFactice::~TVeilleurZoneFactice()
{
    arrete();
    // The thread is stopped and joined before the bus connection is dropped.
    FFil.quit();
    FFil.wait();
    QDBusConnection::disconnectFromBus(NOM_CONNEXION);
}

bool TVeilleurZoneFactice::demarre()
{
    if (!FConnexion.isConnected())
        return false;
    // Its signals are sent by hand: exporting them would give it a child from this thread.
    if (!FConnexion.registerObject(CHEMIN, this,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties))
        return false;
    FDemarre = FConnexion.registerService(SERVICE);
    // The host is announced only after the name is held, so listeners that react to it find the
    // watcher.
    if (FDemarre)
        FConnexion.send(QDBusMessage::createSignal(CHEMIN, SERVICE, QStringLiteral("StatusNotifierHostRegistered")));
    return FDemarre;
}

void TVeilleurZoneFactice::arrete()
{
    if (!FDemarre)
        return;
    FConnexion.unregisterService(SERVICE);
    FConnexion.unregisterObject(CHEMIN);
    FDemarre = false;
}

QStringList TVeilleurZoneFactice::itemsEnregistres() const
{
    // Needed because the slot appends on FFil while tests read from their own thread.
    const QMutexLocker vVerrou(&FVerrou);
    return FItems;
}

void TVeilleurZoneFactice::RegisterStatusNotifierItem(const QString &service)
{
    {
        const QMutexLocker vVerrou(&FVerrou);
        FItems.append(service);
    }
    // Each registration is broadcast so listeners learn of the new item.
    QDBusMessage vSignal = QDBusMessage::createSignal(CHEMIN, SERVICE, QStringLiteral("StatusNotifierItemRegistered"));
    vSignal << service;
    FConnexion.send(vSignal);
}

// Registering a host changes nothing, since the watcher always reports one.
void TVeilleurZoneFactice::RegisterStatusNotifierHost(const QString &service)
{
    Q_UNUSED(service);
}
