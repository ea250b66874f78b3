/*
 * Tests the notification rules without any bus: collecteNotifications records events in FListe,
 * and each call to prochaineNotification delivers at most one notification, built from the
 * catalogue or the feed. Delivered records are marked so later calls skip them. The tests cover
 * the lookup of records, announcing an event only once, the hub update before the programs, the
 * filters that keep a program out, records whose program or news is gone, and texts in each
 * language. The fixture's lists live for the whole run and are emptied in init, before each test.
 */
#include "Globaux.h"
#include "LogicielsJson.h"
#include "MessagesCatalogue.h"
#include "NotificationsZelvo.h"
#include "Parametres.h"
#include "PushNewsJson.h"
#include "TranslationDonnees.h"

#include <QTemporaryDir>
#include <QTest>

// The notification rules: what a refresh records, and what one pass delivers.
class TestNotificationsZelvo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void existence_data();
    void existence();
    void deuxRafraichissementsUneNotification();
    void hubPuisLesLogicielsEnUne();
    void logicielsNonNotifies_data();
    void logicielsNonNotifies();
    void logicielSortiDuCatalogue();
    void newsAnnonceeUneFois();
    void newsSortieDuFlux();
    void textesDansLaLangue_data();
    void textesDansLaLangue();

private:
    // Unlike the other test file, the installed version is optional. An empty string, as in the
    // "pas installe" row, still counts as not installed.
    static std::unique_ptr<TLogicielJson> logiciel(const QString &pXiocd, const QString &pVersion,
                                                   const QString &pDestination = QStringLiteral("desktop"),
                                                   std::optional<QString> pInstallee = QStringLiteral("1.0.0.0"));
    // The catalogue takes ownership of the entry.
    static void ajoute(TLogicielsJson &pCatalogue, std::unique_ptr<TLogicielJson> pLogiciel)
    {
        pCatalogue.ajouteLogicielJson(std::move(pLogiciel));
    }
    // Adds an active, current news item titled "Titre " plus its id, so a body shows which item
    // was picked.
    void newsVisible(const QString &pId);

    QTemporaryDir FDossier;
    // The shipped message tables: the notifications' texts are theirs.
    TTranslationDonnees FTables;
    std::unique_ptr<TParametres> FParametres;
    TLogicielsJson FCatalogue{false};
    TLogicielsJson FSnapshot{false};
    TPushNewsJson FNews{false};
    TNotificationsZelvo FListe;
};

std::unique_ptr<TLogicielJson> TestNotificationsZelvo::logiciel(const QString &pXiocd, const QString &pVersion,
                                                                const QString &pDestination,
                                                                std::optional<QString> pInstallee)
{
    auto vLogiciel = std::make_unique<TLogicielJson>();
    vLogiciel->setXiocd(pXiocd);
    vLogiciel->setNom(QStringLiteral("Zelvo ") + pXiocd);
    vLogiciel->setDerniereVersion(pVersion);
    vLogiciel->setDestination(pDestination);
    vLogiciel->setRepertoireProgramFiles(QStringLiteral("Zelvo\\") + pXiocd);
    vLogiciel->setVersionInstalleeRelevee(std::move(pInstallee));
    return vLogiciel;
}

void TestNotificationsZelvo::newsVisible(const QString &pId)
{
    auto vNews = std::make_unique<TNewsJson>();
    vNews->setUniqueId(pId);
    vNews->setActif(QStringLiteral("1"));
    // The day the clock set in init returns, so the range from the day before to the day after is
    // current.
    const QDate vAujourdhui = QDate(2025, 6, 18);
    vNews->setDateDebut(QLocale::system().toString(vAujourdhui.addDays(-1), QLocale::ShortFormat));
    vNews->setDateFin(QLocale::system().toString(vAujourdhui.addDays(1), QLocale::ShortFormat));
    vNews->ajouteTitre({QStringLiteral("FR"), QStringLiteral("Titre ") + pId});
    vNews->ajouteSousTitre({QStringLiteral("FR"), QStringLiteral("Sous-titre")});
    FNews.ajouteNewsJson(std::move(vNews));
}

void TestNotificationsZelvo::initTestCase()
{
    FTables.LoadCsv(QStringLiteral(ZELVO_TABLES_LIVREES));
    QVERIFY(!FTables.Messages().empty());
}

void TestNotificationsZelvo::init()
{
    // Reset to French before each test because textesDansLaLangue switches FTables to another
    // language.
    FTables.TranslateLesMessages(LANGUE_FR);
    qputenv("XDG_DATA_HOME", FDossier.path().toUtf8());
    qputenv("ZELVO_PROGRAM_FILES", FDossier.filePath("programmes").toUtf8());
    news::definitHorloge([] { return QDateTime(QDate(2025, 6, 18), QTime(10, 0)); });
    FParametres = std::make_unique<TParametres>();
    globaux().parametres = FParametres.get();
    // Emptied before each test rather than after, so each test starts from empty lists.
    FCatalogue.listeLogicielsJson.clear();
    FSnapshot.listeLogicielsJson.clear();
    FCatalogue.setDerniereVersion(QString());
    FNews.listeNewsJson.clear();
    FListe.listeNotifications.clear();
}

void TestNotificationsZelvo::cleanup()
{
    globaux().parametres = nullptr;
    FParametres.reset();
    news::definitHorloge({});
}

void TestNotificationsZelvo::existence_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("xiocd");
    // Index of the record the lookup should return, in the four-record list built by existence.
    QTest::addColumn<int>("trouvee"); // position in the list, -1 for none
    // Indexes 0 and 2 both hold (2, ZDUCT), and the expected match is index 2, the later
    // duplicate.
    QTest::newRow("meme genre et code") << 2 << "ZDUCT" << 2;
    // The code comparison is case-sensitive.
    QTest::newRow("autre casse") << 2 << "zduct" << -1;
    QTest::newRow("autre genre") << 3 << "ZDUCT" << -1;
    // The list holds (-1, X) at index 1, yet it is not found: a type outside 1 to 3 never matches.
    QTest::newRow("genre hors 1 a 3") << -1 << "X" << -1;
    QTest::newRow("genre 4") << 4 << "X" << -1;
}

void TestNotificationsZelvo::existence()
{
    QFETCH(int, type);
    QFETCH(QString, xiocd);
    QFETCH(int, trouvee);
    FListe.ajouteNotification(std::make_unique<TNotificationZelvo>(2, QStringLiteral("ZDUCT")));
    FListe.ajouteNotification(std::make_unique<TNotificationZelvo>(-1, QStringLiteral("X")));
    FListe.ajouteNotification(std::make_unique<TNotificationZelvo>(2, QStringLiteral("ZDUCT")));
    FListe.ajouteNotification(std::make_unique<TNotificationZelvo>(4, QStringLiteral("X")));
    const TNotificationZelvo *vTrouvee = FListe.estCeQueLaNotificationExiste(TNotificationZelvo(type, xiocd));
    // Compares pointers, so the test checks which record is returned, not just that an equal one
    // exists.
    QCOMPARE(vTrouvee, trouvee < 0 ? nullptr : FListe.listeNotifications[trouvee].get());
}

void TestNotificationsZelvo::deuxRafraichissementsUneNotification()
{
    ajoute(FCatalogue, logiciel(QStringLiteral("ZDUCT"), QStringLiteral("4.2.1.0")));
    ajoute(FSnapshot, logiciel(QStringLiteral("ZDUCT"), QStringLiteral("4.2.0.0")));
    collecteNotifications(FCatalogue, FSnapshot, FNews, FListe, QStringLiteral("1.0.0.0"));
    const auto vPremiere = FListe.prochaineNotification(&FCatalogue, &FNews);
    QVERIFY(vPremiere);
    QCOMPARE(vPremiere->nom, TNotificationsZelvo::NOM_LOGICIEL);
    collecteNotifications(FCatalogue, FSnapshot, FNews, FListe, QStringLiteral("1.0.0.0"));
    QVERIFY(!FListe.prochaineNotification(&FCatalogue, &FNews));
    // The second refresh added no duplicate record.
    QCOMPARE(FListe.listeNotifications.size(), 1u);
}

void TestNotificationsZelvo::hubPuisLesLogicielsEnUne()
{
    FCatalogue.setDerniereVersion(QStringLiteral("1.0.1.0"));
    for (const char *vCode : {"ZSELECTOR", "ZTHERMI", "ZDUCT"}) {
        ajoute(FCatalogue, logiciel(QString::fromLatin1(vCode), QStringLiteral("2.0.0.0")));
        ajoute(FSnapshot, logiciel(QString::fromLatin1(vCode), QStringLiteral("1.0.0.0")));
    }
    // ZTHERMI is up to date.
    FCatalogue.getLogicielFromXiocd(QStringLiteral("ZTHERMI"))->setVersionInstalleeRelevee(QStringLiteral("2.0.0.0"));
    collecteNotifications(FCatalogue, FSnapshot, FNews, FListe, QStringLiteral("1.0.0.0"));

    const auto vHub = FListe.prochaineNotification(&FCatalogue, &FNews);
    QVERIFY(vHub);
    QCOMPARE(vHub->nom, QStringLiteral("_notificationOrlimo_miseAJour"));
    QCOMPARE(vHub->titre, QStringLiteral("Zelvo Digital Tools Hub"));
    QCOMPARE(vHub->corps, QStringLiteral("Une mise à jour est disponible pour Zelvo Digital Tools Hub"));
    // The hub's update is recognised from the notification alone.
    QVERIFY(TNotificationsZelvo::estMiseAJourHub(*vHub));

    const auto vLogiciels = FListe.prochaineNotification(&FCatalogue, &FNews);
    QVERIFY(vLogiciels);
    QCOMPARE(vLogiciels->nom, QStringLiteral("_notificationOrlimo_logiciel"));
    QCOMPARE(vLogiciels->corps, QStringLiteral("Une mise à jour est disponible pour les logiciels ZELVO suivants : \n"
                                               "Zelvo ZSELECTOR (v.2.0.0.0)\nZelvo ZDUCT (v.2.0.0.0)\n"));
    // Both records are delivered, so nothing is left.
    QVERIFY(!FListe.prochaineNotification(&FCatalogue, &FNews));
}

void TestNotificationsZelvo::logicielsNonNotifies_data()
{
    QTest::addColumn<QString>("destinationSnapshot");
    QTest::addColumn<QString>("installee");
    QTest::addColumn<QString>("versionCatalogue");
    QTest::newRow("pas installe") << "desktop"
                                  << ""
                                  << "9.0.0.0";
    QTest::newRow("pas desktop dans le snapshot") << "web"
                                                  << "1.0.0.0"
                                                  << "9.0.0.0";
    QTest::newRow("a jour") << "desktop"
                            << "9.0.0.0"
                            << "9.0.0.0";
    QTest::newRow("installe plus recent") << "desktop"
                                          << "9.1.0.0"
                                          << "9.0.0.0";
}

void TestNotificationsZelvo::logicielsNonNotifies()
{
    QFETCH(QString, destinationSnapshot);
    QFETCH(QString, installee);
    QFETCH(QString, versionCatalogue);
    ajoute(FCatalogue, logiciel(QStringLiteral("ZDUCT"), versionCatalogue, QStringLiteral("desktop"), installee));
    ajoute(FSnapshot, logiciel(QStringLiteral("ZDUCT"), QStringLiteral("1.0.0.0"), destinationSnapshot, installee));
    collecteNotifications(FCatalogue, FSnapshot, FNews, FListe, QStringLiteral("1.0.0.0"));
    // Nothing is even recorded, not just withheld from delivery.
    QVERIFY(FListe.listeNotifications.empty());
    QVERIFY(!FListe.prochaineNotification(&FCatalogue, &FNews));
}

void TestNotificationsZelvo::logicielSortiDuCatalogue()
{
    // A record for a code that is not in the empty catalogue.
    FListe.ajouteNotification(std::make_unique<TNotificationZelvo>(2, QStringLiteral("PARTI")));
    const auto vNotification = FListe.prochaineNotification(&FCatalogue, &FNews);
    QVERIFY(vNotification);
    // Only the header is delivered, with no program line.
    QCOMPARE(vNotification->corps,
             QStringLiteral("Une mise à jour est disponible pour les logiciels ZELVO suivants : \n"));
    // The record is still marked done, so it is not delivered again.
    QVERIFY(FListe.listeNotifications.front()->dejaNotifie());
}

void TestNotificationsZelvo::newsAnnonceeUneFois()
{
    newsVisible(QStringLiteral("N1"));
    newsVisible(QStringLiteral("N2"));
    collecteNotifications(FCatalogue, FSnapshot, FNews, FListe, QStringLiteral("1.0.0.0"));
    const auto vNews = FListe.prochaineNotification(&FCatalogue, &FNews);
    QVERIFY(vNews);
    QCOMPARE(vNews->nom, QStringLiteral("_notificationOrlimo_news"));
    // Only the first visible item is announced, not N2.
    QCOMPARE(vNews->corps, QStringLiteral("Titre N1\nSous-titre"));
    // Still the first visible item: recorded already, so never announced again.
    collecteNotifications(FCatalogue, FSnapshot, FNews, FListe, QStringLiteral("1.0.0.0"));
    QVERIFY(!FListe.prochaineNotification(&FCatalogue, &FNews));
    // Once read, the next item is due, and announced in its turn.
    FParametres->ajouteParametreNews(std::make_unique<TParametresDeLaNews>(QStringLiteral("N1"), true));
    collecteNotifications(FCatalogue, FSnapshot, FNews, FListe, QStringLiteral("1.0.0.0"));
    const auto vSuivante = FListe.prochaineNotification(&FCatalogue, &FNews);
    QVERIFY(vSuivante);
    QCOMPARE(vSuivante->corps, QStringLiteral("Titre N2\nSous-titre"));
}

void TestNotificationsZelvo::newsSortieDuFlux()
{
    newsVisible(QStringLiteral("N2"));
    // Index 0 is a news record whose id is no longer in the feed.
    FListe.ajouteNotification(std::make_unique<TNotificationZelvo>(3, QStringLiteral("PARTIE")));
    FListe.ajouteNotification(std::make_unique<TNotificationZelvo>(3, QStringLiteral("N2")));
    const auto vNews = FListe.prochaineNotification(&FCatalogue, &FNews);
    QVERIFY(vNews);
    // The item still in the feed is the one delivered.
    QCOMPARE(vNews->corps, QStringLiteral("Titre N2\nSous-titre"));
    // The stale record is marked done as well, so it never comes up again.
    QVERIFY(FListe.listeNotifications[0]->dejaNotifie());
}

void TestNotificationsZelvo::textesDansLaLangue_data()
{
    QTest::addColumn<int>("langue");
    QTest::addColumn<QString>("hub");
    QTest::addColumn<QString>("logiciels");

    // The language is stored as int because the column is int; textesDansLaLangue hands it back to
    // TranslateLesMessages.
    QTest::newRow("FR") << int(LANGUE_FR) << "Une mise à jour est disponible pour Zelvo Digital Tools Hub"
                        << "Une mise à jour est disponible pour les logiciels ZELVO suivants : \n";
    QTest::newRow("EN") << int(LANGUE_EN) << "An update is available for Zelvo Digital Tools Hub"
                        << "An update is available for the following ZELVO programs:\n";
    QTest::newRow("ES") << int(LANGUE_ES) << "Hay una actualización disponible para Zelvo Digital Tools Hub"
                        << "Hay una actualización disponible para los siguientes programas ZELVO:\n";
    QTest::newRow("DE") << int(LANGUE_DE) << "Für Zelvo Digital Tools Hub ist ein Update verfügbar"
                        << "Für die folgenden ZELVO-Programme ist ein Update verfügbar:\n";
}

// The interface language's texts, the programs' names and versions as the catalogue gives them.
void TestNotificationsZelvo::textesDansLaLangue()
{
    QFETCH(int, langue);
    QFETCH(QString, hub);
    QFETCH(QString, logiciels);
    // Only this test's language; init sets French again for the next test.
    FTables.TranslateLesMessages(langue);
    FCatalogue.setDerniereVersion(QStringLiteral("1.0.1.0"));
    ajoute(FCatalogue, logiciel(QStringLiteral("ZDUCT"), QStringLiteral("2.0.0.0")));
    ajoute(FSnapshot, logiciel(QStringLiteral("ZDUCT"), QStringLiteral("1.0.0.0")));
    collecteNotifications(FCatalogue, FSnapshot, FNews, FListe, QStringLiteral("1.0.0.0"));

    const auto vHub = FListe.prochaineNotification(&FCatalogue, &FNews);
    QVERIFY(vHub);
    QCOMPARE(vHub->nom, TNotificationsZelvo::NOM_MISE_A_JOUR);
    QCOMPARE(vHub->titre, QStringLiteral("Zelvo Digital Tools Hub"));
    QCOMPARE(vHub->corps, hub);
    const auto vLogiciels = FListe.prochaineNotification(&FCatalogue, &FNews);
    QVERIFY(vLogiciels);
    QCOMPARE(vLogiciels->nom, TNotificationsZelvo::NOM_LOGICIEL);
    QCOMPARE(vLogiciels->titre, QStringLiteral("Zelvo Digital Tools Hub"));
    // The translated header, then the program's name and version just as the catalogue gives them.
    QCOMPARE(vLogiciels->corps, logiciels + QStringLiteral("Zelvo ZDUCT (v.2.0.0.0)\n"));
}

// Runs the tests inside a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestNotificationsZelvo)
#include "tst_notificationszelvo.moc"
