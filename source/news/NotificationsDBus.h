#pragma once

#include "PresentateurNotifications.h"

#include <QDBusConnection>
#include <QHash>

#include <memory>
#include <optional>
#include <vector>

// Desktop notifications through the freedesktop notification service on the session bus. Each
// notification carries a "default" action; the service's signals go to every program on the bus,
// so only the ids it gave to this presenter's notifications are heard. With no service on the bus
// (or one that refuses), the notification goes to the fallback presenter instead.
class TNotificationsDBus : public TPresentateurNotifications
{
    Q_OBJECT

public:
    static inline const QString SERVICE = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString CHEMIN = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString INTERFACE = QStringLiteral("org.freedesktop.Notifications");
    // The hint that carries the notification's name, for the servers and tools that show hints.
    static inline const QString INDICE_NOM = QStringLiteral("x-zelvo-name");

    // pRepli presents what the bus cannot; its clicks are passed on as this presenter's.
    explicit TNotificationsDBus(std::unique_ptr<TPresentateurNotifications> pRepli,
                                const QDBusConnection &pConnexion = QDBusConnection::sessionBus(),
                                QObject *pParent = nullptr);
    ~TNotificationsDBus() override;

    // Never waits: the service is asked, and answers, on the event loop.
    void presente(const TNotificationBureau &pNotification) override;

    // The presenter used when the bus cannot present.
    TPresentateurNotifications *repli() const { return FRepli.get(); }
    // How many of the notifications sent are still tracked (sent, neither clicked nor closed).
    qsizetype notificationsSuivies() const { return FNoms.size(); }
    // The body as sent: cut, and escaped when the service reads markup (a title from the feed must
    // never become markup). pBalisage unknown counts as markup read.
    static QString corpsPourLeService(const QString &pCorps, std::optional<bool> pBalisage);

private Q_SLOTS:
    void actionInvoquee(uint pId, const QString &pAction);
    void notificationFermee(uint pId, uint pRaison);

private:
    void demandeCapacites();
    void envoie(const TNotificationBureau &pNotification);

    std::unique_ptr<TPresentateurNotifications> FRepli;
    QDBusConnection FConnexion;
    bool FSignauxRelies = false;
    // Whether the service reads markup in bodies; unknown until it says.
    std::optional<bool> FBalisage;
    bool FCapacitesEnCours = false;
    // Notifications waiting for the service's capabilities.
    std::vector<TNotificationBureau> FEnAttente;
    // The ids the service gave to this presenter's notifications, with what they were.
    QHash<uint, TNotificationBureau> FNoms;
};
