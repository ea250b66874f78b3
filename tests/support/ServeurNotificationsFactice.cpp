/*
 * Plays the desktop notification service on the test's session bus. demarre() exports this
 * object's slots at the standard path on a connection of its own, then claims the service name, so
 * calls from the program under test land in Notify(). Notify() stores each call in recues under a
 * rising id. emetAction() and emetFermeture() broadcast the signals a click or a dismissal would
 * cause. arrete() gives the name and path back, and the destructor does so before dropping the
 * connection.
 */
#include "ServeurNotificationsFactice.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace {
// A named connection of its own makes the bus see this service as a separate peer from the test's
// default connection.
const QString NOM_CONNEXION = QStringLiteral("serveur-notifications-factice");
const QString SERVICE = QStringLiteral("org.freedesktop.Notifications");
const QString CHEMIN = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

TServeurNotificationsFactice::TServeurNotificationsFactice(QObject *pParent)
    : QObject(pParent), FConnexion(QDBusConnection::connectToBus(QDBusConnection::SessionBus, NOM_CONNEXION))
{
}

TServeurNotificationsFactice::~TServeurNotificationsFactice()
{
    arrete();
    QDBusConnection::disconnectFromBus(NOM_CONNEXION);
}

bool TServeurNotificationsFactice::demarre()
{
    if (!FConnexion.isConnected())
        return false;
    // The object is registered before the name is claimed, so the first call that reaches the name
    // finds the slots.
    if (!FConnexion.registerObject(CHEMIN, this, QDBusConnection::ExportAllSlots))
        return false;
    FDemarre = FConnexion.registerService(SERVICE);
    return FDemarre;
}

void TServeurNotificationsFactice::arrete()
{
    // Only a successful demarre() is undone, so a second call or a failed start does nothing.
    if (!FDemarre)
        return;
    FConnexion.unregisterService(SERVICE);
    FConnexion.unregisterObject(CHEMIN);
    FDemarre = false;
}

uint TServeurNotificationsFactice::Notify(const QString &app_name, uint replaces_id, const QString &app_icon,
                                          const QString &summary, const QString &body, const QStringList &actions,
                                          const QVariantMap &hints, int expire_timeout)
{
    Q_UNUSED(replaces_id);
    Q_UNUSED(app_icon);
    Q_UNUSED(expire_timeout);
    TRecue vRecue;
    // The counter begins at 100 and is incremented first, so ids start at 101. Since replaces_id
    // is ignored, every call gets a new id.
    vRecue.id = ++FProchainId;
    vRecue.application = app_name;
    vRecue.titre = summary;
    vRecue.corps = body;
    vRecue.actions = actions;
    vRecue.indices = hints;
    recues.append(vRecue);
    return vRecue.id;
}

// The reference parameters become extra D-Bus return values after the returned name.
QString TServeurNotificationsFactice::GetServerInformation(QString &vendor, QString &version,
                                                           QString &spec_version) const
{
    vendor = QStringLiteral("Zelvo tests");
    version = QStringLiteral("1");
    spec_version = QStringLiteral("1.2");
    return QStringLiteral("serveur-factice");
}

void TServeurNotificationsFactice::emetAction(uint pId, const QString &pAction)
{
    // A signal with no destination reaches every listener on the bus.
    QDBusMessage vSignal = QDBusMessage::createSignal(CHEMIN, SERVICE, QStringLiteral("ActionInvoked"));
    vSignal << pId << pAction;
    FConnexion.send(vSignal);
}

void TServeurNotificationsFactice::emetFermeture(uint pId, uint pRaison)
{
    QDBusMessage vSignal = QDBusMessage::createSignal(CHEMIN, SERVICE, QStringLiteral("NotificationClosed"));
    vSignal << pId << pRaison;
    FConnexion.send(vSignal);
}
