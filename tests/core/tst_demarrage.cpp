#include "RunElevatedSupport.h"
#include "ServeurHttpTest.h"
#include "platform/InstanceUnique.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QSysInfo>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// Starts the built program the way a user's session does.
class TestDemarrage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void secondeInstanceSortEnSilence();
    void secondeInstanceAmeneLaPremiereDevant_data();
    void secondeInstanceAmeneLaPremiereDevant();
    void secondeInstanceMiniNeMontreRien();
    void arretDemandeParLaSessionSauve();
    void verrouDUnProcessusDisparuRepris();
    void verrouTenuRefuseDansLeMemeProcessus();
    void sansDossierDExecution_data();
    void sansDossierDExecution();
    void copieEleveeFaitSaTache_data();
    void copieEleveeFaitSaTache();
    void laFenetreNAttendPasLeServeur_data();
    void laFenetreNAttendPasLeServeur();
    void arretParSignalPendantUnChargement_data();
    void arretParSignalPendantUnChargement();

private:
    QProcessEnvironment environnement() const;
    // Starts the hub and waits until it is up (its settings file written at the first show).
    bool demarrePremiere(QProcess &pHub, const QStringList &pArguments);
    bool demarrePremiere(QProcess &pHub, const QStringList &pArguments, const QProcessEnvironment &pEnvironnement);
    // Starts a second copy and checks it ends at once, silently, with 0.
    void secondeSortEnSilence(const QStringList &pArguments);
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

bool TestDemarrage::demarrePremiere(QProcess &pHub, const QStringList &pArguments)
{
    return demarrePremiere(pHub, pArguments, environnement());
}

bool TestDemarrage::demarrePremiere(QProcess &pHub, const QStringList &pArguments,
                                    const QProcessEnvironment &pEnvironnement)
{
    pHub.setProcessEnvironment(pEnvironnement);
    pHub.start(ZELVO_HUB_EXE, pArguments);
    if (!pHub.waitForStarted())
        return false;
    QElapsedTimer vChrono;
    vChrono.start();
    while (!QFile::exists(FDossier->filePath("data/ZelvoDigitalToolsHub/params.dat")) && vChrono.elapsed() < 20000)
        QTest::qWait(50);
    return pHub.state() == QProcess::Running && vChrono.elapsed() < 20000;
}

void TestDemarrage::secondeSortEnSilence(const QStringList &pArguments)
{
    QProcess vSeconde;
    vSeconde.setProcessEnvironment(environnement());
    vSeconde.start(ZELVO_HUB_EXE, pArguments);
    QVERIFY(vSeconde.waitForFinished(10000));
    QCOMPARE(vSeconde.exitStatus(), QProcess::NormalExit);
    QCOMPARE(vSeconde.exitCode(), 0);
    QCOMPARE(vSeconde.readAllStandardOutput(), QByteArray());
    QCOMPARE(vSeconde.readAllStandardError(), QByteArray());
}

namespace {
const QByteArray APPEL = "a second start asks for the window";
const QByteArray DEVANT = "window on screen after a second start: true";

void arrete(QProcess &pHub)
{
    pHub.terminate();
    if (!pHub.waitForFinished(10000))
        pHub.kill();
}
} // namespace

void TestDemarrage::secondeInstanceAmeneLaPremiereDevant_data()
{
    QTest::addColumn<QStringList>("premiere");
    QTest::newRow("on screen") << QStringList{};
    QTest::newRow("hidden by mini") << QStringList{"mini"};
}

// A second start while the hub runs, on screen or hidden, brings the running one to the front.
void TestDemarrage::secondeInstanceAmeneLaPremiereDevant()
{
    QFETCH(QStringList, premiere);
    QProcess vPremiere;
    QVERIFY(demarrePremiere(vPremiere, premiere));
    QByteArray vJournal;
    secondeSortEnSilence({});
    QTRY_VERIFY_WITH_TIMEOUT((vJournal += vPremiere.readAllStandardError()).contains(DEVANT), 10000);
    QCOMPARE(vJournal.count(APPEL), 1);
    QCOMPARE(vPremiere.state(), QProcess::Running);
    // Only the user may call the running hub.
    const QFileInfo vSocket(FDossier->filePath("ZELVOORLIMO.socket"));
    QVERIFY(vSocket.exists());
    QCOMPARE(vSocket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    arrete(vPremiere);
}

// A second start asked hidden leaves the running hub as it is.
void TestDemarrage::secondeInstanceMiniNeMontreRien()
{
    QProcess vPremiere;
    QVERIFY(demarrePremiere(vPremiere, {"mini"}));
    secondeSortEnSilence({"MINI"});
    // A later plain start is heard: had the hidden one called, its line would come first.
    secondeSortEnSilence({});
    QByteArray vJournal;
    QTRY_VERIFY_WITH_TIMEOUT((vJournal += vPremiere.readAllStandardError()).contains(DEVANT), 10000);
    QCOMPARE(vJournal.count(APPEL), 1);
    arrete(vPremiere);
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

void TestDemarrage::sansDossierDExecution_data()
{
    QTest::addColumn<QString>("piege");   // what waits at tmp/zelvo-<uid>: "", "etranger", "lien", "ouvert"
    QTest::addColumn<QString>("attendu"); // where the lock goes: "tmp", "cache"

    QTest::newRow("nothing in the way") << ""
                                        << "tmp";
    QTest::newRow("folder of another user") << "etranger"
                                            << "cache";
    QTest::newRow("symbolic link in place of the folder") << "lien"
                                                          << "cache";
    QTest::newRow("folder open to others") << "ouvert"
                                           << "cache";
}

// Without a runtime folder, neither a lock another account left at the name every run used to
// share, nor a folder made in the hub's place, keeps the hub from starting: it starts, says what it
// passes by, and still keeps a second start out.
void TestDemarrage::sansDossierDExecution()
{
    QFETCH(QString, piege);
    QFETCH(QString, attendu);
    const bool vRacine = ::geteuid() == 0;
    if (piege == "etranger" && !vRacine)
        QSKIP("handing a folder to another user needs root");

    const QString vTmp = FDossier->filePath("tmp");
    QVERIFY(QDir().mkpath(vTmp));
    QVERIFY(::chmod(QFile::encodeName(vTmp).constData(), 01777) == 0);
    QProcessEnvironment vEnvironnement = environnement();
    vEnvironnement.remove("XDG_RUNTIME_DIR");
    vEnvironnement.insert("TMPDIR", vTmp);
    vEnvironnement.insert("XDG_CACHE_HOME", FDossier->filePath("cache"));

    // A lock of a live holder on a machine this one cannot look at: never taken over.
    const QByteArray vTenu = "1\nzelvo-hub\nune-autre-machine\n";
    const auto vPlante = [](const QString &pChemin, const QByteArray &pContenu) {
        QFile vFichier(pChemin);
        return vFichier.open(QIODevice::WriteOnly) && vFichier.write(pContenu) == pContenu.size();
    };
    const auto vDonne = [](const QString &pChemin) {
        return ::lchown(QFile::encodeName(pChemin).constData(), 65534, 65534) == 0;
    };
    const QString vUid = QString::number(::geteuid());
    const QString vAncien = vTmp + "/ZELVOORLIMO-" + vUid + ".lock";
    QVERIFY(vPlante(vAncien, vTenu));
    if (vRacine)
        QVERIFY(vDonne(vAncien));
    const QString vDossier = vTmp + "/zelvo-" + vUid;
    if (piege == "etranger") {
        QVERIFY(QDir().mkpath(vDossier));
        QVERIFY(vPlante(vDossier + "/ZELVOORLIMO.lock", vTenu));
        QVERIFY(vDonne(vDossier + "/ZELVOORLIMO.lock"));
        QVERIFY(vDonne(vDossier));
    } else if (piege == "lien") {
        QVERIFY(QDir().mkpath(FDossier->filePath("piege")));
        QVERIFY(vPlante(FDossier->filePath("piege/ZELVOORLIMO.lock"), vTenu));
        QVERIFY(QFile::link(FDossier->filePath("piege"), vDossier));
    } else if (piege == "ouvert") {
        QVERIFY(QDir().mkpath(vDossier));
        QVERIFY(::chmod(QFile::encodeName(vDossier).constData(), 0777) == 0);
        QVERIFY(vPlante(vDossier + "/ZELVOORLIMO.lock", vTenu));
    }

    QProcess vPremiere;
    QVERIFY(demarrePremiere(vPremiere, {}, vEnvironnement));
    QByteArray vJournal = vPremiere.readAllStandardError();
    const QString vAttendu =
        attendu == "tmp" ? vDossier : FDossier->filePath("cache/zelvo-" + QSysInfo::machineHostName());
    const QFileInfo vVerrou(vAttendu + "/ZELVOORLIMO.lock");
    QVERIFY(vVerrou.exists());
    QVERIFY(!vVerrou.isSymLink());
    QCOMPARE(vVerrou.ownerId(), ::geteuid());
    QCOMPARE(QFileInfo(vAttendu).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                  QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
             QFile::Permissions());
    if (!piege.isEmpty())
        QVERIFY2(vJournal.contains("is not used for the single-instance lock"), vJournal.constData());

    QProcess vSeconde;
    vSeconde.setProcessEnvironment(vEnvironnement);
    vSeconde.start(ZELVO_HUB_EXE, {});
    QVERIFY(vSeconde.waitForFinished(10000));
    QCOMPARE(vSeconde.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT((vJournal += vPremiere.readAllStandardError()).contains(DEVANT), 10000);
    QCOMPARE(vPremiere.state(), QProcess::Running);
    arrete(vPremiere);
}

void TestDemarrage::copieEleveeFaitSaTache_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("statusFermer"); // 0: no settings file
    QTest::addColumn<bool>("dossierAvecBlancs");
    QTest::addColumn<bool>("entreeAvant");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("suiteExec"); // what follows the quoted path; "-" when no entry

    const QString vMarqueur = "/" + RunElevatedSupport::marqueur();
    const QStringList vLancement{"/Lancement", "au", "demarrage", "de", "Windows"};
    const QStringList vEnlever{"/Enlever", "du", "demarrage", "de", "windows"};
    // A shell command line splits the task into words; the copy joins them again.
    QTest::newRow("lancement, sans paramètres")
        << QStringList{vMarqueur} + vLancement << 0 << false << false << 0 << " mini";
    QTest::newRow("lancement, fermer quitte") << QStringList{vMarqueur} + vLancement << 2 << false << false << 0 << "";
    QTest::newRow("lancement, minimiser") << QStringList{vMarqueur} + vLancement << 1 << false << true << 0 << " mini";
    QTest::newRow("dossier avec blancs") << QStringList{vMarqueur} + vLancement << 1 << true << false << 0 << " mini";
    QTest::newRow("enlever, tiret minuscule")
        << QStringList{"-" + RunElevatedSupport::marqueur().toLower()} + vEnlever << 1 << false << true << 0 << "-";
    // One argument holding blanks comes back quoted: no task of the hub reads like that.
    QTest::newRow("tâche en un argument")
        << QStringList{vMarqueur, "/Lancement au demarrage de Windows"} << 1 << false << false << 31 << "-";
    QTest::newRow("tâche inconnue") << QStringList{"/Une", "tache", vMarqueur} << 1 << false << false << 31 << "-";
    QTest::newRow("marqueur seul") << QStringList{vMarqueur} << 0 << false << false << 31 << "-";
}

void TestDemarrage::copieEleveeFaitSaTache()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, statusFermer);
    QFETCH(bool, dossierAvecBlancs);
    QFETCH(bool, entreeAvant);
    QFETCH(int, code);
    QFETCH(QString, suiteExec);

    QString vExecutable = QFileInfo(ZELVO_HUB_EXE).canonicalFilePath();
    if (dossierAvecBlancs) {
        QVERIFY(QDir().mkpath(FDossier->filePath("Mes programmes")));
        const QString vCopie = FDossier->filePath("Mes programmes/zelvo-hub");
        QVERIFY(QFile::copy(vExecutable, vCopie));
        vExecutable = QFileInfo(vCopie).canonicalFilePath();
    }
    const QString vParametres = FDossier->filePath("data/ZelvoDigitalToolsHub/params.dat");
    if (statusFermer > 0) {
        QVERIFY(QDir().mkpath(QFileInfo(vParametres).absolutePath()));
        QFile vFichier(vParametres);
        QVERIFY(vFichier.open(QIODevice::WriteOnly));
        vFichier.write(QStringLiteral(R"({"langue":1,"statusFermer":%1})"
                                      "\r\n")
                           .arg(statusFermer)
                           .toUtf8());
    }
    const QString vEntree = FDossier->filePath("config/autostart/digitaltoolshub.zelvo.com.desktop");
    if (entreeAvant) {
        QVERIFY(QDir().mkpath(QFileInfo(vEntree).absolutePath()));
        QFile vFichier(vEntree);
        QVERIFY(vFichier.open(QIODevice::WriteOnly));
        vFichier.write("[Desktop Entry]\nType=Application\nExec=/ancien/chemin\n");
    }

    QProcess vCopie;
    vCopie.setProcessEnvironment(environnement());
    vCopie.start(vExecutable, arguments);
    QVERIFY(vCopie.waitForFinished(10000));
    QCOMPARE(vCopie.exitStatus(), QProcess::NormalExit);
    QCOMPARE(vCopie.exitCode(), code);
    // No window, no lock, and no first launch: the copy did its task and nothing else.
    QCOMPARE(vCopie.readAllStandardOutput(), QByteArray());
    QVERIFY(QDir(FDossier->path()).entryList({"*.lock", "*ZELVOORLIMO*"}, QDir::Files | QDir::Hidden).isEmpty());
    QCOMPARE(QFile::exists(vParametres), statusFermer > 0);

    if (suiteExec == "-") {
        QCOMPARE(QFile::exists(vEntree), entreeAvant && code != 0);
        return;
    }
    QFile vFichier(vEntree);
    QVERIFY(vFichier.open(QIODevice::ReadOnly));
    const QList<QByteArray> vLignes = vFichier.readAll().split('\n');
    QVERIFY(vLignes.contains(("Exec=\"" + vExecutable + "\"" + suiteExec).toUtf8()));
}

namespace {
const QByteArray CATALOGUE = "/logiciel/zelvoSoftwareHub/json/live_FR.json";
const QByteArray LISTE = "/logiciel/live.xml";

TServeurHttpTest::TReponse reponseMuette()
{
    TServeurHttpTest::TReponse vReponse = TServeurHttpTest::reponse(200, "{}");
    vReponse.delaiMs = 120000;
    return vReponse;
}
} // namespace

void TestDemarrage::laFenetreNAttendPasLeServeur_data()
{
    QTest::addColumn<bool>("goutteAGoutte");
    QTest::newRow("silent server") << false;
    QTest::newRow("trickling server") << true;
}

// The first paint never waits for the feeds: neither a server that accepts and never answers,
// nor one that sends a byte now and then, holds the window back or the hub alive.
void TestDemarrage::laFenetreNAttendPasLeServeur()
{
    QFETCH(bool, goutteAGoutte);
    TServeurHttpTest vServeur;
    QVERIFY(vServeur.demarre());
    for (const QByteArray &vChemin : {CATALOGUE, LISTE}) {
        if (goutteAGoutte)
            vServeur.ajoute(vChemin, TServeurHttpTest::reponse(200, QByteArray(100000, ' ')), {1, 1000});
        else
            vServeur.ajoute(vChemin, reponseMuette());
    }
    QProcessEnvironment vEnvironnement = environnement();
    vEnvironnement.insert("ZELVO_NETWORK", "online");
    vEnvironnement.insert("ZELVO_DISTRIBUTION_URL", vServeur.url("").toString());
    vEnvironnement.insert("ZELVO_QUITTER_APRES_AFFICHAGE", "1");

    QProcess vHub;
    vHub.setProcessEnvironment(vEnvironnement);
    QElapsedTimer vChrono;
    vChrono.start();
    vHub.start(ZELVO_HUB_EXE, {});
    QVERIFY(vHub.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(vHub.state() == QProcess::NotRunning, 15000);
    QCOMPARE(vHub.exitStatus(), QProcess::NormalExit);
    QCOMPARE(vHub.exitCode(), 0);
    QVERIFY(vHub.readAllStandardOutput().contains("premier-affichage"));
    QVERIFY2(vChrono.elapsed() < 10000, qPrintable(QString::number(vChrono.elapsed())));
}

void TestDemarrage::arretParSignalPendantUnChargement_data()
{
    QTest::addColumn<bool>("pendantLeRafraichissement");
    QTest::newRow("start-up fetch") << false;
    QTest::newRow("refresh") << true;
}

// A stop asked by the session while a feed is on its way ends the hub within two seconds, the
// settings saved, whatever the server does.
void TestDemarrage::arretParSignalPendantUnChargement()
{
    QFETCH(bool, pendantLeRafraichissement);
    TServeurHttpTest vServeur;
    QVERIFY(vServeur.demarre());
    if (pendantLeRafraichissement)
        vServeur.ajoute(CATALOGUE, TServeurHttpTest::reponse(200, R"({"listeLogicielsJson":[{"xiocd":"ZA"}]})"));
    else
        vServeur.ajoute(CATALOGUE, reponseMuette());
    vServeur.ajoute(LISTE, TServeurHttpTest::reponse(200, "<debut><LOGICIELS/></debut>"));
    QProcessEnvironment vEnvironnement = environnement();
    vEnvironnement.insert("ZELVO_NETWORK", "online");
    vEnvironnement.insert("ZELVO_DISTRIBUTION_URL", vServeur.url("").toString());
    vEnvironnement.insert("ZELVO_INTERVALLE_REFRESH_MS", "300");
    // Online, the sign-in window holds a newcomer's first page, so the first-launch mark would stay:
    // the hub starts from a file without the mark, which only its save at the end writes.
    const QString vChemin = FDossier->filePath("data/ZelvoDigitalToolsHub/params.dat");
    QVERIFY(QDir().mkpath(QFileInfo(vChemin).absolutePath()));
    QFile vAvant(vChemin);
    QVERIFY(vAvant.open(QIODevice::WriteOnly));
    vAvant.write(R"({"langue":1,"statusFermer":1})"
                 "\r\n");
    vAvant.close();

    QProcess vHub;
    vHub.setProcessEnvironment(vEnvironnement);
    vHub.start(ZELVO_HUB_EXE, {});
    QVERIFY(vHub.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(vServeur.requetes(CATALOGUE) >= 1, 20000);
    if (pendantLeRafraichissement) {
        // The start-up load came; from now on the server goes silent, and a refresh asks it.
        vServeur.ajoute(CATALOGUE, reponseMuette());
        QTRY_VERIFY_WITH_TIMEOUT(vServeur.requetes(CATALOGUE) >= 2, 20000);
    }
    QTest::qWait(100);

    QElapsedTimer vChrono;
    vChrono.start();
    vHub.terminate();
    QTRY_VERIFY_WITH_TIMEOUT(vHub.state() == QProcess::NotRunning, 10000);
    QVERIFY2(vChrono.elapsed() < 2000, qPrintable(QString::number(vChrono.elapsed())));
    QCOMPARE(vHub.exitStatus(), QProcess::NormalExit);
    QCOMPARE(vHub.exitCode(), 0);
    QVERIFY(vHub.readAllStandardError().indexOf("ASSERT") < 0);
    QFile vParametres(vChemin);
    QVERIFY(vParametres.open(QIODevice::ReadOnly));
    QVERIFY(vParametres.readAll().contains(R"("premierLancement":false)"));
}

QTEST_GUILESS_MAIN(TestDemarrage)
#include "tst_demarrage.moc"
