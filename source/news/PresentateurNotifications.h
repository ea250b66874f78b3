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
    // The user clicked a notification this presenter showed; pNom is the name it carried and
    // pEvenement the event it announced (TNotificationBureau::evenement).
    void notificationCliquee(const QString &pNom, const QString &pEvenement = QString());
};

namespace notifications {

// A line of a notification is read at a glance: a text from the feed is cut to this many characters.
constexpr qsizetype LONGUEUR_MAX_LIGNE = 400;

// pCorps with every line kept (each program of an update notification has its own), each line
// longer than LONGUEUR_MAX_LIGNE characters cut with an ellipsis at its end, never inside a
// surrogate pair.
QString corpsLimite(const QString &pCorps);

} // namespace notifications
