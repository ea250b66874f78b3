/*
 * Tests the reading and writing of the user's settings. They are kept as one JSON object on a
 * single line ending in CR LF, in a temporary folder set as XDG_DATA_HOME for each test. Reading a
 * missing file creates it with defaults and marks a first launch, and an unreadable first line is
 * moved aside to a .bad file. Keys that are absent or of the wrong type keep their defaults, while
 * integer languages are mapped to supported ones. The rest covers the news settings list, copying
 * one set of settings into another, and the codes and languages chosen from the language or the
 * user's country.
 */
#include "Parametres.h"
#include "Utilitaires.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestParametres : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void premierLancementCreeLeFichier();
    void allerRetour();
    void laZoneNeVientJamaisDuFichier();
    void premiereLigneVideGardeLesDefauts();
    void cleAbsenteGardeSaValeurParDefaut();
    void valeursInattendues_data();
    void valeursInattendues();
    void ligneIllisibleGardeeDeCote_data();
    void ligneIllisibleGardeeDeCote();
    void newsAjouteeDeuxFois();
    void newsLueSensibleALaCasse();
    void assignCopieTout();
    void langueForDescription_data();
    void langueForDescription();
    void langueDuPaysUser_data();
    void langueDuPaysUser();

private:
    // Writes the bytes as given, without adding the CR LF the settings file normally ends with.
    static void ecrisFichier(const QByteArray &pContenu);
    // Returns empty bytes when the file cannot be opened, so a missing file reads like an empty
    // one.
    static QByteArray litFichier(const QString &pChemin = TParametres::cheminFichier());

    std::unique_ptr<QTemporaryDir> FDossier;
};

void TestParametres::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    // Every test sees its own settings file, absent until a test or a read writes it.
    qputenv("XDG_DATA_HOME", FDossier->path().toUtf8());
}

void TestParametres::cleanup()
{
    // Deleting the folder removes whatever file the test wrote.
    FDossier.reset();
}

void TestParametres::ecrisFichier(const QByteArray &pContenu)
{
    QFile vFichier(TParametres::cheminFichier());
    QVERIFY(vFichier.open(QIODevice::WriteOnly));
    vFichier.write(pContenu);
}

QByteArray TestParametres::litFichier(const QString &pChemin)
{
    QFile vFichier(pChemin);
    return vFichier.open(QIODevice::ReadOnly) ? vFichier.readAll() : QByteArray();
}

void TestParametres::premierLancementCreeLeFichier()
{
    // The file does not exist before the read, so readParametres both sets the first-launch
    // defaults and writes them.
    QVERIFY(!QFile::exists(TParametres::cheminFichier()));
    TParametres vParametres;
    vParametres.readParametres();

    QVERIFY(vParametres.premierLancement());
    QCOMPARE(vParametres.statusFermer(), 1);
    QVERIFY(vParametres.afficherNews());
    QVERIFY(vParametres.listeParametresDesNews().empty());
    QCOMPARE(vParametres.langue(), getLangueSysteme());
    // The exact bytes: the keys in this order, an empty zoneUser, the system language, and CR LF
    // after the object.
    const QByteArray vAttendu =
        R"({"zoneUser":"","langue":)" + QByteArray::number(getLangueSysteme()) +
        R"(,"statusFermer":1,"listeParametresDesNews":[],"premierLancement":true,"afficherNews":true})" + "\r\n";
    QCOMPARE(litFichier(), vAttendu);
}

void TestParametres::allerRetour()
{
    TParametres vEcrits;
    vEcrits.setLangue(5);
    vEcrits.setStatusFermer(2);
    vEcrits.setAfficherNews(false);
    vEcrits.setPremierLancement(false);
    vEcrits.ajouteParametreNews(std::make_unique<TParametresDeLaNews>(QStringLiteral("news-1"), true));
    // Quotes and accented letters in an id must survive both the write and the read.
    vEcrits.ajouteParametreNews(std::make_unique<TParametresDeLaNews>(QStringLiteral("été \"2026\""), false));
    QVERIFY(vEcrits.saveParametres());

    const QByteArray vContenu = litFichier();
    // One line only: the single newline is the one in the closing CR LF, and the news list keeps
    // the order of its additions.
    QCOMPARE(vContenu.count('\n'), 1);
    QVERIFY(vContenu.endsWith("}\r\n"));
    QVERIFY(vContenu.contains(R"("listeParametresDesNews":[{"uniqueIdNews":"news-1","nePlusAfficher":true},)"));

    TParametres vLus;
    vLus.readParametres();
    QCOMPARE(vLus.langue(), 5);
    QCOMPARE(vLus.statusFermer(), 2);
    QCOMPARE(vLus.afficherNews(), false);
    QCOMPARE(vLus.premierLancement(), false);
    QCOMPARE(vLus.listeParametresDesNews().size(), 2u);
    QCOMPARE(vLus.listeParametresDesNews()[0]->uniqueIdNews(), "news-1");
    QCOMPARE(vLus.listeParametresDesNews()[0]->nePlusAfficher(), true);
    QCOMPARE(vLus.listeParametresDesNews()[1]->uniqueIdNews(), "été \"2026\"");
    QCOMPARE(vLus.listeParametresDesNews()[1]->nePlusAfficher(), false);
    // The JSON of the read settings equals that of the written ones, so the round trip loses and
    // adds nothing.
    QCOMPARE(vLus.versJson(), vEcrits.versJson());
}

void TestParametres::laZoneNeVientJamaisDuFichier()
{
    // The file's zoneUser is ignored and the value set before the read stays, while langue is read
    // normally.
    ecrisFichier(R"({"zoneUser":"ES","langue":1})"
                 "\r\n");
    TParametres vParametres;
    vParametres.setZoneUser(QStringLiteral("FR"));
    vParametres.readParametres();
    QCOMPARE(vParametres.zoneUser(), "FR");
    QCOMPARE(vParametres.langue(), 1);
}

void TestParametres::premiereLigneVideGardeLesDefauts()
{
    // Only the first line is read, and it is empty, so every key keeps its default and the langue
    // 5 on the second line is never seen. A file existed, so this is not a first launch.
    ecrisFichier("\r\n"
                 R"({"langue":5})"
                 "\r\n");
    TParametres vParametres;
    vParametres.readParametres();
    QCOMPARE(vParametres.langue(), getLangueSysteme());
    QVERIFY(!vParametres.premierLancement());
}

void TestParametres::cleAbsenteGardeSaValeurParDefaut()
{
    // afficherNews is missing from the line and keeps true.
    ecrisFichier(R"({"langue":6,"statusFermer":2})"
                 "\r\n");
    TParametres vParametres;
    vParametres.readParametres();
    QCOMPARE(vParametres.langue(), 6);
    QCOMPARE(vParametres.statusFermer(), 2);
    QVERIFY(vParametres.afficherNews());
    QVERIFY(!vParametres.premierLancement());
}

void TestParametres::valeursInattendues_data()
{
    QTest::addColumn<QByteArray>("ligne");
    QTest::addColumn<int>("langue");
    QTest::addColumn<int>("statusFermer");
    QTest::addColumn<bool>("afficherNews");
    QTest::addColumn<QStringList>("news");

    const int vSysteme = getLangueSysteme();
    // Integer languages are mapped: 0, 15 and -3 fall back to 2; 3 stays 3; 7 is read as 1; 9 and
    // 14 become 2.
    QTest::newRow("langue 0") << QByteArray(R"({"langue":0})") << 2 << 1 << true << QStringList{};
    QTest::newRow("langue 15") << QByteArray(R"({"langue":15})") << 2 << 1 << true << QStringList{};
    QTest::newRow("langue négative") << QByteArray(R"({"langue":-3})") << 2 << 1 << true << QStringList{};
    QTest::newRow("langue 3, with tables") << QByteArray(R"({"langue":3})") << 3 << 1 << true << QStringList{};
    QTest::newRow("langue 7, French of Canada as detected before")
        << QByteArray(R"({"langue":7})") << 1 << 1 << true << QStringList{};
    QTest::newRow("langue 9, without tables") << QByteArray(R"({"langue":9})") << 2 << 1 << true << QStringList{};
    QTest::newRow("langue 14, without tables") << QByteArray(R"({"langue":14})") << 2 << 1 << true << QStringList{};
    // A value of the wrong type, such as text, a decimal or a boolean, is ignored, and the default
    // is kept: the system language, statusFermer 1 and afficherNews true.
    QTest::newRow("langue en texte") << QByteArray(R"({"langue":"1"})") << vSysteme << 1 << true << QStringList{};
    QTest::newRow("langue décimale") << QByteArray(R"({"langue":1.5})") << vSysteme << 1 << true << QStringList{};
    QTest::newRow("statut booléen") << QByteArray(R"({"statusFermer":true})") << vSysteme << 1 << true << QStringList{};
    QTest::newRow("afficherNews en texte")
        << QByteArray(R"({"afficherNews":"false"})") << vSysteme << 1 << true << QStringList{};
    QTest::newRow("liste en texte") << QByteArray(R"({"listeParametresDesNews":"n1"})") << vSysteme << 1 << true
                                    << QStringList{};
    // Only the object entries of the list are read; the number, the string and the null are
    // skipped.
    QTest::newRow("éléments qui ne sont pas des objets")
        << QByteArray(R"({"listeParametresDesNews":[1,"x",{"uniqueIdNews":"n2","nePlusAfficher":true},null]})")
        << vSysteme << 1 << true << QStringList{"n2"};
    // An unknown key is ignored without stopping the known keys beside it from being read.
    QTest::newRow("clé inconnue ignorée")
        << QByteArray(R"({"autre":{"x":1},"statusFermer":2})") << vSysteme << 2 << true << QStringList{};
}

void TestParametres::valeursInattendues()
{
    QFETCH(QByteArray, ligne);
    QFETCH(int, langue);
    QFETCH(int, statusFermer);
    QFETCH(bool, afficherNews);
    QFETCH(QStringList, news);

    // The CR LF is added here, so each row gives only the object.
    ecrisFichier(ligne + "\r\n");
    TParametres vParametres;
    vParametres.readParametres();
    QCOMPARE(vParametres.langue(), langue);
    QCOMPARE(vParametres.statusFermer(), statusFermer);
    QCOMPARE(vParametres.afficherNews(), afficherNews);
    QStringList vIds;
    for (const auto &vNews : vParametres.listeParametresDesNews())
        vIds.append(vNews->uniqueIdNews());
    QCOMPARE(vIds, news);
    // Any file that exists, even one with odd values, means this is not a first launch.
    QVERIFY(!vParametres.premierLancement());
}

void TestParametres::ligneIllisibleGardeeDeCote_data()
{
    QTest::addColumn<QByteArray>("contenu");

    // None of these is a JSON object, and the truncated one also lacks a line end.
    QTest::newRow("texte") << QByteArray("pas du JSON\r\n");
    QTest::newRow("tableau") << QByteArray("[1,2,3]\r\n");
    QTest::newRow("objet tronqué") << QByteArray(R"({"langue":1,"statusF)");
    QTest::newRow("chaîne seule") << QByteArray("\"texte\"\r\n");
    QTest::newRow("octets binaires") << QByteArray("\xff\xfe\x00\x01{", 5);
}

void TestParametres::ligneIllisibleGardeeDeCote()
{
    QFETCH(QByteArray, contenu);

    ecrisFichier(contenu);
    TParametres vParametres;
    vParametres.readParametres();

    // An unreadable line counts as a first launch with defaults. Its exact bytes are kept in a
    // file named after the settings file with .bad added.
    QVERIFY(vParametres.premierLancement());
    QCOMPARE(vParametres.statusFermer(), 1);
    QCOMPARE(litFichier(TParametres::cheminFichier() + ".bad"), contenu);
    // A second read gives the same settings, still as a first launch.
    TParametres vRelus;
    vRelus.readParametres();
    QVERIFY(vRelus.premierLancement());
    QCOMPARE(vRelus.versJson(), vParametres.versJson());
}

void TestParametres::newsAjouteeDeuxFois()
{
    TParametres vParametres;
    vParametres.ajouteParametreNews(std::make_unique<TParametresDeLaNews>(QStringLiteral("n1"), true));
    vParametres.ajouteParametreNews(std::make_unique<TParametresDeLaNews>(QStringLiteral("n2"), true));
    // Adding n1 again replaces the first entry in its place: the count stays 2 and n1 stays first,
    // now with false.
    vParametres.ajouteParametreNews(std::make_unique<TParametresDeLaNews>(QStringLiteral("n1"), false));

    QCOMPARE(vParametres.listeParametresDesNews().size(), 2u);
    QCOMPARE(vParametres.listeParametresDesNews()[0]->uniqueIdNews(), "n1");
    QCOMPARE(vParametres.listeParametresDesNews()[0]->nePlusAfficher(), false);
}

void TestParametres::newsLueSensibleALaCasse()
{
    TParametres vParametres;
    vParametres.ajouteParametreNews(std::make_unique<TParametresDeLaNews>(QStringLiteral("News-A"), false));
    // The lookup is case-sensitive, and an empty id is never found.
    QVERIFY(vParametres.estCeQueLaNewsADejaEteLu(QStringLiteral("News-A")));
    QVERIFY(!vParametres.estCeQueLaNewsADejaEteLu(QStringLiteral("news-a")));
    QVERIFY(!vParametres.estCeQueLaNewsADejaEteLu(QString()));
}

void TestParametres::assignCopieTout()
{
    TParametres vSource;
    vSource.setZoneUser(QStringLiteral("ES"));
    vSource.setLangue(5);
    vSource.setStatusFermer(2);
    vSource.setPremierLancement(true);
    vSource.setAfficherNews(false);
    vSource.ajouteParametreNews(std::make_unique<TParametresDeLaNews>(QStringLiteral("n1"), true));

    TParametres vCible;
    vCible.ajouteParametreNews(std::make_unique<TParametresDeLaNews>(QStringLiteral("n0"), true));
    // assign copies every field. The news list ends with two entries, the target's n0 followed by
    // the source's n1, as the count shows.
    vCible.assign(vSource);
    QCOMPARE(vCible.zoneUser(), "ES");
    QCOMPARE(vCible.langue(), 5);
    QCOMPARE(vCible.statusFermer(), 2);
    QCOMPARE(vCible.premierLancement(), true);
    QCOMPARE(vCible.afficherNews(), false);
    QCOMPARE(vCible.listeParametresDesNews().size(), 2u);

    // The copies are the target's own: changing the source's entry leaves them alone.
    vSource.ajouteParametreNews(std::make_unique<TParametresDeLaNews>(QStringLiteral("n1"), false));
    QCOMPARE(vCible.listeParametresDesNews()[1]->nePlusAfficher(), true);
}

void TestParametres::langueForDescription_data()
{
    QTest::addColumn<int>("langue");
    QTest::addColumn<QString>("code");
    // Each language gives a two-letter code, and a number outside the table gives EN.
    QTest::newRow("1") << 1 << "FR";
    QTest::newRow("5") << 5 << "ES";
    QTest::newRow("14") << 14 << "PL";
    QTest::newRow("hors table") << 42 << "EN";
}

void TestParametres::langueForDescription()
{
    QFETCH(int, langue);
    QFETCH(QString, code);
    TParametres vParametres;
    vParametres.setLangue(langue);
    QCOMPARE(vParametres.getLangueForDescription(), code);
}

void TestParametres::langueDuPaysUser_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("langue");
    // Positions in the country table. Belgium, Canada and -1, which lies outside the table, all
    // give LANGUE_EN.
    QTest::newRow("Spain") << 61 << int(LANGUE_ES);
    QTest::newRow("France") << 69 << int(LANGUE_FR);
    QTest::newRow("Great Britain, also the unknown country") << 76 << int(LANGUE_EN);
    QTest::newRow("Germany") << 4 << int(LANGUE_DE);
    QTest::newRow("Austria") << 15 << int(LANGUE_DE);
    QTest::newRow("Italy") << 109 << int(LANGUE_IT);
    QTest::newRow("Netherlands") << 162 << int(LANGUE_NL);
    QTest::newRow("Belgium") << 21 << int(LANGUE_EN);
    QTest::newRow("Canada") << 37 << int(LANGUE_EN);
    QTest::newRow("outside the table") << -1 << int(LANGUE_EN);
}

void TestParametres::langueDuPaysUser()
{
    QFETCH(int, position);
    QFETCH(int, langue);
    TParametres vParametres;
    vParametres.setLangue(LANGUE_DE);
    vParametres.setPremierLancement(false);
    // The language changes even though this is not a first launch, so position 61 turns LANGUE_DE
    // into LANGUE_ES.
    vParametres.updateLangueFromPaysUserApresProtection(position);
    QCOMPARE(vParametres.langue(), langue);
    // Nothing is saved: the file is written by the callers that save.
    QVERIFY(!QFile::exists(TParametres::cheminFichier()));
}

QTEST_GUILESS_MAIN(TestParametres)
#include "tst_parametres.moc"
