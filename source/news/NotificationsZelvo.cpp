/*
 * Collects the hub's events into a list that lasts the run and hands them out as desktop
 * notifications, one per call. collecteNotifications compares the catalogue's latest versions with
 * the installed snapshot, checks the hub's own version and the news feed, and appends a record of
 * kind 1, 2 or 3 for each new event. prochaineNotification then picks pending records by priority
 * and marks them delivered. Records are only flagged, never removed, so a delivered event still
 * blocks a duplicate.
 */
#include "NotificationsZelvo.h"

#include "LogicielsJson.h"
#include "MessagesCatalogue.h"
#include "PushNewsJson.h"
#include "Utilitaires.h"

#include <QHash>
#include <QSet>

namespace {

// The candidate is built first because the existence test takes a whole notification. It is
// dropped when one of the same kind and code is already recorded, whether delivered or not.
void ajouteSiNouvelle(TNotificationsZelvo &pListe, int pType, const QString &pXiocd)
{
    auto vCandidate = std::make_unique<TNotificationZelvo>(pType, pXiocd);
    if (!pListe.estCeQueLaNotificationExiste(*vCandidate))
        pListe.ajouteNotification(std::move(vCandidate));
}

// The installed version of a snapshot entry: the one read on a worker with the catalogue when
// it was read for the same folder, else the one the refresh read at the snapshot's folder, the
// file beside the program when nobody read it.
QString versionInstallee(const TLogicielJson &pEntree, const TLogicielJson &pSnapshot)
{
    // The worker's reading counts only for the same folder: a version read in another folder would
    // belong to another installation.
    if (pEntree.versionInstalleeRelevee() && pEntree.repertoireProgramFiles() == pSnapshot.repertoireProgramFiles())
        return *pEntree.versionInstalleeRelevee();
    if (pSnapshot.versionInstalleeRelevee())
        return *pSnapshot.versionInstalleeRelevee();
    // This falls back to reading the disk, which may give an empty text; the caller skips such an
    // entry.
    return getVersionLogicielInstalle(pSnapshot.repertoireProgramFiles(), pSnapshot.xiocd());
}

} // namespace

void TNotificationsZelvo::ajouteNotification(std::unique_ptr<TNotificationZelvo> pNotif)
{
    if (pNotif)
        listeNotifications.push_back(std::move(pNotif));
}

TNotificationZelvo *TNotificationsZelvo::estCeQueLaNotificationExiste(const TNotificationZelvo &pNotif) const
{
    const int vType = pNotif.typeNotification();
    // The default kind -1 falls here too, so such a record never matches an existing one.
    if (vType < TNotificationZelvo::TYPE_MISE_A_JOUR_HUB || vType > TNotificationZelvo::TYPE_NEWS)
        return nullptr;
    // The search goes from the back, so the most recently recorded match is returned.
    for (auto vIt = listeNotifications.rbegin(); vIt != listeNotifications.rend(); ++vIt) {
        if ((*vIt)->typeNotification() == vType && (*vIt)->xiocd() == pNotif.xiocd())
            return vIt->get();
    }
    return nullptr;
}

std::optional<TNotificationBureau> TNotificationsZelvo::prochaineNotification(const TLogicielsJson *pCatalogue,
                                                                              const TPushNewsJson *pNews)
{
    // Pending records of one kind, in recording order. The pointers point into listeNotifications,
    // so nothing may be added to it while they are held.
    const auto vEnAttente = [this](int pType) {
        std::vector<TNotificationZelvo *> vListe;
        for (const auto &vNotif : listeNotifications) {
            if (vNotif->typeNotification() == pType && !vNotif->dejaNotifie())
                vListe.push_back(vNotif.get());
        }
        return vListe;
    };
    if (const auto vHub = vEnAttente(TNotificationZelvo::TYPE_MISE_A_JOUR_HUB); !vHub.empty()) {
        vHub.front()->setDejaNotifie(true);
        return TNotificationBureau{NOM_MISE_A_JOUR, lb_notificationTitre, lb_notificationMiseAJourHub};
    }
    if (const auto vLogiciels = vEnAttente(TNotificationZelvo::TYPE_MISE_A_JOUR_LOGICIEL); !vLogiciels.empty()) {
        // Example: pending A at 2.1 and B at 3.0 give the label, a line break, then "A (v.2.1)"
        // and "B (v.3.0)", each on its own line.
        QString vCorps = lb_notificationMiseAJourLogiciels + QLatin1Char('\n');
        for (TNotificationZelvo *vNotif : vLogiciels) {
            vNotif->setDejaNotifie(true);
            // A program that left the catalogue is still taken: announced or gone, it is done.
            if (const TLogicielJson *vLogiciel =
                    pCatalogue ? pCatalogue->getLogicielFromXiocd(vNotif->xiocd()) : nullptr)
                vCorps += QStringLiteral("%1 (v.%2)\n").arg(vLogiciel->nom(), vLogiciel->derniereVersion());
        }
        return TNotificationBureau{NOM_LOGICIEL, lb_notificationTitre, vCorps};
    }
    // Each pending item is marked even when pNews no longer has it, so a missing item is used up
    // silently and the next one is tried.
    for (TNotificationZelvo *vNotif : vEnAttente(TNotificationZelvo::TYPE_NEWS)) {
        vNotif->setDejaNotifie(true);
        if (const TNewsJson *vNews = pNews ? pNews->getNewsByUniqueId(vNotif->xiocd()) : nullptr)
            return TNotificationBureau{NOM_NEWS, lb_notificationTitre,
                                       QStringLiteral("%1\n%2").arg(vNews->titre(), vNews->sousTitre()),
                                       vNews->uniqueId()};
    }
    // Reached when nothing is pending, or when every pending news item is absent from pNews.
    return std::nullopt;
}

void collecteNotifications(const TLogicielsJson &pCatalogue, const TLogicielsJson &pSnapshot,
                           const TPushNewsJson &pNews, TNotificationsZelvo &pListe, const QString &pVersionCourante)
{
    // CODE_HUB is the only code of kind 1, so the hub's release is recorded at most once per run.
    if (estCeQueLaVersionEstPlusRecente(pCatalogue.derniereVersion(), pVersionCourante))
        ajouteSiNouvelle(pListe, TNotificationZelvo::TYPE_MISE_A_JOUR_HUB, TNotificationsZelvo::CODE_HUB);
    if (!pCatalogue.listeLogicielsJson.empty() && !pSnapshot.listeLogicielsJson.empty()) {
        // Indexed once: a look-up per catalogue entry in the lists would cost the square of the
        // catalogue's size at every refresh (about half a second at 10,000 programs).
        QHash<QString, const TLogicielJson *> vSnapshotParCode;
        vSnapshotParCode.reserve(qsizetype(pSnapshot.listeLogicielsJson.size()));
        // The first entry of a code wins, as a search from the front would find it.
        for (auto vIt = pSnapshot.listeLogicielsJson.rbegin(); vIt != pSnapshot.listeLogicielsJson.rend(); ++vIt)
            vSnapshotParCode.insert((*vIt)->xiocd(), vIt->get());
        // Seeded with every kind-2 code, delivered or not. It also grows at each addition, so a
        // code listed twice in the catalogue gives a single record.
        QSet<QString> vDejaNotifies;
        for (const auto &vNotif : pListe.listeNotifications) {
            if (vNotif->typeNotification() == TNotificationZelvo::TYPE_MISE_A_JOUR_LOGICIEL)
                vDejaNotifies.insert(vNotif->xiocd());
        }
        for (const auto &vEntree : pCatalogue.listeLogicielsJson) {
            const TLogicielJson *vSnapshot = vSnapshotParCode.value(vEntree->xiocd());
            if (!vSnapshot || !vSnapshot->destinationDesktop() || vDejaNotifies.contains(vEntree->xiocd()))
                continue;
            const QString vInstallee = versionInstallee(*vEntree, *vSnapshot);
            // An unknown installed version cannot be compared, so no update is claimed.
            if (vInstallee.isEmpty())
                continue;
            if (estCeQueLaVersionEstPlusRecente(vEntree->derniereVersion(), vInstallee)) {
                pListe.ajouteNotification(std::make_unique<TNotificationZelvo>(
                    TNotificationZelvo::TYPE_MISE_A_JOUR_LOGICIEL, vEntree->xiocd()));
                vDejaNotifies.insert(vEntree->xiocd());
            }
        }
    }
    if (!pNews.listeNewsJson.empty()) {
        // Only the first item that may be shown is considered, so each call records at most one
        // news item.
        if (const TNewsJson *vNews = pNews.estCeQuIlYAUneNewsAAfficher())
            ajouteSiNouvelle(pListe, TNotificationZelvo::TYPE_NEWS, vNews->uniqueId());
    }
}
