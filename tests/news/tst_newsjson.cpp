/*
 * Checks when a news item may be shown, how its dates are read, and that copying it or deleting
 * its parts behaves. init fixes the clock through news::definitHorloge, so "now" is always 10:00
 * on one day. cleanup restores the default clock and clears the global settings pointer that one
 * test sets. visibilite builds a TNewsJson and a TContexteNews from each table row and checks two
 * answers: canBeVisible, and the variant that ignores whether the item was already read. Dates in
 * the rows are tokens that date() turns into text around the fixed day.
 */
#include "Globaux.h"
#include "MetiersFonctions.h"
#include "NewsJson.h"
#include "Parametres.h"

#include <QTemporaryDir>
#include <QTest>

// The visibility rules of a news item, against a fixed clock.
class TestNewsJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void visibilite_data();
    void visibilite();
    void dateDeNews_data();
    void dateDeNews();
    void visibleDansToutesLesLocales_data();
    void visibleDansToutesLesLocales();
    void contexteCourantLitLesParametres();
    void copieProfonde();
    void suppressionsHorsListe();

private:
    // 10:00 on a fixed day, so that "today" never moves during a run.
    static QDateTime maintenant() { return QDateTime(QDate(2025, 6, 18), QTime(10, 0)); }
    // "J" tokens name days around today ("J0", "J+1", "J-2") in the user's short date format;
    // any other text is taken as written.
    static QString date(const QString &pJeton);
};

QString TestNewsJson::date(const QString &pJeton)
{
    // Text that does not start with J, such as "bientôt" or the empty string, is passed through
    // untouched, so rows can test unreadable or missing dates.
    if (!pJeton.startsWith(QLatin1Char('J')))
        return pJeton;
    // For example "J-2" gives mid(1) "-2", so an offset of -2 days, and the text is the system
    // locale's short form of two days before the fixed day; "J+1" parses the plus sign to 1.
    const int vDecalage = pJeton.mid(1).toInt();
    return QLocale::system().toString(maintenant().date().addDays(vDecalage), QLocale::ShortFormat);
}

void TestNewsJson::init()
{
    // Installed before each test, so calls that build their own context, as in
    // contexteCourantLitLesParametres, also read the fixed time.
    news::definitHorloge([] { return maintenant(); });
}

void TestNewsJson::cleanup()
{
    // An empty function restores the default clock. The settings pointer is cleared because
    // contexteCourantLitLesParametres points it at a local object that is gone once that test
    // ends.
    news::definitHorloge({});
    globaux().parametres = nullptr;
}

void TestNewsJson::visibilite_data()
{
    // actif is text, not a bool: in these rows an empty value hides the item, while "0" and "1"
    // both let it through.
    QTest::addColumn<QString>("actif");
    QTest::addColumn<QStringList>("pays");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("debut");
    QTest::addColumn<QString>("fin");
    QTest::addColumn<QStringList>("metiers");
    QTest::addColumn<QString>("metierCompte");
    QTest::addColumn<QStringList>("fonctions");
    QTest::addColumn<QString>("fonctionCompte");
    QTest::addColumn<QStringList>("lues");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("visibleSansLecture");

    const QStringList vRien;
    const QString vBE = QStringLiteral("Bureau d'études");
    // Test 1: active.
    QTest::newRow("actif vide") << "" << vRien << "FR"
                                << "J-1"
                                << "J+1" << vRien << vBE << vRien << "" << vRien << false << false;
    // "0" still counts as active; only the empty text hides the item here.
    QTest::newRow("actif 0") << "0" << vRien << "FR"
                             << "J-1"
                             << "J+1" << vRien << vBE << vRien << "" << vRien << true << true;
    // Test 2: zone, compared upper-cased.
    QTest::newRow("zone fr pour FR") << "1" << QStringList{"fr"} << "FR"
                                     << "J-1"
                                     << "J+1" << vRien << "" << vRien << "" << vRien << true << true;
    // The zone "fr" upper-cased matches only FR, so a user in EN does not see it.
    QTest::newRow("zone fr pour EN") << "1" << QStringList{"fr"} << "EN"
                                     << "J-1"
                                     << "J+1" << vRien << "" << vRien << "" << vRien << false << false;
    QTest::newRow("zone parmi plusieurs") << "1" << QStringList{"ES", "en"} << "EN"
                                          << "J-1"
                                          << "J+1" << vRien << "" << vRien << "" << vRien << true << true;
    // An item aimed at some zones is hidden from a user who has no zone.
    QTest::newRow("zone ciblee, zone vide") << "1" << QStringList{"FR"} << ""
                                            << "J-1"
                                            << "J+1" << vRien << "" << vRien << "" << vRien << false << false;
    // Even a list that holds only the empty zone does not match an empty user zone.
    QTest::newRow("zone vide ciblee, zone vide") << "1" << QStringList{""} << ""
                                                 << "J-1"
                                                 << "J+1" << vRien << "" << vRien << "" << vRien << false << false;
    // Tests 3 and 4: from just after midnight of the first day to just before that of the last.
    QTest::newRow("aujourd'hui a demain") << "1" << vRien << ""
                                          << "J0"
                                          << "J+1" << vRien << "" << vRien << "" << vRien << true << true;
    // With the end on the fixed day itself, 10:00 is already past the bound, so the item is
    // hidden, while a start on that day, in the row above, is shown.
    QTest::newRow("fin aujourd'hui") << "1" << vRien << ""
                                     << "J-1"
                                     << "J0" << vRien << "" << vRien << "" << vRien << false << false;
    QTest::newRow("debut demain") << "1" << vRien << ""
                                  << "J+1"
                                  << "J+5" << vRien << "" << vRien << "" << vRien << false << false;
    // An empty start date hides the item instead of leaving its start open.
    QTest::newRow("debut vide") << "1" << vRien << ""
                                << ""
                                << "J+5" << vRien << "" << vRien << "" << vRien << false << false;
    // An end date that cannot be read hides the item as well.
    QTest::newRow("fin illisible") << "1" << vRien << ""
                                   << "J-1"
                                   << "bientôt" << vRien << "" << vRien << "" << vRien << false << false;
    // Test 5: trade position ("Bureau d'études" is 1).
    QTest::newRow("metier 1 parmi 1,4") << "1" << vRien << ""
                                        << "J-1"
                                        << "J+1" << QStringList{"1", "4"} << vBE << vRien << "" << vRien << true
                                        << true;
    // Index 1 is not in {0, 4}, so the item is hidden.
    QTest::newRow("metier 1 hors 0,4") << "1" << vRien << ""
                                       << "J-1"
                                       << "J+1" << QStringList{"0", "4"} << vBE << vRien << "" << vRien << false
                                       << false;
    // An empty trade list puts no limit on who sees the item.
    QTest::newRow("metier liste vide") << "1" << vRien << ""
                                       << "J-1"
                                       << "J+1" << vRien << vBE << vRien << "" << vRien << true << true;
    // A trade that getIndexMetier does not recognise is not narrowed by the list, so the item
    // shows.
    QTest::newRow("metier non reconnu") << "1" << vRien << ""
                                        << "J-1"
                                        << "J+1" << QStringList{"0", "4"} << "Astronaute" << vRien << "" << vRien
                                        << true << true;
    // An empty trade name behaves like an unknown one.
    QTest::newRow("metier vide") << "1" << vRien << ""
                                 << "J-1"
                                 << "J+1" << QStringList{"0"} << "" << vRien << "" << vRien << true << true;
    // The English name maps to the same index as the French one, so the list {1} admits it.
    QTest::newRow("metier anglais") << "1" << vRien << ""
                                    << "J-1"
                                    << "J+1" << QStringList{"1"} << "Design office" << vRien << "" << vRien << true
                                    << true;
    // One entry that is not an integer hides the item, even though 1 matches.
    QTest::newRow("metier non entier") << "1" << vRien << ""
                                       << "J-1"
                                       << "J+1" << QStringList{"1", "x"} << vBE << vRien << "" << vRien << false
                                       << false;
    // A decimal entry hides the item even for an unknown trade: a malformed list hides it whatever
    // the user's trade.
    QTest::newRow("metier decimal") << "1" << vRien << ""
                                    << "J-1"
                                    << "J+1" << QStringList{"1.5"} << "Astronaute" << vRien << "" << vRien << false
                                    << false;
    // Test 6: job function position ("Autre" is 13).
    QTest::newRow("fonction 13") << "1" << vRien << ""
                                 << "J-1"
                                 << "J+1" << vRien << "" << QStringList{"13"} << "Autre" << vRien << true << true;
    // The function index 13 is not in {2, 3}, so the item is hidden.
    QTest::newRow("fonction hors liste") << "1" << vRien << ""
                                         << "J-1"
                                         << "J+1" << vRien << "" << QStringList{"2", "3"} << "Autre" << vRien << false
                                         << false;
    // As with trades, an unknown function name is not narrowed by the list.
    QTest::newRow("fonction non reconnue")
        << "1" << vRien << ""
        << "J-1"
        << "J+1" << vRien << "" << QStringList{"2"} << "Cosmonaute" << vRien << true << true;
    // An empty entry counts as a non-integer and hides the item.
    QTest::newRow("fonction non entiere")
        << "1" << vRien << ""
        << "J-1"
        << "J+1" << vRien << "" << QStringList{""} << "Autre" << vRien << false << false;
    // Test 7: already seen, whatever the record says; the news page still lists it.
    QTest::newRow("deja lue") << "1" << vRien << ""
                              << "J-1"
                              << "J+1" << vRien << "" << vRien << "" << QStringList{"N1"} << false << true;
    // Read ids are compared with case: "n1" does not match "N1", so the item still shows.
    QTest::newRow("lue avec une autre casse")
        << "1" << vRien << ""
        << "J-1"
        << "J+1" << vRien << "" << vRien << "" << QStringList{"n1"} << true << true;
    // An inactive item stays hidden even when read; ignoring reads does not bring it back.
    QTest::newRow("deja lue et inactive") << "" << vRien << ""
                                          << "J-1"
                                          << "J+1" << vRien << "" << vRien << "" << QStringList{"N1"} << false << false;
}

void TestNewsJson::visibilite()
{
    QFETCH(QString, actif);
    QFETCH(QStringList, pays);
    QFETCH(QString, zone);
    QFETCH(QString, debut);
    QFETCH(QString, fin);
    QFETCH(QStringList, metiers);
    QFETCH(QString, metierCompte);
    QFETCH(QStringList, fonctions);
    QFETCH(QString, fonctionCompte);
    QFETCH(QStringList, lues);
    QFETCH(bool, visible);
    QFETCH(bool, visibleSansLecture);

    TNewsJson vNews;
    // The id N1 is the one the lues column refers to.
    vNews.setUniqueId(QStringLiteral("N1"));
    vNews.setActif(actif);
    vNews.setDateDebut(date(debut));
    vNews.setDateFin(date(fin));
    for (const QString &v : pays)
        vNews.ajoutePaysActifs(v);
    for (const QString &v : metiers)
        vNews.ajouteMetierUtilisateur(v);
    for (const QString &v : fonctions)
        vNews.ajouteActiviteUtilisateur(v);

    TContexteNews vContexte;
    vContexte.zoneUser = zone;
    vContexte.newsLues = lues;
    // Names are turned into indices by getIndexMetier and getIndexFonction, so the rows can give
    // names instead of numbers.
    vContexte.indexMetier = getIndexMetier(metierCompte);
    vContexte.indexFonction = getIndexFonction(fonctionCompte);
    // The context carries its own time, and canBeVisible reads it; visibleDansToutesLesLocales
    // changes it to move the same item out of range.
    vContexte.maintenant = maintenant();

    QCOMPARE(vNews.canBeVisible(vContexte), visible);
    QCOMPARE(vNews.canBeVisibleSansTenirCompteDeLaLectureDesNewsPrecedentes(vContexte), visibleSansLecture);
}

void TestNewsJson::dateDeNews_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QDate>("attendue");

    const QDate v18Juin(2025, 6, 18);
    // One feed for every user: its own forms read the same in every locale, the user's format
    // after them, and anything else in none.
    for (const char *vNom : {"fr_FR", "en_US", "de_DE", "fr_CA"}) {
        const QString vLocale = QString::fromLatin1(vNom);
        const auto vLigne = [&](const char *pCas) -> QTestData & { return QTest::addRow("%s %s", vNom, pCas); };
        vLigne("iso") << vLocale << "2025-06-18" << v18Juin;
        // The feed's day/month/year form is read in every locale, en_US included, where the short
        // format puts the month first.
        vLigne("flux") << vLocale << "18/06/2025" << v18Juin;
        // 05/06 is read as the fifth day of the sixth month, never as the other way round.
        vLigne("flux jour avant le mois") << vLocale << "05/06/2025" << QDate(2025, 6, 5);
        vLigne("flux sans zeros") << vLocale << "5/6/2025" << QDate(2025, 6, 5);
        // Leading and trailing spaces are dropped before reading.
        vLigne("flux espaces") << vLocale << " 18/06/2025 " << v18Juin;
        // The locale's own short format is accepted as well, after the feed's forms.
        vLigne("format de l'utilisateur")
            << vLocale << QLocale(vLocale).toString(v18Juin, QLocale::ShortFormat) << v18Juin;
        // An impossible day is rejected, not rolled into the next month, in both the feed form and
        // ISO form.
        vLigne("jour impossible") << vLocale << "31/02/2025" << QDate();
        vLigne("iso jour impossible") << vLocale << "2025-02-31" << QDate();
        vLigne("illisible") << vLocale << "bientot" << QDate();
        vLigne("vide") << vLocale << "" << QDate();
    }
    // Two-digit years of the user's format are the years around today, not the 1900s.
    const int vAnnee = QDate::currentDate().year();
    // arg(vAnnee % 100, 2, 10, '0') pads to two digits, so a year ending in 05 gives "05".
    QTest::newRow("en_US deux chiffres") << "en_US" << QStringLiteral("6/18/%1").arg(vAnnee % 100, 2, 10, QChar('0'))
                                         << QDate(vAnnee, 6, 18);
    QTest::newRow("en_US quatre chiffres") << "en_US"
                                           << "6/18/2025" << v18Juin;
    QTest::newRow("de_DE deux chiffres") << "de_DE" << QStringLiteral("18.06.%1").arg(vAnnee % 100, 2, 10, QChar('0'))
                                         << QDate(vAnnee, 6, 18);
}

void TestNewsJson::dateDeNews()
{
    QFETCH(QString, locale);
    QFETCH(QString, texte);
    QFETCH(QDate, attendue);
    // lisDate gives no value for text it cannot read; every date it reads comes back at midnight.
    const std::optional<QDateTime> vDate = news::lisDate(texte, QLocale(locale));
    QCOMPARE(vDate.has_value(), attendue.isValid());
    if (vDate) {
        QCOMPARE(vDate->date(), attendue);
        QCOMPARE(vDate->time(), QTime(0, 0));
    }
}

void TestNewsJson::visibleDansToutesLesLocales_data()
{
    QTest::addColumn<QString>("locale");
    for (const char *vNom : {"fr_FR", "en_US", "de_DE", "fr_CA"})
        QTest::newRow(vNom) << QString::fromLatin1(vNom);
}

void TestNewsJson::visibleDansToutesLesLocales()
{
    QFETCH(QString, locale);
    // Yesterday to tomorrow as the maker writes them: shown to every user, whatever the locale.
    TNewsJson vNews;
    vNews.setActif(QStringLiteral("1"));
    // Written in the feed's day-first form; in en_US that is not the short format, yet the item
    // must still show.
    vNews.setDateDebut(QStringLiteral("17/06/2025"));
    vNews.setDateFin(QStringLiteral("19/06/2025"));
    TContexteNews vContexte;
    vContexte.locale = QLocale(locale);
    vContexte.maintenant = maintenant();
    QVERIFY(vNews.canBeVisible(vContexte));
    // The day before it starts, it is not.
    vContexte.maintenant = QDateTime(QDate(2025, 6, 16), QTime(10, 0));
    QVERIFY(!vNews.canBeVisible(vContexte));
}

void TestNewsJson::contexteCourantLitLesParametres()
{
    QTemporaryDir vDossier;
    // Points XDG_DATA_HOME at a temporary folder, so TParametres works there and not in the user's
    // data.
    qputenv("XDG_DATA_HOME", vDossier.path().toUtf8());
    TParametres vParametres;
    vParametres.setZoneUser(QStringLiteral("ES"));
    // A per-news settings entry with id "A" is what courant() reports as already read.
    vParametres.ajouteParametreNews(std::make_unique<TParametresDeLaNews>(QStringLiteral("A"), false));
    // courant() reads these global settings; cleanup clears the pointer again.
    globaux().parametres = &vParametres;
    const TContexteNews vContexte = TContexteNews::courant();
    QCOMPARE(vContexte.zoneUser, QStringLiteral("ES"));
    QCOMPARE(vContexte.newsLues, QStringList{QStringLiteral("A")});
    // No signed-in account: neither trade nor function narrows anything.
    QCOMPARE(vContexte.indexMetier, -1);
    QCOMPARE(vContexte.indexFonction, -1);
    // The time comes from the fixed clock installed in init.
    QCOMPARE(vContexte.maintenant, maintenant());

    TNewsJson vNews;
    vNews.setUniqueId(QStringLiteral("A"));
    vNews.setActif(QStringLiteral("1"));
    vNews.setDateDebut(date("J-1"));
    vNews.setDateFin(date("J+1"));
    vNews.ajoutePaysActifs(QStringLiteral("es"));
    // Without arguments both checks build the current context: the zone "es" matches ES once
    // upper-cased, but "A" is already read, so only the check that ignores reads passes.
    QVERIFY(!vNews.canBeVisible());
    QVERIFY(vNews.canBeVisibleSansTenirCompteDeLaLectureDesNewsPrecedentes());
}

void TestNewsJson::copieProfonde()
{
    TNewsJson vSource;
    vSource.ajouteTitre({QStringLiteral("FR"), QStringLiteral("Titre")});
    vSource.url().setUrl(QStringLiteral("https://zelvo.example/a"));
    vSource.url().ajouteTitreAction({QStringLiteral("FR"), QStringLiteral("Voir")});
    TImageJson vImage;
    vImage.setUrl(QStringLiteral("https://zelvo.example/i.png"));
    vSource.ajouteImageJson(vImage);
    TNewsJson vCopie;
    // After Assign, the source's title, URL and image are removed or cleared, so the checks below
    // show that the copy holds its own data and not shared parts.
    vCopie.Assign(vSource);
    vSource.supprimeTitre(0);
    vSource.url().setUrl(QString());
    vSource.supprimeImage(0);
    QCOMPARE(vCopie.titres().size(), 1u);
    QCOMPARE(vCopie.url().url(), QStringLiteral("https://zelvo.example/a"));
    // Action and colour were never set on the source; the copy still holds these values.
    QCOMPARE(vCopie.url().action(), QStringLiteral("OPEN"));
    QCOMPARE(vCopie.listeImagesJson.size(), 1u);
    QCOMPARE(vCopie.couleur(), QStringLiteral("38d1b0"));
}

void TestNewsJson::suppressionsHorsListe()
{
    TNewsJson vNews;
    vNews.ajouteDescription({QStringLiteral("FR"), QStringLiteral("a")});
    // Indexes that are negative, past the end, or in an empty list leave every list as it was,
    // with no exception, as the size check shows; a valid index then removes the entry.
    vNews.supprimeDescription(-1);
    vNews.supprimeDescription(1);
    vNews.supprimeSousTitre(0);
    vNews.url().supprimeTitreAction(3);
    QCOMPARE(vNews.descriptions().size(), 1u);
    vNews.supprimeDescription(0);
    QVERIFY(vNews.descriptions().empty());
}

QTEST_GUILESS_MAIN(TestNewsJson)
#include "tst_newsjson.moc"
