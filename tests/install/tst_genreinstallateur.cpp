/*
 * Checks that genreDuFichier classifies a file by its leading bytes rather than its name, and
 * returns Inconnu for anything short, unreadable, missing or unrecognised. Helpers in the
 * anonymous namespace build minimal ELF, ar-based deb and RPM headers. The data-driven test writes
 * each row's bytes into a temporary directory, often under a misleading name, and compares the
 * kind found. init recreates that directory before every test function, and ecrit and the other
 * tests rely on it having run.
 */
#include "GenreInstallateur.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Registers the enum with the meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(TGenreInstallateur)

// The kind of a downloaded installer, told by its content whatever its name.
class TestGenreInstallateur : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void genreDuContenu_data();
    void genreDuContenu();
    void fichierIllisible();
    void dossierOuAbsent();

private:
    QString ecrit(const QString &pNom, const QByteArray &pContenu) const;

    // Replaced in init before each test; resetting the pointer deletes the previous QTemporaryDir,
    // which removes its files by default.
    std::unique_ptr<QTemporaryDir> FDossier;
};

namespace {

// The 16 identification bytes of a 64-bit little-endian ELF, then the start of its header.
QByteArray enteteElf(char pMarque0 = 0, char pMarque1 = 0, char pMarque2 = 0)
{
    // The literal is split so that E is not absorbed into the \x7f hex escape, and the explicit
    // length of 8 keeps the final NUL byte, where the char-pointer constructor would stop.
    QByteArray vEntete("\x7f"
                       "ELF\x02\x01\x01\x00",
                       8);
    // The three marks fill offsets 8 to 10, and five zeros complete the 16-byte identification;
    // with the 8 type bytes and 40 zeros the result is 64 bytes.
    vEntete += pMarque0;
    vEntete += pMarque1;
    vEntete += pMarque2;
    vEntete += QByteArray(5, '\0');
    vEntete += QByteArray("\x02\x00\x3e\x00\x01\x00\x00\x00", 8); // executable, x86-64, version 1
    vEntete += QByteArray(40, '\0');
    return vEntete;
}

// An ar archive whose first member is named pNom, as dpkg-deb writes it.
QByteArray archive(const QByteArray &pNom)
{
    // Each field is padded with spaces to its fixed width: 16+12+6+6+8+10 bytes plus the two-byte
    // terminator make a 60-byte member header. A longer name would not be truncated.
    QByteArray vMembre = pNom.leftJustified(16, ' ');
    vMembre += QByteArray("0").leftJustified(12, ' ');     // date
    vMembre += QByteArray("0").leftJustified(6, ' ');      // owner
    vMembre += QByteArray("0").leftJustified(6, ' ');      // group
    vMembre += QByteArray("100644").leftJustified(8, ' '); // mode
    // The declared size 4 matches the four data bytes appended after the header.
    vMembre += QByteArray("4").leftJustified(10, ' ');     // size
    vMembre += "`\n";
    return QByteArray("!<arch>\n") + vMembre + "2.0\n";
}

// The 96-byte lead of an RPM package (binary, version 3.0), then the start of its signature.
QByteArray leadRpm()
{
    QByteArray vLead("\xed\xab\xee\xdb\x03\x00\x00\x00\x00\x01", 10);
    // The name is padded with NULs to 66 bytes, so 10+66+4+16 gives the 96-byte lead before the
    // four trailing bytes.
    vLead += QByteArray("programme-1.0-1").leftJustified(66, '\0');
    vLead += QByteArray("\x00\x01\x00\x05", 4); // Linux, header signature
    vLead += QByteArray(16, '\0');
    vLead += QByteArray("\x8e\xad\xe8\x01", 4);
    return vLead;
}

} // namespace

void TestGenreInstallateur::init()
{
    // Runs before every test function, giving each one an empty directory of its own.
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
}

QString TestGenreInstallateur::ecrit(const QString &pNom, const QByteArray &pContenu) const
{
    const QString vChemin = FDossier->filePath(pNom);
    QFile vFichier(vChemin);
    // An empty path reports a failed open or a short write, which callers check before
    // classifying.
    if (!vFichier.open(QIODevice::WriteOnly) || vFichier.write(pContenu) != pContenu.size())
        return {};
    return vChemin;
}

void TestGenreInstallateur::genreDuContenu_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<TGenreInstallateur>("genre");

    const QByteArray vScript("#!/bin/sh\necho installe\n");
    // mid(8) drops the second archive's global signature so its member follows the first member's
    // data. The first 15 bytes of the result are the 8-byte signature plus only "debian-" of the
    // name, which the cut-name row uses.
    const QByteArray vDeb = archive("debian-binary") + archive("control.tar.xz").mid(8);
    QTest::newRow("script") << "setup.exe" << vScript << TGenreInstallateur::Script;
    QTest::newRow("script named .deb") << "programme.deb" << vScript << TGenreInstallateur::Script;
    // Two bytes suffice for a script, while the one-byte row and the space-prefixed row show that
    // the marker must be whole and start at offset zero.
    QTest::newRow("script of two bytes") << "setup.exe" << QByteArray("#!") << TGenreInstallateur::Script;
    QTest::newRow("elf") << "setup.exe" << enteteElf() << TGenreInstallateur::Elf;
    QTest::newRow("appimage type 2") << "setup.exe" << enteteElf('A', 'I', 2) << TGenreInstallateur::AppImage;
    QTest::newRow("appimage type 1") << "setup.exe" << enteteElf('A', 'I', 1) << TGenreInstallateur::AppImage;
    QTest::newRow("elf, other mark") << "setup.exe" << enteteElf('A', 'I', 3) << TGenreInstallateur::Elf;
    QTest::newRow("appimage named .sh") << "installe.sh" << enteteElf('A', 'I', 2) << TGenreInstallateur::AppImage;
    // Ten bytes stop inside the 16-byte identification and keep only the first two of the three
    // mark bytes.
    QTest::newRow("elf cut in its identification")
        << "setup.exe" << enteteElf('A', 'I', 2).first(10) << TGenreInstallateur::Inconnu;
    QTest::newRow("elf magic only") << "setup.exe"
                                    << QByteArray("\x7f"
                                                  "ELF")
                                    << TGenreInstallateur::Inconnu;
    QTest::newRow("deb") << "setup.exe" << vDeb << TGenreInstallateur::PaquetDeb;
    QTest::newRow("deb, gnu member name") << "setup.exe" << archive("debian-binary/") << TGenreInstallateur::PaquetDeb;
    QTest::newRow("deb named .sh") << "installe.sh" << vDeb << TGenreInstallateur::PaquetDeb;
    QTest::newRow("deb cut in the member name") << "programme.deb" << vDeb.first(15) << TGenreInstallateur::Inconnu;
    QTest::newRow("deb signature only") << "programme.deb" << QByteArray("!<arch>\n") << TGenreInstallateur::Inconnu;
    QTest::newRow("other ar archive") << "setup.exe" << archive("libtruc.o") << TGenreInstallateur::Inconnu;
    QTest::newRow("rpm") << "setup.exe" << leadRpm() << TGenreInstallateur::PaquetRpm;
    QTest::newRow("rpm named .AppImage") << "programme.AppImage" << leadRpm() << TGenreInstallateur::PaquetRpm;
    // Forty bytes stop well inside the 96-byte lead.
    QTest::newRow("rpm cut in its lead") << "programme.rpm" << leadRpm().first(40) << TGenreInstallateur::Inconnu;
    QTest::newRow("empty") << "setup.exe" << QByteArray() << TGenreInstallateur::Inconnu;
    QTest::newRow("one byte") << "setup.exe" << QByteArray("#") << TGenreInstallateur::Inconnu;
    QTest::newRow("windows program") << "setup.exe" << QByteArray("MZ\x90\x00\x03\x00\x00\x00", 8)
                                     << TGenreInstallateur::Inconnu;
    QTest::newRow("zip") << "programme.deb" << QByteArray("PK\x03\x04\x14\x00", 6) << TGenreInstallateur::Inconnu;
    QTest::newRow("html error page") << "setup.exe" << QByteArray("<!DOCTYPE html><html>Not found</html>")
                                     << TGenreInstallateur::Inconnu;
    QTest::newRow("script after a space") << "setup.sh" << QByteArray(" #!/bin/sh\n") << TGenreInstallateur::Inconnu;
}

void TestGenreInstallateur::genreDuContenu()
{
    QFETCH(QString, nom);
    QFETCH(QByteArray, contenu);
    QFETCH(TGenreInstallateur, genre);
    const QString vChemin = ecrit(nom, contenu);
    QVERIFY(!vChemin.isEmpty());
    // Many rows pair a name with unrelated contents, so a pass shows the extension plays no part.
    QCOMPARE(genreDuFichier(vChemin), genre);
}

void TestGenreInstallateur::fichierIllisible()
{
    const QString vChemin = ecrit(QStringLiteral("setup.exe"), QByteArray("#!/bin/sh\n"));
    // Leaving only write permission stops a non-root owner from opening the file for reading.
    QVERIFY(QFile::setPermissions(vChemin, QFileDevice::WriteOwner));
    if (::geteuid() != 0) {
        QCOMPARE(genreDuFichier(vChemin), TGenreInstallateur::Inconnu);
        return;
    }
    // Root opens any file: a regular file that opens but whose first page cannot be read stands for it.
    QVERIFY(QFileInfo(QStringLiteral("/proc/self/mem")).isFile());
    QCOMPARE(genreDuFichier(QStringLiteral("/proc/self/mem")), TGenreInstallateur::Inconnu);
}

void TestGenreInstallateur::dossierOuAbsent()
{
    // Both a missing path and a directory must yield Inconnu.
    QCOMPARE(genreDuFichier(FDossier->filePath(QStringLiteral("absent"))), TGenreInstallateur::Inconnu);
    QCOMPARE(genreDuFichier(FDossier->path()), TGenreInstallateur::Inconnu);
}

// Generates a main that runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestGenreInstallateur)
#include "tst_genreinstallateur.moc"
