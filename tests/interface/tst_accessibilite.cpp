/*
 * Drives the hub's windows in this process while a Python walk in a separate process reads them
 * over the accessibility bus, as a screen reader would. Each test starts a demo hub with written
 * parameters and a logged account, then waits until login, news and the catalogue have loaded. It
 * then shows a page or view and runs the walk with this process's id. In "noms" mode the walk must
 * exit with 0, and otherwise its output after "WITHOUT A NAME:" becomes the failure text. In
 * "presse" mode it presses a named card's button, and the test checks which window opened. cleanup
 * stops the hub after every row.
 */
#include "Applications.h"
#include "ApplicationsDesktop.h"
#include "Controles.h"
#include "Download.h"
#include "Fenetres.h"
#include "GardeFenetres.h"
#include "Globaux.h"
#include "HubDemo.h"
#include "Interface.h"
#include "LogicielsJson.h"
#include "LoginUser.h"
#include "MainWindow.h"
#include "MessagesCatalogue.h"
#include "News.h"
#include "NewsJson.h"
#include "PushNewsJson.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

// The hub as a screen reader meets it, through the accessibility bus: every page's actionable
// controls are named, and a card's painted buttons can be pressed. Run by
// tests/support/bus-accessibilite.sh, which starts the buses and says which Python reads them; the
// walk itself is tests/interface/parcoursatspi.py, in another process, as a screen reader is.
class TestAccessibilite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void toutControleActionnableANom_data();
    void toutControleActionnableANom();
    void boutonDUneCartePresse_data();
    void boutonDUneCartePresse();

private:
    TfrmApplications *page() const { return lesFenetres().frmApplications; }
    void demarre();
    void afficheMenu(const char *pBouton) const;
    void afficheVue(TVueLogiciels pVue) const;
    void affichePage(const QString &pPage) const;
    // Runs the walk with pArguments after the hub's process number, the hub answering meanwhile.
    QString parcours(const QStringList &pArguments, int &pCode) const;

    QString FPython;
    THubDemo FHub;
};

void TestAccessibilite::initTestCase()
{
    FPython = qEnvironmentVariable("ZELVO_PYTHON_ATSPI");
    // Without the interpreter path the whole test case is skipped rather than failed, so a run
    // outside the wrapper script does not report errors.
    if (FPython.isEmpty())
        QSKIP("no accessibility bus: run through tests/support/bus-accessibilite.sh");
    // Qt publishes its widgets on the Linux accessibility bus only while this variable forces
    // accessibility on; without it the walk would find no controls.
    QVERIFY(qEnvironmentVariableIntValue("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") == 1);
}

void TestAccessibilite::init()
{
    gardeFenetres();
    demarre();
}

void TestAccessibilite::cleanup()
{
    FHub.arrete();
}

void TestAccessibilite::demarre()
{
    FHub.demarre();
    // The parameters are written before the windows open, so the first page is built with them.
    FHub.ecritParametres(R"({"langue":1,"statusFermer":1,"afficherNews":false})");
    FHub.enregistreCompte(QStringLiteral("69"), true);
    FHub.ouvreLesFenetres();
    // The three waits, each up to 10 s, run in this order. The catalogue must have at least one
    // row, or the walk and the card search below would have nothing to read.
    QTRY_VERIFY_WITH_TIMEOUT(!globaux().loginUser->busyFlux(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(globaux().interface->newsChargees(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!globaux().interface->chargementEnCours() && page()->modele().rowCount() > 0, 10000);
    QVERIFY(page()->estPrete());
}

void TestAccessibilite::afficheMenu(const char *pBouton) const
{
    // Menu buttons are found by object name under the main window; on a miss, QVERIFY2 prints the
    // name that was looked for.
    auto *vBouton = lesFenetres().frmMain->findChild<TTexte *>(QString::fromLatin1(pBouton));
    QVERIFY2(vBouton, pBouton);
    globaux().interface->selectLayoutFromMain(vBouton);
}

void TestAccessibilite::afficheVue(TVueLogiciels pVue) const
{
    // The view icon switches between the cards and the lines.
    if ((pVue == TVueLogiciels::Lignes) != (globaux().interface->vueAffichage() == 1))
        Q_EMIT clics(page()->fond()->findChild<TImage *>(QStringLiteral("imgVue")))->clicked();
    QCOMPARE(globaux().interface->vueAffichage(), pVue == TVueLogiciels::Lignes ? 1 : 0);
    // Switching views reloads the list; the walk must not start while it is still loading.
    QTRY_VERIFY(!globaux().interface->chargementEnCours());
}

QString TestAccessibilite::parcours(const QStringList &pArguments, int &pCode) const
{
    QProcess vParcours;
    vParcours.setProcessChannelMode(QProcess::MergedChannels);
    // The walk receives the script path, then this process's id, then the caller's arguments, e.g.
    // "presse", a card name and a button label.
    vParcours.start(FPython, QStringList{QStringLiteral(ZELVO_PARCOURS_ATSPI),
                                         QString::number(QCoreApplication::applicationPid())} +
                                 pArguments);
    // Not waited for in a blocking call: the walk asks this process, which must answer.
    [&vParcours] { QTRY_VERIFY_WITH_TIMEOUT(vParcours.state() == QProcess::NotRunning, 90000); }();
    // A walk still running after the timeout is killed and reaped, so no process outlives the row.
    if (vParcours.state() != QProcess::NotRunning) {
        vParcours.kill();
        vParcours.waitForFinished();
    }
    // A crash or a kill gives -1, which callers treat as failure just like a non-zero exit code.
    pCode = vParcours.exitStatus() == QProcess::NormalExit ? vParcours.exitCode() : -1;
    // Stdout and stderr are merged above, so this text holds the walk's report and any Python
    // traceback.
    return QString::fromUtf8(vParcours.readAll());
}

void TestAccessibilite::toutControleActionnableANom_data()
{
    QTest::addColumn<QString>("page");
    // The row names are the exact keys affichePage compares; a name it does not know ends in
    // QFAIL.
    for (const char *vPage : {"software, cards", "software, lines", "program detail", "tutorials", "news page",
                              "news item", "projects", "settings", "burger menu", "user menu", "quit"})
        QTest::newRow(vPage) << QString::fromLatin1(vPage);
}

void TestAccessibilite::affichePage(const QString &pPage) const
{
    TInterface *vInterface = globaux().interface;
    if (pPage == QLatin1String("software, cards")) {
        afficheVue(TVueLogiciels::Cartes);
    } else if (pPage == QLatin1String("software, lines")) {
        afficheVue(TVueLogiciels::Lignes);
    } else if (pPage == QLatin1String("program detail")) {
        // The program with the most screenshots: its slide show has dots.
        const TLogicielJson *vChoisi = nullptr;
        for (const auto &vLogiciel : globaux().logicielsJson->listeLogicielsJson) {
            if (!vChoisi || vLogiciel->imagesLogiciel().size() > vChoisi->imagesLogiciel().size())
                vChoisi = vLogiciel.get();
        }
        QVERIFY(vChoisi && vChoisi->imagesLogiciel().size() > 1);
        vInterface->afficheFormEnfantApplicationsDeskTop(vChoisi);
        QVERIFY(lesFenetres().frmApplicationsDesktop->estPrete());
    } else if (pPage == QLatin1String("tutorials")) {
        afficheMenu("btTutoriels");
    } else if (pPage == QLatin1String("news page")) {
        afficheMenu("btActualites");
    } else if (pPage == QLatin1String("news item")) {
        // The item with the most pictures, for the same reason.
        const TNewsJson *vChoisie = nullptr;
        for (const auto &vNews : globaux().pushNewsJson->listeNewsJson) {
            if (!vChoisie || vNews->listeImagesJson.size() > vChoisie->listeImagesJson.size())
                vChoisie = vNews.get();
        }
        QVERIFY(vChoisie && vChoisie->listeImagesJson.size() > 1);
        // The interface receives its own shared, read-only copy of the chosen item.
        vInterface->setNewsEnCours(std::make_shared<const TNewsJson>(*vChoisie));
        vInterface->afficheFormNews();
        QVERIFY(lesFenetres().frmNews->estPrete());
    } else if (pPage == QLatin1String("projects")) {
        afficheMenu("btProjets");
    } else if (pPage == QLatin1String("settings")) {
        vInterface->afficheFormEnfantSettings();
    } else if (pPage == QLatin1String("burger menu")) {
        vInterface->afficheFormPopupBurger();
    } else if (pPage == QLatin1String("user menu")) {
        vInterface->afficheFormPopupUser();
    } else if (pPage == QLatin1String("quit")) {
        vInterface->afficheFormQuitter();
    } else {
        QFAIL(qPrintable(pPage));
    }
}

void TestAccessibilite::toutControleActionnableANom()
{
    QFETCH(QString, page);
    affichePage(page);
    // A failed QVERIFY inside affichePage only leaves that helper, so the row stops here instead
    // of walking a page that was never shown.
    if (QTest::currentTestFailed())
        return;
    int vCode = -1;
    const QString vSortie = parcours({QStringLiteral("noms")}, vCode);
    qInfo().noquote() << vSortie;
    // The walk's report follows the marker, so the failure message is just the list of controls
    // that have no name.
    QVERIFY2(vCode == 0, qPrintable(vSortie.section(QStringLiteral("WITHOUT A NAME:"), 1).trimmed()));
}

void TestAccessibilite::boutonDUneCartePresse_data()
{
    QTest::addColumn<int>("vue");
    QTest::addColumn<QString>("bouton");
    QTest::addColumn<bool>("telechargement");
    // Empty: the card itself.
    QTest::newRow("install, cards") << int(TVueLogiciels::Cartes) << lb_installer << true;
    QTest::newRow("install, lines") << int(TVueLogiciels::Lignes) << lb_installer << true;
    QTest::newRow("more, cards") << int(TVueLogiciels::Cartes) << lb_enSavoirPlus << false;
    QTest::newRow("card itself") << int(TVueLogiciels::Cartes) << QString() << false;
}

// Pressed through its Action interface, as a screen reader does, a card's painted button does
// what a click on it does: Install opens the download window, the card and its "more" icon the
// program's page.
void TestAccessibilite::boutonDUneCartePresse()
{
    QFETCH(int, vue);
    QFETCH(QString, bouton);
    QFETCH(bool, telechargement);
    afficheVue(TVueLogiciels(vue));
    QString vXiocd;
    QString vNom;
    // The search stops at the first card, in model order, whose button offers installation; its
    // name is what the walk looks for on the bus.
    for (int vLigne = 0; vLigne < page()->modele().rowCount() && vXiocd.isEmpty(); ++vLigne) {
        const TCarteLogiciel &vCarte = page()->modele().carte(vLigne);
        if (vCarte.bouton == TEtatBoutonLogiciel::Installer) {
            vXiocd = vCarte.xiocd;
            vNom = vCarte.nom;
        }
    }
    QVERIFY2(!vXiocd.isEmpty(), "no program to install in the demo catalogue");
    // Both windows must be closed beforehand, so that seeing one of them ready afterwards proves
    // the press opened it.
    QVERIFY(!lesFenetres().frmDownload->estPrete());
    QVERIFY(!lesFenetres().frmApplicationsDesktop->estPrete());

    int vCode = -1;
    const QString vSortie = parcours({QStringLiteral("presse"), vNom, bouton}, vCode);
    QVERIFY2(vCode == 0, qPrintable(vSortie));
    if (telechargement) {
        QTRY_VERIFY(lesFenetres().frmDownload->estPrete());
        QCOMPARE(lesFenetres().frmDownload->logiciel().xiocd, vXiocd);
        // The download window is closed again so cleanup stops a hub without an open download.
        globaux().interface->closeDownload();
    } else {
        QTRY_VERIFY(lesFenetres().frmApplicationsDesktop->estPrete());
        QCOMPARE(lesFenetres().frmApplicationsDesktop->xiocd(), vXiocd);
        // The card and its "more" icon must open only the detail page, never the download.
        QVERIFY(!lesFenetres().frmDownload->estPrete());
    }
}

QTEST_MAIN(TestAccessibilite)
#include "tst_accessibilite.moc"
