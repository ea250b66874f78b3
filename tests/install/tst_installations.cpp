#include "Installations.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// Starting the installers and watching them end, without any window.
class TestInstallations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void installateurQuiSeTermine();
    void installateurQuiNePeutDemarrer_data();
    void installateurQuiNePeutDemarrer();
    void deuxInstallationsDuMemeLogiciel();
    void lInstallateurSurvitAuHub();

private:
    // Writes an installer script (without the right to run it, as a download leaves it).
    QString ecritInstallateur(const QString &pNom, const QByteArray &pCorps) const;

    std::unique_ptr<QTemporaryDir> FDossier;
};

void TestInstallations::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
}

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
    vInstallations.lance({"SELECTOR", "Selector", "http://x/setup.exe", ""}, vChemin);

    QVERIFY(vDemarree.wait(10000));
    QCOMPARE(vDemarree.first().first().toString(), QString("SELECTOR"));
    QVERIFY(vInstallations.estEnCoursDInstallation("SELECTOR"));
    QVERIFY(!vInstallations.estEnCoursDInstallation("AUTRE"));
    QCOMPARE(vInstallations.codesEnCoursDInstallation(), QStringList{"SELECTOR"});
    QVERIFY(QFileInfo(vChemin).permissions().testFlag(QFileDevice::ExeOwner));
    QTRY_VERIFY(QFile::exists(FDossier->filePath("installe.txt")));
    QTest::qWait(3 * TInstallations::INTERVALLE_MS);
    QVERIFY(vTerminee.isEmpty());

    QFile vFin(FDossier->filePath("fin"));
    QVERIFY(vFin.open(QIODevice::WriteOnly));
    vFin.close();
    QVERIFY(vTerminee.wait(10000));
    QCOMPARE(vTerminee.first(), (QList<QVariant>{"SELECTOR", true, 3}));
    QVERIFY(!vInstallations.estEnCoursDInstallation("SELECTOR"));
    QCOMPARE(vInstallations.nombreEnCours(), 0);
    QFile vDossierVu(FDossier->filePath("installe.txt"));
    QVERIFY(vDossierVu.open(QIODevice::ReadOnly));
    QCOMPARE(QDir(QString::fromLocal8Bit(vDossierVu.readAll().trimmed())).canonicalPath(),
             QDir(FDossier->path()).canonicalPath());
}

void TestInstallations::installateurQuiNePeutDemarrer_data()
{
    QTest::addColumn<QByteArray>("contenu"); // empty: no file at all
    QTest::newRow("pas un programme") << QByteArray("ceci n'est pas un programme\n");
    QTest::newRow("fichier absent") << QByteArray();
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
    QCOMPARE(vTerminee.first().at(1).toBool(), false);
    QVERIFY(vDemarree.isEmpty());
    QVERIFY(!vInstallations.estEnCoursDInstallation("SELECTOR"));
    QCOMPARE(vInstallations.nombreEnCours(), 0);
}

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
    QTRY_COMPARE(vTerminee.size(), 2);
    QVERIFY(!vInstallations.estEnCoursDInstallation("SELECTOR"));
}

void TestInstallations::lInstallateurSurvitAuHub()
{
    const QString vChemin = ecritInstallateur("setup.exe", "#!/bin/sh\necho $$ > pid\nexec sleep 30\n");
    qint64 vPid = 0;
    {
        TInstallations vInstallations;
        vInstallations.lance({"SELECTOR", "", "", ""}, vChemin);
        QTRY_VERIFY(vInstallations.estEnCoursDInstallation("SELECTOR"));
        QTRY_VERIFY(QFileInfo(FDossier->filePath("pid")).size() > 0);
        QFile vFichierPid(FDossier->filePath("pid"));
        QVERIFY(vFichierPid.open(QIODevice::ReadOnly));
        vPid = vFichierPid.readAll().trimmed().toLongLong();
        QVERIFY(vPid > 0);
        // The hub ends here: it stops watching without waiting for the installer.
    }
    QCOMPARE(::kill(static_cast<pid_t>(vPid), 0), 0);
    ::kill(static_cast<pid_t>(vPid), SIGKILL);
}

QTEST_GUILESS_MAIN(TestInstallations)
#include "tst_installations.moc"
