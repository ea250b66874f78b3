/*
 * Tests the record of which package each program code was installed as, and the platform's reading
 * of installed versions from dpkg-query or rpm. The record is a JSON object kept in the hub folder
 * under XDG_DATA_HOME. Each test starts with a fresh temporary folder that serves as both the data
 * home and the whole of PATH, so the record begins absent and only shell scripts written by
 * ecritOutil can answer as package tools. Lookups that run tools go through surUnFil, because
 * sortieDeLOutil refuses to run on the window's thread. The record calls return std::nullopt on
 * success and a value when a name is refused or the file is not written.
 */
#include "FiltresLogiciels.h"
#include "LogicielJson.h"
#include "LogicielsJson.h"
#include "NotificationsZelvo.h"
#include "PaquetsDesLogiciels.h"
#include "PushNewsJson.h"
#include "SurUnFil.h"
#include "Utilitaires.h"
#include "platform/Plateforme.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Which package each program became, kept in the hub folder, and the installed versions read
// from the package database through it: a dpkg-query of the test's own answers the questions.
class TestPaquetsDesLogiciels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void allerRetour();
    void fichierAbime_data();
    void fichierAbime();
    void remplacementAtomique();
    void nomRefuse_data();
    void nomRefuse();
    void versionAmont_data();
    void versionAmont();
    void versionInstallee_data();
    void versionInstallee();
    void outilLentArrete();
    void etatEtNotification_data();
    void etatEtNotification();
    void enAttente_data();
    void enAttente();

private:
    // Writes pScript after a /bin/sh line into the test's bin folder, readable, writable and
    // runnable by the owner alone.
    void ecritOutil(const QString &pNom, const QByteArray &pScript);
    // The database's answer for any package: installed at pVersion, or absent when empty.
    void ecritDpkgQuery(const QString &pVersion);

    // Replaced in each init, which deletes the previous test's folder along with its record and
    // pending files.
    std::unique_ptr<QTemporaryDir> FDossier;
    // The environment as it was before init, put back by cleanup.
    QByteArray FDonneesAvant;
    QByteArray FCheminAvant;
};

void TestPaquetsDesLogiciels::init()
{
    // Assigning a new folder deletes the previous one, so every test starts with no record and no
    // pending file.
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    FDonneesAvant = qgetenv("XDG_DATA_HOME");
    FCheminAvant = qgetenv("PATH");
    qputenv("XDG_DATA_HOME", QFile::encodeName(FDossier->filePath("donnees")));
    // Only the tools of the test answer: no real package database is asked.
    QVERIFY(QDir().mkpath(FDossier->filePath("bin")));
    // PATH holds nothing else, so the scripts call system programs such as sleep and yes by
    // absolute path.
    qputenv("PATH", QFile::encodeName(FDossier->filePath("bin")));
}

void TestPaquetsDesLogiciels::cleanup()
{
    qputenv("XDG_DATA_HOME", FDonneesAvant);
    qputenv("PATH", FCheminAvant);
}

void TestPaquetsDesLogiciels::ecritOutil(const QString &pNom, const QByteArray &pScript)
{
    QFile vOutil(FDossier->filePath("bin/" + pNom));
    QVERIFY(vOutil.open(QIODevice::WriteOnly));
    vOutil.write("#!/bin/sh\n" + pScript);
    vOutil.close();
    QVERIFY(vOutil.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

void TestPaquetsDesLogiciels::ecritDpkgQuery(const QString &pVersion)
{
    ecritOutil("dpkg-query", pVersion.isEmpty() ? QByteArray("exit 1\n")
                                                : "printf 'install ok installed\\t" + pVersion.toUtf8() + "'\n");
}

void TestPaquetsDesLogiciels::allerRetour()
{
    const QString vChemin = paquetsDesLogiciels::cheminDuFichier();
    // The record lives inside the hub folder of the redirected data home, never in the user's real
    // one.
    QVERIFY(vChemin.startsWith(FDossier->filePath("donnees/") + NOM_DOSSIER_HUB + "/"));
    // Before any record the file does not exist: lookups give an empty name and the list is empty.
    QCOMPARE(paquetsDesLogiciels::paquetDe("ZVIEWER"), QString());
    QVERIFY(paquetsDesLogiciels::tous().isEmpty());

    QCOMPARE(paquetsDesLogiciels::enregistre("ZVIEWER", "zelvo-viewer"), std::nullopt);
    QCOMPARE(paquetsDesLogiciels::enregistre("ZSELECT", "zelvo-selector"), std::nullopt);
    // A second record for the same code replaces the first rather than adding a pair, so two codes
    // remain.
    QCOMPARE(paquetsDesLogiciels::enregistre("ZVIEWER", "zelvo-viewer2"), std::nullopt);
    QCOMPARE(paquetsDesLogiciels::paquetDe("ZVIEWER"), QString("zelvo-viewer2"));
    QCOMPARE(paquetsDesLogiciels::paquetDe("ZSELECT"), QString("zelvo-selector"));
    QCOMPARE(paquetsDesLogiciels::tous().size(), 2);
    // Only the owner reads which programs the user has.
    QCOMPARE(QFile::permissions(vChemin) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());

    // Forgetting a code also succeeds when that code was never recorded, and it leaves the other
    // pair in place.
    QCOMPARE(paquetsDesLogiciels::oublie("ZVIEWER"), std::nullopt);
    QCOMPARE(paquetsDesLogiciels::oublie("ZABSENT"), std::nullopt);
    QCOMPARE(paquetsDesLogiciels::paquetDe("ZVIEWER"), QString());
    QCOMPARE(paquetsDesLogiciels::paquetDe("ZSELECT"), QString("zelvo-selector"));
}

void TestPaquetsDesLogiciels::fichierAbime_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QString>("paquet"); // what ZVIEWER still reads

    // Every damaged form reads as holding no pairs, so ZVIEWER is empty. The exception is the row
    // whose valid pair is kept while the pair with a space in its package name is dropped.
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("cut short") << QByteArray("{\"ZVIEWER\": \"zelvo-vi") << "";
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe{", 4) << "";
    QTest::newRow("an array") << QByteArray("[\"ZVIEWER\", \"zelvo-viewer\"]") << "";
    QTest::newRow("a number for a name") << QByteArray("{\"ZVIEWER\": 12}") << "";
    QTest::newRow("an option for a name") << QByteArray("{\"ZVIEWER\": \"--force-all\"}") << "";
    QTest::newRow("a good pair kept") << QByteArray("{\"ZVIEWER\": \"zelvo-viewer\", \"ZX\": \"a b\"}")
                                      << "zelvo-viewer";
    // About 1100 KiB of padding: the whole file is refused for its size, even though its pair is
    // valid.
    QTest::newRow("too large") << "{\"ZVIEWER\": \"zelvo-viewer\"," + QByteArray(1100 * 1024, ' ') + "}"
                               << "";
}

void TestPaquetsDesLogiciels::fichierAbime()
{
    QFETCH(QByteArray, contenu);
    QFETCH(QString, paquet);
    const QString vChemin = paquetsDesLogiciels::cheminDuFichier();
    // The hub folder is made by hand because nothing has been recorded yet in this test.
    QVERIFY(QDir().mkpath(QFileInfo(vChemin).absolutePath()));
    QFile vFichier(vChemin);
    QVERIFY(vFichier.open(QIODevice::WriteOnly));
    vFichier.write(contenu);
    vFichier.close();

    QCOMPARE(paquetsDesLogiciels::paquetDe("ZVIEWER"), paquet);
    QCOMPARE(paquetsDesLogiciels::paquetDe("ZSELECT"), QString());
    // The next record replaces what could not be read.
    QCOMPARE(paquetsDesLogiciels::enregistre("ZSELECT", "zelvo-selector"), std::nullopt);
    QCOMPARE(paquetsDesLogiciels::paquetDe("ZSELECT"), QString("zelvo-selector"));
    // ZVIEWER reads the same after the rewrite: a kept pair survives it, and a dropped one does
    // not come back.
    QCOMPARE(paquetsDesLogiciels::paquetDe("ZVIEWER"), paquet);
}

void TestPaquetsDesLogiciels::remplacementAtomique()
{
    QCOMPARE(paquetsDesLogiciels::enregistre("ZVIEWER", "zelvo-viewer"), std::nullopt);
    const QString vChemin = paquetsDesLogiciels::cheminDuFichier();
    QFile vAvant(vChemin);
    QVERIFY(vAvant.open(QIODevice::ReadOnly));
    // The bytes after one record, compared at the end with the file after the failed record.
    const QByteArray vContenu = vAvant.readAll();
    vAvant.close();
    // A folder in the place of the file: the new content cannot be renamed there, and nothing is
    // half-written. The old pairs, moved aside, stay whole.
    QVERIFY(QFile::rename(vChemin, vChemin + ".garde"));
    QVERIFY(QDir().mkpath(vChemin + "/occupe"));
    // The record reports a failure instead of nullopt, and the directory is still in place, so the
    // file was not replaced.
    QVERIFY(paquetsDesLogiciels::enregistre("ZSELECT", "zelvo-selector").has_value());
    QVERIFY(QFileInfo(vChemin).isDir());
    QVERIFY(QDir().rmpath(vChemin + "/occupe"));
    // Putting the old file back shows the pairs from before the failure are still readable.
    QVERIFY(QFile::rename(vChemin + ".garde", vChemin));
    QCOMPARE(paquetsDesLogiciels::paquetDe("ZVIEWER"), QString("zelvo-viewer"));
    // No copy left beside it.
    const QStringList vFichiers = QDir(QFileInfo(vChemin).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(vFichiers, QStringList{QFileInfo(vChemin).fileName()});
    QFile vApres(vChemin);
    QVERIFY(vApres.open(QIODevice::ReadOnly));
    // Byte for byte the same as after the first record: the failed record changed nothing in it.
    QCOMPARE(vApres.readAll(), vContenu);
}

void TestPaquetsDesLogiciels::nomRefuse_data()
{
    QTest::addColumn<QString>("xiocd");
    QTest::addColumn<QString>("paquet");
    // Each row is refused: an empty package, one starting with a dash, one with a space, one with
    // slashes, or an empty program code.
    QTest::newRow("empty package") << "ZVIEWER"
                                   << "";
    QTest::newRow("option") << "ZVIEWER"
                            << "-rf";
    QTest::newRow("space") << "ZVIEWER"
                           << "zelvo viewer";
    QTest::newRow("path") << "ZVIEWER"
                          << "../../etc/passwd";
    QTest::newRow("empty code") << ""
                                << "zelvo-viewer";
}

void TestPaquetsDesLogiciels::nomRefuse()
{
    QFETCH(QString, xiocd);
    QFETCH(QString, paquet);
    // A refused pair writes nothing, and asking the package tools about the same name gives an
    // empty version.
    QVERIFY(paquetsDesLogiciels::enregistre(xiocd, paquet).has_value());
    QVERIFY(paquetsDesLogiciels::tous().isEmpty());
    QVERIFY(surUnFil([&] { return plateforme::versionPaquetInstalle(paquet); }).isEmpty());
}

void TestPaquetsDesLogiciels::versionAmont_data()
{
    QTest::addColumn<QString>("paquet");
    QTest::addColumn<QString>("amont");
    QTest::newRow("plain") << "1.2.0.0"
                           << "1.2.0.0";
    QTest::newRow("revision") << "1.2.0.0-1"
                              << "1.2.0.0";
    QTest::newRow("epoch") << "2:1.2.0.0-3"
                           << "1.2.0.0";
    QTest::newRow("dashes in the version") << "1.2-beta-0zelvo1"
                                           << "1.2-beta";
    QTest::newRow("rpm release") << "1.2.0.0-4.fc39"
                                 << "1.2.0.0";
}

void TestPaquetsDesLogiciels::versionAmont()
{
    QFETCH(QString, paquet);
    QFETCH(QString, amont);
    QCOMPARE(paquetsDesLogiciels::versionAmont(paquet), amont);
}

void TestPaquetsDesLogiciels::versionInstallee_data()
{
    QTest::addColumn<QByteArray>("dpkgQuery"); // the fake tool's script; empty: none
    QTest::addColumn<QByteArray>("rpm");
    QTest::addColumn<QString>("paquet"); // recorded for ZVIEWER; empty: none
    QTest::addColumn<QString>("versionPaquet");
    QTest::addColumn<QString>("versionLogiciel"); // as the catalogue reads it on its worker

    // Answers as dpkg-query -W -f '${Status}\t${Version}' does; the arguments must come as a list.
    const QByteArray vDpkg = "[ \"$1\" = -W ] && [ \"$2\" = '-f=${Status}\t${Version}' ] || exit 9\n"
                             "case \"$3\" in\n"
                             "zelvo-viewer) printf 'install ok installed\\t2:1.4.0.0-2' ;;\n"
                             "zelvo-held) printf 'hold ok installed\\t1.1.0.0-1' ;;\n"
                             "zelvo-removed) printf 'deinstall ok config-files\\t1.0.0.0-1' ;;\n"
                             "*) echo \"dpkg-query: no packages found matching $3\" >&2; exit 1 ;;\n"
                             "esac\n";
    // The fake rpm checks its query format, then prints the same version on two lines, as for a
    // package installed twice. Only the first line is expected.
    const QByteArray vRpm =
        "[ \"$1\" = -q ] && [ \"$2\" = --qf ] && [ \"$3\" = '%{VERSION}-%{RELEASE}\\n' ] || exit 9\n"
        "[ \"$4\" = zelvo-viewer ] || { echo \"package $4 is not installed\"; exit 1; }\n"
        "printf '1.5.0.0-3.fc39\\n1.5.0.0-3.fc39\\n'\n";
    QTest::newRow("dpkg, installed") << vDpkg << QByteArray() << "zelvo-viewer"
                                     << "2:1.4.0.0-2"
                                     << "1.4.0.0";
    // A held package counts as installed. One with only its configuration left does not, and an
    // unknown one makes the tool exit 1.
    QTest::newRow("dpkg, held") << vDpkg << QByteArray() << "zelvo-held"
                                << "1.1.0.0-1"
                                << "1.1.0.0";
    QTest::newRow("dpkg, configuration left") << vDpkg << QByteArray() << "zelvo-removed"
                                              << ""
                                              << "";
    QTest::newRow("dpkg, unknown") << vDpkg << QByteArray() << "zelvo-autre"
                                   << ""
                                   << "";
    QTest::newRow("rpm, installed twice") << QByteArray() << vRpm << "zelvo-viewer"
                                          << "1.5.0.0-3.fc39"
                                          << "1.5.0.0";
    QTest::newRow("rpm, absent") << QByteArray() << vRpm << "zelvo-autre"
                                 << ""
                                 << "";
    QTest::newRow("dpkg asked before rpm") << vDpkg << vRpm << "zelvo-viewer"
                                           << "2:1.4.0.0-2"
                                           << "1.4.0.0";
    // With neither tool on PATH, the version is empty rather than an error.
    QTest::newRow("no package tool") << QByteArray() << QByteArray() << "zelvo-viewer"
                                     << ""
                                     << "";
    // With nothing recorded, ZVIEWER's version comes from its files, which do not exist here, so
    // it stays empty.
    QTest::newRow("nothing recorded") << vDpkg << QByteArray() << ""
                                      << ""
                                      << "";
}

void TestPaquetsDesLogiciels::versionInstallee()
{
    QFETCH(QByteArray, dpkgQuery);
    QFETCH(QByteArray, rpm);
    QFETCH(QString, paquet);
    QFETCH(QString, versionPaquet);
    QFETCH(QString, versionLogiciel);
    // Only the row's tools are written; a missing one is simply absent from the test's PATH.
    if (!dpkgQuery.isEmpty())
        ecritOutil("dpkg-query", dpkgQuery);
    if (!rpm.isEmpty())
        ecritOutil("rpm", rpm);
    if (!paquet.isEmpty()) {
        // The raw package version, epoch and revision included, is asked for before the record is
        // made.
        QCOMPARE(surUnFil([&] { return plateforme::versionPaquetInstalle(paquet); }), versionPaquet);
        QCOMPARE(paquetsDesLogiciels::enregistre("ZVIEWER", paquet), std::nullopt);
    }
    // The catalogue's worker: the recorded program is installed at the package's version, the
    // others are read from the files beside them as before.
    const QHash<QString, QString> vVersions = surUnFil([] {
        return TLogicielsJson::releveVersions(
            {{"ZVIEWER", "Zelvo\\Viewer\\Viewer.exe"}, {"ZAUTRE", "Zelvo\\Autre.exe"}});
    });
    QCOMPARE(vVersions.value("ZVIEWER"), versionLogiciel);
    // ZAUTRE has no record and no files, yet it still gets a key, with an empty value.
    QCOMPARE(vVersions.value("ZAUTRE"), QString());
    QVERIFY(vVersions.contains("ZAUTRE"));
}

void TestPaquetsDesLogiciels::outilLentArrete()
{
    // A tool that never ends is stopped at the deadline, its answer ignored.
    ecritOutil("outil-lent", "echo partiel\nexec /bin/sleep 30\n");
    QElapsedTimer vChrono;
    vChrono.start();
    // The deadline is 300, and the partial output printed before the sleep is discarded. Ending
    // well under five seconds, while the script would sleep thirty, shows the tool is stopped
    // rather than waited for.
    QCOMPARE(surUnFil([] { return plateforme::sortieDeLOutil("outil-lent", {}, 300); }), std::nullopt);
    QVERIFY2(vChrono.elapsed() < 5000, qPrintable(QString::number(vChrono.elapsed())));
    // One that says too much too.
    ecritOutil("outil-bavard", "exec /usr/bin/yes\n");
    // The fourth argument caps the output at 4096. yes never stops writing, so the cap is reached
    // and nothing is returned.
    QCOMPARE(surUnFil([] { return plateforme::sortieDeLOutil("outil-bavard", {}, 10000, 4096); }), std::nullopt);
    ecritOutil("outil-court", "printf 'a b'\n");
    // A tool that exits in time gives exactly its output, with no newline added.
    QCOMPARE(surUnFil([] { return plateforme::sortieDeLOutil("outil-court", {}, 10000); }), QByteArray("a b"));
    // On the window's thread the tool is not even started.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("window's thread; refused"));
    QCOMPARE(plateforme::sortieDeLOutil("outil-court", {}, 10000), std::nullopt);
    // A tool missing from PATH also gives nullopt, the same result as a timeout.
    QCOMPARE(surUnFil([] { return plateforme::sortieDeLOutil("outil-absent", {}, 10000); }), std::nullopt);
}

void TestPaquetsDesLogiciels::etatEtNotification_data()
{
    QTest::addColumn<QString>("versionBase"); // the package database's; empty: not installed
    QTest::addColumn<int>("bouton");
    QTest::addColumn<QString>("versionAffichee");
    QTest::addColumn<bool>("notifie");
    QTest::newRow("older release installed")
        << "1:1.4.0.0-2" << int(TEtatBoutonLogiciel::MiseAJour) << "1.4.0.0" << true;
    QTest::newRow("latest release installed") << "1.5.0.0-1" << int(TEtatBoutonLogiciel::Ouvrir) << "1.5.0.0" << false;
    // Not installed: the button offers installation and the catalogue's version is shown.
    QTest::newRow("not installed") << "" << int(TEtatBoutonLogiciel::Installer) << "1.5.0.0" << false;
}

void TestPaquetsDesLogiciels::etatEtNotification()
{
    QFETCH(QString, versionBase);
    QFETCH(int, bouton);
    QFETCH(QString, versionAffichee);
    QFETCH(bool, notifie);
    ecritDpkgQuery(versionBase);
    // The record ties ZVIEWER to the package the fake dpkg-query answers for, so its installed
    // version comes from the database.
    QCOMPARE(paquetsDesLogiciels::enregistre("ZVIEWER", "zelvo-viewer"), std::nullopt);
    // The catalogue and the snapshot of the last run, both read on their worker as the hub does.
    TLogicielsJson vCatalogue(false);
    TLogicielsJson vSnapshot(false);
    // Both lists are built the same way and differ only in their latest version. Each gets its
    // installed versions read on a worker through releveVersions before it is used.
    for (TLogicielsJson *vListe : {&vCatalogue, &vSnapshot}) {
        auto vLogiciel = std::make_unique<TLogicielJson>();
        vLogiciel->setXiocd("ZVIEWER");
        vLogiciel->setNom("Zelvo Viewer");
        vLogiciel->setDerniereVersion(vListe == &vCatalogue ? "1.5.0.0" : "1.4.0.0");
        vLogiciel->setDestination("desktop");
        vLogiciel->setRepertoireProgramFiles("Zelvo\\Viewer\\Viewer.exe");
        vListe->ajouteLogicielJson(std::move(vLogiciel));
        vListe->appliqueVersionsInstallees(
            surUnFil([vListe] { return TLogicielsJson::releveVersions(vListe->repertoiresInstalles()); }));
    }
    const TLogicielJson &vEntree = *vCatalogue.getLogicielFromXiocd("ZVIEWER");
    const TEtatLogiciel vEtat = etatDuLogiciel(vEntree, false);
    QCOMPARE(int(vEtat.bouton), bouton);
    QCOMPARE(vEtat.versionAffichee(vEntree), versionAffichee);

    TPushNewsJson vNews(false);
    TNotificationsZelvo vListe;
    // At most one entry is expected here, of the update type and for ZVIEWER.
    collecteNotifications(vCatalogue, vSnapshot, vNews, vListe, "1.0.0.0");
    QCOMPARE(vListe.listeNotifications.size(), std::size_t(notifie ? 1 : 0));
    if (notifie) {
        QCOMPARE(vListe.listeNotifications.front()->typeNotification(), TNotificationZelvo::TYPE_MISE_A_JOUR_LOGICIEL);
        QCOMPARE(vListe.listeNotifications.front()->xiocd(), QString("ZVIEWER"));
    }
}

void TestPaquetsDesLogiciels::enAttente_data()
{
    QTest::addColumn<QByteArray>("entree");   // ZVIEWER's in the pending file; "%1": this process
    QTest::addColumn<QString>("versionBase"); // the database's; empty: not installed
    QTest::addColumn<QString>("paquet");      // ZVIEWER's once settled
    QTest::addColumn<bool>("resteEnAttente");

    // These rows carry process id 1 rather than this process's id.
    const QByteArray vAutre = R"({"paquet": "zelvo-viewer", "version": "1.4.0.0-1", "processus": 1})";
    QTest::newRow("another hub's, installed") << vAutre << "1.4.0.0-1"
                                              << "zelvo-viewer" << false;
    QTest::newRow("another hub's, not installed") << vAutre << ""
                                                  << "" << false;
    QTest::newRow("another hub's, another version installed") << vAutre << "1.3.0.0-1"
                                                              << "" << false;
    // Its own transaction settles it.
    QTest::newRow("this hub's") << QByteArray(R"({"paquet": "zelvo-viewer", "version": "1.4.0.0-1", "processus": %1})")
                                << "1.4.0.0-1"
                                << "" << true;
    // A refused name, or an entry with no version, is dropped and never recorded, whatever the
    // database says.
    QTest::newRow("an option for a name") << QByteArray(R"({"paquet": "-rf", "version": "1", "processus": 1})") << "1"
                                          << "" << false;
    QTest::newRow("no version") << QByteArray(R"({"paquet": "zelvo-viewer", "processus": 1})") << "1.4.0.0-1"
                                << "" << false;
}

void TestPaquetsDesLogiciels::enAttente()
{
    QFETCH(QByteArray, entree);
    QFETCH(QString, versionBase);
    QFETCH(QString, paquet);
    QFETCH(bool, resteEnAttente);
    ecritDpkgQuery(versionBase);
    // Written as the hub writes it: beside the pairs, atomically, for the owner alone.
    QCOMPARE(paquetsDesLogiciels::metEnAttente("ZSELECT", "zelvo-selector", "2.0-1"), std::nullopt);
    const QString vChemin = paquetsDesLogiciels::cheminDesEnAttente();
    QCOMPARE(QFileInfo(vChemin).absolutePath(), QFileInfo(paquetsDesLogiciels::cheminDuFichier()).absolutePath());
    QCOMPARE(QFile::permissions(vChemin) &
                 (QFileDevice::ReadOther | QFileDevice::ReadGroup | QFileDevice::WriteOther | QFileDevice::WriteGroup),
             QFileDevice::Permissions());
    QFile vFichier(vChemin);
    QVERIFY(vFichier.open(QIODevice::ReadOnly));
    QByteArray vContenu = vFichier.readAll();
    vFichier.close();
    // The file ends with the closing brace and a newline. Cutting those two bytes lets ZVIEWER be
    // appended as one more member, with %1 replaced by this process's id.
    QVERIFY(vContenu.endsWith("}\n"));
    vContenu.chop(2);
    vContenu += ",\"ZVIEWER\": " + QString::fromUtf8(entree).arg(QCoreApplication::applicationPid()).toUtf8() + "}";
    QVERIFY(vFichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
    vFichier.write(vContenu);
    vFichier.close();
    // The hand-edited file still reads, with ZSELECT's entry intact.
    QCOMPARE(paquetsDesLogiciels::enAttente().value("ZSELECT").version, QString("2.0-1"));

    // Settled on a worker, since settling queries the package tools.
    surUnFil([] { paquetsDesLogiciels::regleLesEnAttente(); });
    QCOMPARE(paquetsDesLogiciels::paquetDe("ZVIEWER"), paquet);
    QCOMPARE(paquetsDesLogiciels::enAttente().contains("ZVIEWER"), resteEnAttente);
    // This hub's own pending package stays for its transaction.
    QVERIFY(paquetsDesLogiciels::enAttente().contains("ZSELECT"));
    // A pending entry is not a record: ZSELECT has no pair while it waits.
    QCOMPARE(paquetsDesLogiciels::paquetDe("ZSELECT"), QString());
    // oublieEnAttente removes the pending entry and succeeds with nullopt.
    QCOMPARE(paquetsDesLogiciels::oublieEnAttente("ZSELECT"), std::nullopt);
    QVERIFY(!paquetsDesLogiciels::enAttente().contains("ZSELECT"));
}

QTEST_GUILESS_MAIN(TestPaquetsDesLogiciels)
#include "tst_paquetsdeslogiciels.moc"
