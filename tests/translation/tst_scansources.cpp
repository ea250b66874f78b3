/*
 * Checks how scanSources finds translation keys. clesDeLaLigne takes the lb_ keys quoted in
 * TranslateMessage calls out of one line, given the language's quote character. scanneLeDossier
 * gathers those keys over a folder's source files. The data rows pin each line rule one case at a
 * time, while the folder tests write real files into a temporary directory and check the merged
 * key list or the error text.
 */
#include "ScanSources.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestScanSources : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clesDUneLigne_data();
    void clesDUneLigne();
    void dossier();
    void fichierIllisible();
};

// Each row gives a source line, the quote of its language (single for Pascal, double for C++) and
// the keys expected, in the order they appear.
void TestScanSources::clesDUneLigne_data()
{
    QTest::addColumn<QString>("ligne");
    QTest::addColumn<QChar>("guillemet");
    QTest::addColumn<QStringList>("cles");

    const QChar vPascal = QLatin1Char('\'');
    const QChar vCpp = QLatin1Char('"');
    QTest::newRow("Pascal, blanc avant la parenthèse")
        << "  Label1.Text := TranslateMessage ('lb_demo');" << vPascal << QStringList{"lb_demo"};
    // Without a blank before the parenthesis nothing is found in either language: only the spaced
    // form "TranslateMessage (" is recognised.
    QTest::newRow("Pascal, sans blanc") << "x := TranslateMessage('lb_demo');" << vPascal << QStringList{};
    QTest::newRow("C++, blanc avant la parenthèse")
        << "vTexte = FTranslation->TranslateMessage (\"lb_demo\");" << vCpp << QStringList{"lb_demo"};
    QTest::newRow("C++, sans blanc") << "TranslateMessage(\"lb_demo\")" << vCpp << QStringList{};
    QTest::newRow("casse du nom de l'appel") << "translatemessage ('lb_demo')" << vPascal << QStringList{"lb_demo"};
    // The key must begin with lb_ in lower case, although the call name itself matches in any
    // case.
    QTest::newRow("clé sans lb_") << "TranslateMessage ('autre')" << vPascal << QStringList{};
    QTest::newRow("casse du préfixe") << "TranslateMessage ('LB_demo')" << vPascal << QStringList{};
    QTest::newRow("clé non fermée") << "TranslateMessage ('lb_demo" << vPascal << QStringList{};
    // A key that is only the prefix still counts once its quote is closed.
    QTest::newRow("clé vide fermée") << "TranslateMessage ('lb_')" << vPascal << QStringList{"lb_"};
    QTest::newRow("guillemet de l'autre langage") << "TranslateMessage ('lb_demo')" << vCpp << QStringList{};
    QTest::newRow("deux appels") << "TranslateMessage ('lb_un') + TranslateMessage ('lb_deux')" << vPascal
                                 << QStringList{"lb_un", "lb_deux"};
    QTest::newRow("appel sans argument") << "TranslateMessage" << vPascal << QStringList{};
    QTest::newRow("clé accentuée") << "TranslateMessage ('lb_userLogin_Algérie')" << vPascal
                                   << QStringList{"lb_userLogin_Algérie"};
}

void TestScanSources::clesDUneLigne()
{
    QFETCH(QString, ligne);
    QFETCH(QChar, guillemet);
    QFETCH(QStringList, cles);
    QCOMPARE(scanSources::clesDeLaLigne(ligne, guillemet), cles);
}

namespace {
// QVERIFY only returns from this helper on failure, so the calling test goes on and fails later on
// the scan result.
void ecris(const QString &pChemin, const QByteArray &pContenu)
{
    QFile vFichier(pChemin);
    QVERIFY(vFichier.open(QIODevice::WriteOnly));
    vFichier.write(pContenu);
}
} // namespace

void TestScanSources::dossier()
{
    QTemporaryDir vDossier;
    QVERIFY(vDossier.isValid());
    ecris(vDossier.filePath("b.pas"), "a := TranslateMessage ('lb_pas');\r\nb := TranslateMessage ('lb_commun');\r\n");
    ecris(vDossier.filePath("a.cpp"), "f(TranslateMessage (\"lb_cpp\"));\nTranslateMessage (\"lb_commun\");\n");
    // A call inside a line comment still gives its key, as the expected list shows.
    ecris(vDossier.filePath("c.h"), "// TranslateMessage (\"lb_entete\")\n");
    ecris(vDossier.filePath("d.txt"), "TranslateMessage ('lb_texte')\n");
    // A directory named like a Pascal file yields nothing: lb_sous is absent, so it is neither
    // read as a file nor searched.
    QVERIFY(QDir(vDossier.path()).mkdir("sous.pas"));
    ecris(vDossier.filePath("sous.pas/e.pas"), "TranslateMessage ('lb_sous')\n");

    // lb_commun is in both a.cpp and b.pas but appears once, at the place a.cpp, first by name,
    // gives it; d.txt is not scanned.
    const scanSources::TResultatScan vResultat = scanSources::scanneLeDossier(vDossier.path());
    QVERIFY(vResultat.erreur.isEmpty());
    // Files by name, each key once.
    QCOMPARE(vResultat.cles, (QStringList{"lb_cpp", "lb_commun", "lb_pas", "lb_entete"}));
}

void TestScanSources::fichierIllisible()
{
    QTemporaryDir vDossier;
    QVERIFY(vDossier.isValid());
    ecris(vDossier.filePath("a.pas"), "TranslateMessage ('lb_a')\n");
    const QString vIllisible = vDossier.filePath("b.pas");
    ecris(vIllisible, "TranslateMessage ('lb_b')\n");
    QVERIFY(QFile::setPermissions(vIllisible, QFileDevice::Permissions()));
    // Some accounts read files whatever their permission bits, and on those the unreadable case
    // cannot be set up.
    if (QFile vEssai(vIllisible); vEssai.open(QIODevice::ReadOnly))
        QSKIP("this user reads files without read permission");

    const scanSources::TResultatScan vResultat = scanSources::scanneLeDossier(vDossier.path());
    QVERIFY(vResultat.erreur.contains(vIllisible));
}

QTEST_GUILESS_MAIN(TestScanSources)
#include "tst_scansources.moc"
