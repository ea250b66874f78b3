/*
 * Table-driven tests of the hub's helpers: version comparison, string splitting, language
 * detection and display, hex colours, file names from URLs, image cache names and paths, installed
 * program versions and the application version. initTestCase points XDG_DATA_HOME and
 * ZELVO_PROGRAM_FILES into one temporary folder before any test runs. As a result, cache paths
 * land in folders this test owns, and version lookups read only files it writes. dossierHub names
 * the folder every accepted cache path must stay in. Each _data method lists rows that its paired
 * test runs one by one.
 */
#include "Langues.h"
#include "Utilitaires.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

class TestUtilitaires : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void comparaisonDeVersions_data();
    void comparaisonDeVersions();
    void decoupeChaine_data();
    void decoupeChaine();
    void langueSysteme_data();
    void langueSysteme();
    void langueAffichee_data();
    void langueAffichee();
    void couleurs_data();
    void couleurs();
    void nomFichierFromUrl_data();
    void nomFichierFromUrl();
    void nomFichierCacheImage_data();
    void nomFichierCacheImage();
    void nomsDeCacheDistinctsPourUnMemeNomDeFichier();
    void cheminImageCacheResteDansLeDossierDuHub_data();
    void cheminImageCacheResteDansLeDossierDuHub();
    void versionLogicielInstalle_data();
    void versionLogicielInstalle();
    void versionApplication();
    void tableDesLangues();

private:
    QTemporaryDir FDossier;
    QString dossierHub() const { return FDossier.filePath(QStringLiteral("data/ZelvoDigitalToolsHub")); }
};

void TestUtilitaires::initTestCase()
{
    QVERIFY(FDossier.isValid());
    // Set before any helper reads it: cache paths are then expected in data/ZelvoDigitalToolsHub
    // below the temporary folder, the path that dossierHub builds.
    qputenv("XDG_DATA_HOME", FDossier.filePath(QStringLiteral("data")).toUtf8());
    // Installed programs are looked up below this folder, which versionLogicielInstalle fills for
    // each row.
    qputenv("ZELVO_PROGRAM_FILES", FDossier.filePath(QStringLiteral("programmes")).toUtf8());
}

void TestUtilitaires::comparaisonDeVersions_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("plusRecente");

    QTest::newRow("build plus grand") << "1.0.0.10"
                                      << "1.0.0.9" << true;
    QTest::newRow("build plus petit") << "1.0.0.9"
                                      << "1.0.0.10" << false;
    QTest::newRow("égales") << "1.0.0.9"
                            << "1.0.0.9" << false;
    QTest::newRow("partie à deux chiffres") << "1.2.10.0"
                                            << "1.2.9.9" << true;
    QTest::newRow("texte non numérique") << "abc"
                                         << "1.0" << false;
    QTest::newRow("contre un texte vide") << "1.0"
                                          << "" << true;
    // A version counts as newer than empty text, but empty text is not newer than empty text.
    QTest::newRow("vide contre vide") << ""
                                      << "" << false;
    QTest::newRow("nombres de parties différents") << "2.0"
                                                   << "1.0.0.0" << false;
    QTest::newRow("partie de cinq chiffres, sens 1") << "1.10000.0.0"
                                                     << "11.0.0.0" << false;
    QTest::newRow("partie de cinq chiffres, sens 2") << "11.0.0.0"
                                                     << "1.10000.0.0" << false;
    QTest::newRow("signe") << "-1.0"
                           << "0.0" << false;
    QTest::newRow("plus de 64 bits compte pour 0") << "99999.99999.99999.99999.9"
                                                   << "0.0.0.1" << false;
    // A line break ends the number it follows, and this row expects 1.0\n.9 to count as newer than
    // 0.0.0.1.
    QTest::newRow("un saut de ligne termine le nombre") << "1.0\n.9"
                                                        << "0.0.0.1" << true;
}

void TestUtilitaires::comparaisonDeVersions()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, plusRecente);
    QCOMPARE(estCeQueLaVersionEstPlusRecente(a, b), plusRecente);
}

void TestUtilitaires::decoupeChaine_data()
{
    QTest::addColumn<QChar>("delimiteur");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QStringList>("morceaux");

    // Empty pieces are kept. A trailing delimiter adds an empty last piece, empty text gives one
    // empty piece, and two neighbouring delimiters give three empty pieces.
    QTest::newRow("point final") << QChar('.') << "1.2." << QStringList{"1", "2", ""};
    QTest::newRow("texte vide") << QChar('.') << "" << QStringList{""};
    QTest::newRow("sans délimiteur") << QChar('.') << "abc" << QStringList{"abc"};
    QTest::newRow("délimiteurs voisins") << QChar(';') << ";;" << QStringList{"", "", ""};
    // CR and LF each become a NUL character rather than a split point, so a\r\nb.c gives a, two
    // NULs and b, then c.
    QTest::newRow("CR et LF deviennent NUL")
        << QChar('.') << "a\r\nb.c" << QStringList{QStringLiteral("a") + QChar(0) + QChar(0) + "b", "c"};
}

void TestUtilitaires::decoupeChaine()
{
    QFETCH(QChar, delimiteur);
    QFETCH(QString, texte);
    QFETCH(QStringList, morceaux);

    // The list starts with one entry, showing that decoupeChaine appends its pieces after existing
    // ones. The call is qualified with :: because the slot of the same name would otherwise hide
    // the free function.
    QStringList vListe{"déjà là"};
    ::decoupeChaine(delimiteur, texte, vListe);
    QCOMPARE(vListe, QStringList{"déjà là"} + morceaux);
}

void TestUtilitaires::langueSysteme_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("langue");

    // Each French locale gives 1, the FR entry, whatever its country. Locales with no detected
    // language, such as pl_PL, ca_ES, ja_JP and C, give 2, the same as English; so do pt_PT and
    // pt_BR.
    QTest::newRow("fr_FR") << "fr_FR" << 1;
    QTest::newRow("fr_CA, French and not the Catalan column") << "fr_CA" << 1;
    QTest::newRow("fr_BE") << "fr_BE" << 1;
    QTest::newRow("fr_CH") << "fr_CH" << 1;
    QTest::newRow("pt_PT") << "pt_PT" << 2;
    QTest::newRow("en_GB") << "en_GB" << 2;
    QTest::newRow("en_US") << "en_US" << 2;
    QTest::newRow("en_CA") << "en_CA" << 2;
    QTest::newRow("pt_BR") << "pt_BR" << 2;
    QTest::newRow("ca_ES, Catalan has no table") << "ca_ES" << 2;
    QTest::newRow("ja_JP") << "ja_JP" << 2;
    // The language decides, not the country: de_AT gives 3 like de_DE, nl_BE gives 4 like nl_NL,
    // and it_CH gives 6 like it_IT.
    QTest::newRow("de_AT") << "de_AT" << 3;
    QTest::newRow("nl_BE") << "nl_BE" << 4;
    QTest::newRow("it_CH") << "it_CH" << 6;
    QTest::newRow("es_ES") << "es_ES" << 5;
    QTest::newRow("it_IT") << "it_IT" << 6;
    QTest::newRow("de_DE") << "de_DE" << 3;
    QTest::newRow("nl_NL") << "nl_NL" << 4;
    QTest::newRow("ru_RU") << "ru_RU" << 9;
    QTest::newRow("pl_PL, absent de la détection") << "pl_PL" << 2;
    QTest::newRow("C") << "C" << 2;
}

void TestUtilitaires::langueSysteme()
{
    QFETCH(QString, locale);
    QFETCH(int, langue);
    QCOMPARE(getLangueSysteme(QLocale(locale)), langue);
}

void TestUtilitaires::langueAffichee_data()
{
    QTest::addColumn<int>("langue");
    QTest::addColumn<int>("affichee");
    QTest::addColumn<QString>("nom");

    QTest::newRow("FR") << 1 << 1 << "Français";
    QTest::newRow("EN") << 2 << 2 << "English";
    QTest::newRow("DE") << 3 << 3 << "Deutsch";
    QTest::newRow("NL") << 4 << 4 << "Nederlands";
    QTest::newRow("ES") << 5 << 5 << "Español";
    QTest::newRow("IT") << 6 << 6 << "Italiano";
    // Every code from LANGUE_CA to LANGUE_MAX has no tables. Each is shown as 2, English, and has
    // an empty name. The row name is built from its code.
    for (int vLangue = LANGUE_CA; vLangue <= LANGUE_MAX; ++vLangue)
        QTest::addRow("%s, no table", qPrintable(getCodeLangue(vLangue))) << vLangue << 2 << "";
    // A number outside the table falls back the same way, to 2 with no name.
    QTest::newRow("outside the table") << 42 << 2 << "";
}

void TestUtilitaires::langueAffichee()
{
    QFETCH(int, langue);
    QFETCH(int, affichee);
    QFETCH(QString, nom);
    QCOMPARE(getLangueAffichee(langue), affichee);
    // A language has its own tables exactly when it is shown as itself.
    QCOMPARE(estUneLangueAvecTables(langue), affichee == langue);
    QCOMPARE(getNomDeLaLangue(langue), nom);
}

void TestUtilitaires::couleurs_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("swap");
    QTest::addColumn<bool>("valide");
    QTest::addColumn<quint32>("couleur");

    // The result sets 0xFF above the three colour bytes: 27348B reads as 0xFF27348B, and lowercase
    // digits are accepted.
    QTest::newRow("RRGGBB") << "27348B" << false << true << 0xFF27348Bu;
    QTest::newRow("minuscules") << "ff00aa" << false << true << 0xFFFF00AAu;
    // With swap the text is read as blue, green, red. So 8B3427 gives the same 0xFF27348B as
    // 27348B unswapped, and 0000FF gives 0xFFFF0000.
    QTest::newRow("swap BBGGRR") << "8B3427" << true << true << 0xFF27348Bu;
    QTest::newRow("swap rouge") << "0000FF" << true << true << 0xFFFF0000u;
    // Only six bare hex digits are accepted. A non-hex letter, a sign, a 0x prefix, a seventh
    // digit or a leading # each give no value.
    QTest::newRow("lettre hors hexadécimal") << "GG0000" << false << false << 0u;
    QTest::newRow("signe") << "-10000" << false << false << 0u;
    QTest::newRow("préfixe 0x") << "0x1234" << false << false << 0u;
    QTest::newRow("plus de 32 bits") << "1234567" << false << false << 0u;
    QTest::newRow("dièse") << "#27348B" << false << false << 0u;
}

void TestUtilitaires::couleurs()
{
    QFETCH(QString, texte);
    QFETCH(bool, swap);
    QFETCH(bool, valide);
    QFETCH(quint32, couleur);

    // The colour comes back as an optional, empty when the text is refused, so the value is
    // compared only on valid rows.
    const auto vCouleur = getCouleurFromHexa(texte, swap);
    QCOMPARE(vCouleur.has_value(), valide);
    if (valide)
        QCOMPARE(*vCouleur, couleur);
}

void TestUtilitaires::nomFichierFromUrl_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("nom");

    // The name is the text after the last slash, percent-decoded as UTF-8. A trailing slash gives
    // an empty name, and text without a slash comes back whole.
    QTest::newRow("espace encodé") << "https://h.example/img/Mon%20Logo.png"
                                   << "Mon Logo.png";
    QTest::newRow("sans barre") << "logo.png"
                                << "logo.png";
    QTest::newRow("barre finale") << "https://h.example/img/"
                                  << "";
    QTest::newRow("accents UTF-8") << "https://h.example/%C3%A9t%C3%A9.jpg"
                                   << "été.jpg";
    // Decoding comes after the split, so an encoded slash stays inside the name and comes out as
    // ../../.bashrc.
    QTest::newRow("barre encodée décodée") << "https://h.example/..%2F..%2F.bashrc"
                                           << "../../.bashrc";
}

void TestUtilitaires::nomFichierFromUrl()
{
    QFETCH(QString, texte);
    QFETCH(QString, nom);
    QCOMPARE(getNomFichierFromUrl(texte), nom);
}

void TestUtilitaires::nomFichierCacheImage_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("extension");

    // A cache name is 64 lowercase hex digits plus the URL file's extension in lowercase. Only
    // known image extensions are kept, so .sh, an empty name or encoded dots give no extension.
    QTest::newRow("png") << "https://h.example/prog1/icon.png"
                         << ".png";
    QTest::newRow("JPG en majuscules") << "https://h.example/a/PHOTO.JPG"
                                       << ".jpg";
    QTest::newRow("espace encodé") << "https://h.example/Mon%20Logo.png"
                                   << ".png";
    QTest::newRow("remontée encodée") << "https://h.example/..%2F..%2F.bashrc"
                                      << "";
    QTest::newRow("points encodés") << "https://h.example/%2E%2E"
                                    << "";
    // An encoded NUL inside the name still leaves the .png extension.
    QTest::newRow("NUL encodé") << "https://h.example/a%00b.png"
                                << ".png";
    QTest::newRow("extension inconnue") << "https://h.example/script.sh"
                                        << "";
    QTest::newRow("sans nom") << "https://h.example/"
                              << "";
}

void TestUtilitaires::nomFichierCacheImage()
{
    QFETCH(QString, url);
    QFETCH(QString, extension);

    const QString vNom = getNomFichierCacheImage(url);
    // The extension is escaped because its dot would otherwise match any character.
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{64}") + QRegularExpression::escape(extension) + "$")
                 .match(vNom)
                 .hasMatch(),
             qPrintable(vNom));
    const QString vChemin = getCheminImageCache(vNom);
    // Whatever the URL, the cache file lies directly in the hub folder, never below or above it.
    QCOMPARE(QFileInfo(vChemin).absolutePath(), dossierHub());
}

void TestUtilitaires::nomsDeCacheDistinctsPourUnMemeNomDeFichier()
{
    // The name depends on the whole URL, not only on the file name. Two programs' icon.png get
    // different names, while the same URL gives the same name twice.
    QVERIFY(getNomFichierCacheImage("https://h.example/prog1/icon.png") !=
            getNomFichierCacheImage("https://h.example/prog2/icon.png"));
    QCOMPARE(getNomFichierCacheImage("https://h.example/prog1/icon.png"),
             getNomFichierCacheImage("https://h.example/prog1/icon.png"));
}

void TestUtilitaires::cheminImageCacheResteDansLeDossierDuHub_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<bool>("accepte");

    QTest::newRow("nom simple") << "params.dat" << true;
    // A name that climbs out of the folder, is only dots, is empty or holds a NUL gives an empty
    // path.
    QTest::newRow("remontée") << "../../.bashrc" << false;
    QTest::newRow("deux points") << ".." << false;
    QTest::newRow("vide") << "" << false;
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + "b.png" << false;
    QTest::newRow("chemin absolu collé") << "/etc/passwd" << true; // joined below the hub folder
}

void TestUtilitaires::cheminImageCacheResteDansLeDossierDuHub()
{
    QFETCH(QString, nom);
    QFETCH(bool, accepte);

    const QString vChemin = getCheminImageCache(nom);
    QCOMPARE(!vChemin.isEmpty(), accepte);
    // The hub folder is expected to exist after getCheminImageCache, whether or not the name was
    // accepted.
    QVERIFY(QFileInfo(dossierHub()).isDir());
    // cleanPath resolves dot segments before the prefix check, so an accepted path must really end
    // inside the hub folder.
    if (accepte)
        QVERIFY(QDir::cleanPath(vChemin).startsWith(dossierHub() + "/"));
}

void TestUtilitaires::versionLogicielInstalle_data()
{
    QTest::addColumn<QString>("cheminRelatif");
    QTest::addColumn<QString>("version");

    // Forward slashes and backslashes in the relative path both reach the same program.
    QTest::newRow("barres obliques") << "Zelvo/Selector/Selector.exe"
                                     << "2.1.0.3";
    QTest::newRow("barres inverses") << "Zelvo\\Selector\\Selector.exe"
                                     << "2.1.0.3";
    QTest::newRow("programme absent") << "Zelvo/Absent/Absent.exe"
                                      << "";
    QTest::newRow("sans fichier de version") << "Zelvo/SansVersion/Prog.exe"
                                             << "";
    // A relative path that climbs out of the programs folder gives no version.
    QTest::newRow("hors du dossier des programmes") << "..\\..\\etc\\hostname"
                                                    << "";
}

void TestUtilitaires::versionLogicielInstalle()
{
    QFETCH(QString, cheminRelatif);
    QFETCH(QString, version);

    const QDir vProgrammes(FDossier.filePath(QStringLiteral("programmes")));
    // The fixture is rewritten for every row, with the same contents each time, so row order does
    // not matter.
    QVERIFY(vProgrammes.mkpath("Zelvo/Selector") && vProgrammes.mkpath("Zelvo/SansVersion"));
    // The version lives in a file named after the program plus .version. Only its first line
    // counts, without the CR LF, so the version read is 2.1.0.3.
    for (const auto &[vFichier, vContenu] : {std::pair{"Zelvo/Selector/Selector.exe", "#!/bin/sh\n"},
                                             std::pair{"Zelvo/Selector/Selector.exe.version", "2.1.0.3\r\nignored\n"},
                                             std::pair{"Zelvo/SansVersion/Prog.exe", "#!/bin/sh\n"}}) {
        QFile vSortie(vProgrammes.filePath(vFichier));
        QVERIFY(vSortie.open(QIODevice::WriteOnly));
        vSortie.write(vContenu);
    }
    // A missing program and a program without a version file both give empty text.
    QCOMPARE(getVersionLogicielInstalle(cheminRelatif), version);
}

void TestUtilitaires::versionApplication()
{
    const QString vAttendue = QStringLiteral(ZELVO_VERSION_ATTENDUE);
    // The argument is how many dot-separated parts to keep: 2 keeps the first two sections of the
    // expected version, and 1 only the first.
    QCOMPARE(getVersionApplication(4), vAttendue);
    QCOMPARE(getVersionApplication(2), vAttendue.section('.', 0, 1));
    QCOMPARE(getVersionApplication(1), vAttendue.section('.', 0, 0));
}

void TestUtilitaires::tableDesLangues()
{
    // Codes 0 and 15 lie outside the table and give an empty code, while 1, 7 and 14 are entries
    // of it.
    QCOMPARE(getCodeLangue(1), "FR");
    QCOMPARE(getCodeLangue(7), "CA");
    QCOMPARE(getCodeLangue(14), "PL");
    QCOMPARE(getCodeLangue(0), "");
    QCOMPARE(getCodeLangue(15), "");
}

QTEST_GUILESS_MAIN(TestUtilitaires)
#include "tst_utilitaires.moc"
