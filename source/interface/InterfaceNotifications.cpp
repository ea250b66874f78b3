// The desktop notifications as the interface controller raises them.
#include "Interface.h"

#include "Assertion.h"
#include "Fenetre.h"
#include "Fenetres.h"
#include "Globaux.h"
#include "LogicielsJson.h"
#include "MainWindow.h"
#include "NotificationsZelvo.h"
#include "PopupBurger.h"
#include "PresentateurNotifications.h"
#include "PushNewsJson.h"
#include "TachesDeFond.h"
#include "Controles.h"
#include "Utilitaires.h"

void TInterface::createNotifications()
{
    TNotificationsZelvo *vListe = globaux().notifications;
    ZELVO_ASSERT(vListe, return);
    if (vListe->listeNotifications.empty())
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
    // News published since the last pass are announced with the rest.
    rafraichitNews([this] { relisLesVersionsDuSnapshot(); });
}

void TInterface::relisLesVersionsDuSnapshot()
{
    const TLogicielsJson *vSnapshot = globaux().logicielsJsonSnapshot;
    if (!vSnapshot) {
        collecteEtAnnonce();
        return;
    }
    // The updates are those of what is installed now, at the snapshot's folders: read again on a
    // worker at each refresh, never the versions the snapshot was taken with.
    lanceEnFond(
        this,
        [vRepertoires = vSnapshot->repertoiresInstalles()] { return TLogicielsJson::releveVersions(vRepertoires); },
        [this](const QHash<QString, QString> &pVersions) {
            if (TLogicielsJson *vSnapshotCourant = globaux().logicielsJsonSnapshot)
                vSnapshotCourant->appliqueVersionsInstallees(pVersions);
            collecteEtAnnonce();
        });
}

void TInterface::collecteEtAnnonce()
{
    const TGlobaux &vGlobaux = globaux();
    if (vGlobaux.logicielsJson && vGlobaux.logicielsJsonSnapshot && vGlobaux.pushNewsJson && vGlobaux.notifications)
        collecteNotifications(*vGlobaux.logicielsJson, *vGlobaux.logicielsJsonSnapshot, *vGlobaux.pushNewsJson,
                              *vGlobaux.notifications, getVersionApplication(4));
    createNotifications();
    Q_EMIT rafraichi();
}
