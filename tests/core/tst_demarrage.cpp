#include "RunElevatedSupport.h"
#include "platform/InstanceUnique.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Starts the built program the way a user's session does.
class TestDemarrage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void secondeInstanceSortEnSilence();
    void arretDemandeParLaSessionSauve();
    void verrouDUnProcessusDisparuRepris();
    void verrouTenuRefuseDansLeMemeProcessus();
    void copieEleveeSansGestionnaire_data();
    void copieEleveeSansGestionnaire();

private:
    QProcessEnvironment environnement() const;
    std::unique_ptr<QTemporaryDir> FDossier;
};

void TestDemarrage::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
}

QProcessEnvironment TestDemarrage::environnement() const
{
    QProcessEnvironment vEnvironnement = QProcessEnvironment::systemEnvironment();
    vEnvironnement.insert("XDG_RUNTIME_DIR", FDossier->path());
    vEnvironnement.insert("XDG_DATA_HOME", FDossier->filePath("data"));
    vEnvironnement.insert("XDG_CONFIG_HOME", FDossier->filePath("config"));
    vEnvironnement.insert("QT_QPA_PLATFORM", "offscreen");
    vEnvironnement.insert("ZELVO_NETWORK", "offline");
    return vEnvironnement;
}

void TestDemarrage::secondeInstanceSortEnSilence()
{
    QProcess vPremiere;
    vPremiere.setProcessEnvironment(environnement());
    vPremiere.start(ZELVO_HUB_EXE, {});
    QVERIFY(vPremiere.waitForStarted());
    // The first copy is up once it has written its settings file (first launch).
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(FDossier->filePath("data/ZelvoDigitalToolsHub/params.dat")), 20000);

    QProcess vSeconde;
    vSeconde.setProcessEnvironment(environnement());
    vSeconde.start(ZELVO_HUB_EXE, {"mini"});
    QVERIFY(vSeconde.waitForFinished(10000));
    QCOMPARE(vSeconde.exitStatus(), QProcess::NormalExit);
    QCOMPARE(vSeconde.exitCode(), 0);
    QCOMPARE(vSeconde.readAllStandardOutput(), QByteArray());
    QCOMPARE(vSeconde.readAllStandardError(), QByteArray());

    QCOMPARE(vPremiere.state(), QProcess::Running);
    vPremiere.terminate();
    if (!vPremiere.waitForFinished(10000))
        vPremiere.kill();
}

void TestDemarrage::arretDemandeParLaSessionSauve()
{
    QProcess vHub;
    vHub.setProcessEnvironment(environnement());
    vHub.start(ZELVO_HUB_EXE, {});
    QVERIFY(vHub.waitForStarted());
    const QString vParametres = FDossier->filePath("data/ZelvoDigitalToolsHub/params.dat");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(vParametres), 20000);
    // The file is written at the first show, which also chooses the first page: it says "first
    // launch" until the hub saves again, as it must when the session stops it.
    QTRY_VERIFY_WITH_TIMEOUT(QFile(vParametres).size() > 0, 5000);

    vHub.terminate();
    QVERIFY(vHub.waitForFinished(10000));
    QCOMPARE(vHub.exitStatus(), QProcess::NormalExit);
    QCOMPARE(vHub.exitCode(), 0);
    QFile vFichier(vParametres);
    QVERIFY(vFichier.open(QIODevice::ReadOnly));
    QVERIFY(vFichier.readAll().contains(R"("premierLancement":false)"));
}

void TestDemarrage::verrouDUnProcessusDisparuRepris()
{
    // A lock left by a run that crashed: its process is gone.
    QProcess vEphemere;
    vEphemere.start("true", {});
    QVERIFY(vEphemere.waitForFinished());
    const qint64 vPidDisparu = vEphemere.processId() > 0 ? vEphemere.processId() : 999999;

    qputenv("XDG_RUNTIME_DIR", FDossier->path().toUtf8());
    TInstanceUnique vInstance(QStringLiteral("ZELVOORLIMO"));
    QFile vVerrou(vInstance.cheminVerrou());
    QVERIFY(vVerrou.open(QIODevice::WriteOnly));
    vVerrou.write(QByteArray::number(vPidDisparu) + "\nzelvo-hub\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    vVerrou.close();

    QVERIFY(vInstance.acquiert());
}

void TestDemarrage::verrouTenuRefuseDansLeMemeProcessus()
{
    qputenv("XDG_RUNTIME_DIR", FDossier->path().toUtf8());
    TInstanceUnique vPremiere(QStringLiteral("ZELVOORLIMO"));
    QVERIFY(vPremiere.acquiert());
    TInstanceUnique vSeconde(QStringLiteral("ZELVOORLIMO"));
    QVERIFY(!vSeconde.acquiert());
    TInstanceUnique vAutreNom(QStringLiteral("AUTRE"));
    QVERIFY(vAutreNom.acquiert());
}

void TestDemarrage::copieEleveeSansGestionnaire_data()
{
    QTest::addColumn<QString>("commutateur");
    QTest::newRow("barre oblique") << "/" + RunElevatedSupport::marqueur();
    QTest::newRow("tiret, minuscules") << "-" + RunElevatedSupport::marqueur().toLower();
}

void TestDemarrage::copieEleveeSansGestionnaire()
{
    QFETCH(QString, commutateur);

    // No task handler is registered in this build: the copy ends at once with the mechanism's
    // code, before any lock or window exists.
    QProcess vCopie;
    vCopie.setProcessEnvironment(environnement());
    vCopie.start(ZELVO_HUB_EXE, {commutateur, "/Une tache"});
    QVERIFY(vCopie.waitForFinished(10000));
    QCOMPARE(vCopie.exitCode(), RunElevatedSupport::CODE_PAS_DE_GESTIONNAIRE);
    QVERIFY(!QFile::exists(FDossier->filePath("data/ZelvoDigitalToolsHub/params.dat")));
}

QTEST_GUILESS_MAIN(TestDemarrage)
#include "tst_demarrage.moc"
