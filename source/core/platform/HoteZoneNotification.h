#pragma once

#include <QObject>

// The session's notification area as the status-notifier protocol offers it: a watcher service on
// the session bus with at least one host (a panel's tray) registered with it. At log-in the panel
// often starts after the hub, and it may restart later: the answer changes, and says so. It is
// learnt from the bus's answers only, so nothing here ever waits.
class THoteZoneNotification : public QObject
{
    Q_OBJECT

public:
    // Watches the session bus from now on; the first answer comes later.
    explicit THoteZoneNotification(QObject *pParent = nullptr);

    // A host is registered with the watcher, as last heard.
    bool present() const { return FPresent; }
    // The bus has answered at least once (or there is no session bus at all).
    bool repondu() const { return FRepondu; }

Q_SIGNALS:
    // Each answer that changes present(), and the first answer whatever it says.
    void presenceChangee(bool pPresent);

private Q_SLOTS:
    void interroge();
    void hoteEnregistre();

private:
    void retiens(bool pPresent);

    // Only the answer to the latest question counts: an older one may arrive after a newer one.
    quint64 FQuestion = 0;
    bool FPresent = false;
    bool FRepondu = false;
};
