#pragma once

#include <QDBusConnection>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>

// A panel's tray for the tests: a status-notifier watcher with one host registered, on the test's
// private session bus. It answers from a thread of its own, as another program would: Qt asks it
// some questions synchronously from the window's thread.
class TVeilleurZoneFactice : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)

public:
    TVeilleurZoneFactice();
    ~TVeilleurZoneFactice() override;

    // Takes the watcher's name, then announces its host; false without a bus or when the name is taken.
    bool demarre();
    // Leaves the bus, as a panel that quits.
    void arrete();

    // The items (icons) registered with it so far, by their bus names.
    QStringList itemsEnregistres() const;

    bool IsStatusNotifierHostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }
    QStringList RegisteredStatusNotifierItems() const { return itemsEnregistres(); }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString &service);
    void RegisterStatusNotifierHost(const QString &service);

private:
    QThread FFil;
    QDBusConnection FConnexion;
    mutable QMutex FVerrou;
    QStringList FItems;
    bool FDemarre = false;
};
