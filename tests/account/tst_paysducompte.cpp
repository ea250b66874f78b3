/*
 * Checks, row by row, that the language TParametres takes from an account's country text and the
 * JSON catalogue file name TLogicielsJson picks for that same text agree. Before each row, init
 * passes indexDuPays to paysducompte::definitSourceIndexPays, and cleanup calls
 * paysducompte::reinitialise after it, so every row starts from the same state.
 */
#include "ListesReference.h"
#include "LogicielsJson.h"
#include "Parametres.h"
#include "PaysDuCompte.h"
#include "Utilitaires.h"

#include <QTest>

// One account, one country: the language the settings take from the account's Pays and the
// catalogue file chosen from it always designate the same country.
class TestPaysDuCompte : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void langueEtCatalogueSuiventLeMemePays_data();
    void langueEtCatalogueSuiventLeMemePays();
};

void TestPaysDuCompte::init()
{
    paysducompte::definitSourceIndexPays(indexDuPays);
}

void TestPaysDuCompte::cleanup()
{
    paysducompte::reinitialise();
}

void TestPaysDuCompte::langueEtCatalogueSuiventLeMemePays_data()
{
    QTest::addColumn<QString>("pays");
    QTest::addColumn<int>("langue");
    QTest::addColumn<QString>("fichier");
    // Rows with a number: surrounding spaces, tabs, line ends, a plus sign or a leading zero still
    // give the result of 69. A minus sign, a space inside the digits or a value too large falls
    // back to English.
    QTest::newRow("69") << "69" << int(LANGUE_FR) << "live_FR.json";
    QTest::newRow("space before 69") << " 69" << int(LANGUE_FR) << "live_FR.json";
    QTest::newRow("space after 69") << "69 " << int(LANGUE_FR) << "live_FR.json";
    QTest::newRow("tab, 61, line end") << "\t61\r\n" << int(LANGUE_ES) << "live_ES.json";
    QTest::newRow("+69") << "+69" << int(LANGUE_FR) << "live_FR.json";
    QTest::newRow("069") << "069" << int(LANGUE_FR) << "live_FR.json";
    QTest::newRow("-69") << "-69" << int(LANGUE_EN) << "live_EN.json";
    QTest::newRow("6 9") << "6 9" << int(LANGUE_EN) << "live_EN.json";
    QTest::newRow("too large") << "99999999999" << int(LANGUE_EN) << "live_EN.json";
    QTest::newRow("France") << "France" << int(LANGUE_FR) << "live_FR.json";
    QTest::newRow("France between spaces") << "  France " << int(LANGUE_FR) << "live_FR.json";
    QTest::newRow("Gran Bretaña") << "Gran Bretaña" << int(LANGUE_EN) << "live_EN.json";
    QTest::newRow("España") << "españa" << int(LANGUE_ES) << "live_ES.json";
    QTest::newRow("Turkey") << "Turkey" << int(LANGUE_EN) << "live_EN.json";
    // The German texts of the hub, over the English feed.
    QTest::newRow("Deutschland") << "Deutschland" << int(LANGUE_DE) << "live_EN.json";
    // Empty or unknown text gets the English fallback for both the language and the file.
    QTest::newRow("empty") << "" << int(LANGUE_EN) << "live_EN.json";
    QTest::newRow("unknown") << "Atlantide" << int(LANGUE_EN) << "live_EN.json";
}

void TestPaysDuCompte::langueEtCatalogueSuiventLeMemePays()
{
    QFETCH(QString, pays);
    QFETCH(int, langue);
    QFETCH(QString, fichier);
    TParametres vParametres;
    // Starting from German means that every row except Deutschland shows the update really
    // replaced the language.
    vParametres.setLangue(LANGUE_DE);
    // The language is updated from the position positionDuPays finds, while the file name below is
    // looked up from the raw text, so each row feeds the same string to both paths.
    vParametres.updateLangueFromPaysUserApresProtection(positionDuPays(pays));
    QCOMPARE(vParametres.langue(), langue);
    QCOMPARE(TLogicielsJson::getNomFichierJson(pays).nomFichier, fichier);
}

QTEST_GUILESS_MAIN(TestPaysDuCompte)
#include "tst_paysducompte.moc"
