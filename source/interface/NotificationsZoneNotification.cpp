/*
 * Shows desktop notifications as balloon messages of a notification-area icon and reports clicks
 * on them. Each notification is kept as the last message before anything else, even when it cannot
 * be shown. A click on the balloon carries no name, so it is reported with the name and event of
 * that last message.
 */
#include "NotificationsZoneNotification.h"

#include "IconeZoneNotification.h"
#include "JournalInterface.h"

namespace {
constexpr int DUREE_MESSAGE_MS = 10000;
}

TNotificationsZoneNotification::TNotificationsZoneNotification(TIconeZoneNotification *pIcone, QObject *pParent)
    : TPresentateurNotifications(pParent), FIcone(pIcone)
{
    // Without an icon no click is connected; presente still records each notification.
    if (!FIcone)
        return;
    // A click on an older balloon is reported as the newest message, since only one is kept.
    connect(FIcone, &TIconeZoneNotification::messageClicked, this, [this] {
        if (FDernierMessage)
            Q_EMIT notificationCliquee(FDernierMessage->nom, FDernierMessage->evenement);
    });
}

void TNotificationsZoneNotification::presente(const TNotificationBureau &pNotification)
{
    // Stored before the check, so dernierMessage also holds a notification that was logged and not
    // shown.
    FDernierMessage = pNotification;
    if (!FIcone || !FIcone->estAfficheeSelonLaDerniereReponse()) {
        qCInfo(lcInterface) << "no notification area: the notification" << pNotification.nom << "is not shown";
        return;
    }
    // The icon shows plain text: the body goes as it is, only cut.
    FIcone->showMessage(pNotification.titre, notifications::corpsLimite(pNotification.corps),
                        QSystemTrayIcon::Information, DUREE_MESSAGE_MS);
}
