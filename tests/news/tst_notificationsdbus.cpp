/*
 * Tests TNotificationsDBus against a fake notification server that init starts on the session bus,
 * with a TRepliTest as the fallback notification area. Most tests fill a catalogue, a snapshot and
 * a news feed, then run passe to record events and present at most one notification. They then
 * call attendTemoin so the server's received list is complete before it is checked. Clicks and
 * closures are raised from the server with emetAction and emetFermeture and observed through a
 * QSignalSpy on notificationCliquee. cleanup destroys the presenter before the server and empties
 * every shared list, so no test sees another's data.
 */
#include "Globaux.h"
#include "LogicielsJson.h"
#include "NotificationsDBus.h"
#include "NotificationsZelvo.h"
#include "Parametres.h"
#include "PushNewsJson.h"
#include "ServeurNotificationsFactice.h"
#include "TranslationDonnees.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Stands for the notification area the hub falls back to.
class TRepliTest : public TPresentateurNotifications
{
    Q_OBJECT

public:
    // Every notification handed to the fallback, in order; the tests check it stays empty while
    // the service answers.
    QList<TNotificationBureau> presentees;
    void presente(const TNotificationBureau &pNotification) override { presentees.append(pNotification); }
    // Emits the click signal directly, as the notification area would, so a test can check that
    // the presenter passes it on.
    void clique(const QString &pNom) { Q_EMIT notificationCliquee(pNom); }
};

// The notification rules delivered to a notification service on a private session bus: what it
// is sent, and which of its signals the hub hears.
class TestNotificationsDBus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void deuxRafraichissementsUneNotification();
    void hubPuisLesDeuxLogicielsDansLOrdreDuCatalogue();
    void logicielsSansNotification_data();
    void logicielsSansNotification();
    void newsAnnonceeUneFoisEtEchappee();
    void corpsLimite();
    void chaqueLogicielSurSaLigne_data();
    void chaqueLogicielSurSaLigne();
    void serviceSansBalisage();
    void clicSurUneNotificationDuHub();
    void clicSurUneNewsDonneLaNewsAnnoncee();
    void signauxDesAutresIgnores();
    void sansServiceLaZoneDeNotification();
    void sansBusLaZoneDeNotification();

private:
    std::unique_ptr<TLogicielJson> logiciel(const QString &pXiocd, const QString &pVersion,
                                            const QString &pDestination = QStringLiteral("desktop"),
                                            const QString &pInstallee = QStringLiteral("1.0.0.0"));
    // Adds an active news item with a French title and the fixed subtitle "Sous-titre", which the
    // expected bodies end with.
    void ajouteNews(const QString &pId, const QString &pTitre);
    // One refresh: the events are collected and at most one is presented.
    void passe();
    // A notification the test presents itself: once the service has it, everything presented
    // before has reached the service too.
    void attendTemoin();

    // The notifications' texts come from the shipped message tables, read in French.
    TTranslationDonnees FTables;
    // Holds the folders that init points XDG_DATA_HOME and ZELVO_PROGRAM_FILES to, instead of the
    // user's real ones.
    QTemporaryDir FDossier;
    // Recreated for each test and published through globaux().parametres; cleanup clears that
    // pointer before destroying the object.
    std::unique_ptr<TParametres> FParametres;
    std::unique_ptr<TServeurNotificationsFactice> FServeur;
    // Non-owning view of the fallback, taken before FPresentateur takes ownership of it; it
    // dangles once cleanup resets the presenter.
    TRepliTest *FRepli = nullptr;
    std::unique_ptr<TNotificationsDBus> FPresentateur;
    TLogicielsJson FCatalogue{false};
    TLogicielsJson FSnapshot{false};
    TPushNewsJson FNews{false};
    // Events recorded across passes; it is what keeps a second refresh from announcing the same
    // update again.
    TNotificationsZelvo FListe;
};

const QString TITRE = QStringLiteral("Zelvo Digital Tools Hub");
// Ends with a newline: each program then adds its own line, each also ending with a newline.
const QString DEBUT_LOGICIELS = QStringLiteral("Une mise à jour est disponible pour les logiciels ZELVO suivants : \n");
// Used as both the name and the body of the marker notification, so it cannot be mistaken for a
// real one.
const QString TEMOIN = QStringLiteral("temoin");

std::unique_ptr<TLogicielJson> TestNotificationsDBus::logiciel(const QString &pXiocd, const QString &pVersion,
                                                               const QString &pDestination, const QString &pInstallee)
{
    auto vLogiciel = std::make_unique<TLogicielJson>();
    vLogiciel->setXiocd(pXiocd);
    vLogiciel->setNom(QStringLiteral("Zelvo ") + pXiocd);
    vLogiciel->setDerniereVersion(pVersion);
    vLogiciel->setDestination(pDestination);
    vLogiciel->setRepertoireProgramFiles(QStringLiteral("Zelvo\\") + pXiocd);
    vLogiciel->setVersionInstalleeRelevee(pInstallee);
    return vLogiciel;
}

void TestNotificationsDBus::ajouteNews(const QString &pId, const QString &pTitre)
{
    auto vNews = std::make_unique<TNewsJson>();
    vNews->setUniqueId(pId);
    vNews->setActif(QStringLiteral("1"));
    // Same date as the clock fixed in init, so the range from the day before to the day after
    // makes the item current.
    const QDate vAujourdhui(2025, 6, 18);
    vNews->setDateDebut(QLocale::system().toString(vAujourdhui.addDays(-1), QLocale::ShortFormat));
    vNews->setDateFin(QLocale::system().toString(vAujourdhui.addDays(1), QLocale::ShortFormat));
    vNews->ajouteTitre({QStringLiteral("FR"), pTitre});
    vNews->ajouteSousTitre({QStringLiteral("FR"), QStringLiteral("Sous-titre")});
    FNews.ajouteNewsJson(std::move(vNews));
}

void TestNotificationsDBus::initTestCase()
{
    // The check fails here, at start-up, if the tables are missing, instead of letting every text
    // comparison fail later.
    FTables.LoadCsv(QStringLiteral(ZELVO_TABLES_LIVREES));
    QVERIFY(!FTables.Messages().empty());
}

void TestNotificationsDBus::init()
{
    // Re-applied before each test so every expected text is the French one.
    FTables.TranslateLesMessages(LANGUE_FR);
    qputenv("XDG_DATA_HOME", FDossier.path().toUtf8());
    qputenv("ZELVO_PROGRAM_FILES", FDossier.filePath("programmes").toUtf8());
    // Pins "now" to 10:00 on the news items' reference day, whatever the real date.
    news::definitHorloge([] { return QDateTime(QDate(2025, 6, 18), QTime(10, 0)); });
    FParametres = std::make_unique<TParametres>();
    globaux().parametres = FParametres.get();
    FServeur = std::make_unique<TServeurNotificationsFactice>();
    // Without a session bus the whole test stops here, with the hint shown.
    QVERIFY2(FServeur->demarre(), "no session bus: run the test under dbus-run-session");
    auto vRepli = std::make_unique<TRepliTest>();
    FRepli = vRepli.get();
    // The presenter owns the fallback from here on; only FRepli still points to it.
    FPresentateur = std::make_unique<TNotificationsDBus>(std::move(vRepli));
}

void TestNotificationsDBus::cleanup()
{
    // The presenter goes first, while the server it talks to still exists.
    FPresentateur.reset();
    FServeur.reset();
    // These members live for the whole run, unlike the ones rebuilt in init, so they are emptied
    // by hand.
    FCatalogue.listeLogicielsJson.clear();
    FCatalogue.setDerniereVersion(QString());
    FSnapshot.listeLogicielsJson.clear();
    FNews.listeNewsJson.clear();
    FListe.listeNotifications.clear();
    // Cleared before the object is destroyed so the global never points to freed memory.
    globaux().parametres = nullptr;
    FParametres.reset();
    // An empty function undoes the fixed clock set in init.
    news::definitHorloge({});
}

void TestNotificationsDBus::passe()
{
    collecteNotifications(FCatalogue, FSnapshot, FNews, FListe, QStringLiteral("1.0.0.0"));
    // At most one notification per pass; the rest stay in FListe for later passes.
    if (const auto vNotification = FListe.prochaineNotification(&FCatalogue, &FNews))
        FPresentateur->presente(*vNotification);
}

void TestNotificationsDBus::attendTemoin()
{
    FPresentateur->presente({TEMOIN, TITRE, TEMOIN});
    // QTRY_VERIFY keeps running the event loop until the condition holds or its timeout passes,
    // which gives the server's replies time to arrive.
    QTRY_VERIFY(!FServeur->recues.isEmpty() && FServeur->recues.last().nom() == TEMOIN);
    // Removes the marker so the counts that follow cover only the test's own notifications.
    FServeur->recues.removeLast();
}

void TestNotificationsDBus::deuxRafraichissementsUneNotification()
{
    FCatalogue.ajouteLogicielJson(logiciel(QStringLiteral("ZDUCT"), QStringLiteral("4.2.1.0")));
    FSnapshot.ajouteLogicielJson(logiciel(QStringLiteral("ZDUCT"), QStringLiteral("4.2.0.0")));
    passe();
    // The second pass re-reads the same catalogue and snapshot; the count of 1 below shows it
    // announces nothing new.
    passe();
    attendTemoin();
    QCOMPARE(FServeur->recues.size(), 1);
    const auto &vRecue = FServeur->recues.first();
    QCOMPARE(vRecue.nom(), QStringLiteral("_notificationOrlimo_logiciel"));
    QCOMPARE(vRecue.application, TITRE);
    QCOMPARE(vRecue.titre, TITRE);
    QCOMPARE(vRecue.corps, DEBUT_LOGICIELS + QStringLiteral("Zelvo ZDUCT (v.4.2.1.0)\n"));
    // A default action whose label is the hub's title.
    QCOMPARE(vRecue.actions, (QStringList{QStringLiteral("default"), TITRE}));
    // The fallback stays unused while the service answers.
    QVERIFY(FRepli->presentees.isEmpty());
}

void TestNotificationsDBus::hubPuisLesDeuxLogicielsDansLOrdreDuCatalogue()
{
    FCatalogue.setDerniereVersion(QStringLiteral("1.0.1.0"));
    for (const char *vCode : {"ZTHERMI", "ZDUCT"}) {
        FCatalogue.ajouteLogicielJson(logiciel(QString::fromLatin1(vCode), QStringLiteral("2.0.0.0")));
        FSnapshot.ajouteLogicielJson(logiciel(QString::fromLatin1(vCode), QStringLiteral("1.5.0.0")));
    }
    passe();
    attendTemoin();
    QCOMPARE(FServeur->recues.size(), 1);
    QCOMPARE(FServeur->recues[0].nom(), QStringLiteral("_notificationOrlimo_miseAJour"));
    QCOMPARE(FServeur->recues[0].titre, TITRE);
    QCOMPARE(FServeur->recues[0].corps, QStringLiteral("Une mise à jour est disponible pour Zelvo Digital Tools Hub"));
    // The hub notification is gone from the queue, so this pass delivers the programs'
    // notification.
    passe();
    attendTemoin();
    QCOMPARE(FServeur->recues.size(), 2);
    QCOMPARE(FServeur->recues[1].nom(), QStringLiteral("_notificationOrlimo_logiciel"));
    QCOMPARE(FServeur->recues[1].corps,
             DEBUT_LOGICIELS + QStringLiteral("Zelvo ZTHERMI (v.2.0.0.0)\nZelvo ZDUCT (v.2.0.0.0)\n"));
    passe();
    attendTemoin();
    // Nothing is left to announce, so a third pass sends nothing and the count stays at 2.
    QCOMPARE(FServeur->recues.size(), 2);
}

void TestNotificationsDBus::logicielsSansNotification_data()
{
    QTest::addColumn<QString>("destinationSnapshot");
    QTest::addColumn<QString>("destinationCatalogue");
    QTest::addColumn<QString>("installee");
    QTest::newRow("not installed") << "desktop"
                                   << "desktop"
                                   << "";
    // Installed and outdated, but the snapshot gives it a destination other than desktop.
    QTest::newRow("not desktop in the snapshot") << "web"
                                                 << "desktop"
                                                 << "1.0.0.0";
}

void TestNotificationsDBus::logicielsSansNotification()
{
    QFETCH(QString, destinationSnapshot);
    QFETCH(QString, destinationCatalogue);
    QFETCH(QString, installee);
    FCatalogue.ajouteLogicielJson(
        logiciel(QStringLiteral("ZDUCT"), QStringLiteral("9.0.0.0"), destinationCatalogue, installee));
    FSnapshot.ajouteLogicielJson(
        logiciel(QStringLiteral("ZDUCT"), QStringLiteral("1.0.0.0"), destinationSnapshot, installee));
    passe();
    attendTemoin();
    // The marker reached the server, so any notification from the pass would have reached it
    // before.
    QVERIFY(FServeur->recues.isEmpty());
    QVERIFY(FRepli->presentees.isEmpty());
}

void TestNotificationsDBus::newsAnnonceeUneFoisEtEchappee()
{
    // A title from the feed is text, whatever it holds.
    ajouteNews(QStringLiteral("N1"), QStringLiteral("<b>Promo</b> & <a href=\"https://x.example\">lien</a>"));
    passe();
    passe();
    attendTemoin();
    QCOMPARE(FServeur->recues.size(), 1);
    QCOMPARE(FServeur->recues[0].nom(), QStringLiteral("_notificationOrlimo_news"));
    QCOMPARE(FServeur->recues[0].titre, TITRE);
    // With markup enabled, <, >, & and " become entities, so the service shows the tags as text
    // instead of applying them.
    QCOMPARE(FServeur->recues[0].corps,
             QStringLiteral("&lt;b&gt;Promo&lt;/b&gt; &amp; &lt;a href=&quot;https://x.example&quot;&gt;lien&lt;/a&gt;"
                            "\nSous-titre"));
}

void TestNotificationsDBus::corpsLimite()
{
    // A title of 1000 characters, to force the cut.
    ajouteNews(QStringLiteral("N1"), QString(1000, QLatin1Char('a')));
    passe();
    attendTemoin();
    QCOMPARE(FServeur->recues.size(), 1);
    // The long title is cut; the subtitle's line stays.
    const QStringList vLignes = FServeur->recues[0].corps.split(QLatin1Char('\n'));
    QCOMPARE(vLignes.size(), 2);
    // The cut line is exactly the limit long, the ellipsis included.
    QCOMPARE(vLignes[0].size(), notifications::LONGUEUR_MAX_LIGNE);
    QVERIFY(vLignes[0].endsWith(QChar(0x2026)));
    QCOMPARE(vLignes[1], QStringLiteral("Sous-titre"));
    // Never half a character.
    const QString vEmoji = QString(notifications::LONGUEUR_MAX_LIGNE - 2, QLatin1Char('a')) +
                           QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("bbbb");
    const QString vCoupe = notifications::corpsLimite(vEmoji);
    // The unit before the last may not be a high surrogate, which would mean a character split in
    // half.
    QVERIFY(!vCoupe.at(vCoupe.size() - 2).isHighSurrogate());
    // Text under the limit comes back unchanged, with no ellipsis added.
    QCOMPARE(notifications::corpsLimite(QStringLiteral("court")), QStringLiteral("court"));
}

void TestNotificationsDBus::chaqueLogicielSurSaLigne_data()
{
    QTest::addColumn<int>("nombre");
    QTest::newRow("un") << 1;
    QTest::newRow("dix") << 10;
    // 1, 10 and 30 programs: a body of many lines must still name every program.
    QTest::newRow("trente") << 30;
}

void TestNotificationsDBus::chaqueLogicielSurSaLigne()
{
    QFETCH(int, nombre);
    // Many pending updates at once: every program is named, in catalogue order, one per line.
    QString vAttendu = DEBUT_LOGICIELS;
    for (int i = 0; i < nombre; ++i) {
        // The number is padded to two digits: 0 gives "…_00" and 29 gives "…_29", so all codes
        // differ.
        const QString vCode = QStringLiteral("ZELVO_LOGICIEL_AU_NOM_ASSEZ_LONG_%1").arg(i, 2, 10, QLatin1Char('0'));
        FCatalogue.ajouteLogicielJson(logiciel(vCode, QStringLiteral("2.0.0.0")));
        FSnapshot.ajouteLogicielJson(logiciel(vCode, QStringLiteral("2.0.0.0")));
        vAttendu += QStringLiteral("Zelvo %1 (v.2.0.0.0)\n").arg(vCode);
    }
    passe();
    attendTemoin();
    QCOMPARE(FServeur->recues.size(), 1);
    QCOMPARE(FServeur->recues[0].nom(), TNotificationsZelvo::NOM_LOGICIEL);
    QCOMPARE(FServeur->recues[0].corps, vAttendu);
}

void TestNotificationsDBus::serviceSansBalisage()
{
    // A service that shows bodies as plain text is sent the text itself.
    FServeur->capacites = {QStringLiteral("actions"), QStringLiteral("body")};
    ajouteNews(QStringLiteral("N1"), QStringLiteral("A & B <c>"));
    passe();
    attendTemoin();
    QCOMPARE(FServeur->recues.size(), 1);
    QCOMPARE(FServeur->recues[0].corps, QStringLiteral("A & B <c>\nSous-titre"));
}

void TestNotificationsDBus::clicSurUneNotificationDuHub()
{
    QSignalSpy vClics(FPresentateur.get(), &TPresentateurNotifications::notificationCliquee);
    FPresentateur->presente({TNotificationsZelvo::NOM_NEWS, TITRE, QStringLiteral("Titre\nSous-titre")});
    // The count becomes 1 once the server has replied with the notification's id, which emetAction
    // then needs.
    QTRY_COMPARE(FPresentateur->notificationsSuivies(), 1);
    FServeur->emetAction(FServeur->recues[0].id);
    QTRY_COMPARE(vClics.size(), 1);
    QCOMPARE(vClics[0][0].toString(), TNotificationsZelvo::NOM_NEWS);
    // A clicked notification is no longer tracked.
    QCOMPARE(FPresentateur->notificationsSuivies(), 0);
}

void TestNotificationsDBus::clicSurUneNewsDonneLaNewsAnnoncee()
{
    ajouteNews(QStringLiteral("N1"), QStringLiteral("Premiere"));
    ajouteNews(QStringLiteral("N2"), QStringLiteral("Seconde"));
    // The first pass announces N1, the first visible item.
    passe();
    // Read since: the next pass announces the other item.
    FParametres->ajouteParametreNews(std::make_unique<TParametresDeLaNews>(QStringLiteral("N1"), true));
    passe();
    // Both news notifications have ids from the server and wait for a click.
    QTRY_COMPARE(FPresentateur->notificationsSuivies(), 2);
    QSignalSpy vClics(FPresentateur.get(), &TPresentateurNotifications::notificationCliquee);
    // Clicked in reverse order: each click's second argument must be the id of the news that
    // notification announced, not the latest one.
    FServeur->emetAction(FServeur->recues[1].id);
    FServeur->emetAction(FServeur->recues[0].id);
    QTRY_COMPARE(vClics.size(), 2);
    QCOMPARE(vClics[0][0].toString(), TNotificationsZelvo::NOM_NEWS);
    QCOMPARE(vClics[0][1].toString(), QStringLiteral("N2"));
    QCOMPARE(vClics[1][1].toString(), QStringLiteral("N1"));
}

void TestNotificationsDBus::signauxDesAutresIgnores()
{
    QSignalSpy vClics(FPresentateur.get(), &TPresentateurNotifications::notificationCliquee);
    FPresentateur->presente({TNotificationsZelvo::NOM_LOGICIEL, TITRE, QStringLiteral("a")});
    FPresentateur->presente({TNotificationsZelvo::NOM_MISE_A_JOUR, TITRE, QStringLiteral("b")});
    QTRY_COMPARE(FPresentateur->notificationsSuivies(), 2);
    // The server gave out ids in presentation order, so index 0 is the programs' notification and
    // index 1 is the hub's.
    const uint vLogiciel = FServeur->recues[0].id;
    const uint vHub = FServeur->recues[1].id;
    // Another program's notification, an action other than the click, and a closed notification.
    FServeur->emetAction(vHub + 1000);
    FServeur->emetAction(vLogiciel, QStringLiteral("autre"));
    // Closing stops tracking the notification, so the click that follows on it is ignored as well.
    FServeur->emetFermeture(vLogiciel);
    FServeur->emetAction(vLogiciel);
    // Signals of one sender arrive in order: once this click is heard, the others were ignored.
    FServeur->emetAction(vHub);
    QTRY_COMPARE(vClics.size(), 1);
    QCOMPARE(vClics[0][0].toString(), TNotificationsZelvo::NOM_MISE_A_JOUR);
    // Zero left: the programs' notification was dropped on closure and the hub's on its click.
    QCOMPARE(FPresentateur->notificationsSuivies(), 0);
}

void TestNotificationsDBus::sansServiceLaZoneDeNotification()
{
    // No service on the bus any more, so presenting has to fall back.
    FServeur->arrete();
    QSignalSpy vClics(FPresentateur.get(), &TPresentateurNotifications::notificationCliquee);
    FPresentateur->presente({TNotificationsZelvo::NOM_NEWS, TITRE, QStringLiteral("<b>x</b>")});
    // The fallback is reached only after the call to the absent service fails, so up to 10000 ms
    // are allowed.
    QTRY_COMPARE_WITH_TIMEOUT(FRepli->presentees.size(), 1, 10000);
    QCOMPARE(FRepli->presentees[0].nom, TNotificationsZelvo::NOM_NEWS);
    // The notification area shows plain text: given the text itself.
    QCOMPARE(FRepli->presentees[0].corps, QStringLiteral("<b>x</b>"));
    FRepli->clique(TNotificationsZelvo::NOM_NEWS);
    // Checked right away, without QTRY: passing on the fallback's click needs no turn of the event
    // loop here.
    QCOMPARE(vClics.size(), 1);
    QCOMPARE(vClics[0][0].toString(), TNotificationsZelvo::NOM_NEWS);
    // A service that comes later in the session is used from then on.
    QVERIFY(FServeur->demarre());
    FPresentateur->presente({TNotificationsZelvo::NOM_LOGICIEL, TITRE, QStringLiteral("y")});
    QTRY_COMPARE(FServeur->recues.size(), 1);
    // Still one: once the service is back, the new notification went to it and not to the
    // fallback.
    QCOMPARE(FRepli->presentees.size(), 1);
}

void TestNotificationsDBus::sansBusLaZoneDeNotification()
{
    auto vRepli = std::make_unique<TRepliTest>();
    TRepliTest *vVue = vRepli.get();
    // A QDBusConnection built from a name with no open connection is not connected, which stands
    // for a session without a bus.
    TNotificationsDBus vSansBus(std::move(vRepli), QDBusConnection(QStringLiteral("aucun-bus")));
    vSansBus.presente({TNotificationsZelvo::NOM_MISE_A_JOUR, TITRE, QStringLiteral("z")});
    // With no bus the fallback gets the notification at once, with no waiting.
    QCOMPARE(vVue->presentees.size(), 1);
    QCOMPARE(vVue->presentees[0].nom, TNotificationsZelvo::NOM_MISE_A_JOUR);
}

// Runs the tests inside a QCoreApplication, whose event loop delivers the D-Bus replies and drives
// the QTRY macros.
QTEST_GUILESS_MAIN(TestNotificationsDBus)
#include "tst_notificationsdbus.moc"
