/*
 * Drives the PackageKit client, TTransactionPaquets, against TPackageKitFactice, a fake daemon
 * started on the session bus for each test. A test sets the fake's scripted steps for the resolve
 * and action transactions, or its refusal and cancel behaviour. It then starts an install or a
 * removal and waits, through attendFin, for the single TFin that ends the transaction. The fake
 * logs every method call with its transaction number, so exact call sequences and arguments can be
 * compared. Messages are checked against the lb_ labels, translated to French once, while the
 * locale hint comes from the Spanish parameters set before each test.
 */
#include "Globaux.h"
#include "MessagesCatalogue.h"
#include "PackageKit.h"
#include "PackageKitFactice.h"
#include "Parametres.h"
#include "TranslationDonnees.h"

#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

using TEtape = TPackageKitFactice::TEtape;
// Needed for the scenario column of fins_data.
Q_DECLARE_METATYPE(QList<TEtape>)

// The PackageKit client against a fake service on the test's private session bus: the exact
// calls, flags and paths it sends, the progress it relays, and how each ending reaches the user.
class TestPackageKit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void installationAppelsExacts();
    void progressionEtEtats();
    void fins_data();
    void fins();
    void refusAvecSaRaison_data();
    void refusAvecSaRaison();
    void retraitResoutPuisRetire();
    void retraitPaquetAbsent();
    void annulationEnvoieCancel();
    void annulationAvantLaTransaction();
    void annulationRefusee();
    void serviceDisparuEnCours();
    void serviceAbsent();
    void disponibleAvecLeService();
    void signauxDUneAutreTransactionIgnores();

private:
    // Waits for the single end of pTransaction and returns it; the object is gone afterwards.
    std::optional<TTransactionPaquets::TFin> attendFin(TTransactionPaquets *pTransaction);

    // The shipped tables, loaded once; translating them fills the lb_ labels compared below.
    TTranslationDonnees FTables;
    // Read by the client through globaux() while a test runs, and made anew for each test.
    std::unique_ptr<TParametres> FParametres;
    std::unique_ptr<TPackageKitFactice> FService;
    // The private session bus, shared by the client and the fake.
    QDBusConnection FBus{QDBusConnection::sessionBus()};
};

const QString FICHIER = QStringLiteral("/tmp/telechargements/zelvo-essai-pk_1.0_all.deb");
// A PackageKit package ID: name, version, architecture and data, separated by semicolons.
const QString ID_PAQUET = QStringLiteral("zelvo-essai-pk;1.0;all;installed");

void TestPackageKit::initTestCase()
{
    FTables.LoadCsv(QStringLiteral(ZELVO_TABLES_LIVREES));
    QVERIFY(!FTables.Messages().empty());
    FTables.TranslateLesMessages(LANGUE_FR);
    // Guards the comparisons below: an empty, untranslated label would equal an empty message.
    QVERIFY(!lb_paquetNonAutorise.isEmpty());
    QVERIFY2(FBus.isConnected(), "no session bus: run the test under dbus-run-session");
}

void TestPackageKit::init()
{
    FParametres = std::make_unique<TParametres>();
    // The client turns this into the locale=es_ES.UTF-8 hint that installationAppelsExacts
    // expects.
    FParametres->setLangue(LANGUE_ES);
    globaux().parametres = FParametres.get();
    FService = std::make_unique<TPackageKitFactice>();
    // A new fake for each test, so every test's transactions are numbered from 1 and its call log
    // starts empty.
    QVERIFY(FService->demarre());
}

void TestPackageKit::cleanup()
{
    // The service goes first, and the global pointer is cleared before the parameters it points to
    // are destroyed, so nothing reads freed parameters.
    FService.reset();
    globaux().parametres = nullptr;
    FParametres.reset();
}

std::optional<TTransactionPaquets::TFin> TestPackageKit::attendFin(TTransactionPaquets *pTransaction)
{
    // Becomes null once the transaction object is deleted, which the loop below waits for.
    QPointer<TTransactionPaquets> vGarde(pTransaction);
    // The spy is made after the factory returned, so no end may be emitted before control is back
    // in the event loop; annulationAvantLaTransaction checks that it is not.
    QSignalSpy vFin(pTransaction, &TTransactionPaquets::terminee);
    if (!vFin.wait(5000)) {
        qWarning("the transaction did not end");
        return std::nullopt;
    }
    // Deleted later, and never a second end.
    const QDeadlineTimer vDelai(2000);
    // Polls for up to two seconds, running the event loop so that the deferred deletion can
    // happen.
    while (!vGarde.isNull() && !vDelai.hasExpired())
        QTest::qWait(10);
    if (!vGarde.isNull() || vFin.count() != 1) {
        qWarning("the transaction is still there or ended %d times", int(vFin.count()));
        return std::nullopt;
    }
    // The one argument of the one terminee emission.
    return vFin.constFirst().constFirst().value<TTransactionPaquets::TFin>();
}

void TestPackageKit::installationAppelsExacts()
{
    FService->scenarioAction = {TPackageKitFactice::fin(1)};
    const auto vFin = attendFin(TTransactionPaquets::installeFichiers({FICHIER}, this, FBus));
    QVERIFY(vFin);
    QVERIFY(vFin->reussie);
    // Each transaction call is logged as its number and method; CreateTransaction belongs to none.
    QCOMPARE(FService->methodes(), QStringList({"CreateTransaction", "1:SetHints", "1:InstallFiles"}));
    // SetHints carries the interaction and the locale built from the Spanish language of the
    // parameters.
    QCOMPARE(FService->appels[1].arguments.constFirst().toStringList(),
             QStringList({"interactive=true", "locale=es_ES.UTF-8"}));
    // No "only trusted" flag (1 << 1): a local package no repository key signs.
    QCOMPARE(FService->appels[2].arguments[0].toULongLong(), 0ULL);
    // The path reaches the daemon exactly as given.
    QCOMPARE(FService->appels[2].arguments[1].toStringList(), QStringList{FICHIER});
}

void TestPackageKit::progressionEtEtats()
{
    using F = TPackageKitFactice;
    // Query and loading the cache read the same to the user; 101 is PackageKit's "unknown".
    FService->scenarioAction = {F::statut(31),       F::statut(4),       F::statut(27),      F::pourcentage(101),
                                F::statut(9),        F::pourcentage(10), F::pourcentage(10), F::pourcentage(55),
                                F::pourcentage(100), F::statut(18),      F::fin(1)};
    auto *vTransaction = TTransactionPaquets::installeFichiers({FICHIER}, this, FBus);
    QSignalSpy vProgression(vTransaction, &TTransactionPaquets::progression);
    QSignalSpy vEtats(vTransaction, &TTransactionPaquets::etat);
    const auto vFin = attendFin(vTransaction);
    QVERIFY(vFin);
    QVERIFY(vFin->reussie);
    // A success still carries the installed message for the user.
    QCOMPARE(vFin->message, lb_paquetInstalle);
    QList<int> vPourcents;
    for (const auto &vSignal : vProgression)
        vPourcents.append(vSignal.constFirst().toInt());
    // 101 arrives as -1, and the 10 sent twice is relayed once.
    QCOMPARE(vPourcents, QList<int>({-1, 10, 55, 100}));
    QStringList vTextes;
    for (const auto &vSignal : vEtats)
        vTextes.append(vSignal.constFirst().toString());
    // Five statuses give only four texts, in the order they came.
    QCOMPARE(vTextes, QStringList({lb_paquetEtatAutorisation, lb_paquetEtatVerification, lb_paquetEtatInstallation,
                                   lb_paquetEtatFin}));
}

void TestPackageKit::fins_data()
{
    QTest::addColumn<QList<TEtape>>("scenario");
    QTest::addColumn<QString>("codeErreur");
    QTest::addColumn<QString>("message");
    // Flags a caller can test without reading the code; each row expects at most one of them.
    QTest::addColumn<bool>("nonAutorisee");
    QTest::addColumn<bool>("dejaInstalle");

    // The user closes the administrator prompt: polkit refuses, the daemon says not-authorized.
    QTest::newRow("prompt refused") << QList<TEtape>{TPackageKitFactice::statut(31),
                                                     TPackageKitFactice::erreur(48, "Failed to obtain authentication."),
                                                     TPackageKitFactice::fin(2), TPackageKitFactice::destruction()}
                                    << "not-authorized" << lb_paquetNonAutorise << true << false;
    // Already installed is still a failed ending, marked by dejaInstalle; two different codes lead
    // to the same message.
    QTest::newRow("already installed") << QList<TEtape>{TPackageKitFactice::erreur(9, "zelvo-essai-pk is installed"),
                                                        TPackageKitFactice::fin(2)}
                                       << "package-already-installed" << lb_paquetDejaInstalle << false << true;
    QTest::newRow("all already installed")
        << QList<TEtape>{TPackageKitFactice::erreur(41, "nothing to do"), TPackageKitFactice::fin(2)}
        << "all-packages-already-installed" << lb_paquetDejaInstalle << false << true;
    QTest::newRow("disk full") << QList<TEtape>{TPackageKitFactice::erreur(46, "No space left on device"),
                                                TPackageKitFactice::fin(2)}
                               << "no-space-on-device" << lb_paquetPlaceInsuffisante << false << false;
    QTest::newRow("locked") << QList<TEtape>{TPackageKitFactice::erreur(26, "dpkg lock"), TPackageKitFactice::fin(2)}
                            << "cannot-get-lock" << lb_paquetVerrouille << false << false;
    // Only the first ErrorCode decides the code and the message; a later one is ignored.
    QTest::newRow("first error is the cause")
        << QList<TEtape>{TPackageKitFactice::erreur(38, "not a deb"), TPackageKitFactice::erreur(4, "and more"),
                         TPackageKitFactice::fin(2)}
        << "invalid-package-file" << lb_paquetFichierInvalide << false << false;
    // A code with no message of its own falls back to lb_paquetEchec, filled with the daemon's
    // details.
    QTest::newRow("other error, its details")
        << QList<TEtape>{TPackageKitFactice::erreur(58, "dpkg exploded"), TPackageKitFactice::fin(2)}
        << "package-failed-to-install" << lb_paquetEchec.arg("dpkg exploded") << false << false;
    // A failing end with no ErrorCode gives the code failed, which also fills the message.
    QTest::newRow("failed without a code")
        << QList<TEtape>{TPackageKitFactice::fin(2)} << "failed" << lb_paquetEchec.arg("failed") << false << false;
    // A Destroy with no Finished also ends the transaction, with the code transaction-error.
    QTest::newRow("destroyed without finishing")
        << QList<TEtape>{TPackageKitFactice::destruction()} << "transaction-error"
        << lb_paquetEchec.arg("transaction-error") << false << false;
}

void TestPackageKit::fins()
{
    QFETCH(QList<TEtape>, scenario);
    QFETCH(QString, codeErreur);
    QFETCH(QString, message);
    FService->scenarioAction = scenario;
    const auto vFin = attendFin(TTransactionPaquets::installeFichiers({FICHIER}, this, FBus));
    QVERIFY(vFin);
    QVERIFY(!vFin->reussie);
    QVERIFY(!vFin->annulee);
    QCOMPARE(vFin->codeErreur, codeErreur);
    QCOMPARE(vFin->message, message);
    // Every ending, whatever the row, gives the user some text.
    QVERIFY(!vFin->message.isEmpty());
    QTEST(vFin->nonAutorisee, "nonAutorisee");
    QTEST(vFin->dejaInstalle, "dejaInstalle");
}

void TestPackageKit::refusAvecSaRaison_data()
{
    QTest::addColumn<bool>("destructionAvant");
    // The daemon drops a transaction whose action it refuses, then replies with the reason.
    QTest::newRow("Destroy before the reply") << true;
    QTest::newRow("Destroy after the reply") << false;
}

void TestPackageKit::refusAvecSaRaison()
{
    QFETCH(bool, destructionAvant);
    const QString vNom = QStringLiteral("org.freedesktop.PackageKit.Transaction.MimeTypeNotSupported");
    const QString vRaison = QStringLiteral("MIME type 'application/x-msdownload' not supported ") + FICHIER;
    // The fake answers the action call with this D-Bus error; destructionAvant decides whether
    // Destroy reaches the client before the error reply.
    FService->refusAction = TPackageKitFactice::TRefus{vNom, vRaison, destructionAvant};
    const auto vFin = attendFin(TTransactionPaquets::installeFichiers({FICHIER}, this, FBus));
    QVERIFY(vFin);
    QVERIFY(!vFin->reussie);
    QVERIFY(!vFin->annulee);
    // In both orders the D-Bus error name becomes the code and its text the details, so a Destroy
    // seen first does not end the transaction ahead of the reply.
    QCOMPARE(vFin->codeErreur, vNom);
    QCOMPARE(vFin->message, lb_paquetEchec.arg(vRaison));
    QCOMPARE(FService->methodes(), QStringList({"CreateTransaction", "1:SetHints", "1:InstallFiles"}));
}

void TestPackageKit::retraitResoutPuisRetire()
{
    // The resolve lists a documentation package first: the client must take the ID whose name is
    // exactly zelvo-essai-pk, not the first result.
    FService->scenarioResolution = {TPackageKitFactice::paquet(1, "zelvo-essai-pk-doc;1.0;all;installed"),
                                    TPackageKitFactice::paquet(1, ID_PAQUET), TPackageKitFactice::fin(1),
                                    TPackageKitFactice::destruction()};
    FService->scenarioAction = {TPackageKitFactice::statut(6), TPackageKitFactice::pourcentage(40),
                                TPackageKitFactice::fin(1)};
    auto *vTransaction = TTransactionPaquets::retirePaquet("zelvo-essai-pk", this, FBus);
    QSignalSpy vProgression(vTransaction, &TTransactionPaquets::progression);
    const auto vFin = attendFin(vTransaction);
    QVERIFY(vFin);
    QVERIFY(vFin->reussie);
    QCOMPARE(vFin->message, lb_paquetRetire);
    // Resolve runs in a transaction of its own, and the removal in a second one created after it.
    QCOMPARE(FService->methodes(), QStringList({"CreateTransaction", "1:SetHints", "1:Resolve", "CreateTransaction",
                                                "2:SetHints", "2:RemovePackages"}));
    // The installed filter (1 << 2), the name alone.
    QCOMPARE(FService->appels[2].arguments[0].toULongLong(), 4ULL);
    QCOMPARE(FService->appels[2].arguments[1].toStringList(), QStringList{"zelvo-essai-pk"});
    // Only the package of that name, without its dependants or what it pulled in.
    QCOMPARE(FService->appels[5].arguments, QVariantList({0ULL, QStringList{ID_PAQUET}, false, false}));
    // The removal's single percentage is relayed once.
    QCOMPARE(vProgression.count(), 1);
    QCOMPARE(vProgression.constFirst().constFirst().toInt(), 40);
}

void TestPackageKit::retraitPaquetAbsent()
{
    // A resolve that finds nothing stops before any removal transaction is created.
    FService->scenarioResolution = {TPackageKitFactice::fin(1)};
    const auto vFin = attendFin(TTransactionPaquets::retirePaquet("zelvo-essai-pk", this, FBus));
    QVERIFY(vFin);
    QVERIFY(!vFin->reussie);
    QCOMPARE(vFin->codeErreur, QString("package-not-installed"));
    QCOMPARE(vFin->message, lb_paquetNonInstalle.arg("zelvo-essai-pk"));
    QCOMPARE(FService->methodes(), QStringList({"CreateTransaction", "1:SetHints", "1:Resolve"}));
}

void TestPackageKit::annulationEnvoieCancel()
{
    // The transaction runs until it is cancelled.
    FService->scenarioAction = {TPackageKitFactice::statut(9), TPackageKitFactice::pourcentage(20)};
    auto *vTransaction = TTransactionPaquets::installeFichiers({FICHIER}, this, FBus);
    QSignalSpy vProgression(vTransaction, &TTransactionPaquets::progression);
    // Waits until the transaction runs, as its first progress shows, before cancelling.
    QVERIFY(vProgression.wait(5000));
    vTransaction->annule();
    const auto vFin = attendFin(vTransaction);
    QVERIFY(vFin);
    QVERIFY(vFin->annulee);
    QVERIFY(!vFin->reussie);
    QCOMPARE(vFin->message, lb_paquetAnnule);
    // Cancel goes to the same transaction.
    QCOMPARE(FService->methodes(), QStringList({"CreateTransaction", "1:SetHints", "1:InstallFiles", "1:Cancel"}));
}

void TestPackageKit::annulationAvantLaTransaction()
{
    FService->scenarioAction = {TPackageKitFactice::fin(1)};
    auto *vTransaction = TTransactionPaquets::installeFichiers({FICHIER}, this, FBus);
    QSignalSpy vFin(vTransaction, &TTransactionPaquets::terminee);
    // Cancelled right away, before the client has sent the action.
    vTransaction->annule();
    // Not from within annule(): the caller is back in the event loop first.
    QCOMPARE(vFin.count(), 0);
    const auto vAnnulee = attendFin(vTransaction);
    QVERIFY(vAnnulee);
    QVERIFY(vAnnulee->annulee);
    QCOMPARE(vAnnulee->message, lb_paquetAnnule);
    // The action is never sent for a transaction cancelled this early.
    QVERIFY(!FService->methodes().contains("1:InstallFiles"));
}

void TestPackageKit::annulationRefusee()
{
    FService->annulationRefusee = true;
    FService->scenarioAction = {TPackageKitFactice::statut(16), TPackageKitFactice::pourcentage(90)};
    auto *vTransaction = TTransactionPaquets::installeFichiers({FICHIER}, this, FBus);
    QSignalSpy vProgression(vTransaction, &TTransactionPaquets::progression);
    QVERIFY(vProgression.wait(5000));
    vTransaction->annule();
    // The client has sent Cancel, and the fake refused it, so the transaction goes on.
    QTRY_VERIFY_WITH_TIMEOUT(FService->methodes().contains("1:Cancel"), 5000);
    // Too late to cancel: the package is installed, and the user is told so.
    FService->emet("/transaction1", TPackageKitFactice::fin(1));
    const auto vFin = attendFin(vTransaction);
    QVERIFY(vFin);
    // The later success decides the ending: reussie and not annulee.
    QVERIFY(vFin->reussie);
    QVERIFY(!vFin->annulee);
}

void TestPackageKit::serviceDisparuEnCours()
{
    FService->scenarioAction = {TPackageKitFactice::statut(9), TPackageKitFactice::pourcentage(30)};
    auto *vTransaction = TTransactionPaquets::installeFichiers({FICHIER}, this, FBus);
    QSignalSpy vProgression(vTransaction, &TTransactionPaquets::progression);
    QVERIFY(vProgression.wait(5000));
    // The fake leaves the bus while the transaction runs, which ends it with service-vanished and
    // a message of its own.
    FService->disparait();
    const auto vFin = attendFin(vTransaction);
    QVERIFY(vFin);
    QVERIFY(!vFin->reussie);
    QVERIFY(!vFin->annulee);
    QCOMPARE(vFin->codeErreur, QString("service-vanished"));
    QCOMPARE(vFin->message, lb_packageKitDisparu);
}

void TestPackageKit::serviceAbsent()
{
    FService.reset();
    // disponible answers at once; verifieDisponibilite answers later through the callback, with
    // this as its context.
    QVERIFY(!TTransactionPaquets::disponible(FBus));
    // Starts true, so that a false answer is seen to come from the callback.
    bool vReponse = true;
    bool vRepondu = false;
    TTransactionPaquets::verifieDisponibilite(
        this,
        [&](bool pDisponible) {
            vReponse = pDisponible;
            vRepondu = true;
        },
        FBus);
    QTRY_VERIFY_WITH_TIMEOUT(vRepondu, 5000);
    QVERIFY(!vReponse);

    // Told with the file's path; nothing is run.
    const auto vFin = attendFin(TTransactionPaquets::installeFichiers({FICHIER}, this, FBus));
    // Without the service, the install ends at once with service-unavailable and a message naming
    // the file.
    QVERIFY(vFin);
    QVERIFY(!vFin->reussie);
    QCOMPARE(vFin->codeErreur, QString("service-unavailable"));
    QCOMPARE(vFin->message, lb_packageKitAbsent.arg(FICHIER));
    QVERIFY(vFin->message.contains(FICHIER));
}

void TestPackageKit::disponibleAvecLeService()
{
    QVERIFY(TTransactionPaquets::disponible(FBus));
    // Starts false, for the same reason as in serviceAbsent.
    bool vReponse = false;
    bool vRepondu = false;
    TTransactionPaquets::verifieDisponibilite(
        this,
        [&](bool pDisponible) {
            vReponse = pDisponible;
            vRepondu = true;
        },
        FBus);
    QTRY_VERIFY_WITH_TIMEOUT(vRepondu, 5000);
    QVERIFY(vReponse);
}

void TestPackageKit::signauxDUneAutreTransactionIgnores()
{
    FService->scenarioAction = {TPackageKitFactice::pourcentage(50)};
    auto *vTransaction = TTransactionPaquets::installeFichiers({FICHIER}, this, FBus);
    QSignalSpy vProgression(vTransaction, &TTransactionPaquets::progression);
    QSignalSpy vFinie(vTransaction, &TTransactionPaquets::terminee);
    QVERIFY(vProgression.wait(5000));
    // Another program's transaction ends; ours goes on.
    FService->emet("/transaction99", TPackageKitFactice::erreur(48, "someone else"));
    FService->emet("/transaction99", TPackageKitFactice::fin(2));
    // Sent on our own path, this is the second progress the spy counts: 50, then 60.
    FService->emet("/transaction1", TPackageKitFactice::pourcentage(60));
    // Another program of the bus sends the daemon's signals on our transaction's path, and says the
    // daemon is gone: only the daemon, and the bus daemon, are heard.
    QDBusConnection vIntrus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "intrus");
    QDBusMessage vFaux =
        QDBusMessage::createSignal("/transaction1", "org.freedesktop.PackageKit.Transaction", "Finished");
    // Exit code 2, as in the failing fin(2) steps, then a runtime of 1.
    vFaux << 2u << 1u;
    QVERIFY(vIntrus.send(vFaux));
    QDBusMessage vFausseFin =
        QDBusMessage::createSignal("/org/freedesktop/DBus", "org.freedesktop.DBus", "NameOwnerChanged");
    // The fake's unique name, its old owner and an empty new owner: the signal's form for a name
    // that has gone.
    vFausseFin << FService->connexion().baseService() << FService->connexion().baseService() << QString();
    QVERIFY(vIntrus.send(vFausseFin));
    FService->emet("/transaction1", TPackageKitFactice::pourcentage(60));
    QTRY_COMPARE_WITH_TIMEOUT(vProgression.count(), 2, 5000);
    // Neither the forged Finished nor the forged NameOwnerChanged ended the transaction.
    QCOMPARE(vFinie.count(), 0);
    QDBusConnection::disconnectFromBus("intrus");
    // The real daemon's end is still accepted afterwards.
    FService->emet("/transaction1", TPackageKitFactice::fin(1));
    QVERIFY(vFinie.wait(5000));
    QVERIFY(vFinie.constFirst().constFirst().value<TTransactionPaquets::TFin>().reussie);
}

QTEST_GUILESS_MAIN(TestPackageKit)
#include "tst_packagekit.moc"
