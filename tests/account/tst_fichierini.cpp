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
    void init();

    void lecture_data();
    void lecture();
    void fichierAbsentDonneLesDefauts();
    void ecritureGardeLeResteIntact();
    void ecritureCreeLaSectionALaFin();
    void nouvelleCleEnFinDeSection();
    void ecritureCreeLeFichier();
    void sautsDeLigneNeCreentPasDeCles();
    void fichierIlisibleJamaisRemplace();

private:
    void ecris(const QByteArray &pContenu) const;
    QByteArray lis() const;

    std::unique_ptr<QTemporaryDir> FDossier;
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
    QTest::newRow("blanks around dropped") << vProfil << "INFORMATION CLIENT"
                                           << "Nom"
                                           << "Dupont";
    QTest::newRow("section and key case ignored") << vProfil << "Information Client"
                                                  << "NOM"
                                                  << "Dupont";
    QTest::newRow("value raw after the first =") << vProfil << "INFORMATION CLIENT"
                                                 << "Adresse"
                                                 << "1 rue A=B";
    QTest::newRow("comment is no key") << vProfil << "INFORMATION CLIENT"
                                       << "Ville"
                                       << "(default)";
    QTest::newRow("other section") << vProfil << "Autre"
                                   << "Ville"
                                   << "Lyon";
    QTest::newRow("absent section") << vProfil << "ZELVOORLIMO"
                                    << "Serie"
                                    << "(default)";
    QTest::newRow("UTF-8") << QByteArray("[S]\nNom=M\xC3\xBCller\n") << "S"
                           << "Nom"
                           << "Müller";
    QTest::newRow("8-bit code page") << QByteArray("[S]\nNom=M\xFCller\n") << "S"
                                     << "Nom"
                                     << "Müller";
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[S]\nNom=A\n") << "S"
                                     << "Nom"
                                     << "A";
    // The last line reads the same with or without its line end.
    QTest::newRow("cut sequence, line end") << QByteArray("[S]\nNom=M\xC3\n") << "S"
                                            << "Nom"
                                            << "M\u00C3";
    QTest::newRow("cut sequence, end of file") << QByteArray("[S]\nNom=M\xC3") << "S"
                                               << "Nom"
                                               << "M\u00C3";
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
    QCOMPARE(TFichierIni(FChemin).ReadString(section, cle, QStringLiteral("(default)")), attendu);
}

void TestFichierIni::fichierAbsentDonneLesDefauts()
{
    TFichierIni vFichier(FChemin);
    QCOMPARE(vFichier.ReadString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")), QStringLiteral("d"));
    QVERIFY(vFichier.lireSection(QStringLiteral("S")).isEmpty());
}

void TestFichierIni::ecritureGardeLeResteIntact()
{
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
    QVERIFY(TFichierIni(FChemin).ecrireValeurs(QStringLiteral("INFORMATION CLIENT"),
                                               {{QStringLiteral("NOM"), QStringLiteral("Nouveau")},
                                                {QStringLiteral("Metier"), QStringLiteral("Architecte")}}));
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
    QCOMPARE(lis(), QByteArray("[A]\nx=1\r\n\r\n[ZELVOORLIMO]\r\nSerie=s\r\n"));
}

void TestFichierIni::nouvelleCleEnFinDeSection()
{
    ecris("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    QVERIFY(TFichierIni(FChemin).WriteString(QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("3")));
    QCOMPARE(lis(), QByteArray("[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"));
}

void TestFichierIni::ecritureCreeLeFichier()
{
    QVERIFY(TFichierIni(FChemin).ecrireValeurs(
        QStringLiteral("S"), {{QStringLiteral("a"), QStringLiteral("é")}, {QStringLiteral("b"), QString()}}));
    QCOMPARE(lis(), QByteArray("[S]\r\na=\xC3\xA9\r\nb=\r\n"));
    QCOMPARE(TFichierIni(FChemin).ReadString(QStringLiteral("S"), QStringLiteral("a"), {}), QStringLiteral("é"));
}

void TestFichierIni::sautsDeLigneNeCreentPasDeCles()
{
    TFichierIni vFichier(FChemin);
    QVERIFY(vFichier.WriteString(QStringLiteral("S"), QStringLiteral("Nom"),
                                 QStringLiteral("A\r\n[ZELVOORLIMO]\nSerie=x")));
    QVERIFY(vFichier.lireSection(QStringLiteral("ZELVOORLIMO")).isEmpty());
    QCOMPARE(vFichier.ReadString(QStringLiteral("S"), QStringLiteral("Nom"), {}),
             QStringLiteral("A  [ZELVOORLIMO] Serie=x"));
}

void TestFichierIni::fichierIlisibleJamaisRemplace()
{
    // A folder in place of the file: it exists but cannot be read as a file.
    QVERIFY(QDir().mkpath(FChemin));
    QVERIFY(!TFichierIni(FChemin).WriteString(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("b")));
    QVERIFY(QFileInfo(FChemin).isDir());
}

QTEST_GUILESS_MAIN(TestFichierIni)
#include "tst_fichierini.moc"
