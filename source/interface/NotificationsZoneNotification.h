#pragma once

#include "PresentateurNotifications.h"

#include <QPointer>

#include <optional>

class TIconeZoneNotification;

// Desktop notifications as balloon messages of the notification-area icon, for a desktop without
// a notification service. The icon's message reports no name when clicked: the click goes to the
// last message shown.
class TNotificationsZoneNotification : public TPresentateurNotifications
{
    Q_OBJECT

public:
    explicit TNotificationsZoneNotification(TIconeZoneNotification *pIcone, QObject *pParent = nullptr);

    void presente(const TNotificationBureau &pNotification) override;
    // The last message given to the icon.
    const std::optional<TNotificationBureau> &dernierMessage() const { return FDernierMessage; }

private:
    QPointer<TIconeZoneNotification> FIcone;
    std::optional<TNotificationBureau> FDernierMessage;
};
