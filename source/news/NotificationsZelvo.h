#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class TLogicielsJson;
class TPushNewsJson;

// One event the hub announces: 1 a new release of the hub, 2 a new release of an installed
// program, 3 a news item to read.
class TNotificationZelvo
{
public:
    TNotificationZelvo() = default;
    TNotificationZelvo(int pType, const QString &pXiocd) : fTypeNotification(pType), fXiocd(pXiocd) {}

    static constexpr int TYPE_MISE_A_JOUR_HUB = 1;
    static constexpr int TYPE_MISE_A_JOUR_LOGICIEL = 2;
    static constexpr int TYPE_NEWS = 3;

    int typeNotification() const { return fTypeNotification; }
    void setTypeNotification(int pValeur) { fTypeNotification = pValeur; }
    // The software code for kinds 1 and 2, the news item's identifier for kind 3.
    const QString &xiocd() const { return fXiocd; }
    void setXiocd(const QString &pValeur) { fXiocd = pValeur; }
    bool dejaNotifie() const { return fDejaNotifie; }
    void setDejaNotifie(bool pValeur) { fDejaNotifie = pValeur; }

private:
    int fTypeNotification = -1;
    QString fXiocd;
    bool fDejaNotifie = false;
};

using TListeNotificationsZelvo = std::vector<std::unique_ptr<TNotificationZelvo>>;

// A desktop notification as the hub presents it: its name comes back when the user clicks it.
struct TNotificationBureau {
    QString nom;
    QString titre;
    QString corps;
    // What it announces, given back with the click: the news item's identifier (kind 3).
    QString evenement = {};
};

// Every event recorded during the run, so that each is announced once.
class TNotificationsZelvo
{
public:
    static inline const QString NOM_MISE_A_JOUR = QStringLiteral("_notificationOrlimo_miseAJour");
    static inline const QString NOM_LOGICIEL = QStringLiteral("_notificationOrlimo_logiciel");
    static inline const QString NOM_NEWS = QStringLiteral("_notificationOrlimo_news");
    static inline const QString TITRE = QStringLiteral("Zelvo Digital Tools Hub");
    static inline const QString CODE_HUB = QStringLiteral("ZELVOORLIMO");

    void ajouteNotification(std::unique_ptr<TNotificationZelvo> pNotif);
    // The last recorded notification of the same kind and code; none for a kind outside 1 to 3.
    TNotificationZelvo *estCeQueLaNotificationExiste(const TNotificationZelvo &pNotif) const;

    // Delivers at most one event, in this order: the hub's update, then every pending program
    // update in one, then one news item. The events taken are marked delivered; pCatalogue gives
    // the programs' names and versions, pNews the items. Nothing when no event is pending.
    std::optional<TNotificationBureau> prochaineNotification(const TLogicielsJson *pCatalogue,
                                                             const TPushNewsJson *pNews);
    // Whether the last event taken was the hub's update (its marks are then shown).
    static bool estMiseAJourHub(const TNotificationBureau &pNotification)
    {
        return pNotification.nom == NOM_MISE_A_JOUR;
    }

    TListeNotificationsZelvo listeNotifications;
};

// Records the new events: the hub's own release when pCatalogue announces a newer one than
// pVersionCourante, each installed desktop program of the snapshot with a newer release, and the
// news item due. An event already recorded in the run is not recorded again.
void collecteNotifications(const TLogicielsJson &pCatalogue, const TLogicielsJson &pSnapshot,
                           const TPushNewsJson &pNews, TNotificationsZelvo &pListe, const QString &pVersionCourante);
