/*
 * Tests opening an installed program's main file. A temporary folder, named through an environment
 * variable, stands for the program-files folder, and file addresses go to a recording slot instead
 * of the desktop. umask 022 is set while each test runs. Each row writes the main file with or
 * without the owner's execute right, may loosen the folder's rights or give it to another user,
 * then calls ouvreProgramme. It checks success, the not-safe status word, the message, what
 * reached the desktop, and whether the script ran in its own folder.
 */
#include "platform/Processus.h"

#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

// "Open" on an installed program: started when its main file is executable, else the desktop's.
class TestOuvreProgramme : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    // Stands for the desktop's handler, so that no test hands anything to the real desktop.
    void ouvreParLeBureau(const QUrl &pUrl) { FOuvertsParLeBureau.append(pUrl); }

private Q_SLOTS:
    void init();
    void cleanup();
    void ouvre_data();
    void ouvre();

private:
    std::unique_ptr<QTemporaryDir> FDossier;
    QList<QUrl> FOuvertsParLeBureau;
    // Environment value before init, put back in cleanup.
    QByteArray FProgrammesAvant;
    // Mask returned by umask in init, put back in cleanup.
    mode_t FMasqueAvant = 0;
};

void TestOuvreProgramme::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    FOuvertsParLeBureau.clear();
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "ouvreParLeBureau");
    // The test's folder stands for the program-files folder; the folders made in it follow the
    // mask, which must not let the group write.
    FProgrammesAvant = qgetenv("ZELVO_PROGRAM_FILES");
    qputenv("ZELVO_PROGRAM_FILES", QFile::encodeName(FDossier->path()));
    // 022 keeps write rights from the group and others on the folders mkpath makes, so only the
    // rows that chmod the folder loosen them.
    FMasqueAvant = ::umask(022);
}

void TestOuvreProgramme::cleanup()
{
    qputenv("ZELVO_PROGRAM_FILES", FProgrammesAvant);
    ::umask(FMasqueAvant);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void TestOuvreProgramme::ouvre_data()
{
    QTest::addColumn<QByteArray>("contenu"); // empty: no file
    QTest::addColumn<bool>("executable");
    QTest::addColumn<bool>("demarre"); // the program ran, in its own folder
    QTest::addColumn<bool>("parLeBureau");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("droitsDossier");     // of the program's folder; 0: as made
    QTest::addColumn<bool>("autreUtilisateur"); // the program's folder belongs to another user
    QTest::addColumn<bool>("nonSur");           // refused as another user could have changed it

    // The script writes its working folder to a relative path, so the witness lands in the folder
    // where it was started.
    const QByteArray vScript = "#!/bin/sh\npwd > ouvert.txt\n";
    // An executable script is started directly. A document, or a script without the execute right,
    // goes to the desktop instead; both count as success.
    QTest::newRow("programme exécutable") << vScript << true << true << false << true << 0 << false << false;
    QTest::newRow("document") << QByteArray("notes") << false << false << true << true << 0 << false << false;
    QTest::newRow("script sans droit d'exécution") << vScript << false << false << true << true << 0 << false << false;
    // The file has the execute right but cannot start. That is a failure, with no fallback to the
    // desktop.
    QTest::newRow("exécutable qui ne démarre pas") << QByteArray("\x7f"
                                                                 "ELF pas un programme")
                                                   << true << false << false << false << 0 << false << false;
    // A folder that the group or others may write is refused with the not-safe status word.
    // Nothing runs and nothing reaches the desktop.
    QTest::newRow("dossier modifiable par tous") << vScript << true << false << false << false << 0777 << false << true;
    QTest::newRow("dossier modifiable par le groupe")
        << vScript << true << false << false << false << 0775 << false << true;
    QTest::newRow("dossier d'un autre utilisateur") << vScript << true << false << false << false << 0 << true << true;
}

void TestOuvreProgramme::ouvre()
{
    QFETCH(QByteArray, contenu);
    QFETCH(bool, executable);
    QFETCH(bool, demarre);
    QFETCH(bool, parLeBureau);
    QFETCH(bool, ok);
    QFETCH(int, droitsDossier);
    QFETCH(bool, autreUtilisateur);
    QFETCH(bool, nonSur);
    // Changing a folder's owner needs root, so this row is skipped otherwise.
    if (autreUtilisateur && ::geteuid() != 0)
        QSKIP("giving a folder to another user needs root");

    const QString vDossierProgramme = FDossier->filePath("Zelvo/Selector");
    QVERIFY(QDir().mkpath(vDossierProgramme));
    const QString vChemin = vDossierProgramme + "/Selector.exe";
    QFile vFichier(vChemin);
    QVERIFY(vFichier.open(QIODevice::WriteOnly));
    vFichier.write(contenu);
    vFichier.close();
    // Owner read and write are always set; execute is added only when the row asks for it.
    vFichier.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            (executable ? QFileDevice::ExeOwner : QFileDevice::Permissions()));

    const QByteArray vDossier = QFile::encodeName(vDossierProgramme);
    if (droitsDossier != 0)
        QCOMPARE(::chmod(vDossier.constData(), static_cast<mode_t>(droitsDossier)), 0);
    if (autreUtilisateur)
        QCOMPARE(::chown(vDossier.constData(), 65534, 65534), 0);

    const TReussite vOuvert = plateforme::ouvreProgramme(vChemin);
    QCOMPARE(vOuvert.ok(), ok);
    // The status word tells a refusal for safety apart from the other failures.
    QCOMPARE(vOuvert.erreur().motDeStatut == QLatin1String(plateforme::MOT_PROGRAMME_NON_SUR), nonSur);
    // The message is empty exactly when opening succeeded.
    QCOMPARE(vOuvert.message().isEmpty(), ok);
    QCOMPARE(FOuvertsParLeBureau, parLeBureau ? QList<QUrl>{QUrl::fromLocalFile(vChemin)} : QList<QUrl>{});
    const QString vTemoin = vDossierProgramme + "/ouvert.txt";
    if (demarre) {
        // The program runs on its own, so the test waits up to ten seconds for a non-empty
        // witness. The witness must hold the folder's canonical path, which shows the program ran
        // there.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(vTemoin) && QFileInfo(vTemoin).size() > 0, 10000);
        QFile vLu(vTemoin);
        QVERIFY(vLu.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLocal8Bit(vLu.readAll().trimmed()), QFileInfo(vDossierProgramme).canonicalFilePath());
    } else {
        // A program started by mistake gets 200 ms to leave its witness before the test checks
        // that none exists.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(vTemoin));
    }
}

QTEST_MAIN(TestOuvreProgramme)
#include "tst_ouvreprogramme.moc"
