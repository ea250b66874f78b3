/*
 * Tests TFichierIni, a reader and writer for INI-style profiles, against files written byte for
 * byte into a fresh temporary folder for each test. Reading checks that blanks are trimmed, that
 * section and key names ignore case, that the first match wins, that comments are skipped, and
 * that UTF-8, a byte order mark and Windows-1252 bytes all decode. Writing checks that only the
 * touched line changes, that new sections go at the end and new keys at the end of their section,
 * and that a file keeps its encoding when the value fits. It also checks that a path that cannot
 * be read is left alone. Each test writes the raw bytes with ecris, builds a TFichierIni on
 * FChemin, then checks the result with lis or ReadString.
 */
#include "FichierIni.h"

#include "OutilsTestCompte.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestFichierIni : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt runs this before every test function, so each test starts with an empty folder and no
    // profile file at all.
    void init();

    void lecture_data();
    void lecture();
    void fichierAbsentDonneLesDefauts();
    void ecritureGardeLeResteIntact();
    void ecritureCreeLaSectionALaFin();
    void nouvelleCleEnFinDeSection();
    void ecritureCreeLeFichier();
    void ecritureSelonLeCodage_data();
    void ecritureSelonLeCodage();
    void sautsDeLigneNeCreentPasDeCles();
    void fichierIlisibleJamaisRemplace();

private:
    // QVERIFY inside this helper only returns from the helper, so a failed write is recorded but
    // the calling test carries on with whatever is on disk.
    void ecris(const QByteArray &pContenu) const;
    QByteArray lis() const;

    // Held by unique_ptr so init can replace it; destroying the previous QTemporaryDir removes its
    // folder and the profile left in it.
    std::unique_ptr<QTemporaryDir> FDossier;
    // Only the path is set: the file does not exist until a test writes it, which is what
    // fichierAbsentDonneLesDefauts relies on.
    QString FChemin;
};

void TestFichierIni::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    FChemin = FDossier->filePath(QStringLiteral("Zelvo.dat"));
}

void TestFichierIni::ecris(const QByteArray &pContenu) const
{
    QVERIFY(ecritFichier(FChemin, pContenu));
}

QByteArray TestFichierIni::lis() const
{
    return contenuFichier(FChemin);
}

void TestFichierIni::lecture_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("cle");
    QTest::addColumn<QString>("attendu");
    // Duplicate "Nom" lines and a second, lower-case spelling of the same section make the rows
    // prove that lookup stops at the first matching key and the first matching section.
    const QByteArray vProfil = "; shared by the maker's programs\r\n"
                               "[INFORMATION CLIENT]\r\n"
                               "Nom = Dupont \r\n"
                               "Nom=Second\r\n"
                               "Adresse=1 rue A=B\r\n"
                               ";Ville=commented\r\n"
                               "[Autre]\r\n"
                               "Ville=Lyon\r\n"
                               "[information client]\r\n"
                               "Ville=Paris\r\n";
    // "Nom = Dupont " gives "Dupont": blanks on both sides of the key and of the value are
    // dropped, and the later "Nom=Second" is never reached.
    QTest::newRow("blanks around dropped") << vProfil << "INFORMATION CLIENT"
                                           << "Nom"
                                           << "Dupont";
    QTest::newRow("section and key case ignored") << vProfil << "Information Client"
                                                  << "NOM"
                                                  << "Dupont";
    // Only the first '=' splits key from value, so "Adresse=1 rue A=B" yields "1 rue A=B".
    QTest::newRow("value raw after the first =") << vProfil << "INFORMATION CLIENT"
                                                 << "Adresse"
                                                 << "1 rue A=B";
    // ";Ville" is a comment, and the later "[information client]" holding Ville=Paris is not
    // searched, so the default comes back.
    QTest::newRow("comment is no key") << vProfil << "INFORMATION CLIENT"
                                       << "Ville"
                                       << "(default)";
    QTest::newRow("other section") << vProfil << "Autre"
                                   << "Ville"
                                   << "Lyon";
    QTest::newRow("absent section") << vProfil << "ZELVOORLIMO"
                                    << "Serie"
                                    << "(default)";
    // The same name as a two-byte UTF-8 sequence here and as a single 8-bit byte in the next row
    // must read back as the same text.
    QTest::newRow("UTF-8") << QByteArray("[S]\nNom=M\xC3\xBCller\n") << "S"
                           << "Nom"
                           << "Müller";
    QTest::newRow("8-bit code page") << QByteArray("[S]\nNom=M\xFCller\n") << "S"
                                     << "Nom"
                                     << "Müller";
    // The maker's Windows programs write their code page, where 0x80-0x9F are letters and signs.
    QTest::newRow("Windows-1252") << QByteArray("[S]\r\nNom=L\x92"
                                                "atelier \xAB \x9Cuvre \xBB 5 \x80\r\n")
                                  << "S"
                                  << "Nom"
                                  << "L\u2019atelier « \u0153uvre » 5 \u20AC";
    QTest::newRow("Windows-1252, every sign")
        << QByteArray("[S]\nNom=\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E"
                      "\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F\n")
        << "S"
        << "Nom"
        << "\u20AC\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152"
           "\u017D\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A"
           "\u0153\u017E\u0178";
    // The bytes that have no sign in the code page come back as the code points with the same
    // numbers.
    QTest::newRow("Windows-1252, undefined bytes") << QByteArray("[S]\nNom=\x81\x8D\x8F\x90\x9D\n") << "S"
                                                   << "Nom"
                                                   << "\u0081\u008D\u008F\u0090\u009D";
    // A leading UTF-8 byte order mark is dropped, so "[S]" still opens the section.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[S]\nNom=A\n") << "S"
                                     << "Nom"
                                     << "A";
    // The last line reads the same with or without its line end.
    QTest::newRow("cut sequence, line end") << QByteArray("[S]\nNom=M\xC3\n") << "S"
                                            << "Nom"
                                            << "M\u00C3";
    // A truncated UTF-8 sequence falls back to the code page, so 0xC3 becomes U+00C3 whether or
    // not a line end follows it.
    QTest::newRow("cut sequence, end of file") << QByteArray("[S]\nNom=M\xC3") << "S"
                                               << "Nom"
                                               << "M\u00C3";
    // A CR not followed by LF does not end the line: it stays in the value, and the byte after it
    // still belongs to "Nom".
    QTest::newRow("lone CR, end of file") << QByteArray("[S]\r\nNom=d@b.c\r\xDD") << "S"
                                          << "Nom"
                                          << "d@b.c\r\u00DD";
}

void TestFichierIni::lecture()
{
    QFETCH(QByteArray, contenu);
    QFETCH(QString, section);
    QFETCH(QString, cle);
    QFETCH(QString, attendu);
    ecris(contenu);
    // "(default)" as the fallback tells a missing key apart from a key with an empty value.
    QCOMPARE(TFichierIni(FChemin).ReadString(section, cle, QStringLiteral("(default)")), attendu);
}

void TestFichierIni::fichierAbsentDonneLesDefauts()
{
    // No file exists yet: reads return the caller's default, and lireSection returns an empty
    // result.
    TFichierIni vFichier(FChemin);
    QCOMPARE(vFichier.ReadString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")), QStringLiteral("d"));
    QVERIFY(vFichier.lireSection(QStringLiteral("S")).isEmpty());
}

void TestFichierIni::ecritureGardeLeResteIntact()
{
    // Mixed CRLF and LF endings, an indented key, a '#' comment, blank lines and a last line
    // without a line end all have to survive the rewrite.
    ecris("; header comment\n"
          "[SELECTOR]\r\n"
          "Serie=abc\r\n"
          "\r\n"
          "[information client]\n"
          "  Nom = Ancien\n"
          "# note\n"
          "Metier=Installateur\n"
          "\n"
          "[Z]\r\n"
          "x=1");
    // Two keys in one call, with section and key given in a different case than in the file.
    QVERIFY(TFichierIni(FChemin).ecrireValeurs(QStringLiteral("INFORMATION CLIENT"),
                                               {{QStringLiteral("NOM"), QStringLiteral("Nouveau")},
                                                {QStringLiteral("Metier"), QStringLiteral("Architecte")}}));
    // "  Nom = Ancien" is rewritten as "Nom=Nouveau" without its blanks, but it keeps its LF
    // ending. The section header keeps its lower-case spelling, and every other byte is unchanged,
    // including the missing final line end.
    QCOMPARE(lis(), QByteArray("; header comment\n"
                               "[SELECTOR]\r\n"
                               "Serie=abc\r\n"
                               "\r\n"
                               "[information client]\n"
                               "Nom=Nouveau\n"
                               "# note\n"
                               "Metier=Architecte\n"
                               "\n"
                               "[Z]\r\n"
                               "x=1"));
    QVERIFY(estReserveAuProprietaire(FChemin));
}

void TestFichierIni::ecritureCreeLaSectionALaFin()
{
    ecris("[A]\nx=1");
    QVERIFY(
        TFichierIni(FChemin).WriteString(QStringLiteral("ZELVOORLIMO"), QStringLiteral("Serie"), QStringLiteral("s")));
    // The last line "x=1" had no line end, so CRLF is added first, then a blank line, then the new
    // header and key, each ending in CRLF.
    QCOMPARE(lis(), QByteArray("[A]\nx=1\r\n\r\n[ZELVOORLIMO]\r\nSerie=s\r\n"));
}

void TestFichierIni::nouvelleCleEnFinDeSection()
{
    ecris("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    QVERIFY(TFichierIni(FChemin).WriteString(QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("3")));
    // "z=3" goes right after the last key of [A], before the blank line that separates [B]; the
    // lower-case "a" still matches "[A]".
    QCOMPARE(lis(), QByteArray("[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"));
}

void TestFichierIni::ecritureCreeLeFichier()
{
    // Creates the file from nothing; a null QString value is written as an empty value.
    QVERIFY(TFichierIni(FChemin).ecrireValeurs(
        QStringLiteral("S"), {{QStringLiteral("a"), QStringLiteral("é")}, {QStringLiteral("b"), QString()}}));
    // A new file gets CRLF line ends and UTF-8 text, so "é" is two bytes.
    QCOMPARE(lis(), QByteArray("[S]\r\na=\xC3\xA9\r\nb=\r\n"));
    QCOMPARE(TFichierIni(FChemin).ReadString(QStringLiteral("S"), QStringLiteral("a"), {}), QStringLiteral("é"));
}

void TestFichierIni::ecritureSelonLeCodage_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QString>("cle");
    QTest::addColumn<QString>("valeur");
    QTest::addColumn<QByteArray>("attendu");
    // A profile of the maker's Windows programs: every line but the one changed keeps its bytes.
    const QByteArray v1252 = "; Zelvo \x96 profil\r\n[S]\r\nNom = L\x92"
                             "atelier \xAB \x9Cuvre \xBB \r\nPrix=5 \x80\r\n"
                             "[Autre]\r\nCle=\x93x\x94\r\n";
    // A UTF-8 profile with LF ends and blanks around "Nom", used to show that UTF-8 files stay
    // UTF-8.
    const QByteArray vUtf8 = "[S]\nNom = L\xE2\x80\x99"
                             "atelier\nPrix=5 \xE2\x82\xAC\n";
    // Writing the value the key already holds leaves every byte, including " = " and the trailing
    // blank, untouched.
    QTest::newRow("Windows-1252, same value") << v1252 << "nom"
                                              << "L\u2019atelier « \u0153uvre »" << v1252;
    // Every character of the new value exists in the code page, so only the Prix line changes, and
    // it is written in code page bytes.
    QTest::newRow("Windows-1252, value that fits")
        << v1252 << "Prix"
        << "7 \u20AC \u2013 Crème"
        << QByteArray("; Zelvo \x96 profil\r\n[S]\r\nNom = L\x92"
                      "atelier \xAB \x9Cuvre \xBB \r\nPrix=7 \x80 \x96 Cr\xE8me\r\n"
                      "[Autre]\r\nCle=\x93x\x94\r\n");
    // The new key is appended after Prix, inside [S] and before [Autre], in code page bytes with a
    // CRLF ending.
    QTest::newRow("Windows-1252, new key that fits") << v1252 << "Ville"
                                                     << "Besançon"
                                                     << QByteArray("; Zelvo \x96 profil\r\n[S]\r\nNom = L\x92"
                                                                   "atelier \xAB \x9Cuvre \xBB \r\nPrix=5 \x80\r\n"
                                                                   "Ville=Besan\xE7on\r\n[Autre]\r\nCle=\x93x\x94\r\n");
    // No byte of the code page holds these: UTF-8 keeps them rather than a lossy replacement.
    QTest::newRow("Windows-1252, value that does not fit")
        << v1252 << "Prix"
        << "\u0141ód\u017A \u20AC"
        << QByteArray("; Zelvo \x96 profil\r\n[S]\r\nNom = L\x92"
                      "atelier \xAB \x9Cuvre \xBB \r\n"
                      "Prix=\xC5\x81\xC3\xB3"
                      "d\xC5\xBA \xE2\x82\xAC\r\n[Autre]\r\nCle=\x93x\x94\r\n");
    // In the code page these two letters are the bytes of UTF-8 "é": they would read back so.
    QTest::newRow("Windows-1252, bytes that read as UTF-8")
        << v1252 << "Prix"
        << "Ã©"
        << QByteArray("; Zelvo \x96 profil\r\n[S]\r\nNom = L\x92"
                      "atelier \xAB \x9Cuvre \xBB \r\n"
                      "Prix=\xC3\x83\xC2\xA9\r\n[Autre]\r\nCle=\x93x\x94\r\n");
    QTest::newRow("UTF-8, same value") << vUtf8 << "NOM"
                                       << "L\u2019atelier" << vUtf8;
    // Prix keeps its LF ending and its UTF-8 bytes.
    QTest::newRow("UTF-8 stays UTF-8") << vUtf8 << "Prix"
                                       << "7 \u20AC"
                                       << QByteArray("[S]\nNom = L\xE2\x80\x99"
                                                     "atelier\nPrix=7 \xE2\x82\xAC\n");
    // A file with only ASCII counts as UTF-8, so "ç" is written as two bytes. The new line ends in
    // CRLF even though the existing lines use LF.
    QTest::newRow("ASCII, new key in UTF-8") << QByteArray("[S]\nNom=A\n") << "Ville"
                                             << "Besançon" << QByteArray("[S]\nNom=A\nVille=Besan\xC3\xA7on\r\n");
}

void TestFichierIni::ecritureSelonLeCodage()
{
    QFETCH(QByteArray, contenu);
    QFETCH(QString, cle);
    QFETCH(QString, valeur);
    QFETCH(QByteArray, attendu);
    ecris(contenu);
    const TFichierIni vFichier(FChemin);
    // The same const object writes and then reads, and the read uses a lower-case "s", so each row
    // is also a case-insensitive round trip through the encoding that was chosen.
    QVERIFY(vFichier.WriteString(QStringLiteral("S"), cle, valeur));
    QCOMPARE(lis(), attendu);
    QCOMPARE(vFichier.ReadString(QStringLiteral("s"), cle, {}), valeur);
    // Only the code page profiles have [Autre]. Its untouched line must still decode from the code
    // page even when Prix has just been written in UTF-8 into the same file.
    if (contenu.contains("[Autre]"))
        QCOMPARE(vFichier.ReadString(QStringLiteral("Autre"), QStringLiteral("Cle"), {}),
                 QStringLiteral("\u201Cx\u201D"));
}

void TestFichierIni::sautsDeLigneNeCreentPasDeCles()
{
    TFichierIni vFichier(FChemin);
    // The value carries CRLF and LF plus text shaped like a section header and a key.
    QVERIFY(vFichier.WriteString(QStringLiteral("S"), QStringLiteral("Nom"),
                                 QStringLiteral("A\r\n[ZELVOORLIMO]\nSerie=x")));
    QVERIFY(vFichier.lireSection(QStringLiteral("ZELVOORLIMO")).isEmpty());
    // Each line break character becomes one space: CRLF turns into two spaces and LF into one. The
    // value stays on a single line, and no [ZELVOORLIMO] section appears.
    QCOMPARE(vFichier.ReadString(QStringLiteral("S"), QStringLiteral("Nom"), {}),
             QStringLiteral("A  [ZELVOORLIMO] Serie=x"));
}

void TestFichierIni::fichierIlisibleJamaisRemplace()
{
    // A folder in place of the file: it exists but cannot be read as a file.
    QVERIFY(QDir().mkpath(FChemin));
    // A folder at the path cannot be read as a profile, so the write reports failure.
    QVERIFY(!TFichierIni(FChemin).WriteString(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("b")));
    // The folder must still be there and must not have been swapped for a new file.
    QVERIFY(QFileInfo(FChemin).isDir());
}

QTEST_GUILESS_MAIN(TestFichierIni)
#include "tst_fichierini.moc"
