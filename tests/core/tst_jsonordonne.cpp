/*
 * Checks the ordered JSON writer in two ways. Strings are escaped for UTF-8 or ASCII-only output,
 * compared byte for byte, and read back through Qt's JSON reader. Nested objects and arrays must
 * come out with their members in the order they were written.
 */
#include "JsonOrdonne.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

class TestJsonOrdonne : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chaines_data();
    void chaines();
    void ordreDesMembresEtImbrication();
};

// Each row gives a string, whether the output must be ASCII only, and the exact bytes expected,
// quotes included.
void TestJsonOrdonne::chaines_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("asciiSeul");
    QTest::addColumn<QByteArray>("json");

    QTest::newRow("simple") << "abc" << false << QByteArray(R"("abc")");
    QTest::newRow("guillemets et barre inverse") << "a\"b\\c" << false << QByteArray(R"("a\"b\\c")");
    QTest::newRow("contrôles") << "\n\r\t\b\f" << false << QByteArray(R"("\n\r\t\b\f")");
    QTest::newRow("contrôle sans abréviation") << QString(QChar(1)) << false << QByteArray(R"("\u0001")");
    QTest::newRow("accent UTF-8") << "é" << false << QByteArray("\"\xC3\xA9\"");
    QTest::newRow("accent ASCII") << "é" << true << QByteArray(R"("\u00e9")");
    QTest::newRow("hors plan de base UTF-8")
        << QString::fromUtf8("\xF0\x9F\x98\x80") << false << QByteArray("\"\xF0\x9F\x98\x80\"");
    QTest::newRow("hors plan de base ASCII")
        << QString::fromUtf8("\xF0\x9F\x98\x80") << true << QByteArray(R"("\ud83d\ude00")");
}

void TestJsonOrdonne::chaines()
{
    QFETCH(QString, texte);
    QFETCH(bool, asciiSeul);
    QFETCH(QByteArray, json);

    const QByteArray vSortie =
        TJsonOrdonne::chaine(texte, asciiSeul ? TJsonOrdonne::Encodage::AsciiSeul : TJsonOrdonne::Encodage::Utf8);
    QCOMPARE(vSortie, json);
    // What we write, a standard reader reads back unchanged.
    QCOMPARE(QJsonDocument::fromJson("[" + vSortie + "]").array().at(0).toString(), texte);
}

void TestJsonOrdonne::ordreDesMembresEtImbrication()
{
    TJsonOrdonne vJson;
    // cle() names a member whose value is the array opened next. Commas between members and
    // between elements are placed by the writer.
    vJson.debutObjet().membre("z", 1).cle("liste").debutTableau();
    vJson.debutObjet().membre("b", true).membre("a", QStringLiteral("x")).finObjet();
    vJson.debutObjet().finObjet();
    vJson.finTableau().membre("a", false).finObjet();
    // The expected text keeps the order of writing, with z before a and b before a, and holds an
    // empty object as the second element.
    QCOMPARE(vJson.texte(), QByteArray(R"({"z":1,"liste":[{"b":true,"a":"x"},{}],"a":false})"));
    QVERIFY(QJsonDocument::fromJson(vJson.texte()).isObject());
}

QTEST_GUILESS_MAIN(TestJsonOrdonne)
#include "tst_jsonordonne.moc"
