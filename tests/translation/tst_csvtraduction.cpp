/*
 * Checks the semicolon CSV reader and writer of the translation tables through data-driven QTest
 * cases. Reading one line and writing one field are tested alone, then combined in a round trip
 * through ecris() and lis() over two identical rows. Further cases fix how lis() counts columns,
 * splits records on CR, LF or CR LF, skips a leading byte order mark and replaces invalid UTF-8.
 * Others cover how plain line lists are written and read, and how lisTableImportee() reads tables
 * that use other separators.
 */
#include "CsvTraduction.h"

#include <QTest>

using csvTraduction::TTableCsv;

class TestCsvTraduction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lectureDUneLigne_data();
    void lectureDUneLigne();
    void ecritureDUnChamp_data();
    void ecritureDUnChamp();
    void allerRetour_data();
    void allerRetour();
    void nombreDeColonnes_data();
    void nombreDeColonnes();
    void decoupageEnLignes_data();
    void decoupageEnLignes();
    void ecritureDUneTable();
    void utf8Invalide();
    void lignesSimples_data();
    void lignesSimples();
    void tableImportee_data();
    void tableImportee();
};

void TestCsvTraduction::lectureDUneLigne_data()
{
    QTest::addColumn<QString>("ligne");
    QTest::addColumn<QStringList>("champs");

    QTest::newRow("simple") << "a;b;c" << QStringList{"a", "b", "c"};
    // An empty line gives one empty field, not none.
    QTest::newRow("vide") << "" << QStringList{""};
    // lisLigne keeps a trailing empty field, unlike the column count of lis().
    QTest::newRow("finit par ;") << "a;b;" << QStringList{"a", "b", ""};
    QTest::newRow("champs vides") << ";;" << QStringList{"", "", ""};
    QTest::newRow("entre guillemets avec ;") << R"("a;b";c)" << QStringList{"a;b", "c"};
    QTest::newRow("guillemets doublés") << R"("dit ""oui""";x)" << QStringList{R"(dit "oui")", "x"};
    QTest::newRow("guillemets vides") << R"("";x)" << QStringList{"", "x"};
    // Text between a closing quote and the next ; is dropped: "ab"cd gives ab.
    QTest::newRow("texte après le guillemet fermant") << R"("ab"cd;e)" << QStringList{"ab", "e"};
    // An unclosed quote runs to the end of the line and swallows the ;.
    QTest::newRow("guillemet non fermé") << R"("ab;cd)" << QStringList{"ab;cd"};
    // A quote that does not open the field is kept as plain text.
    QTest::newRow("guillemet au milieu") << R"(a"b;c)" << QStringList{R"(a"b)", "c"};
    // In the file, U+000B stands for a line break inside a field and reads back as CR LF, quoted
    // or not.
    QTest::newRow("U+000B devient CR LF") << QString("a\u000Bb;\"c\u000Bd\"") << QStringList{"a\r\nb", "c\r\nd"};
    QTest::newRow("accents") << "Fenêtre;Téléphone" << QStringList{"Fenêtre", "Téléphone"};
}

void TestCsvTraduction::lectureDUneLigne()
{
    QFETCH(QString, ligne);
    QFETCH(QStringList, champs);
    QCOMPARE(csvTraduction::lisLigne(ligne), champs);
}

void TestCsvTraduction::ecritureDUnChamp_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("champ");

    QTest::newRow("simple") << "Annuler"
                            << "Annuler";
    // An empty text is written as nothing, so a row ending in an empty field ends with ;.
    QTest::newRow("vide: rien, pas deux guillemets") << ""
                                                     << "";
    QTest::newRow("point-virgule") << "a;b"
                                   << R"("a;b")";
    QTest::newRow("guillemet") << R"(le "Home")"
                               << R"("le ""Home""")";
    // Every line-break form is written as a quoted U+000B, so a record stays on one line. Reading
    // gives CR LF back, which is why the round trip uses CR LF only.
    QTest::newRow("CR LF") << "a\r\nb" << QString("\"a\u000Bb\"");
    QTest::newRow("LF seul") << "a\nb" << QString("\"a\u000Bb\"");
    QTest::newRow("CR seul") << "a\rb" << QString("\"a\u000Bb\"");
    // Leading and trailing spaces need no quotes and are kept.
    QTest::newRow("espaces gardés") << " a b "
                                    << " a b ";
    // ecris() writes its own mark first, so a field starting with U+FEFF is quoted to stay apart
    // from it.
    QTest::newRow("marque d'ordre en tête") << QStringLiteral("\uFEFFa") << QStringLiteral("\"\uFEFFa\"");
}

void TestCsvTraduction::ecritureDUnChamp()
{
    QFETCH(QString, texte);
    QFETCH(QString, champ);
    QCOMPARE(csvTraduction::ecrisChamp(texte), champ);
}

void TestCsvTraduction::allerRetour_data()
{
    QTest::addColumn<QStringList>("champs");

    QTest::newRow("simples") << QStringList{"Id", "FR", "EN"};
    QTest::newRow("point-virgule") << QStringList{"a;b", ";", "c"};
    QTest::newRow("guillemets") << QStringList{R"("")", R"(a "b" c)", R"(")"};
    QTest::newRow("CR LF") << QStringList{"ligne 1\r\nligne 2", "\r\n"};
    QTest::newRow("tout à la fois") << QStringList{"x;\"y\"\r\nz", "", "é"};
    QTest::newRow("champs vides à la fin") << QStringList{"a", "", ""};
    QTest::newRow("marque d'ordre en tête du premier champ")
        << QStringList{QStringLiteral("\uFEFFId"), QStringLiteral("\uFEFF")};
}

void TestCsvTraduction::allerRetour()
{
    QFETCH(QStringList, champs);
    // Two rows force a written line end between records, so a field holding CR LF must not merge
    // them.
    const TTableCsv vTable = csvTraduction::lis(csvTraduction::ecris({champs, champs}));
    QCOMPARE(vTable.lignes.size(), 2);
    QCOMPARE(vTable.lignes[0], champs);
    QCOMPARE(vTable.lignes[1], champs);
}

void TestCsvTraduction::nombreDeColonnes_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<int>("colonnes");
    QTest::addColumn<int>("lignes");

    // An empty file, or one holding only the mark, has no rows at all rather than one empty row.
    QTest::newRow("fichier vide") << QByteArray() << 0 << 0;
    QTest::newRow("marque d'ordre seule") << QByteArray("\xEF\xBB\xBF") << 0 << 0;
    QTest::newRow("une ligne") << QByteArray("a;b;c") << 3 << 1;
    // nbColonnes is the widest row: rows of 2, 4 and 1 fields give 4.
    QTest::newRow("la plus longue ligne compte") << QByteArray("a;b\r\na;b;c;d\r\na") << 4 << 3;
    // One trailing empty field is not counted: a;b;c; gives 3.
    QTest::newRow("dernier champ vide ne compte pas") << QByteArray("a;b;c;\r\n") << 3 << 1;
    // a;b;; gives 3, since only the last empty field is dropped.
    QTest::newRow("seul le dernier champ vide") << QByteArray("a;b;;\r\n") << 3 << 1;
    QTest::newRow("dernier champ non vide compte") << QByteArray("a;b;c;d\r\n") << 4 << 1;
    QTest::newRow("; entre guillemets ne sépare pas") << QByteArray("\"a;b\";c\r\n") << 2 << 1;
    // An empty line is still a row, so there are three rows and the widest has 2 fields.
    QTest::newRow("ligne vide") << QByteArray("a;b\r\n\r\nc") << 2 << 3;
}

void TestCsvTraduction::nombreDeColonnes()
{
    QFETCH(QByteArray, contenu);
    QFETCH(int, colonnes);
    QFETCH(int, lignes);
    const TTableCsv vTable = csvTraduction::lis(contenu);
    QCOMPARE(vTable.nbColonnes, colonnes);
    QCOMPARE(vTable.lignes.size(), lignes);
}

void TestCsvTraduction::decoupageEnLignes_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QStringList>("premiersChamps");

    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("CR") << QByteArray("a\rb") << QStringList{"a", "b"};
    QTest::newRow("mélangés") << QByteArray("a\nb\r\nc\rd") << QStringList{"a", "b", "c", "d"};
    // LF then CR counts as two line ends with an empty record between; only CR then LF pairs up.
    QTest::newRow("LF CR: deux fins") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    // A record never spans lines, even inside quotes.
    QTest::newRow("saut dans des guillemets") << QByteArray("\"a\r\nb\"") << QStringList{"a", "b\""};
    // The mark is removed before the first field, so the field compares as plain Id.
    QTest::newRow("marque d'ordre sautée") << QByteArray("\xEF\xBB\xBFId;FR") << QStringList{"Id"};
}

void TestCsvTraduction::decoupageEnLignes()
{
    QFETCH(QByteArray, contenu);
    QFETCH(QStringList, premiersChamps);
    const TTableCsv vTable = csvTraduction::lis(contenu);
    QStringList vPremiers;
    for (const QStringList &vLigne : vTable.lignes)
        vPremiers.append(vLigne.value(0));
    QCOMPARE(vPremiers, premiersChamps);
}

void TestCsvTraduction::ecritureDUneTable()
{
    const QByteArray vContenu = csvTraduction::ecris({{"Id", "FR"}, {"lb_a", "x;y"}, {"lb_b", ""}});
    // The UTF-8 mark comes first, and every row, the last included, ends with CR LF; the empty
    // last field leaves a trailing ;.
    QCOMPARE(vContenu, QByteArray("\xEF\xBB\xBF"
                                  "Id;FR\r\nlb_a;\"x;y\"\r\nlb_b;\r\n"));
}

void TestCsvTraduction::utf8Invalide()
{
    // Invalid bytes become U+FFFD without breaking the layout: the cut-off sequence after b does
    // not swallow the CR LF, so two rows of two fields remain.
    const TTableCsv vTable = csvTraduction::lis(QByteArray("a\xFF\xFE;b\xC3\r\nc;d"));
    QCOMPARE(vTable.nbColonnes, 2);
    QCOMPARE(vTable.lignes.size(), 2);
    QVERIFY(vTable.lignes[0][0].startsWith('a'));
    QVERIFY(vTable.lignes[0][0].contains(QChar::ReplacementCharacter));
    QCOMPARE(vTable.lignes[1], (QStringList{"c", "d"}));
}

void TestCsvTraduction::lignesSimples_data()
{
    QTest::addColumn<QStringList>("lignes");
    QTest::addColumn<QByteArray>("contenu");

    QTest::newRow("vide") << QStringList{} << QByteArray();
    QTest::newRow("deux lignes") << QStringList{"unit1.pas", "a;\"b\""} << QByteArray("unit1.pas\r\na;\"b\"\r\n");
    // Plain lines are neither quoted nor split, an empty one is kept, and every line ends with CR
    // LF.
    QTest::newRow("ligne vide gardée") << QStringList{"a", "", "b"} << QByteArray("a\r\n\r\nb\r\n");
}

void TestCsvTraduction::lignesSimples()
{
    QFETCH(QStringList, lignes);
    QFETCH(QByteArray, contenu);
    QCOMPARE(csvTraduction::ecrisLignesSimples(lignes), contenu);
    QCOMPARE(csvTraduction::lisLignesSimples(contenu), lignes);
}

void TestCsvTraduction::tableImportee_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QList<QStringList>>("lignes");

    // Each file below must give the same rows whatever its separator, and the comma inside "Un,
    // deux" must never split a field.
    const QList<QStringList> vAttendues = {{"Id", "FR", "DE"}, {"lb_un", "Un, deux", "Eins"}};
    QTest::newRow("; avec BOM") << QByteArray("\xEF\xBB\xBFId;FR;DE\r\nlb_un;Un, deux;Eins\r\n") << vAttendues;
    QTest::newRow("virgules") << QByteArray("Id,FR,DE\nlb_un,\"Un, deux\",Eins\n") << vAttendues;
    QTest::newRow("tabulations") << QByteArray("Id\tFR\tDE\nlb_un\tUn, deux\tEins\n") << vAttendues;
    QTest::newRow("barres") << QByteArray("Id|FR|DE\nlb_un|Un, deux|Eins\n") << vAttendues;
    // Many commas inside quoted texts must not make the comma be taken for the separator.
    QTest::newRow("virgules dans les textes d'une table en ;")
        << QByteArray("Id;FR;DE\nlb_un;\"Un, deux\";Eins\nlb_deux;\"a, b, c, d\";x\n")
        << QList<QStringList>{{"Id", "FR", "DE"}, {"lb_un", "Un, deux", "Eins"}, {"lb_deux", "a, b, c, d", "x"}};
    // With no separator at all, each line is a single field.
    QTest::newRow("sans séparateur") << QByteArray("Id\nlb_un\n") << QList<QStringList>{{"Id"}, {"lb_un"}};
    QTest::newRow("UTF-8 sans BOM") << QByteArray("Id;FR\nlb_un;Fenêtre\n")
                                    << QList<QStringList>{{"Id", "FR"}, {"lb_un", "Fenêtre"}};
}

void TestCsvTraduction::tableImportee()
{
    QFETCH(QByteArray, contenu);
    QFETCH(QList<QStringList>, lignes);
    QCOMPARE(csvTraduction::lisTableImportee(contenu).lignes, lignes);
}

// Runs the tests with a QCoreApplication only, as no widgets are needed.
QTEST_GUILESS_MAIN(TestCsvTraduction)
#include "tst_csvtraduction.moc"
