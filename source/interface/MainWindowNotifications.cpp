// The main window's side of the desktop notifications: who presents them, and the click.
#include "MainWindow.h"

#include "Controles.h"
#include "ControleurPages.h"
#include "Fenetre.h"
#include "Fenetres.h"
#include "JournalInterface.h"
#include "MessagesCatalogue.h"
#include "NotificationsDBus.h"
#include "NotificationsZelvo.h"
#include "NotificationsZoneNotification.h"
#include "PopupBurger.h"
#include "Settings.h"

void TfrmMain::construitNotificationCenter()
{
    auto *vCentre = new TNotificationsDBus(std::make_unique<TNotificationsZoneNotification>(FTrayIcon),
                                           QDBusConnection::sessionBus(), this);
    vCentre->setObjectName(QStringLiteral("NotificationCenter"));
    connect(vCentre, &TPresentateurNotifications::notificationCliquee, this,
            &TfrmMain::NotificationCenterReceiveLocalNotification);
    FNotificationCenter = vCentre;
}

void TfrmMain::annonceMiseAJourDuHub()
{
    if (!FInterface || !FNotifications || !FInterface->estCeQueOrlimoDoitSeMettreAJour())
        return;
    // Without looking for an earlier one: each first-page choice announces the release again.
    FNotifications->ajouteNotification(
        std::make_unique<TNotificationZelvo>(TNotificationZelvo::TYPE_MISE_A_JOUR_HUB, TNotificationsZelvo::CODE_HUB));
    FInterface->createNotifications();
}

void TfrmMain::afficheAuPremierPlan()
{
    if (isVisible() && !isMinimized()) {
        raise();
        activateWindow();
    } else {
        FInterface->backToLife(this);
    }
}

void TfrmMain::NotificationCenterReceiveLocalNotification(const QString &pNom, const QString &pEvenement)
{
    // No controller while the hub ends: a click on a notification may still arrive as it goes.
    if (!FInterface)
        return;
    afficheAuPremierPlan();
    if (pNom == TNotificationsZelvo::NOM_MISE_A_JOUR) {
        FInterface->fermeFormsVolantes();
        // The settings page, where the update is installed.
        TfrmPopupBurger *vBurger = lesFenetres().frmPopupBurger;
        if (lesFenetres().frmSettings && vBurger)
            FInterface->selectLayoutFromMain(vBurger->fond()->findChild<TCalque *>(QStringLiteral("lyParametre")));
        else
            FInterface->selectLayoutFromMain(FBtApplications);
    } else if (pNom == TNotificationsZelvo::NOM_LOGICIEL) {
        // The page toggles the filter it is given: one already chosen is left chosen, not undone.
        const bool vDejaChoisi = FInterface->filtresApplications().contains(lb_maj);
        FInterface->selectLayoutFromMain(FBtApplications, vDejaChoisi ? QString() : lb_maj, QStringLiteral("ALL"));
    } else if (pNom == TNotificationsZelvo::NOM_NEWS) {
        FInterface->fermeFormsVolantes();
        FInterface->setNewsEnCours(nullptr);
        FInterface->afficheFormNews(pEvenement);
    }
}
