#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A notification service for the tests, on the session bus of the test (a private one started by
// dbus-run-session): records what it is sent and emits the signals a real one would. It sits on a
// connection of its own, as another program of the session would.
class TServeurNotificationsFactice : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct TRecue {
        uint id = 0;
        QString application;
        QString titre;
        QString corps;
        QStringList actions;
        QVariantMap indices;
        // The name the hub gave it, from its hints.
        QString nom() const { return indices.value(QStringLiteral("x-zelvo-name")).toString(); }
    };

    explicit TServeurNotificationsFactice(QObject *pParent = nullptr);
    ~TServeurNotificationsFactice() override;

    // Takes the service's name on the bus; false when there is no bus or the name is taken.
    bool demarre();
    // Leaves the bus: from then on no service answers.
    void arrete();

    QList<TRecue> recues;
    // What GetCapabilities answers.
    QStringList capacites{QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")};

    // The user clicks (pAction "default") or closes a notification: the signal goes to the whole bus.
    void emetAction(uint pId, const QString &pAction = QStringLiteral("default"));
    void emetFermeture(uint pId, uint pRaison = 2);

public Q_SLOTS:
    uint Notify(const QString &app_name, uint replaces_id, const QString &app_icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expire_timeout);
    QStringList GetCapabilities() const { return capacites; }
    void CloseNotification(uint id) { emetFermeture(id, 3); }
    QString GetServerInformation(QString &vendor, QString &version, QString &spec_version) const;

private:
    QDBusConnection FConnexion;
    uint FProchainId = 100;
    bool FDemarre = false;
};
