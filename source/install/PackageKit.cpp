/*
 * Drives one PackageKit transaction over the system bus, either to install local package files or
 * to remove an installed package by its name, and reports progress, status text and a single final
 * outcome. A static factory builds the object and queues demarre, which asks the daemon for a
 * transaction path, subscribes to that path's signals, sends hints and then the action. A removal
 * first runs a Resolve transaction to turn the name into installed package ids, then reuses the
 * same object for a second transaction that removes them. Replies and signals are checked against
 * the current path and the daemon's unique name, so stale ones are dropped. Every ending goes
 * through termine, which emits terminee once, unsubscribes and schedules the object's deletion.
 */
#include "PackageKit.h"

#include "Globaux.h"
#include "MessagesCatalogue.h"
#include "Parametres.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QLocale>
#include <QLoggingCategory>
#include <QPointer>

#include <array>

Q_DECLARE_LOGGING_CATEGORY(lcInstall)

namespace {
// The well-known name, also used as the interface of the root object's CreateTransaction call;
// later calls on a transaction go to the daemon's unique name (FServiceUnique) instead.
const QString SERVICE = QStringLiteral("org.freedesktop.PackageKit");
const QString CHEMIN_SERVICE = QStringLiteral("/org/freedesktop/PackageKit");
const QString INTERFACE_TRANSACTION = QStringLiteral("org.freedesktop.PackageKit.Transaction");
const QString INTERFACE_PROPRIETES = QStringLiteral("org.freedesktop.DBus.Properties");
// The bus daemon itself, whose NameOwnerChanged signal tells when PackageKit's process leaves the
// bus.
const QString SERVICE_BUS = QStringLiteral("org.freedesktop.DBus");
const QString CHEMIN_BUS = QStringLiteral("/org/freedesktop/DBus");

// PackageKit's bit fields hold 1 << the enum's value. Local files are installed with no flag:
// "only trusted" (1 << 1) would refuse a package that no repository key signs.
constexpr quint64 AUCUN_DRAPEAU = 0;
// Resolve is sent with this filter so that only installed packages come back; the quint64 keeps
// the argument in the 64-bit type the call takes.
constexpr quint64 FILTRE_INSTALLES = quint64(1) << 2;

// How a transaction ended (PkExitEnum).
enum : uint { SORTIE_SUCCES = 1, SORTIE_ANNULEE = 3, SORTIE_ANNULEE_PRIORITE = 9 };
// A package line's kind (PkInfoEnum).
constexpr uint INFO_INSTALLE = 1;
// The Percentage value that means no known progress; surProprietes relays it, and anything above
// it, as -1.
constexpr uint POURCENT_INCONNU = 101;

// PkErrorEnum, by value, as PackageKit names them.
const std::array<const char *, 69> NOMS_ERREURS = {"unknown",
                                                   "out-of-memory",
                                                   "no-network",
                                                   "not-supported",
                                                   "internal-error",
                                                   "gpg-failure",
                                                   "package-id-invalid",
                                                   "package-not-installed",
                                                   "package-not-found",
                                                   "package-already-installed",
                                                   "package-download-failed",
                                                   "group-not-found",
                                                   "group-list-invalid",
                                                   "dep-resolution-failed",
                                                   "filter-invalid",
                                                   "create-thread-failed",
                                                   "transaction-error",
                                                   "transaction-cancelled",
                                                   "no-cache",
                                                   "repo-not-found",
                                                   "cannot-remove-system-package",
                                                   "process-kill",
                                                   "failed-initialization",
                                                   "failed-finalise",
                                                   "failed-config-parsing",
                                                   "cannot-cancel",
                                                   "cannot-get-lock",
                                                   "no-packages-to-update",
                                                   "cannot-write-repo-config",
                                                   "local-install-failed",
                                                   "bad-gpg-signature",
                                                   "missing-gpg-signature",
                                                   "cannot-install-source-package",
                                                   "repo-configuration-error",
                                                   "no-license-agreement",
                                                   "file-conflicts",
                                                   "package-conflicts",
                                                   "repo-not-available",
                                                   "invalid-package-file",
                                                   "package-install-blocked",
                                                   "package-corrupt",
                                                   "all-packages-already-installed",
                                                   "file-not-found",
                                                   "no-more-mirrors-to-try",
                                                   "no-distro-upgrade-data",
                                                   "incompatible-architecture",
                                                   "no-space-on-device",
                                                   "media-change-required",
                                                   "not-authorized",
                                                   "update-not-found",
                                                   "cannot-install-repo-unsigned",
                                                   "cannot-update-repo-unsigned",
                                                   "cannot-get-filelist",
                                                   "cannot-get-requires",
                                                   "cannot-disable-repository",
                                                   "restricted-download",
                                                   "package-failed-to-configure",
                                                   "package-failed-to-build",
                                                   "package-failed-to-install",
                                                   "package-failed-to-remove",
                                                   "failed-due-to-running-process",
                                                   "package-database-changed",
                                                   "provide-type-not-supported",
                                                   "install-root-invalid",
                                                   "cannot-fetch-sources",
                                                   "cancelled-priority",
                                                   "unfinished-transaction",
                                                   "lock-required",
                                                   "repo-already-set"};

// Indices into NOMS_ERREURS, and each must match its position there, because finEchec compares
// against names made by nomErreur: 48 gives "not-authorized", 9 gives "package-already-installed".
enum : uint {
    ERREUR_PAQUET_NON_INSTALLE = 7,
    ERREUR_DEJA_INSTALLE = 9,
    ERREUR_DEPENDANCES = 13,
    // surFinished counts this code as a cancellation even when the exit value is not one of the
    // cancel values.
    ERREUR_TRANSACTION_ANNULEE = 17,
    ERREUR_VERROU = 26,
    ERREUR_FICHIER_INVALIDE = 38,
    ERREUR_PAQUET_ABIME = 40,
    ERREUR_TOUS_DEJA_INSTALLES = 41,
    ERREUR_PLACE = 46,
    ERREUR_NON_AUTORISE = 48,
    // Read to the user the same way as ERREUR_VERROU: the package database is locked.
    ERREUR_VERROU_REQUIS = 67,
};

// PkStatusEnum values the user is told about in their own words.
enum : uint {
    STATUT_ATTENTE = 1,
    STATUT_PREPARATION = 2,
    STATUT_REQUETE = 4,
    STATUT_INFO = 5,
    STATUT_RETRAIT = 6,
    STATUT_RAFRAICHISSEMENT = 7,
    STATUT_TELECHARGEMENT = 8,
    STATUT_INSTALLATION = 9,
    STATUT_MISE_A_JOUR = 10,
    STATUT_NETTOYAGE = 11,
    STATUT_DEPENDANCES = 13,
    STATUT_SIGNATURES = 14,
    STATUT_ESSAI = 15,
    STATUT_VALIDATION = 16,
    STATUT_FINI = 18,
    STATUT_ANNULATION = 19,
    // Every value from this one to STATUT_TELECHARGEMENT_DERNIER counts as downloading in the
    // default branch of texteDuStatut.
    STATUT_TELECHARGEMENT_PREMIER = 20,
    STATUT_TELECHARGEMENT_DERNIER = 25,
    STATUT_CHARGEMENT_CACHE = 27,
    STATUT_ATTENTE_VERROU = 30,
    STATUT_ATTENTE_AUTORISATION = 31,
    STATUT_COPIE = 35,
    STATUT_CROCHET = 36,
};

// Bound for the short calls (CreateTransaction, SetHints, Cancel, bus queries); appelle falls back
// to it when given a negative delay.
constexpr int DELAI_APPEL_MS = 25'000;
// The daemon answers an action at once and works on after; the bound only guards a daemon
// that stopped answering without leaving the bus.
constexpr int DELAI_ACTION_MS = 120'000;

// A code past the table, such as 80, becomes "error-80"; finEchec then matches none of its known
// names and uses the generic failure message.
QString nomErreur(uint pCode)
{
    if (pCode < NOMS_ERREURS.size())
        return QString::fromLatin1(NOMS_ERREURS[pCode]);
    return QStringLiteral("error-%1").arg(pCode);
}

// The D-Bus errors that mean nobody answers for the service any more.
bool serviceInjoignable(const QString &pNomErreur)
{
    static const QStringList NOMS = {QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
                                     QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
                                     QStringLiteral("org.freedesktop.DBus.Error.NoReply"),
                                     QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
                                     QStringLiteral("org.freedesktop.DBus.Error.NoServer"),
                                     QStringLiteral("org.freedesktop.DBus.Error.Spawn.Failed"),
                                     QStringLiteral("org.freedesktop.DBus.Error.Spawn.ChildExited"),
                                     QStringLiteral("org.freedesktop.DBus.Error.TimedOut"),
                                     QStringLiteral("org.freedesktop.DBus.Error.Timeout")};
    // Any Spawn.* error counts as well, not only the two listed, since each means the service
    // could not be started.
    return NOMS.contains(pNomErreur) || pNomErreur.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn."));
}

// The hub's language as a locale the package tools understand ("fr_FR.UTF-8"), so the daemon's
// own texts come in the language the user reads the hub in.
QString localeDuHub()
{
    // With no settings object present, the system locale stands in.
    const TParametres *vParametres = globaux().parametres;
    // The language code is lowered before QLocale parses it; QLocale::name() then gives
    // language_TERRITORY, so "fr" becomes "fr_FR" and the result "fr_FR.UTF-8".
    const QLocale vLocale = vParametres ? QLocale(vParametres->getLangueForDescription().toLower()) : QLocale::system();
    return vLocale.name() + QStringLiteral(".UTF-8");
}

// Only the first field is kept: "foo;1.0-1;amd64;installed" gives "foo", which surPackage compares
// exactly with the requested name.
QString nomDuPaquetDe(const QString &pIdPaquet)
{
    // "name;version;arch;data"
    return pIdPaquet.section(QLatin1Char(';'), 0, 0);
}
} // namespace

// The object lives until termine schedules its deletion; registering TFin lets terminee carry it
// across queued connections.
TTransactionPaquets::TTransactionPaquets(QDBusConnection pBus, QObject *pParent)
    : QObject(pParent), FBus(std::move(pBus))
{
    qRegisterMetaType<TTransactionPaquets::TFin>();
}

TTransactionPaquets::~TTransactionPaquets()
{
    // Removes the bus subscriptions when the object goes before termine, for instance with its
    // parent; delieSignaux does nothing when they are already gone.
    delieSignaux();
}

// Blocking version: the calling thread waits for each bus reply. True when the service owns its
// name now or can be started on demand, since a call to it starts it.
bool TTransactionPaquets::disponible(const QDBusConnection &pBus)
{
    if (!pBus.isConnected() || !pBus.interface())
        return false;
    QDBusConnectionInterface *vBus = pBus.interface();
    const QDBusReply<bool> vPresent = vBus->isServiceRegistered(SERVICE);
    if (vPresent.isValid() && vPresent.value())
        return true;
    const QDBusReply<QStringList> vActivables = vBus->activatableServiceNames();
    return vActivables.isValid() && vActivables.value().contains(SERVICE);
}

// Asynchronous version: pSuite is called in pContexte's event loop with the answer, unless
// pContexte is destroyed first, which drops the watchers and with them the call.
void TTransactionPaquets::verifieDisponibilite(QObject *pContexte, std::function<void(bool)> pSuite,
                                               const QDBusConnection &pBus)
{
    if (!pBus.isConnected()) {
        // Queued even with no bus, so the caller never sees the continuation before this function
        // returns.
        QMetaObject::invokeMethod(
            pContexte, [vSuite = std::move(pSuite)] { vSuite(false); }, Qt::QueuedConnection);
        return;
    }
    // Builds a call to the bus daemon; the argument is left out when invalid because
    // ListActivatableNames takes none.
    const auto vAppelBus = [](const QString &pMethode, const QVariant &pArgument = {}) {
        QDBusMessage vMessage = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                               QStringLiteral("/org/freedesktop/DBus"),
                                                               QStringLiteral("org.freedesktop.DBus"), pMethode);
        if (pArgument.isValid())
            vMessage << pArgument;
        return vMessage;
    };
    // The watchers belong to the context: when it goes, the answer is dropped with them.
    auto *vPresent = new QDBusPendingCallWatcher(
        pBus.asyncCall(vAppelBus(QStringLiteral("NameHasOwner"), SERVICE), DELAI_APPEL_MS), pContexte);
    // NameHasOwner first; a negative answer, an error or a timeout all lead to the second question
    // rather than to false.
    connect(vPresent, &QDBusPendingCallWatcher::finished, pContexte,
            [pContexte, pBus, vAppelBus, vSuite = std::move(pSuite)](QDBusPendingCallWatcher *pAppel) mutable {
                pAppel->deleteLater();
                const QDBusMessage vReponse = pAppel->reply();
                if (vReponse.type() == QDBusMessage::ReplyMessage && !vReponse.arguments().isEmpty() &&
                    vReponse.arguments().constFirst().toBool()) {
                    vSuite(true);
                    return;
                }
                // Not running but activatable still counts as available; an error or an empty
                // reply here means false.
                auto *vActivables = new QDBusPendingCallWatcher(
                    pBus.asyncCall(vAppelBus(QStringLiteral("ListActivatableNames")), DELAI_APPEL_MS), pContexte);
                connect(vActivables, &QDBusPendingCallWatcher::finished, pContexte,
                        [vSuite = std::move(vSuite)](QDBusPendingCallWatcher *pListe) {
                            pListe->deleteLater();
                            const QDBusMessage vListe = pListe->reply();
                            vSuite(vListe.type() == QDBusMessage::ReplyMessage && !vListe.arguments().isEmpty() &&
                                   vListe.arguments().constFirst().toStringList().contains(SERVICE));
                        });
            });
}

// Returns at once: demarre is queued, so the caller can connect to progression, etat and terminee
// before anything is sent. The object deletes itself after terminee, so the pointer must not be
// kept past it.
TTransactionPaquets *TTransactionPaquets::installeFichiers(const QStringList &pChemins, QObject *pParent,
                                                           const QDBusConnection &pBus)
{
    auto *vTransaction = new TTransactionPaquets(pBus, pParent);
    vTransaction->FOperation = TOperation::Installation;
    vTransaction->FChemins = pChemins;
    QMetaObject::invokeMethod(vTransaction, &TTransactionPaquets::demarre, Qt::QueuedConnection);
    return vTransaction;
}

// A removal starts as a Resolution of the name; surFinished turns it into a Retrait once installed
// ids are known.
TTransactionPaquets *TTransactionPaquets::retirePaquet(const QString &pNom, QObject *pParent,
                                                       const QDBusConnection &pBus)
{
    auto *vTransaction = new TTransactionPaquets(pBus, pParent);
    vTransaction->FOperation = TOperation::Resolution;
    vTransaction->FNomPaquet = pNom;
    QMetaObject::invokeMethod(vTransaction, &TTransactionPaquets::demarre, Qt::QueuedConnection);
    return vTransaction;
}

void TTransactionPaquets::demarre()
{
    // Nothing to do if the transaction already ended before this queued call ran.
    if (FTerminee)
        return;
    if (!FBus.isConnected()) {
        qCWarning(lcInstall) << "PackageKit: no system bus";
        termine(finEchec(QStringLiteral("service-unavailable"), {}));
        return;
    }
    creeTransaction();
}

void TTransactionPaquets::creeTransaction()
{
    // Sent to the well-known name; the reply's sender gives the unique name used from then on.
    const QDBusMessage vAppel =
        QDBusMessage::createMethodCall(SERVICE, CHEMIN_SERVICE, SERVICE, QStringLiteral("CreateTransaction"));
    auto *vAttente = new QDBusPendingCallWatcher(FBus.asyncCall(vAppel, DELAI_APPEL_MS), this);
    connect(vAttente, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *pAppel) {
        pAppel->deleteLater();
        if (FTerminee)
            return;
        const QDBusMessage vReponse = pAppel->reply();
        // An error reply, or a reply without the object path, means no transaction can be had.
        if (vReponse.type() != QDBusMessage::ReplyMessage || vReponse.arguments().isEmpty()) {
            qCWarning(lcInstall) << "PackageKit: CreateTransaction failed:" << vReponse.errorName()
                                 << vReponse.errorMessage();
            termine(finEchec(QStringLiteral("service-unavailable"), vReponse.errorMessage()));
            return;
        }
        transactionCreee(vReponse);
    });
}

void TTransactionPaquets::transactionCreee(const QDBusMessage &pReponse)
{
    // The first argument is the new transaction's object path; every later call and subscription
    // uses it.
    FChemin = pReponse.arguments().constFirst().value<QDBusObjectPath>().path();
    // The daemon's unique name: a daemon started again later is another process that does not
    // know this transaction, and signals from anyone else are not heard.
    FServiceUnique = pReponse.service().isEmpty() ? SERVICE : pReponse.service();
    qCDebug(lcInstall) << "PackageKit: transaction" << FChemin << "on" << FServiceUnique;
    // An empty path gives nothing to call or listen to.
    if (FChemin.isEmpty()) {
        termine(finEchec(QStringLiteral("service-unavailable"), {}));
        return;
    }
    // A cancellation that came while CreateTransaction was pending ends here, before any
    // subscription is made.
    if (FAnnulationDemandee) {
        termine(finAnnulee());
        return;
    }
    // Subscriptions come before the hints and the action, so no signal caused by the action can
    // arrive unheard.
    relieSignaux();

    // The hint reply is ignored: envoieAction runs whether the daemon accepted the hints or
    // refused them, because appelle passes a non-fatal SetHints error on to the continuation.
    const QStringList vIndices = {QStringLiteral("interactive=true"), QStringLiteral("locale=") + localeDuHub()};
    appelle(QStringLiteral("SetHints"), {vIndices}, [this](const QDBusMessage &) { envoieAction(); });
}

void TTransactionPaquets::envoieAction()
{
    if (FAnnulationDemandee) {
        // Nothing was started: the transaction object is left to the daemon, which drops it.
        termine(finAnnulee());
        return;
    }
    // These flags are reset on every send, because a removal sends a second action on the same
    // object after its Resolve.
    FActionEnvoyee = true;
    FActionRepondue = false;
    FDetruite = false;
    // A refusal's reply comes with its reason, and the error path of appelle() ends with it.
    const auto vAcceptee = [this](const QDBusMessage &) {
        FActionRepondue = true;
        // A Destroy that arrived before this reply was held back by surDestroy; the transaction
        // ends now, with any error details already received.
        if (FDetruite)
            termine(finEchec(QStringLiteral("transaction-error"), FDetailsErreur));
    };
    switch (FOperation) {
    case TOperation::Installation:
        appelle(QStringLiteral("InstallFiles"), {QVariant::fromValue(AUCUN_DRAPEAU), FChemins}, vAcceptee,
                DELAI_ACTION_MS);
        break;
    case TOperation::Resolution:
        // Resolve takes the installed-only filter and a list holding the one name; matching lines
        // arrive through Package or Packages.
        appelle(QStringLiteral("Resolve"), {QVariant::fromValue(FILTRE_INSTALLES), QStringList{FNomPaquet}}, vAcceptee,
                DELAI_ACTION_MS);
        break;
    case TOperation::Retrait:
        // The two false booleans ask that no dependent package be removed along with it and that
        // nothing be autoremoved.
        appelle(QStringLiteral("RemovePackages"),
                {QVariant::fromValue(AUCUN_DRAPEAU), FIdsARetirer, QVariant(false), QVariant(false)}, vAcceptee,
                DELAI_ACTION_MS);
        break;
    }
}

void TTransactionPaquets::appelle(const QString &pMethode, const QList<QVariant> &pArguments,
                                  std::function<void(const QDBusMessage &)> pSuite, int pDelai)
{
    // Addressed to the unique name, so a daemon started again under the same well-known name never
    // receives a call meant for the old one.
    QDBusMessage vAppel = QDBusMessage::createMethodCall(FServiceUnique, FChemin, INTERFACE_TRANSACTION, pMethode);
    vAppel.setArguments(pArguments);
    // A negative pDelai means the short default.
    auto *vAttente = new QDBusPendingCallWatcher(FBus.asyncCall(vAppel, pDelai < 0 ? DELAI_APPEL_MS : pDelai), this);
    // The reply is for the transaction it was sent to, not one created after it.
    const QString vChemin = FChemin;
    connect(vAttente, &QDBusPendingCallWatcher::finished, this,
            [this, pMethode, vChemin, vSuite = std::move(pSuite)](QDBusPendingCallWatcher *pAppel) {
                pAppel->deleteLater();
                // Dropped after the end, or when FChemin has changed or been cleared since the
                // call, as when a removal moves on from its Resolve.
                if (FTerminee || vChemin != FChemin)
                    return;
                const QDBusMessage vReponse = pAppel->reply();
                if (vReponse.type() == QDBusMessage::ErrorMessage) {
                    qCWarning(lcInstall) << "PackageKit:" << pMethode << "failed:" << vReponse.errorName()
                                         << vReponse.errorMessage();
                    // A hint the daemon does not know is no reason to give up the transaction, and
                    // a refused cancellation leaves it running to its real end.
                    if ((pMethode == QLatin1String("SetHints") || pMethode == QLatin1String("Cancel")) &&
                        !serviceInjoignable(vReponse.errorName())) {
                        vSuite(vReponse);
                        return;
                    }
                    // Any other failed call ends the transaction, classified by appelEchoue.
                    appelEchoue(vReponse);
                    return;
                }
                vSuite(vReponse);
            });
}

void TTransactionPaquets::appelEchoue(const QDBusMessage &pErreur)
{
    const QString vNom = pErreur.errorName();
    // A bus-level failure means the daemon is gone, not that it refused.
    if (serviceInjoignable(vNom)) {
        termine(finEchec(QStringLiteral("service-vanished"), pErreur.errorMessage()));
        return;
    }
    // Policy refusals from the daemon or the bus read as "not authorized", which sets nonAutorisee
    // through finEchec.
    if (vNom.endsWith(QLatin1String(".RefusedByPolicy")) || vNom.endsWith(QLatin1String(".NotAuthorized")) ||
        vNom == QLatin1String("org.freedesktop.DBus.Error.AccessDenied")) {
        termine(finEchec(nomErreur(ERREUR_NON_AUTORISE), pErreur.errorMessage()));
        return;
    }
    // Any other error keeps the D-Bus error name as the code and shows the daemon's text, or that
    // name when the text is empty.
    TFin vFin;
    vFin.codeErreur = vNom;
    vFin.message = lb_paquetEchec.arg(pErreur.errorMessage().isEmpty() ? vNom : pErreur.errorMessage());
    termine(vFin);
}

// Built from the current FChemin and FServiceUnique, so delieSignaux must run before either
// changes, as surFinished does, to remove the same rules relieSignaux added.
QList<TTransactionPaquets::TEcoute> TTransactionPaquets::ecoutes() const
{
    // No sender in the match rules: Qt would ask the bus daemon for the sender's owner while the
    // window's thread waits. The slots check the sender themselves (signalCourant).
    return {
        {FChemin, INTERFACE_TRANSACTION, QStringLiteral("ErrorCode"), {}, SLOT(surErrorCode(uint, QString))},
        {FChemin, INTERFACE_TRANSACTION, QStringLiteral("Finished"), {}, SLOT(surFinished(uint, uint))},
        {FChemin, INTERFACE_TRANSACTION, QStringLiteral("Package"), {}, SLOT(surPackage(uint, QString, QString))},
        {FChemin, INTERFACE_TRANSACTION, QStringLiteral("Packages"), {}, SLOT(surPackages(QDBusMessage))},
        {FChemin, INTERFACE_TRANSACTION, QStringLiteral("Destroy"), {}, SLOT(surDestroy())},
        {FChemin,
         INTERFACE_PROPRIETES,
         QStringLiteral("PropertiesChanged"),
         {},
         SLOT(surProprietes(QString, QVariantMap, QStringList))},
        // The daemon's process ending: its unique name loses its owner.
        {CHEMIN_BUS,
         SERVICE_BUS,
         QStringLiteral("NameOwnerChanged"),
         {FServiceUnique},
         SLOT(surNomChange(QString, QString, QString))},
    };
}

void TTransactionPaquets::relieSignaux()
{
    // A failed subscription is only logged; the transaction goes on, and FSignauxRelies is set
    // regardless.
    for (const TEcoute &vEcoute : ecoutes())
        if (!FBus.connect(QString(), vEcoute.chemin, vEcoute.interface, vEcoute.nom, vEcoute.arguments, QString(), this,
                          vEcoute.slot))
            qCWarning(lcInstall) << "PackageKit: cannot listen to" << vEcoute.nom << FBus.lastError().message();
    FSignauxRelies = true;
}

void TTransactionPaquets::delieSignaux()
{
    // Guarded so that termine and the destructor, which both call this, disconnect only once.
    if (!FSignauxRelies)
        return;
    FSignauxRelies = false;
    for (const TEcoute &vEcoute : ecoutes())
        FBus.disconnect(QString(), vEcoute.chemin, vEcoute.interface, vEcoute.nom, vEcoute.arguments, QString(), this,
                        vEcoute.slot);
}

void TTransactionPaquets::annule()
{
    // A second request, or one after the end, does nothing.
    if (FTerminee || FAnnulationDemandee)
        return;
    FAnnulationDemandee = true;
    // FActionEnvoyee is still false while waiting for CreateTransaction or SetHints;
    // transactionCreee and envoieAction also check FAnnulationDemandee, so ending here or there
    // reaches termine only once.
    if (!FActionEnvoyee) {
        // Nothing started on the daemon's side: the transaction ends here, once the caller is back
        // in the event loop; replies still on their way are dropped.
        QMetaObject::invokeMethod(
            this, [this] { termine(finAnnulee()); }, Qt::QueuedConnection);
        return;
    }
    qCInfo(lcInstall) << "PackageKit: cancelling" << FChemin;
    // The daemon refuses when it is too late (the package tool is writing): the transaction then
    // ends as it really did.
    appelle(QStringLiteral("Cancel"), {}, [](const QDBusMessage &) {});
}

// True only for a signal about the current transaction. A direct call, not delivered by the bus,
// is accepted. The path must match, and the sender is checked only when the unique name is known
// (it starts with ':'), since transactionCreee falls back to the well-known name when the reply
// had no sender.
bool TTransactionPaquets::signalCourant() const
{
    if (FTerminee || FChemin.isEmpty())
        return false;
    if (!calledFromDBus())
        return true;
    return message().path() == FChemin &&
           (!FServiceUnique.startsWith(QLatin1Char(':')) || message().service() == FServiceUnique);
}

void TTransactionPaquets::surErrorCode(uint pCode, const QString &pDetails)
{
    if (!signalCourant())
        return;
    // Every error is logged, even those that follow the first.
    qCInfo(lcInstall) << "PackageKit: error" << nomErreur(pCode) << pDetails;
    // The first error is the cause; later ones follow from it.
    if (FCodeErreur == 0) {
        FCodeErreur = pCode;
        FDetailsErreur = pDetails;
    }
}

void TTransactionPaquets::surPackage(uint pInfo, const QString &pIdPaquet, const QString &pResume)
{
    Q_UNUSED(pResume);
    if (!signalCourant())
        return;
    // Only during a Resolution, only installed lines whose name matches exactly, and each id only
    // once; several ids for the same name are all kept and all removed.
    if (FOperation == TOperation::Resolution && pInfo == INFO_INSTALLE && nomDuPaquetDe(pIdPaquet) == FNomPaquet &&
        !FIdsARetirer.contains(pIdPaquet))
        FIdsARetirer.append(pIdPaquet);
}

void TTransactionPaquets::surPackages(const QDBusMessage &pSignal)
{
    // Newer daemons send the package lines in one batch, a(uss).
    if (!signalCourant() || pSignal.arguments().isEmpty())
        return;
    // Walks the a(uss) array and hands each structure to surPackage, which checks the signal again
    // and applies the same rules as for a single line.
    const QDBusArgument vListe = pSignal.arguments().constFirst().value<QDBusArgument>();
    vListe.beginArray();
    while (!vListe.atEnd()) {
        uint vInfo = 0;
        QString vId;
        QString vResume;
        vListe.beginStructure();
        vListe >> vInfo >> vId >> vResume;
        vListe.endStructure();
        surPackage(vInfo, vId, vResume);
    }
    vListe.endArray();
}

void TTransactionPaquets::surProprietes(const QString &pInterface, const QVariantMap &pChangees,
                                        const QStringList &pInvalidees)
{
    Q_UNUSED(pInvalidees);
    // Only changes to the Transaction interface's properties matter here.
    if (!signalCourant() || pInterface != INTERFACE_TRANSACTION)
        return;
    const auto vPourcent = pChangees.constFind(QStringLiteral("Percentage"));
    // No progress is relayed during a Resolution; the removal that follows reports its own.
    if (vPourcent != pChangees.constEnd() && FOperation != TOperation::Resolution) {
        const uint vValeur = vPourcent->toUInt();
        // 42 is relayed as 42, and 101 or more as -1; only a change from the last value relayed is
        // emitted.
        const int vRelaye = vValeur >= POURCENT_INCONNU ? -1 : static_cast<int>(vValeur);
        if (vRelaye != FDernierPourcent) {
            FDernierPourcent = vRelaye;
            Q_EMIT progression(vRelaye);
        }
    }
    const auto vStatut = pChangees.constFind(QStringLiteral("Status"));
    if (vStatut != pChangees.constEnd()) {
        // Several of the daemon's steps read the same to the user: told once.
        const QString vTexte = texteDuStatut(vStatut->toUInt());
        if (!vTexte.isEmpty() && vTexte != FDernierEtat) {
            FDernierEtat = vTexte;
            Q_EMIT etat(vTexte);
        }
    }
}

QString TTransactionPaquets::texteDuStatut(uint pStatut) const
{
    switch (pStatut) {
    // Status 0 gives no text, which surProprietes skips.
    case 0: return {};
    case STATUT_ATTENTE:
    case STATUT_ATTENTE_VERROU: return lb_paquetEtatAttente;
    case STATUT_ATTENTE_AUTORISATION: return lb_paquetEtatAutorisation;
    case STATUT_RAFRAICHISSEMENT:
    case STATUT_TELECHARGEMENT: return lb_paquetEtatTelechargement;
    case STATUT_REQUETE:
    case STATUT_INFO:
    case STATUT_DEPENDANCES:
    case STATUT_SIGNATURES:
    case STATUT_ESSAI:
    case STATUT_CHARGEMENT_CACHE: return lb_paquetEtatVerification;
    case STATUT_RETRAIT: return lb_paquetEtatRetrait;
    case STATUT_INSTALLATION:
    case STATUT_MISE_A_JOUR:
    case STATUT_VALIDATION:
    case STATUT_COPIE:
    // The same steps read as a removal while the second transaction of a removal runs.
    case STATUT_CROCHET: return FOperation == TOperation::Retrait ? lb_paquetEtatRetrait : lb_paquetEtatInstallation;
    case STATUT_NETTOYAGE:
    case STATUT_FINI: return lb_paquetEtatFin;
    case STATUT_ANNULATION: return lb_paquetEtatAnnulation;
    // Values listed nowhere above: inside the download range they read as downloading, anything
    // else as generic work in progress.
    default:
        if (pStatut >= STATUT_TELECHARGEMENT_PREMIER && pStatut <= STATUT_TELECHARGEMENT_DERNIER)
            return lb_paquetEtatTelechargement;
        return lb_paquetEtatEnCours;
    }
}

void TTransactionPaquets::surFinished(uint pSortie, uint pDuree)
{
    if (!signalCourant())
        return;
    qCInfo(lcInstall) << "PackageKit: transaction" << FChemin << "finished, exit" << pSortie << "after" << pDuree
                      << "ms";
    // A successful Resolve is not the end of a removal; the removal itself follows.
    if (FOperation == TOperation::Resolution && pSortie == SORTIE_SUCCES) {
        if (FIdsARetirer.isEmpty()) {
            // The daemon finished without reporting any installed package of that name.
            termine(finEchec(nomErreur(ERREUR_PAQUET_NON_INSTALLE), {}));
            return;
        }
        // A cancellation during the Resolve ends here, before the removal begins.
        if (FAnnulationDemandee) {
            termine(finAnnulee());
            return;
        }
        // A transaction does one thing: the removal gets a transaction of its own.
        delieSignaux();
        FChemin.clear();
        FServiceUnique.clear();
        // The Resolve's errors must not carry over into the removal's outcome.
        FCodeErreur = 0;
        FDetailsErreur.clear();
        FOperation = TOperation::Retrait;
        // With FActionEnvoyee false again, an annule call before the new action is sent ends the
        // transaction locally.
        FActionEnvoyee = false;
        creeTransaction();
        return;
    }

    TFin vFin;
    // Only Installation and Retrait reach this success branch; a successful Resolution left above.
    if (pSortie == SORTIE_SUCCES) {
        vFin.reussie = true;
        vFin.message = FOperation == TOperation::Installation ? lb_paquetInstalle : lb_paquetRetire;
    } else if (pSortie == SORTIE_ANNULEE || pSortie == SORTIE_ANNULEE_PRIORITE ||
               FCodeErreur == ERREUR_TRANSACTION_ANNULEE) {
        vFin = finAnnulee();
    } else {
        // The first ErrorCode received names the failure, or "failed" when none came.
        vFin = finEchec(FCodeErreur != 0 ? nomErreur(FCodeErreur) : QStringLiteral("failed"), FDetailsErreur);
    }
    termine(vFin);
}

void TTransactionPaquets::surDestroy()
{
    // Destroy follows Finished; alone, the daemon dropped the transaction without ending it. A
    // daemon refusing the action itself drops it before it sends the refusal, which tells why:
    // the end waits for that reply.
    if (!signalCourant())
        return;
    // The action was sent but its reply is still due: the end waits for it, in vAcceptee or in
    // appelle's error path.
    if (FActionEnvoyee && !FActionRepondue) {
        FDetruite = true;
        return;
    }
    termine(finEchec(QStringLiteral("transaction-error"), FDetailsErreur));
}

void TTransactionPaquets::surNomChange(const QString &pNom, const QString &pAncien, const QString &pNouveau)
{
    Q_UNUSED(pAncien);
    // Only the bus daemon's own signal counts; a direct call or one from any other sender is
    // ignored.
    if (FTerminee || !calledFromDBus() || message().service() != SERVICE_BUS)
        return;
    // The daemon's unique name losing its owner (empty new owner) means its process left the bus.
    if (pNom == FServiceUnique && pNouveau.isEmpty())
        surServiceParti();
}

void TTransactionPaquets::surServiceParti()
{
    if (FTerminee)
        return;
    qCWarning(lcInstall) << "PackageKit: the service left the bus during transaction" << FChemin;
    termine(finEchec(QStringLiteral("service-vanished"), {}));
}

TTransactionPaquets::TFin TTransactionPaquets::finAnnulee()
{
    TFin vFin;
    vFin.annulee = true;
    vFin.message = lb_paquetAnnule;
    return vFin;
}

// Maps a code to TFin's flags and a message for the user; the files joined by ", ", or the package
// name for a removal, name what failed when the service is missing.
TTransactionPaquets::TFin TTransactionPaquets::finEchec(const QString &pCode, const QString &pDetails) const
{
    TFin vFin;
    vFin.codeErreur = pCode;
    const QString vObjet = FChemins.isEmpty() ? FNomPaquet : FChemins.join(QStringLiteral(", "));
    if (pCode == QLatin1String("service-unavailable")) {
        vFin.message = lb_packageKitAbsent.arg(vObjet);
    } else if (pCode == QLatin1String("service-vanished")) {
        vFin.message = lb_packageKitDisparu;
    } else if (pCode == nomErreur(ERREUR_NON_AUTORISE)) {
        vFin.nonAutorisee = true;
        vFin.message = lb_paquetNonAutorise;
    } else if (pCode == nomErreur(ERREUR_DEJA_INSTALLE) || pCode == nomErreur(ERREUR_TOUS_DEJA_INSTALLES)) {
        vFin.dejaInstalle = true;
        vFin.message = lb_paquetDejaInstalle;
    } else if (pCode == nomErreur(ERREUR_PAQUET_NON_INSTALLE)) {
        vFin.message = lb_paquetNonInstalle.arg(FNomPaquet);
    } else if (pCode == nomErreur(ERREUR_PLACE)) {
        vFin.message = lb_paquetPlaceInsuffisante;
    } else if (pCode == nomErreur(ERREUR_VERROU) || pCode == nomErreur(ERREUR_VERROU_REQUIS)) {
        vFin.message = lb_paquetVerrouille;
    } else if (pCode == nomErreur(ERREUR_FICHIER_INVALIDE) || pCode == nomErreur(ERREUR_PAQUET_ABIME)) {
        vFin.message = lb_paquetFichierInvalide;
    } else if (pCode == nomErreur(ERREUR_DEPENDANCES)) {
        vFin.message = lb_paquetDependances.arg(pDetails.isEmpty() ? pCode : pDetails);
    } else {
        vFin.message = lb_paquetEchec.arg(pDetails.isEmpty() ? pCode : pDetails);
    }
    return vFin;
}

void TTransactionPaquets::termine(TFin pFin)
{
    // Only the first ending counts; later replies or signals that reach here do nothing.
    if (FTerminee)
        return;
    // Set before terminee is emitted, so calls made from slots connected to it find the
    // transaction already ended.
    FTerminee = true;
    delieSignaux();
    qCInfo(lcInstall) << "PackageKit: ended" << (pFin.reussie ? "successfully" : "without success") << pFin.codeErreur;
    Q_EMIT terminee(pFin);
    // Deferred deletion lets the emitter and its slots return first; the pending call watchers are
    // children of this object and go with it.
    deleteLater();
}
