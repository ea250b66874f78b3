/*
 * Checks, without any window, that TInstallations runs downloaded installer scripts in their own
 * folder, reports them through installationDemarree and installationTerminee, and keeps its
 * running set in step with them. init gives each test a fresh temporary folder. ecritInstallateur
 * writes scripts there without the execute right, so the launcher has to add it. Scripts that poll
 * for a "fin" file let a test hold an installer running and then release it by creating that file.
 * Other tests check that unrunnable or refused files end in failure with no start signal, and that
 * destroying TInstallations neither waits for nor kills its child. They also check that an end is
 * noticed with no extra thread or timer when a process descriptor exists, and that TFinDeProcessus
 * falls back to a timer when none does.
 */
#include "BoiteMessage.h"
#include "Installations.h"
#include "MessagesCatalogue.h"
#include "platform/Processus.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/wait.h>

// Starting the installers and watching them end, without any window.
class TestInstallations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test: assigning a new QTemporaryDir destroys the previous one, which
    // removes that folder with the scripts and marker files left in it.
    void init();
    void installateurQuiSeTermine();
    void installateurQuiNePeutDemarrer_data();
    void installateurQuiNePeutDemarrer();
    void installateurRefuse_data();
    void installateurRefuse();
    void deuxInstallationsDuMemeLogiciel();
    void lInstallateurSurvitAuHub();
    void laFinArriveSansFilNiMinuterie();
    void secoursSansDescripteur();

private:
    // Writes an installer script (without the right to run it, as a download leaves it).
    QString ecritInstallateur(const QString &pNom, const QByteArray &pCorps) const;

    // Replaced by init for each test; scripts, "fin", "installe.txt", "pid" and "execute.txt" all
    // live here, and installateurQuiSeTermine checks that installers run with it as their working
    // folder.
    std::unique_ptr<QTemporaryDir> FDossier;
};

namespace {

// Linux lists one entry per thread of the process under /proc/self/task, so the count of those
// entries is the number of threads.
int nombreDeFils()
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Counts the timer events delivered to an object or to its descendants.
class TCompteurMinuteries : public QObject
{
public:
    // The filter is installed on the application object, so it sees every event of every object;
    // the destructor removes it before the counter goes away.
    explicit TCompteurMinuteries(QObject *pRacine) : FRacine(pRacine) { qApp->installEventFilter(this); }
    ~TCompteurMinuteries() override { qApp->removeEventFilter(this); }
    int nombre = 0;

protected:
    // Walks up the parent chain from the receiver, so a timer on a child such as the
    // TFinDeProcessus found under TInstallations is counted, and break counts it once; returning
    // false lets the event reach its target as usual.
    bool eventFilter(QObject *pObjet, QEvent *pEvenement) override
    {
        if (pEvenement->type() == QEvent::Timer) {
            for (QObject *vParent = pObjet; vParent; vParent = vParent->parent()) {
                if (vParent == FRacine) {
                    ++nombre;
                    break;
                }
            }
        }
        return false;
    }

private:
    // Only compared by address, never dereferenced.
    QObject *FRacine;
};

} // namespace

void TestInstallations::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
}

// Returns an empty string when the file cannot be opened. Permissions are set while the file is
// still open, and the QFile destructor closes it. With only owner read and write, a script can run
// only if TInstallations adds the execute right.
QString TestInstallations::ecritInstallateur(const QString &pNom, const QByteArray &pCorps) const
{
    const QString vChemin = FDossier->filePath(pNom);
    QFile vFichier(vChemin);
    if (!vFichier.open(QIODevice::WriteOnly))
        return {};
    vFichier.write(pCorps);
    vFichier.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return vChemin;
}

void TestInstallations::installateurQuiSeTermine()
{
    // It waits for the test's signal, so its running state can be seen; it runs in its own folder.
    const QString vChemin = ecritInstallateur(
        "setup.exe", "#!/bin/sh\npwd > installe.txt\nwhile [ ! -e fin ]; do sleep 0.05; done\nexit 3\n");
    TInstallations vInstallations;
    QSignalSpy vDemarree(&vInstallations, &TInstallations::installationDemarree);
    QSignalSpy vTerminee(&vInstallations, &TInstallations::installationTerminee);
    // The first field, SELECTOR, is the code that the signals carry and that
    // estEnCoursDInstallation takes.
    vInstallations.lance({"SELECTOR", "Selector", "http://x/setup.exe", ""}, vChemin);

    QVERIFY(vDemarree.wait(10000));
    QCOMPARE(vDemarree.first().first().toString(), QString("SELECTOR"));
    QVERIFY(vInstallations.estEnCoursDInstallation("SELECTOR"));
    QVERIFY(!vInstallations.estEnCoursDInstallation("AUTRE"));
    QCOMPARE(vInstallations.codesEnCoursDInstallation(), QStringList{"SELECTOR"});
    // The owner execute right left out by ecritInstallateur must have been added by the launch.
    QVERIFY(QFileInfo(vChemin).permissions().testFlag(QFileDevice::ExeOwner));
    QTRY_VERIFY(QFile::exists(FDossier->filePath("installe.txt")));
    // A second installer that ends at once: its end, told by the same watching, comes while the
    // first one still waits.
    vInstallations.lance({"TEMOIN", "", "", ""}, ecritInstallateur("temoin.sh", "#!/bin/sh\nexit 0\n"));
    QVERIFY(vTerminee.wait(10000));
    QCOMPARE(vTerminee.size(), 1);
    // Arguments are the code, a success flag and the exit code: TEMOIN started and exited with 0,
    // while SELECTOR is still looping.
    QCOMPARE(vTerminee.takeFirst(), (QList<QVariant>{"TEMOIN", true, 0}));
    QVERIFY(vInstallations.estEnCoursDInstallation("SELECTOR"));

    QFile vFin(FDossier->filePath("fin"));
    QVERIFY(vFin.open(QIODevice::WriteOnly));
    vFin.close();
    QVERIFY(vTerminee.wait(10000));
    QCOMPARE(vTerminee.first(), (QList<QVariant>{"SELECTOR", true, 3}));
    QVERIFY(!vInstallations.estEnCoursDInstallation("SELECTOR"));
    QCOMPARE(vInstallations.nombreEnCours(), 0);
    QFile vDossierVu(FDossier->filePath("installe.txt"));
    QVERIFY(vDossierVu.open(QIODevice::ReadOnly));
    // Both sides go through canonicalPath, so a temporary path reached through a symbolic link
    // still compares equal to what pwd printed.
    QCOMPARE(QDir(QString::fromLocal8Bit(vDossierVu.readAll().trimmed())).canonicalPath(),
             QDir(FDossier->path()).canonicalPath());
}

void TestInstallations::installateurQuiNePeutDemarrer_data()
{
    // An empty value makes the test skip writing, so lance gets a path to a file that does not
    // exist.
    QTest::addColumn<QByteArray>("contenu"); // empty: no file at all
    QTest::newRow("pas un programme") << QByteArray("ceci n'est pas un programme\n");
    QTest::newRow("fichier absent") << QByteArray();
    // The file exists, but its first line names an interpreter that does not exist, so starting it
    // fails.
    QTest::newRow("interpréteur absent") << QByteArray("#!/nulle/part/sh\nexit 0\n");
}

void TestInstallations::installateurQuiNePeutDemarrer()
{
    QFETCH(QByteArray, contenu);
    const QString vChemin =
        contenu.isEmpty() ? FDossier->filePath("setup.exe") : ecritInstallateur("setup.exe", contenu);
    TInstallations vInstallations;
    QSignalSpy vDemarree(&vInstallations, &TInstallations::installationDemarree);
    QSignalSpy vTerminee(&vInstallations, &TInstallations::installationTerminee);
    vInstallations.lance({"SELECTOR", "Selector", "", ""}, vChemin);

    QVERIFY(vTerminee.wait(10000));
    QCOMPARE(vTerminee.first().at(0).toString(), QString("SELECTOR"));
    // A program that cannot start ends through installationTerminee with false, and
    // installationDemarree must never fire.
    QCOMPARE(vTerminee.first().at(1).toBool(), false);
    QVERIFY(vDemarree.isEmpty());
    QVERIFY(!vInstallations.estEnCoursDInstallation("SELECTOR"));
    QCOMPARE(vInstallations.nombreEnCours(), 0);
}

void TestInstallations::installateurRefuse_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QByteArray>("contenu");
    // Packages go to the system's package service (tst_installationspaquets); anything else that
    // is not a program or a script is removed.
    const QByteArray vTemoin("\n#!/bin/sh\ntouch execute.txt\n");
    // vTemoin would create execute.txt if the file were ever run as a shell script; the empty row
    // has no such witness and is refused for its emptiness alone.
    QTest::newRow("windows program") << "setup.exe" << QByteArray("MZ\x90\x00", 4) + vTemoin;
    QTest::newRow("error page") << "setup.exe" << QByteArray("<html>Not found</html>") + vTemoin;
    QTest::newRow("empty") << "setup.exe" << QByteArray();
}

void TestInstallations::installateurRefuse()
{
    QFETCH(QString, nom);
    QFETCH(QByteArray, contenu);
    const QString vChemin = FDossier->filePath(nom);
    {
        QFile vFichier(vChemin);
        QVERIFY(vFichier.open(QIODevice::WriteOnly));
        vFichier.write(contenu);
    }
    // The catalogue string is given a known value so the reported message can be compared exactly.
    lb_installateurInconnu = QStringLiteral("inconnu");
    QList<std::pair<boiteMessage::TGenre, QString>> vMessages;
    // installe swaps in a hook that records message boxes and returns the previous one, which is
    // put back right after lance; the check of exactly one message afterwards means the refusal is
    // reported inside lance itself.
    const auto vAncien = boiteMessage::installe([&vMessages](boiteMessage::TGenre pGenre, const QString &pTexte) {
        vMessages.append({pGenre, pTexte});
    });
    TInstallations vInstallations;
    QSignalSpy vDemarree(&vInstallations, &TInstallations::installationDemarree);
    QSignalSpy vTerminee(&vInstallations, &TInstallations::installationTerminee);
    vInstallations.lance({"SELECTOR", "Selector", "", ""}, vChemin);
    boiteMessage::installe(vAncien);

    QVERIFY(vTerminee.wait(10000));
    QCOMPARE(vTerminee.first().at(1).toBool(), false);
    QVERIFY(vDemarree.isEmpty());
    QCOMPARE(vInstallations.nombreEnCours(), 0);
    QVERIFY(!QFileInfo::exists(FDossier->filePath("execute.txt")));
    QCOMPARE(vMessages.size(), 1);
    QCOMPARE(vMessages.first().first, boiteMessage::TGenre::Erreur);
    QCOMPARE(vMessages.first().second, QStringLiteral("inconnu"));
    // The refused download must have been deleted.
    QVERIFY(!QFileInfo::exists(vChemin));
}

// Two installers under the same code: the short one ending must not take the code out of the
// running set while the long one still loops.
void TestInstallations::deuxInstallationsDuMemeLogiciel()
{
    const QString vCourt = ecritInstallateur("court.sh", "#!/bin/sh\nexit 0\n");
    const QString vLong = ecritInstallateur("long.sh", "#!/bin/sh\nwhile [ ! -e fin ]; do sleep 0.05; done\n");
    TInstallations vInstallations;
    QSignalSpy vTerminee(&vInstallations, &TInstallations::installationTerminee);
    vInstallations.lance({"SELECTOR", "", "", ""}, vLong);
    QTRY_VERIFY(vInstallations.estEnCoursDInstallation("SELECTOR"));
    vInstallations.lance({"SELECTOR", "", "", ""}, vCourt);
    QVERIFY(vTerminee.wait(10000));
    // The first installer still runs: the program is still being installed.
    QVERIFY(vInstallations.estEnCoursDInstallation("SELECTOR"));
    QFile vFin(FDossier->filePath("fin"));
    QVERIFY(vFin.open(QIODevice::WriteOnly));
    vFin.close();
    // QTRY_COMPARE, since the long installer's end arrives some time after "fin" is created; only
    // after both ends is the code free.
    QTRY_COMPARE(vTerminee.size(), 2);
    QVERIFY(!vInstallations.estEnCoursDInstallation("SELECTOR"));
}

void TestInstallations::lInstallateurSurvitAuHub()
{
    // The script writes its own PID and then replaces itself with sleep through exec, so the
    // recorded PID stays that of the running sleep.
    const QString vChemin = ecritInstallateur("setup.exe", "#!/bin/sh\necho $$ > pid\nexec sleep 30\n");
    qint64 vPid = 0;
    QElapsedTimer vChrono;
    {
        TInstallations vInstallations;
        vInstallations.lance({"SELECTOR", "", "", ""}, vChemin);
        QTRY_VERIFY(vInstallations.estEnCoursDInstallation("SELECTOR"));
        // Waiting for a size above zero avoids reading a file created but not yet written, which
        // would give a PID of 0.
        QTRY_VERIFY(QFileInfo(FDossier->filePath("pid")).size() > 0);
        QFile vFichierPid(FDossier->filePath("pid"));
        QVERIFY(vFichierPid.open(QIODevice::ReadOnly));
        vPid = vFichierPid.readAll().trimmed().toLongLong();
        QVERIFY(vPid > 0);
        // The hub ends here: it stops watching at once, without waiting for the installer.
        vChrono.start();
    }
    // Leaving the block destroyed TInstallations; under 50 ms means it did not wait for the 30 s
    // sleep.
    QVERIFY2(vChrono.elapsed() < 50, qPrintable(QString::number(vChrono.elapsed())));
    // Signal 0 only tests that the process still exists: the installer must outlive
    // TInstallations, and SIGKILL then removes it.
    QCOMPARE(::kill(static_cast<pid_t>(vPid), 0), 0);
    ::kill(static_cast<pid_t>(vPid), SIGKILL);
}

void TestInstallations::laFinArriveSansFilNiMinuterie()
{
    // sleep 0.3 keeps the installer running long enough for the thread count to be taken during
    // its run.
    const QString vChemin = ecritInstallateur("setup.exe", "#!/bin/sh\nsleep 0.3\nexit 5\n");
    const int vFilsAvant = nombreDeFils();
    TInstallations vInstallations;
    // The counter is rooted at vInstallations, so only timers of TInstallations or of its children
    // count.
    TCompteurMinuteries vMinuteries(&vInstallations);
    QSignalSpy vDemarree(&vInstallations, &TInstallations::installationDemarree);
    QSignalSpy vTerminee(&vInstallations, &TInstallations::installationTerminee);
    vInstallations.lance({"SELECTOR", "", "", ""}, vChemin);
    QVERIFY(vDemarree.wait(10000));
    // While it runs, nothing more than the test's own threads, and no timer ticks for it.
    QCOMPARE(nombreDeFils(), vFilsAvant);
    auto *vFin = vInstallations.findChild<plateforme::TFinDeProcessus *>();
    QVERIFY(vFin);
    // sansAttenteActive false means no descriptor was obtained and the fallback timer watches, so
    // a non-zero timer count would be expected; the test is skipped instead.
    if (!vFin->sansAttenteActive())
        QSKIP("this kernel gives no process descriptor: the fallback timer watches");
    QVERIFY(vTerminee.wait(10000));
    QCOMPARE(vTerminee.first(), (QList<QVariant>{"SELECTOR", true, 5}));
    // Not one timer event reached TInstallations or its children during the whole run.
    QCOMPARE(vMinuteries.nombre, 0);
    QCOMPARE(nombreDeFils(), vFilsAvant);
    QCOMPARE(vInstallations.nombreEnCours(), 0);
}

void TestInstallations::secoursSansDescripteur()
{
    // A program already reaped has no descriptor to give: the timer takes over and tells its end.
    const QString vChemin = ecritInstallateur("court.sh", "#!/bin/sh\nexit 0\n");
    // The platform layer is called directly, without TInstallations, so the test decides when the
    // child is reaped.
    QVERIFY(plateforme::rendExecutable(vChemin).ok());
    const TResultat<qint64> vCourt = plateforme::demarreProgramme(vChemin, FDossier->path());
    QVERIFY2(vCourt.ok(), qPrintable(vCourt.message()));
    const pid_t vPid = static_cast<pid_t>(vCourt.valeur());
    int vStatut = 0;
    // The child is reaped here, before TFinDeProcessus exists, so no descriptor can be obtained
    // for that PID any more.
    QCOMPARE(::waitpid(vPid, &vStatut, 0), vPid);

    plateforme::TFinDeProcessus vFin(vCourt.valeur());
    QVERIFY(!vFin.sansAttenteActive());
    QSignalSpy vTermine(&vFin, &plateforme::TFinDeProcessus::termine);
    QVERIFY(vTermine.wait(10000));
    QCOMPARE(vTermine.size(), 1);
    // With the exit status already consumed, the end is reported as -1, not the script's 0.
    QCOMPARE(vTermine.first().first().toInt(), -1);
}

// Builds main with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestInstallations)
#include "tst_installations.moc"
