/*
 * Checks that the name and version of a downloaded package are read from its metadata alone, and
 * that a whole download is told apart from a cut or altered one. initTestCase builds real Debian
 * packages once with dpkg-deb and keeps their bytes in the package fields. The data functions
 * derive cut, patched or forged variants from those bytes and from RPM images made with rpm and
 * entreesRpm. Each row is written to one download path before lisPaquet, nomDuPaquet or
 * verifiePaquetEntier reads it on a worker. rienNEstExecute is declared last, so QTest runs it
 * last, and checks that no maintainer script ran along the way.
 */
#include "NomPaquet.h"
#include "PaquetRpmTest.h"
#include "SurUnFil.h"
#include "platform/Plateforme.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>

// The name and version of a downloaded package, read from its metadata alone: Debian packages
// built here by dpkg-deb with each compression, RPM headers laid out by hand, and what a
// truncated download or a hostile server may send instead.
class TestNomPaquet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void lecture_data();
    void lecture();
    void fichierAbsent();
    void nomDePaquet_data();
    void nomDePaquet();
    void entier_data();
    void entier();
    void rienNEstExecute();

private:
    // A Debian package of pNom at pVersion, built by dpkg-deb with the compression pCompression;
    // its maintainer script would leave a mark if anything ever ran it.
    QByteArray construitDeb(const QString &pNom, const QString &pVersion, const QString &pCompression);
    // Writes pContenu as a download: its path, empty when it could not be written.
    QString ecritTelechargement(const QByteArray &pContenu) const;

    // Holds every built package and the download, and lives for the whole test case, so
    // rienNEstExecute can still inspect the mark file and the last download.
    std::unique_ptr<QTemporaryDir> FDossier;
    QByteArray FDebGzip;
    QByteArray FDebXz;
    // Empty when this dpkg-deb cannot compress with zstd; only the zstd row depends on it, which
    // is why initTestCase does not verify it.
    QByteArray FDebZstd;
    QByteArray FDebEpoque;
};

QByteArray TestNomPaquet::construitDeb(const QString &pNom, const QString &pVersion, const QString &pCompression)
{
    // The build tree is named after both the name and the compression, e.g. zelvo-essaixz, so the
    // three builds of zelvo-essai never share a tree or a .deb.
    const QString vRacine = FDossier->filePath(pNom + pCompression);
    if (!QDir().mkpath(vRacine + "/DEBIAN") || !QDir().mkpath(vRacine + "/opt/zelvo"))
        return {};
    QFile vControle(vRacine + "/DEBIAN/control");
    if (!vControle.open(QIODevice::WriteOnly))
        return {};
    vControle.write(QStringLiteral("Package: %1\nVersion: %2\nArchitecture: all\nMaintainer: Zelvo <essai@zelvo.test>\n"
                                   "Description: essai\n")
                        .arg(pNom, pVersion)
                        .toUtf8());
    vControle.close();
    QFile vScript(vRacine + "/DEBIAN/postinst");
    if (!vScript.open(QIODevice::WriteOnly))
        return {};
    // The script would create execute.txt in the test folder, the mark rienNEstExecute looks for.
    vScript.write(QStringLiteral("#!/bin/sh\ntouch %1\n").arg(FDossier->filePath("execute.txt")).toUtf8());
    vScript.close();
    // 0755: dpkg-deb refuses to build a package whose maintainer script is not executable.
    vScript.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                           QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                           QFileDevice::ExeOther);
    const QString vDeb = vRacine + ".deb";
    QProcess vDpkgDeb;
    // --root-owner-group records root as the owner of every file, whoever runs the test; -Z picks
    // the compression named by pCompression.
    vDpkgDeb.start("dpkg-deb", {"--root-owner-group", "-Z" + pCompression, "--build", vRacine, vDeb});
    // A build that fails or hangs past a minute yields an empty array, which initTestCase rejects
    // for every compression but zstd; dpkg-deb's own error goes to the log.
    if (!vDpkgDeb.waitForFinished(60000) || vDpkgDeb.exitCode() != 0) {
        qWarning() << vDpkgDeb.readAllStandardError();
        return {};
    }
    QFile vFichier(vDeb);
    return vFichier.open(QIODevice::ReadOnly) ? vFichier.readAll() : QByteArray();
}

QString TestNomPaquet::ecritTelechargement(const QByteArray &pContenu) const
{
    // The name the server gave says nothing.
    const QString vChemin = FDossier->filePath("setup.exe");
    // Every call truncates and rewrites the same file, so each row replaces the previous download;
    // a short write counts as failure and returns an empty path.
    QFile vFichier(vChemin);
    if (!vFichier.open(QIODevice::WriteOnly | QIODevice::Truncate) || vFichier.write(pContenu) != pContenu.size())
        return {};
    return vChemin;
}

void TestNomPaquet::initTestCase()
{
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    // Skipping from initTestCase skips the whole class, nomDePaquet included.
    if (QStandardPaths::findExecutable("dpkg-deb").isEmpty())
        QSKIP("dpkg-deb is needed to build the packages");
    FDebGzip = construitDeb("zelvo-essai", "1.2.3.0-1", "gzip");
    FDebXz = construitDeb("zelvo-essai", "1.2.3.0-1", "xz");
    FDebZstd = construitDeb("zelvo-essai", "1.2.3.0-1", "zstd");
    // An epoch, a tilde, and a name with a dot and a plus check that both texts come back exactly
    // as written in the control file.
    FDebEpoque = construitDeb("zelvo.autre+plus", "2:4.5~rc1-0zelvo1", "xz");
    QVERIFY(!FDebGzip.isEmpty() && !FDebXz.isEmpty() && !FDebEpoque.isEmpty());
}

void TestNomPaquet::lecture_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QString>("nom"); // empty: nothing read
    QTest::addColumn<QString>("version");

    QTest::newRow("deb, control.tar.gz") << FDebGzip << "zelvo-essai"
                                         << "1.2.3.0-1";
    QTest::newRow("deb, control.tar.xz") << FDebXz << "zelvo-essai"
                                         << "1.2.3.0-1";
    // Added only when dpkg-deb could build it, so a tool without zstd drops the row rather than
    // failing it.
    if (!FDebZstd.isEmpty())
        QTest::newRow("deb, control.tar.zst") << FDebZstd << "zelvo-essai"
                                              << "1.2.3.0-1";
    QTest::newRow("deb, epoch and tilde") << FDebEpoque << "zelvo.autre+plus"
                                          << "2:4.5~rc1-0zelvo1";
    // Each row with an empty name and version expects lisPaquet and nomDuPaquet both to find
    // nothing.
    QTest::newRow("deb cut in its control member") << FDebXz.left(200) << ""
                                                   << "";
    // Stops right before the first member's data, the format text.
    QTest::newRow("deb cut after its format") << FDebXz.left(68) << ""
                                              << "";
    // Thirty bytes end inside the first 60-byte member header.
    QTest::newRow("deb cut in the first header") << FDebXz.left(30) << ""
                                                 << "";
    QByteArray vDebEnorme = FDebXz;
    vDebEnorme.replace(68 + 48, 10, "9999999999");
    QTest::newRow("deb member beyond the file") << vDebEnorme << ""
                                                << "";
    QByteArray vDebFormat = FDebXz;
    // Offset 68 is where the first member's data starts: the 8-byte ar signature, then one 60-byte
    // member header; its four bytes become 3.0 with a line feed.
    vDebFormat.replace(68, 4, "3.0\n");
    QTest::newRow("deb of an unknown format") << vDebFormat << ""
                                              << "";
    QByteArray vDebSansControle = FDebXz;
    // Renaming the member keeps every size and offset valid, so only its name tells the reader the
    // control member is absent.
    vDebSansControle.replace(vDebSansControle.indexOf("control.tar"), 11, "controlXtar");
    QTest::newRow("deb without control member") << vDebSansControle << ""
                                                << "";
    // A well-formed ar archive with one 4-byte member, as a library archive holds, and no Debian
    // format member.
    QTest::newRow("ar archive of another kind")
        << QByteArray("!<arch>\nlibfoo.o/       0           0     0     644     4         `\nELF!") << ""
        << "";

    // A release, when present, is joined to the version with a dash; without one the version
    // stands alone.
    QTest::newRow("rpm") << rpm(entreesRpm("zelvo-essai", "1.2.3.0", "4.fc39")) << "zelvo-essai"
                         << "1.2.3.0-4.fc39";
    QTest::newRow("rpm without release") << rpm(entreesRpm("zelvo-essai", "1.2.3.0", "")) << "zelvo-essai"
                                         << "1.2.3.0";
    const QByteArray vRpm = rpm(entreesRpm("zelvo-essai", "1.2.3.0", "4"));
    // 96 bytes is the lead alone, the same 8 + 88 bytes vRpmAvecTaille builds below.
    QTest::newRow("rpm lead only") << vRpm.left(96) << ""
                                   << "";
    QTest::newRow("rpm cut in its signature") << vRpm.left(130) << ""
                                              << "";
    // Searching from offset 100 skips the 96-byte lead; cutting three bytes before the name string
    // leaves the header short of its data.
    QTest::newRow("rpm cut in its header") << vRpm.left(vRpm.indexOf("zelvo-essai\0", 100) - 3) << ""
                                           << "";
    // Names a package tool could take as an option, a path or a broken line are refused even in a
    // well-formed header, as the nomDePaquet rows refuse them.
    QTest::newRow("rpm name with option dash") << rpm(entreesRpm("--force", "1.0", "1")) << ""
                                               << "";
    QTest::newRow("rpm name with a slash") << rpm(entreesRpm("../zelvo", "1.0", "1")) << ""
                                           << "";
    QTest::newRow("rpm name ending in a line feed") << rpm(entreesRpm("zelvo-essai\n", "1.0", "1")) << ""
                                                    << "";
    QTest::newRow("rpm release ending in a line feed") << rpm(entreesRpm("zelvo-essai", "1.0", "1\n")) << ""
                                                       << "";
    QTest::newRow("rpm version ending in a line feed") << rpm(entreesRpm("zelvo-essai", "1.0\n", "")) << ""
                                                       << "";
    QTest::newRow("rpm empty name") << rpm(entreesRpm("", "1.0", "1")) << ""
                                    << "";
    // Tag 1000 holds the name and 1001 the version; type 6 is a string, and these 300 bytes never
    // end with a NUL.
    QTest::newRow("rpm name without end") << rpm({{1000, 6, QByteArray(300, 'a')}, {1001, 6, "1.0\0"}}) << ""
                                          << "";
    // The fourth field sets the name's offset, 4096 bytes past data this small.
    QTest::newRow("rpm offset beyond its data")
        << rpm({{1000, 6, QByteArray("zelvo\0", 6), 4096}, {1001, 6, QByteArray("1.0\0", 4)}}) << ""
        << "";
    // Type 4, a 32-bit integer, where the name must be a string.
    QTest::newRow("rpm name of another type") << rpm({{1000, 4, be32(7)}, {1001, 6, QByteArray("1.0\0", 4)}}) << ""
                                              << "";
    // Per the row name, the second argument of rpm states a data size of 0x7fffffff bytes, far
    // beyond the file.
    QTest::newRow("rpm data size beyond the file") << rpm(entreesRpm("zelvo-essai", "1.0", "1"), 0x7fffffff) << ""
                                                   << "";
    QByteArray vRpmEntrees = vRpm;
    // The count eight bytes after the marker found past offset 100 becomes 0xffffffff, the entry
    // count the row's name refers to.
    vRpmEntrees.replace(vRpm.indexOf(QByteArray("\x8e\xad\xe8\x01", 4), 100) + 8, 4, be32(0xffffffff));
    QTest::newRow("rpm with four billion entries") << vRpmEntrees << ""
                                                   << "";

    QTest::newRow("empty") << QByteArray() << ""
                           << "";
    QTest::newRow("html error page") << QByteArray("<html><body>404</body></html>") << ""
                                     << "";
    QTest::newRow("shell script") << QByteArray("#!/bin/sh\necho Package: zelvo\n") << ""
                                  << "";
    // A fixed formula fills the buffer, so the noise, and any failure it causes, is the same on
    // every run.
    QByteArray vBruit(4096, '\0');
    for (int vIndex = 0; vIndex < vBruit.size(); ++vIndex)
        vBruit[vIndex] = static_cast<char>((vIndex * 7919 + 13) % 251);
    QTest::newRow("noise") << vBruit << ""
                           << "";
}

void TestNomPaquet::lecture()
{
    QFETCH(QByteArray, contenu);
    QFETCH(QString, nom);
    QFETCH(QString, version);
    const QString vChemin = ecritTelechargement(contenu);
    QVERIFY(!vChemin.isEmpty());

    // Read as the hub reads it: on a worker.
    const std::optional<TPaquetLu> vPaquet = surUnFil([&] { return lisPaquet(vChemin); });
    // The two readers must agree: lisPaquet yields a value exactly when nomDuPaquet yields a name,
    // and value_or turns no name into the empty string the data uses.
    QCOMPARE(vPaquet.has_value(), !nom.isEmpty());
    QCOMPARE(surUnFil([&] { return nomDuPaquet(vChemin); }).value_or(QString()), nom);
    if (vPaquet) {
        QCOMPARE(vPaquet->nom, nom);
        QCOMPARE(vPaquet->version, version);
    }
}

void TestNomPaquet::fichierAbsent()
{
    // A missing file and a directory both yield no name rather than an error.
    QVERIFY(!nomDuPaquet(FDossier->filePath("absent.deb")));
    QVERIFY(!nomDuPaquet(FDossier->path()));
}

void TestNomPaquet::nomDePaquet_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<bool>("accepte");
    QTest::newRow("debian name") << "zelvo-essai" << true;
    QTest::newRow("dots, plus and tilde") << "libzelvo2.0+dfsg~1" << true;
    // A line feed is refused wherever it stands, even as the last character after a single letter.
    QTest::newRow("line feed at the end") << "zelvo-essai\n" << false;
    QTest::newRow("line feed alone after a letter") << "z\n" << false;
    QTest::newRow("line feed inside") << "zelvo\nessai" << false;
    QTest::newRow("carriage return and line feed") << "zelvo\r\n" << false;
    QTest::newRow("leading dash") << "-zelvo" << false;
    QTest::newRow("slash") << "zelvo/essai" << false;
    QTest::newRow("empty") << "" << false;
}

void TestNomPaquet::nomDePaquet()
{
    QFETCH(QString, nom);
    QFETCH(bool, accepte);
    QCOMPARE(plateforme::estUnNomDePaquet(nom), accepte);
}

void TestNomPaquet::entier_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<bool>("entier");

    QTest::newRow("deb, gzip") << FDebGzip << true;
    QTest::newRow("deb, xz") << FDebXz << true;
    // Cutting ten bytes off the end leaves the data member shorter than its header states.
    QTest::newRow("deb cut in its data member") << FDebXz.left(FDebXz.size() - 10) << false;
    QTest::newRow("deb cut in the data member's header") << FDebXz.left(FDebXz.indexOf("data.tar") + 20) << false;
    QTest::newRow("deb cut before its data member") << FDebXz.left(FDebXz.indexOf("data.tar")) << false;
    QTest::newRow("deb cut in its control member") << FDebXz.left(200) << false;
    QByteArray vDebEnorme = FDebXz;
    // A member header starts with its name, and 48 bytes in lies its ten-digit decimal size, here
    // made larger than the file.
    vDebEnorme.replace(vDebEnorme.indexOf("data.tar") + 48, 10, "9999999999");
    QTest::newRow("deb data member of an impossible size") << vDebEnorme << false;
    QByteArray vDebLettres = FDebXz;
    // The same size field, padded with spaces as ar pads it, but holding a letter.
    vDebLettres.replace(vDebLettres.indexOf("data.tar") + 48, 10, "12a4      ");
    QTest::newRow("deb data member size with a letter") << vDebLettres << false;
    QByteArray vDebSansDonnees = FDebXz;
    vDebSansDonnees.replace(vDebSansDonnees.indexOf("data.tar"), 8, "dota.tar");
    QTest::newRow("deb without data member") << vDebSansDonnees << false;
    // Bytes after the last member also mark a download as not whole.
    QTest::newRow("deb with bytes after its members") << FDebXz + QByteArray(7, 'x') << false;

    // A signature stating the size of the main header and the payload together, as rpm writes it.
    const auto vRpmAvecTaille = [](qint64 pEcart) {
        const QList<TEntreeRpm> vEntrees = entreesRpm("zelvo-essai", "1.0", "1");
        // vTaille is what the signature claims for the main header plus the 7-byte payload: with
        // pEcart 0 it matches the bytes written, 4096 claims more than is there, -3 claims less.
        const qint64 vTaille = structureRpm(vEntrees).size() + 7 + pEcart;
        QByteArray vLead("\xed\xab\xee\xdb\x03\x00\x00\x01", 8);
        vLead += QByteArray("zelvo-essai-1.0-1").leftJustified(88, '\0');
        QByteArray vSignature = structureRpm({{1000, 4, be32(static_cast<quint32>(vTaille))}});
        // Pads the signature to a multiple of 8 before the main header; the outer % 8 gives 0
        // rather than 8 when it is aligned already, e.g. 40 bytes get nothing and 44 get 4.
        vSignature += QByteArray((8 - vSignature.size() % 8) % 8, '\0');
        return vLead + vSignature + structureRpm(vEntrees) + QByteArray("payload", 7);
    };
    QTest::newRow("rpm at its stated size") << vRpmAvecTaille(0) << true;
    QTest::newRow("rpm shorter than its stated size") << vRpmAvecTaille(4096) << false;
    QTest::newRow("rpm longer than its stated size") << vRpmAvecTaille(-3) << false;
    QTest::newRow("rpm without stated size") << rpm(entreesRpm("zelvo-essai", "1.0", "1")) << true;
    const QByteArray vRpm = rpm(entreesRpm("zelvo-essai", "1.0", "1"));
    // Dropping the 7-byte payload leaves a complete header with nothing after it, which is
    // refused.
    QTest::newRow("rpm without payload") << vRpm.left(vRpm.size() - 7) << false;
    QTest::newRow("rpm cut in its header") << vRpm.left(vRpm.indexOf("zelvo-essai\0", 100) - 3) << false;
    QTest::newRow("rpm data size beyond the file") << rpm(entreesRpm("zelvo-essai", "1.0", "1"), 0x7fffffff) << false;
    QByteArray vRpmEntrees = vRpm;
    vRpmEntrees.replace(vRpm.indexOf(QByteArray("\x8e\xad\xe8\x01", 4), 100) + 8, 4, be32(0xffffffff));
    QTest::newRow("rpm with four billion entries") << vRpmEntrees << false;

    QTest::newRow("html error page") << QByteArray("<html><body>404</body></html>") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestNomPaquet::entier()
{
    QFETCH(QByteArray, contenu);
    QFETCH(bool, entier);
    const QString vChemin = ecritTelechargement(contenu);
    QVERIFY(!vChemin.isEmpty());

    const TReussite vEntier = surUnFil([&] { return verifiePaquetEntier(vChemin); });
    // The verdict's message is shown when the verdict is wrong.
    QVERIFY2(vEntier.ok() == entier, qPrintable(vEntier.message()));
    // Each refusal says what is wrong, for the log.
    QCOMPARE(vEntier.message().isEmpty(), entier);
}

void TestNomPaquet::rienNEstExecute()
{
    // Every package above was read: none of its scripts ran, and the files were not made runnable.
    QVERIFY(!QFileInfo::exists(FDossier->filePath("execute.txt")));
    // Every row was written to setup.exe, and its owner must still lack the execute bit after all
    // the reads.
    QVERIFY(!(QFile::permissions(FDossier->filePath("setup.exe")) & QFileDevice::ExeOwner));
}

QTEST_GUILESS_MAIN(TestNomPaquet)
#include "tst_nompaquet.moc"
