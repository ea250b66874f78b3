/*
 * Sends desktop notifications over the session bus without blocking and hands them to FRepli when
 * the bus is disconnected or a Notify call fails. Whether bodies may carry markup is unknown at
 * first, so presente queues into FEnAttente and demandeCapacites asks once at a time. The answer
 * sets FBalisage and flushes the queue, and later notifications are sent directly. Each id the
 * service returns is kept in FNoms until its default action (which emits notificationCliquee) or
 * its closing. The constructor wires both service signals and the fallback's clicks, and the
 * destructor unwires the signals only when both were wired.
 */
#include "NotificationsDBus.h"

#include "LogNews.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {
// A service that does not answer within this time is taken as absent.
constexpr int DELAI_SERVICE_MS = 5000;
// The one action key sent with each notification; only an invocation of this key counts as a
// click.
const QString ACTION_DEFAUT = QStringLiteral("default");
const QString ENTREE_BUREAU = QStringLiteral("zelvo-hub");
} // namespace

TNotificationsDBus::TNotificationsDBus(std::unique_ptr<TPresentateurNotifications> pRepli,
                                       const QDBusConnection &pConnexion, QObject *pParent)
    : TPresentateurNotifications(pParent), FRepli(std::move(pRepli)), FConnexion(pConnexion)
{
    // The fallback's clicks are passed on as this presenter's, so callers listen in one place.
    if (FRepli)
        connect(FRepli.get(), &TPresentateurNotifications::notificationCliquee, this,
                &TPresentateurNotifications::notificationCliquee);
    // Without a connection, no signal is wired, FSignauxRelies stays false, and presente goes to
    // the fallback.
    if (!FConnexion.isConnected())
        return;
    // Tied to the service's name: the bus then delivers only what its owner emits.
    const bool vAction = FConnexion.connect(SERVICE, CHEMIN, INTERFACE, QStringLiteral("ActionInvoked"), this,
                                            SLOT(actionInvoquee(uint, QString)));
    const bool vFermee = FConnexion.connect(SERVICE, CHEMIN, INTERFACE, QStringLiteral("NotificationClosed"), this,
                                            SLOT(notificationFermee(uint, uint)));
    // Both are needed; when either fails, the destructor disconnects neither.
    FSignauxRelies = vAction && vFermee;
    if (!FSignauxRelies)
        qCWarning(lcNews) << "desktop notifications: clicks will not be heard";
}

TNotificationsDBus::~TNotificationsDBus()
{
    if (!FSignauxRelies)
        return;
    FConnexion.disconnect(SERVICE, CHEMIN, INTERFACE, QStringLiteral("ActionInvoked"), this,
                          SLOT(actionInvoquee(uint, QString)));
    FConnexion.disconnect(SERVICE, CHEMIN, INTERFACE, QStringLiteral("NotificationClosed"), this,
                          SLOT(notificationFermee(uint, uint)));
}

QString TNotificationsDBus::corpsPourLeService(const QString &pCorps, std::optional<bool> pBalisage)
{
    const QString vCorps = notifications::corpsLimite(pCorps);
    // An unknown capability escapes: "a<b" is sent as "a&lt;b" unless the service has said it does
    // not read markup.
    return pBalisage.value_or(true) ? vCorps.toHtmlEscaped() : vCorps;
}

void TNotificationsDBus::presente(const TNotificationBureau &pNotification)
{
    if (!FConnexion.isConnected()) {
        if (FRepli)
            FRepli->presente(pNotification);
        return;
    }
    // Once the capabilities are known, true or false, the notification is sent at once.
    if (FBalisage) {
        envoie(pNotification);
        return;
    }
    FEnAttente.push_back(pNotification);
    demandeCapacites();
}

void TNotificationsDBus::demandeCapacites()
{
    // One GetCapabilities call at a time; notifications arriving meanwhile wait in the queue and
    // go out with the same answer.
    if (FCapacitesEnCours)
        return;
    FCapacitesEnCours = true;
    const QDBusMessage vMessage =
        QDBusMessage::createMethodCall(SERVICE, CHEMIN, INTERFACE, QStringLiteral("GetCapabilities"));
    auto *vAttente = new QDBusPendingCallWatcher(FConnexion.asyncCall(vMessage, DELAI_SERVICE_MS), this);
    connect(vAttente, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *pAttente) {
        pAttente->deleteLater();
        FCapacitesEnCours = false;
        const QDBusPendingReply<QStringList> vReponse = *pAttente;
        // Without an answer, asked again next time: a service may start later in the session.
        if (vReponse.isValid())
            FBalisage = vReponse.value().contains(QStringLiteral("body-markup"));
        // The queue is taken out and cleared, since a moved-from vector has no guaranteed content;
        // without a valid answer FBalisage stays unknown, so these bodies are escaped and the next
        // presente asks again.
        const std::vector<TNotificationBureau> vEnAttente = std::move(FEnAttente);
        FEnAttente.clear();
        for (const TNotificationBureau &vNotification : vEnAttente)
            envoie(vNotification);
    });
}

void TNotificationsDBus::envoie(const TNotificationBureau &pNotification)
{
    QDBusMessage vMessage = QDBusMessage::createMethodCall(SERVICE, CHEMIN, INTERFACE, QStringLiteral("Notify"));
    const QVariantMap vIndices{{QStringLiteral("desktop-entry"), ENTREE_BUREAU}, {INDICE_NOM, pNotification.nom}};
    // Notify's arguments in order: application name, 0 to replace nothing, no icon, summary, body,
    // actions as key/label pairs, hints, and -1 for the server's own expiry.
    vMessage << TNotificationsZelvo::TITRE << uint(0) << QString() << pNotification.titre
             << corpsPourLeService(pNotification.corps, FBalisage) << QStringList{ACTION_DEFAUT, pNotification.titre}
             << vIndices << int(-1);
    auto *vAttente = new QDBusPendingCallWatcher(FConnexion.asyncCall(vMessage, DELAI_SERVICE_MS), this);
    connect(vAttente, &QDBusPendingCallWatcher::finished, this,
            [this, pNotification](QDBusPendingCallWatcher *pAttente) {
                pAttente->deleteLater();
                const QDBusPendingReply<uint> vReponse = *pAttente;
                if (vReponse.isValid()) {
                    // The service's id is what ActionInvoked and NotificationClosed carry back.
                    FNoms.insert(vReponse.value(), pNotification);
                    return;
                }
                qCInfo(lcNews) << "no desktop notification service:" << vReponse.error().name()
                               << "- the notification area shows it";
                // A refused or timed-out Notify goes to the fallback, so the notification is still
                // shown.
                if (FRepli)
                    FRepli->presente(pNotification);
            });
}

void TNotificationsDBus::actionInvoquee(uint pId, const QString &pAction)
{
    // Every program's notifications are announced here: only ours are heard.
    const auto vNom = FNoms.constFind(pId);
    // Ids of other programs' notifications, or actions other than the default one, are ignored.
    if (vNom == FNoms.cend() || pAction != ACTION_DEFAUT)
        return;
    // Copied before the erase, which invalidates the iterator.
    const TNotificationBureau vCliquee = *vNom;
    FNoms.erase(vNom);
    Q_EMIT notificationCliquee(vCliquee.nom, vCliquee.evenement);
}

void TNotificationsDBus::notificationFermee(uint pId, uint pRaison)
{
    Q_UNUSED(pRaison);
    // Closing, whatever the reason, forgets the id, so FNoms does not grow and a later action on
    // it is ignored.
    FNoms.remove(pId);
}
