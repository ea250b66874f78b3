/*
 * Tests the rules nomTelechargement applies to a downloaded installer: the file name taken from
 * the catalogue address, the ending matched to the detected kind, the rename on disk that applies
 * it, and the command shown for installing a package by hand. Each data function lists inputs
 * against exact results, so the rows pin the behaviour down to the character.
 */
#include "NomTelechargement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Lets TGenreInstallateur be a QTest data column and travel in the QVariant that QFETCH reads.
Q_DECLARE_METATYPE(TGenreInstallateur)

using namespace nomTelechargement;

// The name a downloaded installer is saved under: the catalogue's own, when it is a plain name, with
// the ending the package tools expect of its kind.
class TestNomTelechargement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void depuisAdresse_data();
    void depuisAdresse();
    void nomPourLeGenre_data();
    void nomPourLeGenre();
    void renommePourLeGenre();
    void renommeRemplaceUnLienSansLeSuivre();
    void commandeDInstallation_data();
    void commandeDInstallation();
};

void TestNomTelechargement::depuisAdresse_data()
{
    QTest::addColumn<QString>("adresse");
    QTest::addColumn<QString>("nom");
    // The fixed name used whenever the address gives none, or an unsafe one.
    const QString vSecours = QString::fromLatin1(NOM_DE_SECOURS);
    QTest::newRow("Debian package") << "https://dist.zelvo.example/logiciel/installeurs/zelvo-zcheck_1.0.0.0_all.deb"
                                    << "zelvo-zcheck_1.0.0.0_all.deb";
    QTest::newRow("script") << "http://127.0.0.1:8080/logiciel/installeurs/ZSELECTOR_setup.sh"
                            << "ZSELECTOR_setup.sh";
    // Only the last path segment is kept; the query and fragment never reach the name.
    QTest::newRow("query and fragment left out") << "https://dist.zelvo.example/a/ZPSYCHRO.AppImage?v=2#x"
                                                 << "ZPSYCHRO.AppImage";
    // Percent escapes are decoded, so %20 becomes a space and the two UTF-8 bytes %C3%A9 one
    // accented letter.
    QTest::newRow("decoded") << "https://dist.zelvo.example/a/Zelvo%20Quote.rpm"
                             << "Zelvo Quote.rpm";
    QTest::newRow("accented letters kept") << "https://dist.zelvo.example/a/%C3%A9t%C3%A9.deb"
                                           << "été.deb";
    // Whatever the address hides, nothing leads out of the folder or hides in it.
    QTest::newRow("no file name") << "https://dist.zelvo.example/logiciel/" << vSecours;
    QTest::newRow("no path") << "https://dist.zelvo.example" << vSecours;
    // Decoding comes before the checks, so an encoded slash, backslash or dot cannot carry a
    // separator or a dot name past them.
    QTest::newRow("encoded slash") << "https://dist.zelvo.example/a/..%2F..%2Fparams.dat" << vSecours;
    QTest::newRow("encoded dot dot") << "https://dist.zelvo.example/a/%2E%2E" << vSecours;
    QTest::newRow("dot") << "https://dist.zelvo.example/a/%2E" << vSecours;
    // A name starting with a dot would be hidden in the folder.
    QTest::newRow("hidden") << "https://dist.zelvo.example/a/.bashrc" << vSecours;
    QTest::newRow("backslash") << "https://dist.zelvo.example/a/..%5Cparams.dat" << vSecours;
    // A control character, whether ASCII, DEL or C1, or a direction override sends the whole name
    // to the fallback; nothing is stripped to save it.
    QTest::newRow("line feed") << "https://dist.zelvo.example/a/setup%0A.deb" << vSecours;
    QTest::newRow("carriage return") << "https://dist.zelvo.example/a/setup%0D.deb" << vSecours;
    QTest::newRow("NUL") << "https://dist.zelvo.example/a/setup.deb%00.sh" << vSecours;
    QTest::newRow("escape") << "https://dist.zelvo.example/a/%1B%5B31msetup.deb" << vSecours;
    QTest::newRow("DEL") << "https://dist.zelvo.example/a/setup%7F.deb" << vSecours;
    QTest::newRow("C1 control") << "https://dist.zelvo.example/a/setup%C2%85.deb" << vSecours;
    QTest::newRow("right-to-left override") << "https://dist.zelvo.example/a/setup%E2%80%AEbed.sh" << vSecours;
    // 252 letters plus .deb make 256 characters, one past the 255 of the longest row below; with
    // ASCII letters, bytes and characters agree.
    QTest::newRow("too long") << "https://dist.zelvo.example/a/" + QString(252, QLatin1Char('a')) + ".deb" << vSecours;
    QTest::newRow("emoji") << "https://dist.zelvo.example/a/zelvo-%F0%9F%9A%80.deb"
                           << "zelvo-🚀.deb";
    QTest::newRow("longest") << "https://dist.zelvo.example/a/" + QString(251, QLatin1Char('a')) + ".deb"
                             << QString(251, QLatin1Char('a')) + ".deb";
    QTest::newRow("empty") << "" << vSecours;
}

void TestNomTelechargement::depuisAdresse()
{
    QFETCH(QString, adresse);
    QFETCH(QString, nom);
    QCOMPARE(nomTelechargement::depuisAdresse(adresse), nom);
    // Every result, the fallback included, must also pass estSur.
    QVERIFY(estSur(nom));
}

void TestNomTelechargement::nomPourLeGenre_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<TGenreInstallateur>("genre");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("Debian package named so")
        << "zelvo-zcheck_1.0_all.deb" << TGenreInstallateur::PaquetDeb << "zelvo-zcheck_1.0_all.deb";
    // A wrong ending is replaced, not appended to: setup.exe becomes setup.deb.
    QTest::newRow("Debian package named setup.exe") << "setup.exe" << TGenreInstallateur::PaquetDeb << "setup.deb";
    // With no ending, the kind's own is added.
    QTest::newRow("RPM without an ending") << "installateur" << TGenreInstallateur::PaquetRpm << "installateur.rpm";
    // Endings are compared without regard to case, and capitals are kept as they are.
    QTest::newRow("ending in capitals") << "ZCHECK.DEB" << TGenreInstallateur::PaquetDeb << "ZCHECK.DEB";
    // An AppImage ends in .AppImage, with that capitalisation.
    QTest::newRow("AppImage") << "ZPSYCHRO.bin" << TGenreInstallateur::AppImage << "ZPSYCHRO.AppImage";
    QTest::newRow("script") << "ZSELECTOR_setup.sh" << TGenreInstallateur::Script << "ZSELECTOR_setup.sh";
    QTest::newRow("script without an ending") << "installateur" << TGenreInstallateur::Script << "installateur.sh";
    // A program or an unknown file is not judged by its name.
    QTest::newRow("program") << "setup.exe" << TGenreInstallateur::Elf << "setup.exe";
    QTest::newRow("unknown") << "setup.exe" << TGenreInstallateur::Inconnu << "setup.exe";
}

void TestNomTelechargement::nomPourLeGenre()
{
    QFETCH(QString, nom);
    QFETCH(TGenreInstallateur, genre);
    QFETCH(QString, attendu);
    QCOMPARE(nomTelechargement::nomPourLeGenre(nom, genre), attendu);
}

void TestNomTelechargement::renommePourLeGenre()
{
    QTemporaryDir vDossier;
    QVERIFY(vDossier.isValid());
    // The download, under a name unfit for its kind.
    QFile vFichier(vDossier.filePath("setup.exe"));
    QVERIFY(vFichier.open(QIODevice::WriteOnly));
    vFichier.write("paquet");
    vFichier.close();
    // An earlier download at the new name is replaced.
    QFile vAncien(vDossier.filePath("setup.deb"));
    QVERIFY(vAncien.open(QIODevice::WriteOnly));
    vAncien.write("ancien");
    vAncien.close();

    const TResultat<QString> vRenomme =
        nomTelechargement::renommePourLeGenre(vDossier.filePath("setup.exe"), TGenreInstallateur::PaquetDeb);
    QVERIFY2(vRenomme, qPrintable(vRenomme.message()));
    // The result is the new full path, and the old name is gone, leaving setup.deb, with the new
    // content, as the folder's only file.
    QCOMPARE(vRenomme.valeur(), vDossier.filePath("setup.deb"));
    QCOMPARE(QDir(vDossier.path()).entryList(QDir::Files), QStringList{"setup.deb"});
    QFile vLu(vRenomme.valeur());
    QVERIFY(vLu.open(QIODevice::ReadOnly));
    QCOMPARE(vLu.readAll(), QByteArray("paquet"));

    // A name that is right already stays.
    const TResultat<QString> vMeme =
        nomTelechargement::renommePourLeGenre(vRenomme.valeur(), TGenreInstallateur::PaquetDeb);
    QVERIFY(vMeme);
    // Renaming to the name the file already has succeeds and returns the same path.
    QCOMPARE(vMeme.valeur(), vRenomme.valeur());
}

void TestNomTelechargement::renommeRemplaceUnLienSansLeSuivre()
{
    QTemporaryDir vDossier;
    QVERIFY(vDossier.isValid());
    QVERIFY(QDir().mkpath(vDossier.filePath("ailleurs")));
    QFile vCible(vDossier.filePath("ailleurs/cible"));
    QVERIFY(vCible.open(QIODevice::WriteOnly));
    vCible.write("intact");
    vCible.close();
    // installateur.rpm, the name the rename will pick, is a link pointing out of the folder;
    // writing through it would change ailleurs/cible.
    QVERIFY(QFile::link(vDossier.filePath("ailleurs/cible"), vDossier.filePath("installateur.rpm")));
    QFile vFichier(vDossier.filePath("installateur"));
    QVERIFY(vFichier.open(QIODevice::WriteOnly));
    vFichier.write("paquet");
    vFichier.close();

    const TResultat<QString> vRenomme =
        nomTelechargement::renommePourLeGenre(vDossier.filePath("installateur"), TGenreInstallateur::PaquetRpm);
    QVERIFY2(vRenomme, qPrintable(vRenomme.message()));
    // The link itself is replaced, so the new path is a regular file and the target keeps its
    // content.
    QVERIFY(!QFileInfo(vRenomme.valeur()).isSymLink());
    QVERIFY(vCible.open(QIODevice::ReadOnly));
    QCOMPARE(vCible.readAll(), QByteArray("intact"));
}

void TestNomTelechargement::commandeDInstallation_data()
{
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<TGenreInstallateur>("genre");
    QTest::addColumn<QString>("commande");
    // Only the file name follows ./, so the command is meant to run from the download folder; a
    // plain name is not quoted.
    QTest::newRow("Debian package") << "/home/a/.local/share/ZelvoDigitalToolsHub/installeurs/zelvo-zcheck_1.0_all.deb"
                                    << TGenreInstallateur::PaquetDeb << "sudo apt install ./zelvo-zcheck_1.0_all.deb";
    QTest::newRow("RPM package") << "/tmp/zelvo-zcheck-1.0-1.noarch.rpm" << TGenreInstallateur::PaquetRpm
                                 << "sudo dnf install ./zelvo-zcheck-1.0-1.noarch.rpm";
    // Quoted so that the shell takes the name as it is.
    QTest::newRow("space") << "/tmp/Zelvo Quote.deb" << TGenreInstallateur::PaquetDeb
                           << "sudo apt install './Zelvo Quote.deb'";
    // Inside single quotes the shell expands nothing, so $HOME stays literal; a quote in the name
    // becomes '\'': close, escaped quote, reopen.
    QTest::newRow("quote and dollar") << "/tmp/l'outil$HOME.rpm" << TGenreInstallateur::PaquetRpm
                                      << "sudo dnf install './l'\\''outil$HOME.rpm'";
    // A script is no package: the command is the empty string.
    QTest::newRow("not a package") << "/tmp/setup.sh" << TGenreInstallateur::Script << "";
}

void TestNomTelechargement::commandeDInstallation()
{
    QFETCH(QString, chemin);
    QFETCH(TGenreInstallateur, genre);
    QFETCH(QString, commande);
    QCOMPARE(nomTelechargement::commandeDInstallation(chemin, genre), commande);
}

QTEST_GUILESS_MAIN(TestNomTelechargement)
#include "tst_nomtelechargement.moc"
