/*
 * Tests the free functions of ListesReference that work on the country tables of TablePays. They
 * cover country lookup by name in six languages, parsing of a stored country position, message
 * keys and translated lists built through the text hook set by setTexteMessage, and mapping
 * displayed texts back to canonical values. They also cover the mail syntax check, special-folder
 * lookup from environment variables, file copy and reading the program's version. The hook is
 * global state: tests that install one rely on cleanup to clear it, so later tests see the default
 * again.
 */
#include "ListesReference.h"
#include "TablePays.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

class TestListesReference : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void indexDuPays_data();
    void indexDuPays();
    void unNomDesigneUnSeulPays();
    void positionDuPays_data();
    void positionDuPays();
    void cleMessagePays_data();
    void cleMessagePays();
    void listeDesPaysSuitLeCatalogue();
    void canoniques_data();
    void canoniques();
    void estUnMailValide_data();
    void estUnMailValide();
    void repertoireSpecial_data();
    void repertoireSpecial();
    void copieFichier();
    void copieFichierSansSource();
    void lireVersionExe_data();
    void lireVersionExe();
};

void TestListesReference::cleanup()
{
    // With no hook installed, listeDesPays returns empty names, as listeDesPaysSuitLeCatalogue
    // checks first.
    setTexteMessage({});
}

// Lookup ignores case, accented capitals included. It accepts a name in any listed language or as
// shown by the hub's message table, and it matches whole names only, so "Franc" gives -1.
void TestListesReference::indexDuPays_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<int>("index");
    QTest::newRow("French") << QStringLiteral("France") << 69;
    QTest::newRow("upper case") << QStringLiteral("FRANCE") << 69;
    QTest::newRow("lower case") << QStringLiteral("france") << 69;
    QTest::newRow("accented, any case") << QStringLiteral("CÔTE D'IVOIRE") << 50;
    QTest::newRow("English") << QStringLiteral("Germany") << 4;
    QTest::newRow("German") << QStringLiteral("Deutschland") << 4;
    QTest::newRow("Dutch") << QStringLiteral("Duitsland") << 4;
    QTest::newRow("Spanish") << QStringLiteral("Alemania") << 4;
    QTest::newRow("Italian") << QStringLiteral("Germania") << 4;
    QTest::newRow("Spain in Spanish") << QStringLiteral("España") << 61;
    QTest::newRow("Great Britain") << QStringLiteral("Great Britain") << 76;
    QTest::newRow("French, last") << QStringLiteral("Zimbabwe") << 226;
    QTest::newRow("with parentheses") << QStringLiteral("Zaïre (République Démocratique du Congo)") << 224;
    QTest::newRow("empty") << QString() << -1;
    QTest::newRow("unknown") << QStringLiteral("Atlantis") << -1;
    QTest::newRow("part of a name") << QStringLiteral("Franc") << -1;
    // Names the hub's own message table shows in its country box.
    QTest::newRow("Turkey") << QStringLiteral("Turkey") << 214;
    QTest::newRow("Czech Republic") << QStringLiteral("Czech Republic") << 205;
    QTest::newRow("Burma") << QStringLiteral("Burma") << 27;
    QTest::newRow("Rusia") << QStringLiteral("Rusia") << 176;
    QTest::newRow("Gran Bretaña") << QStringLiteral("Gran Bretaña") << 76;
    QTest::newRow("Corea del Sur") << QStringLiteral("corea del sur") << 48;
}

void TestListesReference::indexDuPays()
{
    QFETCH(QString, nom);
    QFETCH(int, index);
    QCOMPARE(::indexDuPays(nom), index);
}

void TestListesReference::unNomDesigneUnSeulPays()
{
    // Maps each case-folded name to its index across all six tables. A name may repeat across
    // languages only at the same index; otherwise indexDuPays could not return one answer for it.
    QHash<QString, std::size_t> vIndexDuNom;
    for (const auto *vListe : {&tablepays::FRANCAIS, &tablepays::ANGLAIS, &tablepays::ALLEMAND, &tablepays::NEERLANDAIS,
                               &tablepays::ESPAGNOL, &tablepays::ITALIEN}) {
        for (std::size_t vIndex = 0; vIndex < vListe->size(); ++vIndex) {
            // Each entry is read as a null-terminated UTF-16 string and must hold at least one
            // non-blank character.
            const QString vNom = QString::fromUtf16((*vListe)[vIndex]);
            QVERIFY2(!vNom.trimmed().isEmpty(), qPrintable(QString::number(vIndex)));
            const QString vCle = vNom.toCaseFolded();
            const auto vTrouve = vIndexDuNom.constFind(vCle);
            QVERIFY2(vTrouve == vIndexDuNom.cend() || *vTrouve == vIndex, qPrintable(vNom));
            vIndexDuNom.insert(vCle, vIndex);
            // Whatever the language it is read in, the name leads back to its own index.
            QCOMPARE(::indexDuPays(vNom), int(vIndex));
        }
    }
}

// After blanks are trimmed, a whole integer is returned as it is, even when negative or past the
// table (300, -69). Any other text is looked up as a country name. Unknown or empty text, an
// integer too large to parse, or digits with spaces or letters all fall back to 76, the same index
// "Great Britain" and "Gran Bretaña" resolve to.
void TestListesReference::positionDuPays_data()
{
    QTest::addColumn<QString>("pays");
    QTest::addColumn<int>("position");
    QTest::newRow("index") << QStringLiteral("61") << 61;
    QTest::newRow("name") << QStringLiteral("France") << 69;
    QTest::newRow("name in English") << QStringLiteral("spain") << 61;
    QTest::newRow("unknown name") << QStringLiteral("Atlantis") << 76;
    QTest::newRow("empty") << QString() << 76;
    QTest::newRow("number outside the table") << QStringLiteral("300") << 300;
    QTest::newRow("space before") << QStringLiteral(" 69") << 69;
    QTest::newRow("space after") << QStringLiteral("69 ") << 69;
    QTest::newRow("tab and line end") << QStringLiteral("\t61\r\n") << 61;
    QTest::newRow("plus sign") << QStringLiteral("+69") << 69;
    QTest::newRow("leading zero") << QStringLiteral("069") << 69;
    QTest::newRow("negative") << QStringLiteral("-69") << -69;
    QTest::newRow("space inside") << QStringLiteral("6 9") << 76;
    QTest::newRow("digits and letters") << QStringLiteral("69a") << 76;
    QTest::newRow("too large for a number") << QStringLiteral("99999999999") << 76;
    QTest::newRow("name between spaces") << QStringLiteral(" Espagne ") << 61;
    QTest::newRow("English name shown by the hub") << QStringLiteral("Turkey") << 214;
    QTest::newRow("Spanish name shown by the hub") << QStringLiteral("Gran Bretaña") << 76;
}

void TestListesReference::positionDuPays()
{
    QFETCH(QString, pays);
    QFETCH(int, position);
    QCOMPARE(::positionDuPays(pays), position);
}

// A key is "lb_userLogin_" plus the French name with spaces, apostrophes, hyphens and parentheses
// removed; -1 and 227, one past the last index, give an empty string.
void TestListesReference::cleMessagePays_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("cle");
    QTest::newRow("0") << 0 << QStringLiteral("lb_userLogin_Afghanistan");
    QTest::newRow("spaces") << 1 << QStringLiteral("lb_userLogin_AfriqueduSud");
    QTest::newRow("apostrophe") << 50 << QStringLiteral("lb_userLogin_CôtedIvoire");
    QTest::newRow("hyphen") << 63 << QStringLiteral("lb_userLogin_EtatsUnis");
    QTest::newRow("parentheses") << 224 << QStringLiteral("lb_userLogin_ZaïreRépubliqueDémocratiqueduCongo");
    QTest::newRow("before the table") << -1 << QString();
    QTest::newRow("after the table") << 227 << QString();
}

void TestListesReference::cleMessagePays()
{
    QFETCH(int, index);
    QFETCH(QString, cle);
    QCOMPARE(::cleMessagePays(index), cle);
}

void TestListesReference::listeDesPaysSuitLeCatalogue()
{
    QStringList vListe = listeDesPays();
    // The catalogue has 227 entries, indexes 0 to 226, and all of them are empty while no hook is
    // set.
    QCOMPARE(vListe.size(), 227);
    QVERIFY(std::all_of(vListe.cbegin(), vListe.cend(), [](const QString &pNom) { return pNom.isEmpty(); }));

    // This hook wraps each key in angle brackets, so every entry shows which key it was built
    // from, for example index 69 gives "<lb_userLogin_France>".
    setTexteMessage([](const QString &pCle) { return QStringLiteral("<%1>").arg(pCle); });
    vListe = listeDesPays();
    QCOMPARE(vListe.size(), 227);
    QCOMPARE(vListe.at(69), QStringLiteral("<lb_userLogin_France>"));
    QCOMPARE(vListe.at(76), QStringLiteral("<lb_userLogin_GrandeBretagne>"));
}

// Each canonical function compares the text against what the hook returns for each key of its
// list, in exact case, and gives back the French value or an empty string. A canonical value that
// is not also a displayed text is not accepted.
void TestListesReference::canoniques_data()
{
    QTest::addColumn<QString>("liste");
    QTest::addColumn<QString>("affiche");
    QTest::addColumn<QString>("canonique");
    QTest::newRow("civility") << "civilite"
                              << "Mrs"
                              << "Mme.";
    QTest::newRow("trade 9") << "metier"
                             << "Project manager"
                             << "Maître d'oeuvre";
    QTest::newRow("trade 12") << "metier"
                              << "Other"
                              << "Autre";
    QTest::newRow("function shares the trade's text") << "fonction"
                                                      << "Architect"
                                                      << "Architecte";
    QTest::newRow("function 13") << "fonction"
                                 << "Other"
                                 << "Autre";
    QTest::newRow("unknown trade") << "metier"
                                   << "Astronaut"
                                   << "";
    QTest::newRow("case counts") << "metier"
                                 << "project manager"
                                 << "";
    QTest::newRow("canonical value is not a display text") << "civilite"
                                                           << "Mme."
                                                           << "";
}

void TestListesReference::canoniques()
{
    QFETCH(QString, liste);
    QFETCH(QString, affiche);
    QFETCH(QString, canonique);
    // QHash::value returns an empty QString for keys not listed here, so every other trade and
    // function displays as empty.
    const QHash<QString, QString> vTextes = {
        {QStringLiteral("lb_userLogin_M"), QStringLiteral("Mr")},
        {QStringLiteral("lb_userLogin_Mme"), QStringLiteral("Mrs")},
        {QStringLiteral("lb_userLogin_Mle"), QStringLiteral("Miss")},
        {QStringLiteral("lb_userLogin_Maîtredœuvre"), QStringLiteral("Project manager")},
        {QStringLiteral("lb_userLogin_Architecte"), QStringLiteral("Architect")},
        {QStringLiteral("lb_userLogin_Autre"), QStringLiteral("Other")},
    };
    setTexteMessage([vTextes](const QString &pCle) { return vTextes.value(pCle); });
    QString vResultat;
    if (liste == QLatin1String("civilite"))
        vResultat = civiliteCanonique(affiche);
    else if (liste == QLatin1String("metier"))
        vResultat = metierCanonique(affiche);
    else
        vResultat = fonctionCanonique(affiche);
    QCOMPARE(vResultat, canonique);
    // The key lists keep fixed sizes whatever hook is installed: 13 trades, 14 functions and 3
    // civilities.
    QCOMPARE(clesMessagesMetiers().size(), 13);
    QCOMPARE(clesMessagesFonctions().size(), 14);
    QCOMPARE(clesMessagesCivilites().size(), 3);
}

void TestListesReference::estUnMailValide_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("valide");
    QTest::newRow("shortest") << "a@b.c" << true;
    QTest::newRow("usual") << "jean.dupont@zelvo.fr" << true;
    QTest::newRow("second dot at the very end") << "a@b.c." << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("spaces only") << "   " << false;
    QTest::newRow("no @") << "ab.c" << false;
    QTest::newRow("starts with @") << "@b.c" << false;
    QTest::newRow("ends with @") << "ab.c@" << false;
    QTest::newRow("domain without dot") << "a@bc" << false;
    QTest::newRow("domain starts with dot") << "a@.bc" << false;
    QTest::newRow("domain ends with its first dot") << "a@bc." << false;
    QTest::newRow("domain of one character") << "a@b" << false;
    QTest::newRow("second @") << "a@b.c@d.e" << false;
    QTest::newRow("space") << "a b@c.d" << false;
    QTest::newRow("space at the end") << "a@c.d " << false;
    QTest::newRow("parenthesis") << "a(b@c.d" << false;
    QTest::newRow("closing parenthesis in domain") << "ab@c.d)" << false;
    QTest::newRow("colon") << "a:b@c.d" << false;
    QTest::newRow("a umlaut") << "jäger@c.d" << false;
    QTest::newRow("A umlaut in upper case") << "JÄGER@c.d" << false;
    QTest::newRow("sharp s") << "straße@c.d" << false;
    QTest::newRow("bracket") << "a[b@c.d" << false;
}

void TestListesReference::estUnMailValide()
{
    QFETCH(QString, texte);
    QFETCH(bool, valide);
    QCOMPARE(::estUnMailValide(texte), valide);
}

void TestListesReference::repertoireSpecial_data()
{
    QTest::addColumn<int>("dossier");
    QTest::addColumn<QByteArray>("variable");
    // Each folder id is resolved from its environment variable, and the result ends with '/'; an
    // id with no mapping yields an empty string.
    QTest::newRow("roaming data") << int(CSIDL_APPDATA) << QByteArray("XDG_DATA_HOME");
    QTest::newRow("all users") << int(CSIDL_COMMON_APPDATA) << QByteArray("XDG_DATA_DIRS");
    QTest::newRow("windows") << int(CSIDL_WINDOWS) << QByteArray("ZELVO_WINDOWS_DIR");
    QTest::newRow("program files") << int(CSIDL_PROGRAM_FILESX86) << QByteArray("ZELVO_PROGRAM_FILES");
    QTest::newRow("unknown") << 5 << QByteArray();
}

void TestListesReference::repertoireSpecial()
{
    QFETCH(int, dossier);
    QFETCH(QByteArray, variable);
    QTemporaryDir vDossier;
    if (!variable.isEmpty())
        qputenv(variable.constData(), (vDossier.path() + (variable == "XDG_DATA_DIRS" ? ":/usr/share" : "")).toUtf8());
    QCOMPARE(::repertoireSpecial(dossier), variable.isEmpty() ? QString() : vDossier.path() + QLatin1Char('/'));
}

void TestListesReference::copieFichier()
{
    QTemporaryDir vDossier;
    QByteArray vContenu;
    // 2 * 1048576 + 12345 = 2109497 bytes of a pattern that changes from byte to byte, so a
    // misplaced or repeated block would show up in the comparison.
    for (int vIndex = 0; vIndex < 2 * 1048576 + 12345; ++vIndex)
        vContenu += char(vIndex * 7);
    const QString vSource = vDossier.filePath(QStringLiteral("source"));
    const QString vCible = vDossier.filePath(QStringLiteral("cible"));
    QFile vFichier(vSource);
    QVERIFY(vFichier.open(QIODevice::WriteOnly));
    vFichier.write(vContenu);
    vFichier.close();
    QFile vAncienne(vCible);
    QVERIFY(vAncienne.open(QIODevice::WriteOnly));
    // The old target is 5 MiB, larger than the source, so the comparison fails unless the copy
    // cuts the target to the source's length instead of writing over its start.
    vAncienne.write(QByteArray(5 * 1048576, 'x'));
    vAncienne.close();

    QVERIFY(::copieFichier(vSource, vCible));
    QFile vLue(vCible);
    QVERIFY(vLue.open(QIODevice::ReadOnly));
    QCOMPARE(vLue.readAll(), vContenu);
}

void TestListesReference::copieFichierSansSource()
{
    QTemporaryDir vDossier;
    // With no source, the copy fails and must not leave an empty target behind.
    QVERIFY(!::copieFichier(vDossier.filePath(QStringLiteral("absent")), vDossier.filePath(QStringLiteral("cible"))));
    QVERIFY(!QFile::exists(vDossier.filePath(QStringLiteral("cible"))));
}

void TestListesReference::lireVersionExe_data()
{
    QTest::addColumn<int>("parties");
    QTest::addColumn<QString>("version");
    const QStringList vParties = QStringLiteral(ZELVO_VERSION_ATTENDUE).split(QLatin1Char('.'));
    for (int vNombre = 1; vNombre <= 4; ++vNombre)
        QTest::addRow("%d", vNombre) << vNombre << vParties.mid(0, vNombre).join(QLatin1Char('.'));
}

void TestListesReference::lireVersionExe()
{
    QFETCH(int, parties);
    QFETCH(QString, version);
    QCOMPARE(::lireVersionExe(parties), version);
}

QTEST_GUILESS_MAIN(TestListesReference)
#include "tst_listesreference.moc"
