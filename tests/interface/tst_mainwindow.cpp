/*
 * Tests the main window TfrmMain offline: whether the "mini" argument is recognised and starts the
 * window hidden, the global objects living exactly as long as the window, the two close behaviours
 * chosen by the statusFermer setting, coming back from the notification area, and the refresh
 * timer. Each test's init points the XDG and window directories into a fresh QTemporaryDir, so
 * every window starts as a first launch and fichierParametres reads the settings file that window
 * wrote. cleanup deletes that directory after the test's window is gone. Settings checks match raw
 * JSON text in the saved file.
 */
#include "GardeFenetres.h"
#include "Globaux.h"
#include "IconeZoneNotification.h"
#include "Interface.h"
#include "MainWindow.h"
#include "Parametres.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Set once, before any window is built; objetsGlobauxCreesPuisLiberes expects no internet
    // connection object because of it.
    void initTestCase() { qputenv("ZELVO_NETWORK", "offline"); }
    void init();
    void cleanup();

    void argumentMini_data();
    void argumentMini();
    void demarreCacheAvecMini_data();
    void demarreCacheAvecMini();
    void objetsGlobauxCreesPuisLiberes();
    void fermerAvecStatus1Masque();
    void fermerAvecStatus2Termine();
    void retourDepuisLaZoneDeNotificationNeRelitRien();
    void refreshToutesLesCinqMinutes();

private:
    static QByteArray fichierParametres();
    // The program is out of sight: hidden in the notification area, or minimised without one.
    static bool estMasque(TfrmMain &pFenetre);

    std::unique_ptr<QTemporaryDir> FDossier;
};

void TestMainWindow::init()
{
    gardeFenetres();
    // A new directory per test is why demarreCacheAvecMini can expect "premierLancement":true
    // every time.
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    qputenv("XDG_DATA_HOME", FDossier->path().toUtf8());
    // The sign-in controller looks for older profiles there.
    qputenv("XDG_DATA_DIRS", FDossier->filePath(QStringLiteral("communs")).toUtf8());
    qputenv("ZELVO_WINDOWS_DIR", FDossier->filePath(QStringLiteral("windows")).toUtf8());
}

void TestMainWindow::cleanup()
{
    FDossier.reset();
}

QByteArray TestMainWindow::fichierParametres()
{
    QFile vFichier(TParametres::cheminFichier());
    // An unreadable or absent file yields an empty array, so every contains check on it fails
    // instead of the test aborting.
    return vFichier.open(QIODevice::ReadOnly) ? vFichier.readAll() : QByteArray();
}

bool TestMainWindow::estMasque(TfrmMain &pFenetre)
{
    return pFenetre.nTrayIcon1()->estAffichee() ? !pFenetre.isVisible() : pFenetre.isMinimized();
}

void TestMainWindow::argumentMini_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("mini");

    // Matching ignores case but is exact: a leading dash or slash, a trailing digit or space, a
    // longer word and the empty string are all rejected.
    QTest::newRow("mini") << "mini" << true;
    QTest::newRow("Mini") << "Mini" << true;
    QTest::newRow("MINI") << "MINI" << true;
    QTest::newRow("mInI") << "mInI" << true;
    QTest::newRow("-mini") << "-mini" << false;
    QTest::newRow("/mini") << "/mini" << false;
    QTest::newRow("mini2") << "mini2" << false;
    QTest::newRow("blanc final") << "mini " << false;
    QTest::newRow("minimum") << "minimum" << false;
    QTest::newRow("vide") << "" << false;
}

void TestMainWindow::argumentMini()
{
    QFETCH(QString, argument);
    QFETCH(bool, mini);
    QCOMPARE(TfrmMain::estArgumentMini(argument), mini);
}

void TestMainWindow::demarreCacheAvecMini_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("masque");

    QTest::newRow("sans argument") << QStringList{} << false;
    // The argument may sit anywhere in the list and keeps the case-insensitive rule; "-mini" still
    // does not count.
    QTest::newRow("mini") << QStringList{"mini"} << true;
    QTest::newRow("Mini parmi d'autres") << QStringList{"--autre", "Mini"} << true;
    QTest::newRow("-mini") << QStringList{"-mini"} << false;
}

void TestMainWindow::demarreCacheAvecMini()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, masque);

    TfrmMain vFenetre(arguments);
    vFenetre.show();
    QCoreApplication::processEvents();
    QCOMPARE(estMasque(vFenetre), masque);
    // The start-up sequence ran all the same: the settings were read (a first launch here).
    QVERIFY(fichierParametres().contains(R"("premierLancement":true)"));
    QVERIFY(!globaux().interface->backAppToLife());
}

void TestMainWindow::objetsGlobauxCreesPuisLiberes()
{
    {
        TfrmMain vFenetre({});
        QVERIFY(globaux().loginUser);
        QVERIFY(globaux().parametres);
        QVERIFY(globaux().interface);
        QVERIFY(globaux().listeImagesCache);
        QVERIFY(!globaux().connexionInternet); // the tests run with ZELVO_NETWORK=offline
        auto *lyImageTemp = vFenetre.findChild<QWidget *>("lyImageTemp");
        QVERIFY(lyImageTemp && lyImageTemp->isHidden());
        // Changed inside the scope so that finding false in the file afterwards can only come from
        // the save made when the window is destroyed.
        globaux().parametres->setAfficherNews(false);
    }
    // Leaving the scope destroyed the window, which must have reset each of these global pointers.
    QVERIFY(!globaux().parametres);
    QVERIFY(!globaux().interface);
    QVERIFY(!globaux().listeImagesCache);
    QVERIFY(!globaux().loginUser);
    // Destroying the window saved the settings as they were.
    QVERIFY(fichierParametres().contains(R"("afficherNews":false)"));
}

void TestMainWindow::fermerAvecStatus1Masque()
{
    TfrmMain vFenetre({});
    vFenetre.show();
    QVERIFY(vFenetre.isVisible());
    globaux().parametres->setStatusFermer(1);
    globaux().parametres->setLangue(6);

    // With statusFermer 1, close() returns false and the window is hidden instead; the settings
    // are already written with langue before statusFermer.
    QVERIFY(!vFenetre.close());
    QVERIFY(estMasque(vFenetre));
    QVERIFY(fichierParametres().contains(R"("langue":6,"statusFermer":1,)"));
}

void TestMainWindow::fermerAvecStatus2Termine()
{
    TfrmMain vFenetre({});
    vFenetre.show();
    globaux().parametres->setStatusFermer(2);
    globaux().parametres->setLangue(5);

    // Closed from inside the event loop, as a user does: the loop must end with code 0.
    bool vFermee = false;
    // close() runs inside exec() as a user's click would; the 5000 ms timer exits with 1, so a
    // close that does not end the loop fails the comparison instead of hanging the test.
    QTimer::singleShot(0, &vFenetre, [&] { vFermee = vFenetre.close(); });
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(vFermee);
    QVERIFY(!vFenetre.isVisible());
    QVERIFY(fichierParametres().contains(R"("langue":5,"statusFermer":2,)"));
}

void TestMainWindow::retourDepuisLaZoneDeNotificationNeRelitRien()
{
    TfrmMain vFenetre({});
    vFenetre.show();
    globaux().parametres->setStatusFermer(1);
    QVERIFY(!vFenetre.close());
    QVERIFY(estMasque(vFenetre));

    // The file changes behind the hub's back; coming back must not read it again.
    QFile vFichier(TParametres::cheminFichier());
    QVERIFY(vFichier.open(QIODevice::WriteOnly));
    // The file now says langue 3 and statusFermer 2; the checks below see 1 and not 3, so
    // backToLife used the values in memory.
    vFichier.write(R"({"langue":3,"statusFermer":2})"
                   "\r\n");
    vFichier.close();

    globaux().interface->backToLife(&vFenetre);
    QVERIFY(vFenetre.isVisible());
    QVERIFY(!vFenetre.isMinimized());
    QVERIFY(!globaux().interface->backAppToLife());
    QCOMPARE(globaux().parametres->statusFermer(), 1);
    QVERIFY(globaux().parametres->langue() != 3);
}

void TestMainWindow::refreshToutesLesCinqMinutes()
{
    TfrmMain vFenetre({});
    QVERIFY(vFenetre.TimerRefresh()->isActive());
    // 300000 ms is five minutes.
    QCOMPARE(vFenetre.TimerRefresh()->interval(), 300000);

    globaux().listeImagesCache->append("image-en-cache.png");
    // Restarting at 1 ms makes the refresh fire almost at once; QTRY_VERIFY polls until that
    // refresh has emptied the image cache list.
    vFenetre.TimerRefresh()->start(1);
    QTRY_VERIFY(globaux().listeImagesCache->isEmpty());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
