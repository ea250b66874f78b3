#pragma once

#include "NotificationsZelvo.h"

#include <QObject>
#include <QString>

// The desktop's notification service as the hub sees it: present a notification, and hear back
// the name of the one the user clicked. This library provides the D-Bus one; the windows' layer
// provides the notification-area one it falls back to.
class TPresentateurNotifications : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void presente(const TNotificationBureau &pNotification) = 0;

Q_SIGNALS:
    // The user clicked a notification this presenter showed; pNom is the name it carried.
    void notificationCliquee(const QString &pNom);
};

namespace notifications {

// A notification shows a few lines: a body from the feed is cut to this many characters.
constexpr qsizetype LONGUEUR_MAX_CORPS = 400;

// pCorps cut to LONGUEUR_MAX_CORPS characters, an ellipsis at the end, never inside a surrogate pair.
QString corpsLimite(const QString &pCorps);

} // namespace notifications
