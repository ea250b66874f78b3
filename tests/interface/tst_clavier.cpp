/*
 * Drives the hub's windows with simulated key presses and checks what the keyboard and assistive
 * tools get: accessible names, Tab order, Escape and Backspace handling, where focus goes, focus
 * rings and the minimum window size. Before each test, init builds a temporary data folder and a
 * settings file, creates a fresh set of windows, then shows and activates the main window; cleanup
 * destroys the windows, then the demo server, then the folder. The helpers share this state:
 * pagesAffichees reads which pages are ready, and tourDuTab records the focus chain. Tests that
 * need programs call chargeLeCatalogue before ouvreLeDetail, because the detail page needs a
 * loaded catalogue.
 */
#include "Applications.h"
#include "ApplicationsDesktop.h"
#include "Controles.h"
#include "Fenetre.h"
#include "Fenetres.h"
#include "FenetresDuProgramme.h"
#include "Globaux.h"
#include "Interface.h"
#include "MainWindow.h"
#include "PanneauEchelle.h"
#include "PopupBurger.h"
#include "PopupUser.h"
#include "Quitter.h"
#include "Settings.h"
#include "RegistreFenetres.h"
#include "GardeFenetres.h"
#include "ServeurDistributionDemo.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// Every window of the hub from the keyboard, and as assistive tools describe it.
class TestClavier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before every test, so the hub always starts offline; chargeLeCatalogue turns the
    // connection flag on explicitly when a test needs the catalogue.
    void initTestCase();
    void init();
    // Tears down in reverse order of use: the windows first, then the server they may talk to,
    // then the folder both point into.
    void cleanup();

    void toutControleFocalisableANom();
    void tabAtteintLesBoutonsDuMenu();
    void entreeActiveLeBoutonFocalise_data();
    void entreeActiveLeBoutonFocalise();
    void echapFermeLesPopups_data();
    void echapFermeLesPopups();
    void echapDuDialogueQuitterEstAnnuler();
    void laPopupPrendEtRendLeFocus();
    void tabResteDansLaPopup();
    void tailleMinimaleLisible();
    void leLogoNArretePasLeTab();
    void toucheQuitteLaPageDeDetail_data();
    void toucheQuitteLaPageDeDetail();
    void boutonInstallerMontreSonFocus();
    void flechesDuMenu_data();
    void flechesDuMenu();
    void tabVaDesFiltresALaListe_data();
    void tabVaDesFiltresALaListe();

private:
    // Every lookup below searches inside this main window only.
    TfrmMain *main() const { return lesFenetres().frmMain; }
    QStringList pagesAffichees() const;
    QWidget *dansLaFenetre(const QString &pNom) const;
    // The controls Tab visits from the current focus, in order, once round.
    QList<QWidget *> tourDuTab(int pMaximum = 80) const;
    // The demo catalogue on the software page.
    void chargeLeCatalogue();
    // The detail page of a program of the catalogue, on screen.
    void ouvreLeDetail(const QString &pXiocd);
    // Sorted, so that expected lists don't depend on the order of fenetres::liste(); the data rows
    // write them alphabetically, e.g. {"frmApplicationsDesktop", "frmPopupBurger"}.
    QStringList pagesTriees() const
    {
        QStringList vPages = pagesAffichees();
        vPages.sort();
        return vPages;
    }
    // ZELVO_DOSSIER_CAPTURES=<folder> keeps a picture of the window, to look at.
    void capture(const QString &pNom) const;

    // Serves both as XDG_DATA_HOME and as the root of ZELVO_PROGRAM_FILES, so nothing a test
    // writes outlives it.
    std::unique_ptr<QTemporaryDir> FDossier;
    // Created only by chargeLeCatalogue and null in the other tests; resetting an empty unique_ptr
    // does nothing.
    std::unique_ptr<TServeurDistributionDemo> FServeur;
    // Rebuilt for each test so that no page, filter or focus state carries over from one test to
    // the next.
    std::unique_ptr<TFenetresDuProgramme> FFenetres;
};

void TestClavier::initTestCase()
{
    qputenv("ZELVO_NETWORK", "offline");
}

void TestClavier::init()
{
    gardeFenetres();
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    // Points the data home at the fresh folder, so each test starts from the settings file written
    // just below rather than from earlier runs.
    qputenv("XDG_DATA_HOME", FDossier->path().toUtf8());
    QDir().mkpath(FDossier->filePath("ZelvoDigitalToolsHub"));
    QFile vParametres(FDossier->filePath("ZelvoDigitalToolsHub/params.dat"));
    QVERIFY(vParametres.open(QIODevice::WriteOnly));
    // A one-line JSON record with a CRLF ending; the values are written as given, not derived.
    vParametres.write(R"({"langue":1,"statusFermer":1})"
                      "\r\n");
    vParametres.close();

    // Created only after the environment variables and the settings file are in place, so the
    // windows are built with them.
    FFenetres = std::make_unique<TFenetresDuProgramme>(QStringList{});
    // The settings page, still empty, gets a content as it will have, so that it opens.
    new QLabel(QStringLiteral("page"), lesFenetres().frmSettings->fond());
    main()->show();
    QVERIFY(QTest::qWaitForWindowExposed(main()));
    // Activation is asynchronous, hence the polling check; the key clicks in the tests need an
    // active window that can hold focus.
    main()->activateWindow();
    QTRY_VERIFY(QApplication::activeWindow() == main());
}

void TestClavier::cleanup()
{
    FFenetres.reset();
    FServeur.reset();
    FDossier.reset();
}

void TestClavier::chargeLeCatalogue()
{
    // The hub started without a network, so no sign-in window stands over it: the catalogue then
    // comes as a refresh brings it, once the network is there.
    FServeur = std::make_unique<TServeurDistributionDemo>();
    // The test stops here if the demo server cannot start, before the hub is pointed at it.
    QVERIFY(FServeur->demarre());
    FServeur->devientLeServeurDuHub();
    // Programs go inside the temporary folder, so they are removed with it in cleanup.
    qputenv("ZELVO_PROGRAM_FILES", FDossier->filePath("programmes").toUtf8());
    globaux().connexionInternet = true;
    globaux().interface->refresh();
    // Waits up to 10 s for the refresh to finish, then for the filter buttons to appear in
    // lyBoutons, which shows that the catalogue reached the page.
    QTRY_VERIFY_WITH_TIMEOUT(!globaux().interface->chargementEnCours(), 10000);
    QTRY_VERIFY(!lesFenetres().frmApplications->boutons(dansLaFenetre("lyBoutons")).isEmpty());
    QVERIFY(lesFenetres().frmApplications->estPrete());
}

void TestClavier::ouvreLeDetail(const QString &pXiocd)
{
    // Checks both that the detail page is the only ready page and that it is showing the program
    // that was asked for.
    lesFenetres().frmApplications->selectApplication(pXiocd);
    QCOMPARE(pagesAffichees(), QStringList{"frmApplicationsDesktop"});
    QCOMPARE(lesFenetres().frmApplicationsDesktop->xiocd(), pXiocd);
}

void TestClavier::capture(const QString &pNom) const
{
    // Does nothing unless the variable is set, so ordinary runs write no files; the file is named
    // clavier-<pNom>.png.
    const QString vCaptures = qEnvironmentVariable("ZELVO_DOSSIER_CAPTURES");
    if (!vCaptures.isEmpty())
        main()->grab().save(QStringLiteral("%1/clavier-%2.png").arg(vCaptures, pNom));
}

// Walks fenetres::liste() and keeps only TFenetre pages whose estPrete() is true, returning their
// object names in list order; other widgets in the list are skipped. With the burger menu open
// over the software page, this gives frmApplications and frmPopupBurger.
QStringList TestClavier::pagesAffichees() const
{
    QStringList vPages;
    const auto vListe = fenetres::liste();
    for (QWidget *vFenetre : vListe) {
        if (auto *vPage = qobject_cast<TFenetre *>(vFenetre); vPage && vPage->estPrete())
            vPages.append(vPage->objectName());
    }
    return vPages;
}

QWidget *TestClavier::dansLaFenetre(const QString &pNom) const
{
    // Searches descendants recursively by object name and gives null when no widget has that name.
    return main()->findChild<QWidget *>(pNom);
}

// Presses Tab from the current focus (or from the main window if nothing has focus) and records
// each newly focused widget. It stops when focus disappears, when a widget comes back (one full
// cycle), or after pMaximum presses. The start widget is not recorded first; it appears last if
// the cycle returns to it. Starting on btProjets, the list begins with the control after it and
// ends with btProjets.
QList<QWidget *> TestClavier::tourDuTab(int pMaximum) const
{
    QList<QWidget *> vVisites;
    for (int i = 0; i < pMaximum; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main(), Qt::Key_Tab);
        QWidget *vFocus = QApplication::focusWidget();
        if (!vFocus || vVisites.contains(vFocus))
            break;
        vVisites.append(vFocus);
    }
    return vVisites;
}

void TestClavier::toutControleFocalisableANom()
{
    // Every window of the program, its panel included wherever it is lent, and the sign-in windows.
    QSet<QWidget *> vControles;
    // Adds a root and all of its descendants; a null root is ignored, and the set drops widgets
    // reached twice, e.g. through both a page and its top-level window.
    const auto vAjoute = [&vControles](QWidget *pRacine) {
        if (!pRacine)
            return;
        vControles.insert(pRacine);
        const auto vEnfants = pRacine->findChildren<QWidget *>();
        for (QWidget *vEnfant : vEnfants)
            vControles.insert(vEnfant);
    };
    // initForm runs first so that controls created when a page is set up are counted too.
    for (const auto &vFenetre : FFenetres->fenetres) {
        // Each page as it is before it shows.
        if (auto *vPage = qobject_cast<TFenetre *>(vFenetre.get()))
            vPage->initForm();
        vAjoute(vFenetre.get());
        if (auto *vPage = qobject_cast<TFenetre *>(vFenetre.get()))
            vAjoute(vPage->fond());
    }
    // Top-level widgets bring in windows that are not in FFenetres, such as the sign-in windows
    // named in the comment above.
    const auto vHauts = QApplication::topLevelWidgets();
    for (QWidget *vHaut : vHauts)
        vAjoute(vHaut);

    QStringList vSansNom;
    int vFocalisables = 0;
    for (QWidget *vControle : std::as_const(vControles)) {
        // A combo box's open list lives in its own pop-up, described by its items.
        if (!(vControle->focusPolicy() & Qt::TabFocus) || vControle->isWindow() ||
            vControle->window()->windowType() == Qt::Popup)
            continue;
        ++vFocalisables;
        // A control fails when it has no accessibility interface or when its Name is empty after
        // trimming whitespace; each failure is reported as "objectName (class in window)".
        QAccessibleInterface *vDescription = QAccessible::queryAccessibleInterface(vControle);
        if (!vDescription || vDescription->text(QAccessible::Name).trimmed().isEmpty())
            vSansNom.append(QStringLiteral("%1 (%2 in %3)")
                                .arg(vControle->objectName(), QString::fromLatin1(vControle->metaObject()->className()),
                                     vControle->window()->objectName()));
    }
    // Sorted so that the failure message is stable from run to run; it is also printed through
    // qWarning.
    vSansNom.sort();
    if (!vSansNom.isEmpty())
        qWarning() << vSansNom;
    QVERIFY2(vSansNom.isEmpty(), qPrintable(vSansNom.join(QStringLiteral(", "))));
    // The walk did meet the hub's buttons.
    QVERIFY(vFocalisables > 30);
}

void TestClavier::tabAtteintLesBoutonsDuMenu()
{
    // A whole round from the menu's last entry, the window's first stop being the menu icon.
    dansLaFenetre("btProjets")->setFocus(Qt::TabFocusReason);
    // Starting on btProjets, the round ends on it again, which is why btProjets is expected in the
    // list.
    const QList<QWidget *> vVisites = tourDuTab();
    for (const char *vNom : {"imgHome", "lyUser", "btApplications", "btProjets"})
        QVERIFY2(vVisites.contains(dansLaFenetre(QString::fromLatin1(vNom))), vNom);
    // The header first, left to right, then the menu.
    QVERIFY(vVisites.indexOf(dansLaFenetre("imgHome")) < vVisites.indexOf(dansLaFenetre("lyUser")));
    QVERIFY(vVisites.indexOf(dansLaFenetre("lyUser")) < vVisites.indexOf(dansLaFenetre("btApplications")));
    QVERIFY(vVisites.indexOf(dansLaFenetre("btApplications")) < vVisites.indexOf(dansLaFenetre("btProjets")));
    // The focused control shows it.
    auto *vAnneau = QApplication::focusWidget()->parentWidget()->findChild<QWidget *>(
        QStringLiteral("zelvoAnneauFocus"), Qt::FindDirectChildrenOnly);
    QVERIFY(vAnneau && vAnneau->isVisible());
}

void TestClavier::entreeActiveLeBoutonFocalise_data()
{
    QTest::addColumn<QString>("bouton");
    QTest::addColumn<int>("touche");
    QTest::addColumn<QStringList>("pages");
    QTest::newRow("Projets, Return") << "btProjets" << int(Qt::Key_Return) << QStringList{"frmProjets"};
    QTest::newRow("Logiciels, Space") << "btApplications" << int(Qt::Key_Space) << QStringList{"frmApplications"};
    // Enter is the keypad key, so the test sends it with KeypadModifier, as a real keypad press
    // would be.
    QTest::newRow("burger, Enter") << "imgHome" << int(Qt::Key_Enter)
                                   << QStringList{"frmApplications", "frmPopupBurger"};
    QTest::newRow("user, Return") << "lyUser" << int(Qt::Key_Return) << QStringList{"frmApplications", "frmPopupUser"};
}

void TestClavier::entreeActiveLeBoutonFocalise()
{
    QFETCH(QString, bouton);
    QFETCH(int, touche);
    QFETCH(QStringList, pages);
    // Starts every row on the software page, so that frmApplications is the page under the pop-ups
    // in the expected lists.
    globaux().interface->selectLayoutFromMain(dansLaFenetre("btApplications"));
    QWidget *vBouton = nullptr;
    // The button is taken from the Tab round, not looked up by name, so a row also fails if Tab
    // cannot reach its button; if several visited widgets share the name, the last one wins.
    const QList<QWidget *> vVisites = tourDuTab();
    for (QWidget *vVisite : vVisites) {
        if (vVisite->objectName() == bouton)
            vBouton = vVisite;
    }
    QVERIFY(vBouton);
    vBouton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(vBouton, Qt::Key(touche), touche == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(pagesAffichees(), pages);
}

void TestClavier::echapFermeLesPopups_data()
{
    QTest::addColumn<QString>("popup");
    QTest::newRow("burger") << "frmPopupBurger";
    QTest::newRow("user") << "frmPopupUser";
    QTest::newRow("settings") << "frmSettings";
    QTest::newRow("quit") << "frmQuitter";
}

void TestClavier::echapFermeLesPopups()
{
    QFETCH(QString, popup);
    TInterface *vInterface = globaux().interface;
    // Maps each data row to the call that opens it; at() throws for a name with no entry, so row
    // values must match these keys.
    const std::map<QString, std::function<void()>> vOuvre{
        {"frmPopupBurger", [vInterface] { vInterface->afficheFormPopupBurger(); }},
        {"frmPopupUser", [vInterface] { vInterface->afficheFormPopupUser(); }},
        {"frmSettings", [vInterface] { vInterface->afficheFormEnfantSettings(); }},
        {"frmQuitter", [vInterface] { vInterface->afficheFormQuitter(); }},
    };
    vOuvre.at(popup)();
    QVERIFY(pagesAffichees().contains(popup));
    // Escape goes to the focused widget, or to the main window when no widget has focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main(), Qt::Key_Escape);
    QVERIFY(!pagesAffichees().contains(popup));
    // The page below stays; a second Escape has nothing left to close.
    QVERIFY(pagesAffichees().contains("frmApplications"));
    // fermeLaFenetreDeDevant returning false stands for the second Escape finding nothing to
    // close.
    QVERIFY(!vInterface->fermeLaFenetreDeDevant());
}

void TestClavier::echapDuDialogueQuitterEstAnnuler()
{
    // Two pop-ups one over the other: Escape closes the one in front only.
    globaux().interface->afficheFormPopupBurger();
    globaux().interface->afficheFormQuitter();
    // This Escape reaches the quit dialog, which is the focused window; the burger menu under it
    // must survive.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(pagesAffichees(), (QStringList{"frmApplications", "frmPopupBurger"}));
    // "Annuler": the hub neither quits nor hides.
    QVERIFY(main()->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(pagesAffichees(), QStringList{"frmApplications"});
}

void TestClavier::laPopupPrendEtRendLeFocus()
{
    QWidget *vUser = dansLaFenetre("lyUser");
    // Opens the account pop-up from the keyboard, so that the test can check that focus moves into
    // its panel and comes back to lyUser after Escape.
    vUser->setFocus(Qt::TabFocusReason);
    QTest::keyClick(vUser, Qt::Key_Return);
    TFenetre *vPopup = lesFenetres().frmPopupUser;
    QVERIFY(vPopup->estPrete());
    QVERIFY(vPopup->fond()->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), vUser);

    // The quit dialog starts on its safe answer.
    globaux().interface->afficheFormQuitter();
    // Return on btAnnuler closes the dialog without any other effect, so the test only checks that
    // frmQuitter is no longer ready.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("btAnnuler"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!lesFenetres().frmQuitter->estPrete());
}

void TestClavier::tabResteDansLaPopup()
{
    globaux().interface->afficheFormQuitter();
    // The round stops at the first repeated widget, so exactly three names means Tab cycles among
    // the dialog's three buttons and never leaves it; the order is not checked, hence the sort.
    const QList<QWidget *> vVisites = tourDuTab();
    QStringList vNoms;
    for (QWidget *vVisite : vVisites)
        vNoms.append(vVisite->objectName());
    vNoms.sort();
    QCOMPARE(vNoms, (QStringList{"btAnnuler", "btMasquer", "btQuitter"}));
}

void TestClavier::tailleMinimaleLisible()
{
    // Asked for much smaller, the window stays at its minimum.
    main()->resize(500, 300);
    QTRY_VERIFY(main()->width() >= 960 && main()->height() >= 540);
    main()->resize(main()->minimumSize());
    QTRY_COMPARE(main()->size(), main()->minimumSize());
    // At that size the header and the menu keep their entries apart and their words whole.
    for (const char *vRangee : {"lyTitre", "lyMenuCentre"}) {
        QWidget *vParent = dansLaFenetre(QString::fromLatin1(vRangee));
        QVERIFY(vParent);
        QList<QWidget *> vEntrees;
        // Only direct children that are visible and receive mouse events count as entries.
        const auto vEnfants = vParent->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget *vEnfant : vEnfants) {
            if (vEnfant->isVisible() && !vEnfant->testAttribute(Qt::WA_TransparentForMouseEvents))
                vEntrees.append(vEnfant);
        }
        // Each pair i < j is compared once: four entries give six overlap checks.
        for (int i = 0; i < vEntrees.size(); ++i) {
            for (int j = i + 1; j < vEntrees.size(); ++j)
                QVERIFY2(!vEntrees[i]->geometry().intersects(vEntrees[j]->geometry()),
                         qPrintable(vEntrees[i]->objectName() + " / " + vEntrees[j]->objectName()));
            // A label fails when its text, measured with its own font, is wider than its contents
            // rectangle, i.e. when a word would be cut.
            if (auto *vTexte = qobject_cast<QLabel *>(vEntrees[i]); vTexte && !vTexte->text().isEmpty())
                QVERIFY2(vTexte->fontMetrics().horizontalAdvance(vTexte->text()) <= vTexte->contentsRect().width(),
                         qPrintable(vTexte->objectName()));
        }
    }
}

void TestClavier::leLogoNArretePasLeTab()
{
    // Around the menu icon, the logo's area answers the mouse only: Tab goes from the menu icon
    // to the account.
    const QList<QWidget *> vVisites = tourDuTab();
    QVERIFY(!vVisites.contains(dansLaFenetre("lyHome")));
    const auto vMenu = vVisites.indexOf(dansLaFenetre("imgHome"));
    QVERIFY(vMenu >= 0);
    // The modulo wraps around: if imgHome is the last stop, the next one expected is the first in
    // the list.
    QCOMPARE(vVisites.value((vMenu + 1) % vVisites.size()), dansLaFenetre("lyUser"));
}

void TestClavier::toucheQuitteLaPageDeDetail_data()
{
    QTest::addColumn<int>("touche");
    QTest::addColumn<bool>("menuDevant");
    QTest::addColumn<QStringList>("pages");
    // Without a pop-up, both keys leave the detail page and return to the list.
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false << QStringList{"frmApplications"};
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << false << QStringList{"frmApplications"};
    // A pop-up over the page takes the key first: Escape closes it, Backspace leaves both.
    QTest::newRow("Escape, menu devant") << int(Qt::Key_Escape) << true << QStringList{"frmApplicationsDesktop"};
    QTest::newRow("Backspace, menu devant")
        << int(Qt::Key_Backspace) << true << QStringList{"frmApplicationsDesktop", "frmPopupBurger"};
}

void TestClavier::toucheQuitteLaPageDeDetail()
{
    QFETCH(int, touche);
    QFETCH(bool, menuDevant);
    QFETCH(QStringList, pages);
    chargeLeCatalogue();
    // The first filter button's tag is used as the family filter, so that the test can check the
    // filter is kept after leaving the detail page.
    const QString vFamille =
        lesFenetres().frmApplications->boutons(dansLaFenetre("lyBoutons")).constFirst()->TagString();
    globaux().interface->selectLayoutFromApplications(vFamille, "ALL");
    QCOMPARE(globaux().interface->filtresApplications(), QStringList{vFamille});
    ouvreLeDetail("ZSELECTOR");
    if (menuDevant)
        globaux().interface->afficheFormPopupBurger();
    // The key goes to whatever has focus, which is a widget of the burger menu in the rows where
    // it is open.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main(), Qt::Key(touche));
    QCOMPARE(pagesTriees(), pages);
    // Back on the list, its filters are those it had.
    QCOMPARE(globaux().interface->filtresApplications(), QStringList{vFamille});
}

void TestClavier::boutonInstallerMontreSonFocus()
{
    chargeLeCatalogue();
    ouvreLeDetail("ZSELECTOR");
    auto *vBouton = lesFenetres().frmApplicationsDesktop->fond()->findChild<QPushButton *>("btView");
    QVERIFY(vBouton && vBouton->isVisible());
    // Taken before the button has focus, as the reference for the comparison below.
    const QImage vSansFocus = vBouton->grab().toImage();
    const QList<QWidget *> vVisites = tourDuTab();
    // Tab must reach the button before it is focused directly.
    QVERIFY(vVisites.contains(vBouton));
    vBouton->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(vBouton->hasFocus());
    const QImage vAvecFocus = vBouton->grab().toImage();
    capture("detail-focus-installer");
    // The edge of the focused button is drawn in another colour than its face, all round.
    // The face is read beside the label, which is drawn in the middle.
    const QColor vFace = vAvecFocus.pixelColor(8, vAvecFocus.height() / 2);
    for (const QPoint vBord : {QPoint(vAvecFocus.width() / 2, 1), QPoint(1, vAvecFocus.height() / 2),
                               QPoint(vAvecFocus.width() - 2, vAvecFocus.height() / 2),
                               QPoint(vAvecFocus.width() / 2, vAvecFocus.height() - 2)}) {
        QVERIFY2(vAvecFocus.pixelColor(vBord) != vFace,
                 qPrintable(QStringLiteral("%1,%2").arg(vBord.x()).arg(vBord.y())));
        // Without focus, each edge point has the face's colour, so the difference seen above comes
        // from the focus ring.
        QCOMPARE(vSansFocus.pixelColor(vBord), vSansFocus.pixelColor(8, vSansFocus.height() / 2));
    }
    // Clicked, it leaves no ring: the ring is for the keyboard.
    QCOMPARE(vBouton->focusPolicy(), Qt::TabFocus);
}

void TestClavier::flechesDuMenu_data()
{
    QTest::addColumn<QList<int>>("touches");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("pages");
    // Names for the two arrow keys, to keep the rows short.
    const int B = Qt::Key_Down;
    const int H = Qt::Key_Up;
    const QStringList vMenu{"frmApplications", "frmPopupBurger"};
    // Taken together, the rows expect a ring of five entries: Down goes to lyLogiciel, lyTuto, the
    // Settings entry, a fourth entry, then Layout4, and a sixth Down is back on lyLogiciel. Up
    // from the opening focus, or from lyLogiciel, wraps to Layout4, and Enter there opens the quit
    // dialog.
    QTest::newRow("bas") << QList<int>{B} << "lyLogiciel" << vMenu;
    QTest::newRow("bas, bas") << QList<int>{B, B} << "lyTuto" << vMenu;
    QTest::newRow("haut") << QList<int>{H} << "Layout4" << vMenu;
    QTest::newRow("bas, haut") << QList<int>{B, B, H} << "lyLogiciel" << vMenu;
    QTest::newRow("le bas revient en haut") << QList<int>{B, B, B, B, B, B} << "lyLogiciel" << vMenu;
    QTest::newRow("le haut revient en bas") << QList<int>{B, H} << "Layout4" << vMenu;
    QTest::newRow("entrée sur Paramètres")
        << QList<int>{B, B, B, int(Qt::Key_Return)} << QString() << QStringList{"frmApplications", "frmSettings"};
    QTest::newRow("entrée sur Quitter") << QList<int>{H, int(Qt::Key_Enter)} << "btAnnuler"
                                        << QStringList{"frmApplications", "frmQuitter"};
}

void TestClavier::flechesDuMenu()
{
    QFETCH(QList<int>, touches);
    QFETCH(QString, focus);
    QFETCH(QStringList, pages);
    dansLaFenetre("imgHome")->setFocus(Qt::TabFocusReason);
    // The menu is opened from the keyboard, so the arrow keys start from the focus the menu takes
    // when it opens.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(lesFenetres().frmPopupBurger->estPrete());
    for (int vTouche : std::as_const(touches))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(vTouche),
                        vTouche == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    if (!focus.isEmpty())
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(pagesTriees(), pages);
    // The ring is checked only while the menu is still open and one of its entries holds focus.
    if (pages.contains("frmPopupBurger")) {
        // The entry shows that it has the focus.
        auto *vAnneau = QApplication::focusWidget()->parentWidget()->findChild<QWidget *>(
            QStringLiteral("zelvoAnneauFocus"), Qt::FindDirectChildrenOnly);
        QVERIFY(vAnneau && vAnneau->isVisible());
    }
}

void TestClavier::tabVaDesFiltresALaListe_data()
{
    QTest::addColumn<bool>("filtreApplique");
    QTest::newRow("sans filtre") << false;
    QTest::newRow("un filtre appliqué") << true;
}

void TestClavier::tabVaDesFiltresALaListe()
{
    QFETCH(bool, filtreApplique);
    chargeLeCatalogue();
    TfrmApplications *vPage = lesFenetres().frmApplications;
    if (filtreApplique) {
        // The filter's button moves to the applied ones: moved, it must not lose its place.
        const auto vBoutons = vPage->boutons(dansLaFenetre("lyBoutonsMarches"));
        QVERIFY(!vBoutons.isEmpty());
        globaux().interface->selectLayoutFromApplications("ALL", vBoutons.constLast()->TagString());
        QCOMPARE(vPage->boutons(dansLaFenetre("lyBoutonsAppliques")).size(), 1);
    }
    // Starting on the menu's last entry, the round's first stops are the left column.
    dansLaFenetre("btProjets")->setFocus(Qt::TabFocusReason);
    const QList<QWidget *> vVisites = tourDuTab();
    QStringList vNoms;
    for (QWidget *vVisite : vVisites)
        vNoms.append(vVisite->objectName() +
                     (vVisite->objectName() == "btFiltre" ? "@" + vVisite->parentWidget()->objectName() : QString()));
    // After the menu, the left column top to bottom, then the view button and the list.
    QStringList vAttendus;
    if (filtreApplique)
        vAttendus << "btFiltre@lyBoutonsAppliques"
                  << "lbToutEffacer";
    for (const char *vZone : {"lyBoutons", "lyBoutonsMarches"}) {
        // Expected counts are read from the live groups after any filter has been applied.
        for (int i = 0; i < vPage->boutons(dansLaFenetre(vZone)).size(); ++i)
            vAttendus << "btFiltre@" + QString::fromLatin1(vZone);
    }
    vAttendus << "imgVue"
              << "lyListeApplications";
    // Only the start of the round is compared, because Tab continues past the list before it
    // wraps.
    QCOMPARE(vNoms.mid(0, vAttendus.size()), vAttendus);
}

// Creates the application, runs each private slot as a test, and includes the moc output needed by
// a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(TestClavier)
#include "tst_clavier.moc"
