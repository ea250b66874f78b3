#include "Controles.h"
#include "Fenetres.h"
#include "FenetresDuProgramme.h"
#include "GardeFenetres.h"
#include "Globaux.h"
#include "platform/HoteZoneNotification.h"
#include "IconeZoneNotification.h"
#include "Interface.h"
#include "MainWindow.h"
#include "Parametres.h"
#include "platform/Plateforme.h"
#include "Utilitaires.h"
#include "VeilleurZoneFactice.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// The hub's notification-area icon on a desktop whose panel comes late, or never: a tray of the
// test's own on its private session bus, started once the hub's window is up.
class TestZoneNotification : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void lIconeVientAvecLePanneau();
    void fermerSansZone_data();
    void fermerSansZone();
    void masquerSansZone_data();
    void masquerSansZone();
    void leMenuSuitLaLangue_data();
    void leMenuSuitLaLangue();
    void ouvrirMontreLaFenetre_data();
    void ouvrirMontreLaFenetre();
    void quitterTermineCommeLeDialogue();

private:
    void demarreLeHub();
    static TfrmMain *main() { return lesFenetres().frmMain; }
    static TIconeZoneNotification *icone() { return main()->nTrayIcon1(); }
    // The tray menu's entries: 0 "Ouvrir", 1 "Quitter".
    static QAction *action(int pIndex) { return main()->PopupMenu1()->actions().value(pIndex); }
    static QByteArray fichierParametres();
    // Runs the event loop while pAction runs from it, as a user's click would: the loop's exit
    // code, or -1 when the hub has not ended within five seconds.
    static int codeDeSortie(const std::function<void()> &pAction);

    std::unique_ptr<QTemporaryDir> FDossier;
    std::unique_ptr<TVeilleurZoneFactice> FVeilleur;
    std::unique_ptr<TFenetresDuProgramme> FFenetres;
};

void TestZoneNotification::init()
{
    gardeFenetres();
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    for (const char *vVariable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(vVariable, FDossier->filePath(QString::fromLatin1(vVariable)).toUtf8());
    qputenv("XDG_DATA_DIRS", FDossier->filePath(QStringLiteral("communs")).toUtf8());
    qputenv("ZELVO_WINDOWS_DIR", FDossier->filePath(QStringLiteral("windows")).toUtf8());
    qputenv("ZELVO_PROGRAM_FILES", FDossier->filePath(QStringLiteral("programmes")).toUtf8());
    qputenv("ZELVO_NETWORK", "offline");
    FVeilleur = std::make_unique<TVeilleurZoneFactice>();
}

void TestZoneNotification::cleanup()
{
    plateforme::forceRestaurationDesFenetres(std::nullopt);
    FFenetres.reset();
    FVeilleur.reset();
    FDossier.reset();
}

void TestZoneNotification::demarreLeHub()
{
    FFenetres = std::make_unique<TFenetresDuProgramme>(QStringList{});
    QSignalSpy vDemarrage(globaux().interface, &TInterface::demarrageCharge);
    main()->show();
    QVERIFY(QTest::qWaitForWindowExposed(main()));
    QVERIFY(vDemarrage.count() > 0 || vDemarrage.wait(10000));
    // The hub has asked the bus for a tray and heard there is none.
    QTRY_VERIFY(icone()->hote()->repondu());
    QVERIFY(!icone()->hote()->present());
    QVERIFY(!icone()->estAffichee());
}

QByteArray TestZoneNotification::fichierParametres()
{
    QFile vFichier(TParametres::cheminFichier());
    return vFichier.open(QIODevice::ReadOnly) ? vFichier.readAll() : QByteArray();
}

int TestZoneNotification::codeDeSortie(const std::function<void()> &pAction)
{
    QTimer::singleShot(0, qApp, pAction);
    // Only when the hub does not end.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(-1); });
    return QCoreApplication::exec();
}

void TestZoneNotification::lIconeVientAvecLePanneau()
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QSKIP("the offscreen platform puts no icon in any tray: the X11 run of this test checks it");
    demarreLeHub();
    if (QTest::currentTestFailed())
        return;
    globaux().parametres->setStatusFermer(1);

    // Closed before the panel is up: minimised, as there is no tray yet.
    QVERIFY(!main()->close());
    QVERIFY(main()->isMinimized());

    // The panel starts after the hub: the icon goes into its tray, and the window with it.
    QVERIFY2(FVeilleur->demarre(), "no session bus: run the test under dbus-run-session");
    QTRY_VERIFY(icone()->estAfficheeSelonLaDerniereReponse());
    QTRY_COMPARE(FVeilleur->itemsEnregistres().size(), 1);
    QVERIFY(icone()->icone() && icone()->icone()->isVisible());
    QTRY_VERIFY(!main()->isVisible());

    // Back from the tray, a close hides the hub into it.
    globaux().interface->backToLife(main());
    QVERIFY(main()->isVisible() && !main()->isMinimized());
    QVERIFY(!main()->close());
    QVERIFY(!main()->isVisible());
    QVERIFY(!main()->isMinimized());
    QVERIFY(icone()->estAffichee());

    // The panel restarts: the icon registers with the new one, and a close still hides to it.
    globaux().interface->backToLife(main());
    FVeilleur->arrete();
    QTRY_VERIFY(!icone()->estAfficheeSelonLaDerniereReponse());
    QVERIFY(FVeilleur->demarre());
    QTRY_VERIFY(FVeilleur->itemsEnregistres().size() >= 2);
    QTRY_VERIFY(icone()->estAfficheeSelonLaDerniereReponse());
    QVERIFY(!main()->close());
    QVERIFY(!main()->isVisible());
}

void TestZoneNotification::fermerSansZone_data()
{
    QTest::addColumn<bool>("restaure");
    QTest::newRow("a minimised window comes back (X11)") << true;
    QTest::newRow("a minimised window is lost (Wayland)") << false;
}

void TestZoneNotification::fermerSansZone()
{
    QFETCH(bool, restaure);
    plateforme::forceRestaurationDesFenetres(restaure);
    demarreLeHub();
    if (QTest::currentTestFailed())
        return;
    globaux().parametres->setStatusFermer(1);
    globaux().parametres->setLangue(LANGUE_EN);

    if (restaure) {
        // Minimised: its taskbar entry brings it back.
        QVERIFY(!main()->close());
        QVERIFY(main()->isMinimized());
    } else {
        // Nothing would bring it back: the close ends the hub, settings saved, as "Quitter" does.
        QCOMPARE(codeDeSortie([] { main()->close(); }), 0);
        QVERIFY(!main()->isVisible());
        QVERIFY(fichierParametres().contains(R"("langue":2,"statusFermer":1,)"));
    }
}

void TestZoneNotification::masquerSansZone_data()
{
    QTest::addColumn<bool>("restaure");
    QTest::newRow("a minimised window comes back (X11)") << true;
    QTest::newRow("a minimised window is lost (Wayland)") << false;
}

void TestZoneNotification::masquerSansZone()
{
    QFETCH(bool, restaure);
    plateforme::forceRestaurationDesFenetres(restaure);
    demarreLeHub();
    if (QTest::currentTestFailed())
        return;

    // "Masquer" in the quit dialog, with no tray to hide in.
    globaux().interface->afficheFormQuitter();
    auto *btMasquer = main()->findChild<QWidget *>(QStringLiteral("btMasquer"));
    QVERIFY(btMasquer && btMasquer->isVisible());
    QTest::mouseClick(btMasquer, Qt::LeftButton);
    QVERIFY(main()->isVisible());
    QCOMPARE(main()->isMinimized(), restaure);
}

void TestZoneNotification::leMenuSuitLaLangue_data()
{
    QTest::addColumn<int>("langue");
    QTest::addColumn<QString>("ouvrir");
    QTest::addColumn<QString>("quitter");
    QTest::newRow("FR") << int(LANGUE_FR) << "Ouvrir"
                        << "Quitter";
    QTest::newRow("EN") << int(LANGUE_EN) << "Open"
                        << "Quit";
    QTest::newRow("ES") << int(LANGUE_ES) << "Abrir"
                        << "Salir";
}

void TestZoneNotification::leMenuSuitLaLangue()
{
    QFETCH(int, langue);
    QFETCH(QString, ouvrir);
    QFETCH(QString, quitter);
    demarreLeHub();
    if (QTest::currentTestFailed())
        return;
    auto *vMenu = main()->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
    QVERIFY(vMenu);
    QCOMPARE(icone()->contextMenu(), vMenu);
    QCOMPARE(vMenu->actions().size(), 2);

    // A language chosen on the settings page renames the entries.
    main()->appliqueLaLangue(langue == LANGUE_FR ? LANGUE_EN : LANGUE_FR);
    main()->appliqueLaLangue(langue);
    QCOMPARE(action(0)->text(), ouvrir);
    QCOMPARE(action(1)->text(), quitter);

    const QString vCaptures = qEnvironmentVariable("ZELVO_CAPTURES");
    if (!vCaptures.isEmpty()) {
        vMenu->popup(main()->mapToGlobal(QPoint(40, 40)));
        QVERIFY(QTest::qWaitForWindowExposed(vMenu));
        QVERIFY(vMenu->grab().save(QDir(vCaptures).filePath(QStringLiteral("menu-zone-%1.png").arg(ouvrir))));
        vMenu->hide();
    }
}

void TestZoneNotification::ouvrirMontreLaFenetre_data()
{
    QTest::addColumn<bool>("minimisee");
    QTest::newRow("hidden") << false;
    QTest::newRow("minimised") << true;
}

void TestZoneNotification::ouvrirMontreLaFenetre()
{
    QFETCH(bool, minimisee);
    demarreLeHub();
    if (QTest::currentTestFailed())
        return;
    if (minimisee)
        main()->showMinimized();
    else
        main()->hide();
    QTRY_VERIFY(!main()->isVisible() || main()->isMinimized());

    QVERIFY(action(0));
    action(0)->trigger();
    QVERIFY(main()->isVisible());
    QVERIFY(!main()->isMinimized());
}

void TestZoneNotification::quitterTermineCommeLeDialogue()
{
    demarreLeHub();
    if (QTest::currentTestFailed())
        return;
    // Closing would only hide the hub: the menu's "Quitter" ends it all the same.
    globaux().parametres->setStatusFermer(1);
    globaux().parametres->setLangue(LANGUE_ES);

    QVERIFY(action(1));
    QCOMPARE(codeDeSortie([] { action(1)->trigger(); }), 0);
    QVERIFY(fichierParametres().contains(R"("langue":5,"statusFermer":1,)"));
}

QTEST_MAIN(TestZoneNotification)
#include "tst_zonenotification.moc"
