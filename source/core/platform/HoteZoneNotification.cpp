/*
 * Follows on the session bus whether a status-notifier tray host exists. The watcher's
 * IsStatusNotifierHostRegistered property is asked at construction, whenever the watcher name gets
 * a new owner and whenever a host unregisters; a host registering or the watcher vanishing answers
 * directly. Every answer goes through retiens, which emits presenceChangee, and the counter
 * FQuestion ties each asynchronous reply to the question asked last.
 */
#include "HoteZoneNotification.h"

#include "JournalCore.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {
const QString SERVICE_VEILLEUR = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString CHEMIN_VEILLEUR = QStringLiteral("/StatusNotifierWatcher");
} // namespace

THoteZoneNotification::THoteZoneNotification(QObject *pParent) : QObject(pParent)
{
    QDBusConnection vBus = QDBusConnection::sessionBus();
    if (!vBus.isConnected()) {
        qCInfo(lcCore) << "no session bus: no status-notifier tray can appear";
        // With no bus, the question counts as answered at once and no signal is emitted, so
        // presence keeps its initial value.
        FRepondu = true;
        return;
    }
    // The watcher comes and goes with the panel; each new owner is asked afresh.
    auto *vVeille = new QDBusServiceWatcher(SERVICE_VEILLEUR, vBus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(vVeille, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &pNouveau) {
                if (pNouveau.isEmpty()) {
                    // The watcher has left: raising the counter makes any reply still on its way
                    // stale, so it cannot override this absence.
                    ++FQuestion;
                    retiens(false);
                } else {
                    interroge();
                }
            });
    vBus.connect(SERVICE_VEILLEUR, CHEMIN_VEILLEUR, SERVICE_VEILLEUR, QStringLiteral("StatusNotifierHostRegistered"),
                 this, SLOT(hoteEnregistre()));
    // One host leaving may leave others: the watcher says whether any remains.
    vBus.connect(SERVICE_VEILLEUR, CHEMIN_VEILLEUR, SERVICE_VEILLEUR, QStringLiteral("StatusNotifierHostUnregistered"),
                 this, SLOT(interroge()));
    interroge();
}

void THoteZoneNotification::interroge()
{
    QDBusMessage vQuestion = QDBusMessage::createMethodCall(
        SERVICE_VEILLEUR, CHEMIN_VEILLEUR, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    vQuestion << SERVICE_VEILLEUR << QStringLiteral("IsStatusNotifierHostRegistered");
    // Each question takes the next number, and its reply is used only if no later question or
    // direct event has raised the counter since, so replies arriving out of order cannot undo a
    // newer state.
    const quint64 vQuestionPosee = ++FQuestion;
    auto *vAttente = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(vQuestion), this);
    connect(vAttente, &QDBusPendingCallWatcher::finished, this, [this, vQuestionPosee](QDBusPendingCallWatcher *pFin) {
        pFin->deleteLater();
        if (vQuestionPosee != FQuestion)
            return;
        const QDBusPendingReply<QDBusVariant> vReponse = *pFin;
        // No watcher on the bus answers with an error: no tray either.
        retiens(!vReponse.isError() && vReponse.value().variant().toBool());
    });
}

void THoteZoneNotification::hoteEnregistre()
{
    // A registration settles presence directly and outdates any pending question.
    ++FQuestion;
    retiens(true);
}

void THoteZoneNotification::retiens(bool pPresent)
{
    const bool vPremiere = !FRepondu;
    FRepondu = true;
    // The first answer is emitted even when it matches the initial value; later answers are
    // emitted only on a change.
    if (pPresent == FPresent && !vPremiere)
        return;
    FPresent = pPresent;
    qCInfo(lcCore) << "status-notifier tray" << (pPresent ? "present" : "absent");
    Q_EMIT presenceChangee(pPresent);
}
