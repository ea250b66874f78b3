#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// A second start on a Wayland desktop brings the running hub's window back: the compositor's
// activation token of that start reaches the running hub, which gives it to its window. Runs on a
// private headless Weston.
class TestPremierPlanWayland : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void secondeInstanceRameneLaFenetre_data();
    void secondeInstanceRameneLaFenetre();
    void leHubDonneLeJetonASaFenetre();

private:
    QProcessEnvironment environnement() const;
    // Starts a later copy of the hub holding the token, and checks it ends at once with 0.
    void secondeAvecJeton(const QByteArray &pJeton);

    QTemporaryDir FExecution;
    QProcess FWeston;
    QString FSocketWayland;
    std::unique_ptr<QTemporaryDir> FDossier;
};

namespace {
void arrete(QProcess &pProcessus)
{
    if (pProcessus.state() == QProcess::NotRunning)
        return;
    pProcessus.terminate();
    if (!pProcessus.waitForFinished(10000))
        pProcessus.kill();
}

// Reads the output of PPROCESSUS until a line holds PDEBUT; empty when none came in time.
QString attendsLigne(QProcess &pProcessus, QByteArray &pLu, const QByteArray &pDebut, int pDelaiMs = 20000)
{
    QElapsedTimer vChrono;
    vChrono.start();
    while (vChrono.elapsed() < pDelaiMs) {
        pLu += pProcessus.readAllStandardOutput();
        for (const QByteArray &vLigne : pLu.split('\n')) {
            if (vLigne.startsWith(pDebut) && pLu.contains(vLigne + '\n'))
                return QString::fromUtf8(vLigne);
        }
        if (pProcessus.state() == QProcess::NotRunning)
            break;
        QTest::qWait(50);
    }
    return {};
}

QString valeur(const QString &pLigne, const QString &pCle)
{
    const QRegularExpressionMatch vTrouve =
        QRegularExpression(QStringLiteral("(?:^| )%1=(\\S*)").arg(pCle)).match(pLigne);
    return vTrouve.hasMatch() ? vTrouve.captured(1) : QStringLiteral("?");
}
} // namespace

void TestPremierPlanWayland::initTestCase()
{
    const QString vWeston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (vWeston.isEmpty())
        QSKIP("weston is not installed (Debian package weston): no Wayland compositor to run on");
    const QString vGreffon = QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/libqwayland-generic.so";
    if (!QFile::exists(vGreffon))
        QSKIP("Qt's Wayland platform plugin is not installed (Debian package qt6-wayland)");
    QVERIFY(FExecution.isValid());
    QVERIFY(::chmod(QFile::encodeName(FExecution.path()).constData(), 0700) == 0);

    FSocketWayland = QStringLiteral("zelvo-wayland-%1").arg(QCoreApplication::applicationPid());
    QProcessEnvironment vEnvironnement = QProcessEnvironment::systemEnvironment();
    vEnvironnement.insert("XDG_RUNTIME_DIR", FExecution.path());
    vEnvironnement.remove("WAYLAND_DISPLAY");
    vEnvironnement.remove("DISPLAY");
    FWeston.setProcessEnvironment(vEnvironnement);
    FWeston.setProcessChannelMode(QProcess::MergedChannels);
    FWeston.start(vWeston, {"--backend=headless-backend.so", "--socket=" + FSocketWayland, "--idle-time=0",
                            "--width=1280", "--height=720"});
    QVERIFY(FWeston.waitForStarted());
    QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(FExecution.filePath(FSocketWayland)) ||
                                  FWeston.state() == QProcess::NotRunning,
                              "weston did not open its socket", 15000);
    if (FWeston.state() == QProcess::NotRunning)
        QSKIP(qPrintable("weston does not run here: " + QString::fromLocal8Bit(FWeston.readAll().right(500))));
}

void TestPremierPlanWayland::cleanupTestCase()
{
    arrete(FWeston);
}

void TestPremierPlanWayland::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
}

QProcessEnvironment TestPremierPlanWayland::environnement() const
{
    QProcessEnvironment vEnvironnement = QProcessEnvironment::systemEnvironment();
    // The compositor's socket lies in the runtime folder, as on a desktop; the hub's lock there too.
    vEnvironnement.insert("XDG_RUNTIME_DIR", FExecution.path());
    vEnvironnement.insert("WAYLAND_DISPLAY", FSocketWayland);
    vEnvironnement.insert("QT_QPA_PLATFORM", "wayland");
    vEnvironnement.remove("DISPLAY");
    vEnvironnement.remove("XDG_ACTIVATION_TOKEN");
    vEnvironnement.remove("DESKTOP_STARTUP_ID");
    vEnvironnement.insert("XDG_DATA_HOME", FDossier->filePath("data"));
    vEnvironnement.insert("XDG_CONFIG_HOME", FDossier->filePath("config"));
    vEnvironnement.insert("XDG_CACHE_HOME", FDossier->filePath("cache"));
    vEnvironnement.insert("TMPDIR", FDossier->path());
    vEnvironnement.insert("ZELVO_NETWORK", "offline");
    return vEnvironnement;
}

void TestPremierPlanWayland::secondeAvecJeton(const QByteArray &pJeton)
{
    QProcessEnvironment vEnvironnement = environnement();
    vEnvironnement.insert("XDG_ACTIVATION_TOKEN", QString::fromLatin1(pJeton));
    QProcess vSeconde;
    vSeconde.setProcessEnvironment(vEnvironnement);
    vSeconde.start(ZELVO_HUB_EXE, {});
    QVERIFY(vSeconde.waitForFinished(10000));
    QCOMPARE(vSeconde.exitStatus(), QProcess::NormalExit);
    QCOMPARE(vSeconde.exitCode(), 0);
}

void TestPremierPlanWayland::secondeInstanceRameneLaFenetre_data()
{
    QTest::addColumn<QString>("facon");
    QTest::newRow("hidden") << "cacher";
    QTest::newRow("minimised") << "minimiser";
}

// The window of a first run, hidden or minimised, comes back on screen when the user starts the
// hub again, and the token of that start was given to the platform before the window was raised.
void TestPremierPlanWayland::secondeInstanceRameneLaFenetre()
{
    QFETCH(QString, facon);
    QProcess vPremiere;
    vPremiere.setProcessEnvironment(environnement());
    vPremiere.start(ZELVO_ESSAI_PREMIER_PLAN_EXE, {facon});
    QVERIFY(vPremiere.waitForStarted());
    QByteArray vSortie;
    const QString vCachee = attendsLigne(vPremiere, vSortie, "cachee ");
    QVERIFY2(!vCachee.isEmpty(), vPremiere.readAllStandardError().constData());
    QCOMPARE(valeur(vCachee, "plateforme"), QStringLiteral("wayland"));
    if (facon == "cacher")
        QCOMPARE(valeur(vCachee, "visible"), QStringLiteral("0"));

    secondeAvecJeton("jeton-essai-17");
    const QString vRamenee = attendsLigne(vPremiere, vSortie, "ramenee ");
    QVERIFY2(!vRamenee.isEmpty(), vPremiere.readAllStandardError().constData());
    QCOMPARE(valeur(vRamenee, "visible"), QStringLiteral("1"));
    QCOMPARE(valeur(vRamenee, "minimisee"), QStringLiteral("0"));
    QCOMPARE(valeur(vRamenee, "exposee"), QStringLiteral("1"));
    // In the environment, where Qt's Wayland plugin takes it, when the window was activated.
    QCOMPARE(valeur(vRamenee, "jeton"), QStringLiteral("jeton-essai-17"));
    QCOMPARE(valeur(vRamenee, "donne"), QStringLiteral("1"));
    arrete(vPremiere);
    // A window that paints or lays itself out wrongly on a real display says so only there.
    const QByteArray vErreurs = vPremiere.readAllStandardError();
    for (const char *vMotif : {"QPainter::", "QBackingStore::", "QWidget::", "QWidgetWindow"})
        QVERIFY2(!vErreurs.contains(vMotif), vErreurs.constData());
}

// The hub itself, started hidden, takes the token of a later start and shows its window.
void TestPremierPlanWayland::leHubDonneLeJetonASaFenetre()
{
    QProcess vHub;
    vHub.setProcessEnvironment(environnement());
    vHub.start(ZELVO_HUB_EXE, {"mini"});
    QVERIFY(vHub.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(FDossier->filePath("data/ZelvoDigitalToolsHub/params.dat")) ||
                                 vHub.state() == QProcess::NotRunning,
                             30000);
    QCOMPARE(vHub.state(), QProcess::Running);

    secondeAvecJeton("jeton-essai-23");
    QByteArray vJournal;
    QTRY_VERIFY_WITH_TIMEOUT(
        (vJournal += vHub.readAllStandardError()).contains("window on screen after a second start"), 15000);
    QVERIFY2(vJournal.contains("activation token of the second start given to the window: jeton-essai-23"),
             vJournal.constData());
    QVERIFY2(vJournal.contains("window on screen after a second start: true"), vJournal.constData());
    arrete(vHub);
}

QTEST_GUILESS_MAIN(TestPremierPlanWayland)
#include "tst_premierplanwayland.moc"
