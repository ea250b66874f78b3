// The desktop notifications as the interface controller raises them.
#include "Interface.h"

#include "Fenetre.h"
#include "Fenetres.h"
#include "Globaux.h"
#include "LogicielsJson.h"
#include "MainWindow.h"
#include "NotificationsZelvo.h"
#include "PopupBurger.h"
#include "PresentateurNotifications.h"
#include "PushNewsJson.h"
#include "Controles.h"
#include "Utilitaires.h"

void TInterface::createNotifications()
{
    TNotificationsZelvo *vListe = globaux().notifications;
    if (!vListe || vListe->listeNotifications.empty())
        return;
    const auto vNotification = vListe->prochaineNotification(globaux().logicielsJson, globaux().pushNewsJson);
    if (!vNotification)
        return;
    if (TNotificationsZelvo::estMiseAJourHub(*vNotification))
        afficheMiseAJourDuHub(true);
    if (TPresentateurNotifications *vCentre = FFenetrePrincipale->NotificationCenter())
        vCentre->presente(*vNotification);
}

void TInterface::termineRefresh()
{
    const TGlobaux &vGlobaux = globaux();
    if (vGlobaux.logicielsJson && vGlobaux.logicielsJsonSnapshot && vGlobaux.pushNewsJson && vGlobaux.notifications)
        collecteNotifications(*vGlobaux.logicielsJson, *vGlobaux.logicielsJsonSnapshot, *vGlobaux.pushNewsJson,
                              *vGlobaux.notifications, getVersionApplication(4));
    createNotifications();
    Q_EMIT rafraichi();
}
