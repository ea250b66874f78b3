/*
 * Qt Test suite that drives the hub's main window and its pages the way a user would, then checks
 * which pages end up shown, their texts, their highlights and their layout. Before each test, init
 * gives the program a fresh temporary data folder through XDG_DATA_HOME and writes a settings file
 * there. It then builds every window through TFenetresDuProgramme and shows the main window;
 * cleanup destroys the windows first and the folder after. Most checks go through pagesAffichees,
 * which lists the pages whose estPrete is true. Several tests destroy the windows, rewrite or
 * delete the settings file, and build them again, because the start reads that file.
 */
#include "Actualites.h"
#include "Applications.h"
#include "Controles.h"
#include "Fenetre.h"
#include "Fenetres.h"
#include "FenetresDuProgramme.h"
#include "RegistreFenetres.h"
#include "Globaux.h"
#include "Interface.h"
#include "LoginUser.h"
#include "MainWindow.h"
#include "PanneauEchelle.h"
#include "Parametres.h"
#include "PopupBurger.h"
#include "PopupUser.h"
#include "Projets.h"
#include "Quitter.h"
#include "Settings.h"
#include "Tutoriels.h"
#include "GardeFenetres.h"
#include "IconeZoneNotification.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// The main window with all the hub's windows, driven as a user does.
class TestInterface : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void entreeDeMenuOuvreSaPage_data();
    void entreeDeMenuOuvreSaPage();
    void zoneAccueilOuvreLesTutoriels();
    void panneauxSurCorpsVide_data();
    void panneauxSurCorpsVide();
    void popupsFermeesParLeurFond();
    void fondDuDialogueQuitterSansEffet();
    void survolDuMenuBurger();
    void masquerAvecStatus2();
    void quitterSauveEtTermine();
    void basculeDeVue();
    void textesDansLaLangueDesParametres();
    void apresLaConnexion();
    void textesDuCompte_data();
    void textesDuCompte();
    void premierLancementOuvreLesParametres();
    void pagesVidesJamaisMontrees();
    void rienNEstCoupe_data();
    void rienNEstCoupe();

private:
    // The three helpers below assume the widget really is a TFenetre; estAffichee reports
    // estPrete, which is not the same as QWidget visibility.
    TfrmMain *main() const { return lesFenetres().frmMain; }
    QWidget *fond(QWidget *pFenetre) const { return static_cast<TFenetre *>(pFenetre)->fond(); }
    bool estAffichee(QWidget *pFenetre) const { return static_cast<TFenetre *>(pFenetre)->estPrete(); }
    void clique(QWidget *pControle) const
    {
        QTest::mouseClick(pControle, Qt::LeftButton, {}, pControle->rect().center());
    }
    // Returns the object names of the entries of fenetres::liste() that are TFenetre pages with
    // estPrete true, in list order. Entries of any other type are skipped. Tests compare whole
    // lists, so both the order and the count matter, for example {"frmApplications",
    // "frmPopupBurger"}.
    QStringList pagesAffichees() const;

    // Owns the temporary data folder; it must outlive FFenetres, which cleanup keeps by resetting
    // FFenetres first.
    std::unique_ptr<QTemporaryDir> FDossier;
    void donneUnContenuAuxPagesAVenir() const;
    std::unique_ptr<TFenetresDuProgramme> FFenetres;
};

void TestInterface::initTestCase()
{
    // Set once, before any test builds its windows, so every window set built during the run sees
    // it.
    qputenv("ZELVO_NETWORK", "offline");
}

void TestInterface::init()
{
    gardeFenetres();
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    // Done before the windows are built, so the settings file written below is the one the program
    // reads. Later tests reach the same file through TParametres::cheminFichier.
    qputenv("XDG_DATA_HOME", FDossier->path().toUtf8());
    // Not a first launch: the start opens the software page.
    QDir().mkpath(FDossier->filePath("ZelvoDigitalToolsHub"));
    QFile vParametres(FDossier->filePath("ZelvoDigitalToolsHub/params.dat"));
    QVERIFY(vParametres.open(QIODevice::WriteOnly));
    // One JSON line ending in CRLF, holding only the language and statusFermer keys.
    vParametres.write(R"({"langue":1,"statusFermer":1})"
                      "\r\n");
    vParametres.close();

    // Built only after the file exists, because the start decides from it which page opens.
    FFenetres = std::make_unique<TFenetresDuProgramme>(QStringList{});
    // Must follow the construction: lesFenetres() only gives the pages once they are built.
    donneUnContenuAuxPagesAVenir();
    main()->show();
    // Waiting for the exposure makes clicks and geometries act on a laid-out window.
    QVERIFY(QTest::qWaitForWindowExposed(main()));
}

// The settings page is still an empty panel, which the hub never shows and whose menu entries it
// hides. The navigation tests give it a content and its entries back, as it will have.
void TestInterface::donneUnContenuAuxPagesAVenir() const
{
    const TFenetres &vFenetres = lesFenetres();
    // Each label is created as a child of the page's fond, so it is destroyed with the windows in
    // cleanup. A rebuilt window set does not get it unless this method is called again.
    for (TFenetre *vPage : {vFenetres.frmSettings}) {
        auto *vContenu = new QLabel(QStringLiteral("page"), vPage->fond());
        vContenu->setObjectName(QStringLiteral("contenuDeTest"));
    }
    // Each name must exist, since the result of findChild is used without a check.
    for (const char *vNom : {"btTutoriels", "lbPoint1", "btActualites", "lbPoint2"})
        main()->findChild<QWidget *>(vNom)->show();
    for (const char *vNom : {"lyTuto"})
        vFenetres.frmPopupBurger->fond()->findChild<QWidget *>(vNom)->show();
}

void TestInterface::cleanup()
{
    // Windows go before the folder they were reading and writing.
    FFenetres.reset();
    FDossier.reset();
}

QStringList TestInterface::pagesAffichees() const
{
    QStringList vPages;
    const auto vListe = fenetres::liste();
    for (QWidget *vFenetre : vListe) {
        if (auto *vPage = qobject_cast<TFenetre *>(vFenetre); vPage && vPage->estPrete())
            vPages.append(vPage->objectName());
    }
    return vPages;
}

void TestInterface::entreeDeMenuOuvreSaPage_data()
{
    // entree is the menu widget to click, page is the only page expected to be shown afterwards,
    // souligne is the rectangle expected to be highlighted.
    QTest::addColumn<QString>("entree");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("souligne");

    QTest::newRow("Logiciels") << "btApplications"
                               << "frmApplications"
                               << "rectApps";
    QTest::newRow("Tutoriels") << "btTutoriels"
                               << "frmTutoriels"
                               << "rectTutos";
    QTest::newRow("Actualités") << "btActualites"
                                << "frmActualites"
                                << "rectActualites";
    QTest::newRow("Projets") << "btProjets"
                             << "frmProjets"
                             << "rectProjets";
}

void TestInterface::entreeDeMenuOuvreSaPage()
{
    QFETCH(QString, entree);
    QFETCH(QString, page);
    QFETCH(QString, souligne);

    // A floating panel open beforehand is closed by the navigation.
    globaux().interface->afficheFormPopupUser();
    clique(main()->findChild<QWidget *>(entree));

    // A one-element list means that the popup opened above was closed as well.
    QCOMPARE(pagesAffichees(), QStringList{page});
    for (const char *vNom : {"rectApps", "rectTutos", "rectActualites", "rectProjets"}) {
        auto *vRectangle = main()->findChild<TRectangle *>(vNom);
        // Only the row's rectangle has the highlight contour and the other three are white. For
        // the Projets row, rectProjets is the coloured one.
        QCOMPARE(vRectangle->contour(), vNom == souligne ? QColor(0x27, 0x34, 0x8B) : QColor(Qt::white));
    }
}

void TestInterface::zoneAccueilOuvreLesTutoriels()
{
    auto *lyHome = main()->findChild<TCalque *>("lyHome");
    // Clicks 3 px inside the right edge at mid-height, not at the centre. With a width of 200, for
    // example, x is 197.
    QTest::mouseClick(lyHome, Qt::LeftButton, {}, QPoint(lyHome->width() - 3, lyHome->height() / 2));
    QCOMPARE(pagesAffichees(), QStringList{"frmTutoriels"});
}

void TestInterface::panneauxSurCorpsVide_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("page");
    // Each tag is paired with the page selectLayoutFromMain is expected to open for a sender
    // carrying it.
    QTest::newRow("paramètres") << 4 << "frmSettings";
    QTest::newRow("quitter") << 6 << "frmQuitter";
}

void TestInterface::panneauxSurCorpsVide()
{
    QFETCH(int, tag);
    QFETCH(QString, page);

    // A stack TCalque used only to carry the tag; it has no parent and dies at the end of the
    // test.
    TCalque vEmetteur;
    vEmetteur.setTag(tag);
    globaux().interface->selectLayoutFromMain(&vEmetteur);
    QCOMPARE(pagesAffichees(), QStringList{page});
    // Over the whole window, in front.
    auto *vPanneau = page == "frmSettings" ? static_cast<TFenetre *>(lesFenetres().frmSettings)
                                           : static_cast<TFenetre *>(lesFenetres().frmQuitter);
    // The panel's fond must be reparented into lyScaled and cover all of it.
    QCOMPARE(vPanneau->fond()->parentWidget(), main()->lyScaled());
    QCOMPARE(vPanneau->fond()->geometry(), main()->lyScaled()->rect());
}

void TestInterface::popupsFermeesParLeurFond()
{
    // The burger popup opens over the software page, which stays ready, so two pages are listed.
    clique(main()->findChild<QWidget *>("imgHome"));
    QCOMPARE(pagesAffichees(), (QStringList{"frmApplications", "frmPopupBurger"}));
    auto *vFondBurger = lesFenetres().frmPopupBurger->fond()->findChild<TRectangle *>("rectFondBurger");
    // Clicks 10 px in from the bottom-right corner of the popup's background.
    QTest::mouseClick(vFondBurger, Qt::LeftButton, {}, QPoint(vFondBurger->width() - 10, vFondBurger->height() - 10));
    QCOMPARE(pagesAffichees(), QStringList{"frmApplications"});

    clique(main()->findChild<QWidget *>("imgHome"));
    // The popup is opened again, and this time it is closed by its close image.
    clique(lesFenetres().frmPopupBurger->fond()->findChild<QWidget *>("imgClose"));
    QCOMPARE(pagesAffichees(), QStringList{"frmApplications"});

    clique(main()->findChild<QWidget *>("lyUser"));
    QCOMPARE(pagesAffichees(), (QStringList{"frmApplications", "frmPopupUser"}));
    auto *vFondUser = lesFenetres().frmPopupUser->fond()->findChild<TRectangle *>("rectFondPopupUser");
    // Clicks 10 px from the left and 10 px from the bottom of the user popup's background.
    QTest::mouseClick(vFondUser, Qt::LeftButton, {}, QPoint(10, vFondUser->height() - 10));
    QCOMPARE(pagesAffichees(), QStringList{"frmApplications"});
}

void TestInterface::fondDuDialogueQuitterSansEffet()
{
    globaux().interface->afficheFormQuitter();
    auto *vFondQuitter = lesFenetres().frmQuitter->fond()->findChild<TRectangle *>("rectFondQuitter");
    // Unlike the popups above, a click on this dialog's background leaves it open; only btAnnuler
    // closes it.
    QTest::mouseClick(vFondQuitter, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(estAffichee(lesFenetres().frmQuitter));
    clique(lesFenetres().frmQuitter->fond()->findChild<QPushButton *>("btAnnuler"));
    QVERIFY(!estAffichee(lesFenetres().frmQuitter));
    QCOMPARE(pagesAffichees(), QStringList{"frmApplications"});
}

void TestInterface::survolDuMenuBurger()
{
    globaux().interface->afficheFormPopupBurger();
    auto *vBurger = lesFenetres().frmPopupBurger;
    // Lists the underlined labels, plus one "non gras" entry for each label that is not bold. The
    // expected {"lbQuitter"} therefore means that only lbQuitter is underlined and that all five
    // labels are bold.
    const auto soulignes = [vBurger] {
        QStringList vNoms;
        for (const char *vNom : {"lbLogiciels", "lbTutoriels", "lbParametres", "lbDeconnexion", "lbQuitter"}) {
            auto *vTexte = vBurger->fond()->findChild<TTexte *>(vNom);
            if (vTexte->font().underline())
                vNoms.append(vNom);
            if (!vTexte->font().bold())
                vNoms.append(QStringLiteral("non gras"));
        }
        return vNoms;
    };
    // The same point is given as the local, scene and global position. The event is sent straight
    // to Layout4, without any real mouse movement.
    QEnterEvent vEntree(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(vBurger->fond()->findChild<QWidget *>("Layout4"), &vEntree);
    QCOMPARE(soulignes(), QStringList{"lbQuitter"});
    QEvent vSortie(QEvent::Leave);
    QCoreApplication::sendEvent(vBurger->fond()->findChild<QWidget *>("Layout4"), &vSortie);
    QCOMPARE(soulignes(), QStringList{});
}

void TestInterface::masquerAvecStatus2()
{
    // The statusFermer value is changed before the dialog opens, and btMasquer is expected to act
    // on it.
    globaux().parametres->setStatusFermer(2);
    globaux().interface->afficheFormQuitter();
    clique(lesFenetres().frmQuitter->fond()->findChild<QPushButton *>("btMasquer"));
    QVERIFY(!estAffichee(lesFenetres().frmQuitter));
    // Both outcomes are accepted: with a tray icon shown the window is hidden, otherwise it is
    // minimised.
    QVERIFY(main()->nTrayIcon1()->estAffichee() ? !main()->isVisible() : main()->isMinimized());
}

void TestInterface::quitterSauveEtTermine()
{
    globaux().parametres->setLangue(6);
    globaux().interface->afficheFormQuitter();
    // The click is queued with a zero delay so that it runs inside exec below; btQuitter is
    // expected to end the loop with code 0.
    QTimer::singleShot(0, this,
                       [this] { clique(lesFenetres().frmQuitter->fond()->findChild<QPushButton *>("btQuitter")); });
    // Watchdog: after 5 s the loop ends with code 1, so the test fails instead of hanging.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);

    QFile vFichier(TParametres::cheminFichier());
    QVERIFY(vFichier.open(QIODevice::ReadOnly));
    // Quitting is expected to have saved the language that was set just before.
    QVERIFY(vFichier.readAll().contains(R"("langue":6)"));
    // The program then ends through the windows' destruction, which frees the global objects.
    FFenetres.reset();
    // The globals must all be null once the windows are destroyed.
    QVERIFY(!globaux().parametres && !globaux().interface && !globaux().listeImagesCache);
}

void TestInterface::basculeDeVue()
{
    auto *vVueLogiciels = lesFenetres().frmApplications->fond()->findChild<TImage *>("imgVue");
    QVERIFY(vVueLogiciels);
    auto *vVueTutoriels = lesFenetres().frmTutoriels->fond()->findChild<TImage *>("imgVue");
    QVERIFY(vVueTutoriels);

    // The view starts at 0, the call on the software page switches it to 1, and the call on the
    // tutorials page switches it back to 0. Each switch updates the imgVue image of both pages.
    QCOMPARE(globaux().interface->vueAffichage(), 0);
    globaux().interface->selectVueAffichage(lesFenetres().frmApplications);
    QCOMPARE(globaux().interface->vueAffichage(), 1);
    QVERIFY(vVueLogiciels->source().endsWith("vuecard.svg"));
    QCOMPARE(vVueTutoriels->source(), vVueLogiciels->source());

    globaux().interface->selectVueAffichage(lesFenetres().frmTutoriels);
    QCOMPARE(globaux().interface->vueAffichage(), 0);
    QVERIFY(vVueTutoriels->source().endsWith("vueliste.svg"));
    QCOMPARE(vVueLogiciels->source(), vVueTutoriels->source());
}

void TestInterface::textesDansLaLangueDesParametres()
{
    QCOMPARE(main()->findChild<TTexte *>("btApplications")->text(), "Logiciels");
    // The windows are destroyed before the file is rewritten, because a new window set reads the
    // file only when it is built.
    FFenetres.reset();
    QFile vParametres(TParametres::cheminFichier());
    QVERIFY(vParametres.open(QIODevice::WriteOnly));
    vParametres.write(R"({"langue":2,"statusFermer":1})"
                      "\r\n");
    vParametres.close();

    FFenetres = std::make_unique<TFenetresDuProgramme>(QStringList{});
    // The windows are built without donneUnContenuAuxPagesAVenir; these checks only read texts.
    main()->show();
    QCOMPARE(main()->findChild<TTexte *>("btApplications")->text(), "Software");
    QCOMPARE(lesFenetres().frmQuitter->fond()->findChild<QPushButton *>("btMasquer")->text(), "Hide");
    QCOMPARE(lesFenetres().frmPopupBurger->fond()->findChild<TTexte *>("lbParametres")->text(), "Settings");
    QVERIFY(main()->windowTitle().startsWith("Zelvo Digital Tools Hub - v."));
}

void TestInterface::apresLaConnexion()
{
    // The client fields are filled with mixed case and surrounding spaces to exercise the
    // normalisation of the account texts.
    TClient *vClient = globaux().loginUser->clientLocal();
    vClient->Nom = QStringLiteral(" dUPONT ");
    vClient->Prenom = QStringLiteral("jean");
    vClient->Societe = QStringLiteral("zelvo");
    vClient->Mail = QStringLiteral("J.Dupont@Zelvo.Example");
    vClient->Pays = QStringLiteral("61");

    // The sign-in controller calls back: language from the country, texts again, account texts.
    main()->initAfterProtect();
    // Language code 5 is expected from the country code "61", and the menu text changes with it.
    QCOMPARE(globaux().parametres->langue(), 5);
    QCOMPARE(main()->findChild<TTexte *>("btApplications")->text(), "Programas");
    // " dUPONT " and "jean" become "Dupont Jean": each part is trimmed, first letter upper, rest
    // lower, surname first. The mail is lowercased.
    QCOMPARE(main()->findChild<TTexte *>("lbInitiales")->text(), "Dupont Jean");
    QCOMPARE(main()->findChild<TTexte *>("lbSociete")->text(), "Zelvo");
    QCOMPARE(lesFenetres().frmPopupUser->lbEmail()->text(), "j.dupont@zelvo.example");
}

void TestInterface::textesDuCompte_data()
{
    QTest::addColumn<QStringList>("champs"); // Nom, Prenom, Societe, Mail
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("societe");
    QTest::addColumn<QString>("mail");

    // "zelvo SA" gives "Zelvo sa", because only the first character of the whole string is raised.
    // " Jean.Abc@… " is trimmed and lowercased.
    QTest::newRow("casse mêlée") << QStringList{"aBC", "jEAN", "zelvo SA", " Jean.Abc@Zelvo.Example "} << "Abc Jean"
                                 << "Zelvo sa"
                                 << "jean.abc@zelvo.example";
    // "  x-yZ " gives "X-yz": there is no capital after the hyphen, and accented letters such as é
    // are raised too.
    QTest::newRow("espaces autour") << QStringList{"  x-yZ ", "élodie", "", ""} << "X-yz Élodie"
                                    << ""
                                    << "";
    // Even with both fields empty, the name and first name are joined by one space, giving " ".
    QTest::newRow("champs vides") << QStringList{"", "", "", ""} << " "
                                  << ""
                                  << "";
}

void TestInterface::textesDuCompte()
{
    QFETCH(QStringList, champs);
    QFETCH(QString, nom);
    QFETCH(QString, societe);
    QFETCH(QString, mail);

    // Called directly; the main window and the user popup must show the same name.
    main()->afficheTextesDuCompte(champs[0], champs[1], champs[2], champs[3]);
    QCOMPARE(main()->findChild<TTexte *>("lbInitiales")->text(), nom);
    QCOMPARE(main()->findChild<TTexte *>("lbSociete")->text(), societe);
    QCOMPARE(lesFenetres().frmPopupUser->lbInitiales()->text(), nom);
    QCOMPARE(lesFenetres().frmPopupUser->lbEmail()->text(), mail);
}

void TestInterface::premierLancementOuvreLesParametres()
{
    FFenetres.reset();
    // Removing the file makes the next start a first launch.
    QVERIFY(QFile::remove(TParametres::cheminFichier()));
    FFenetres = std::make_unique<TFenetresDuProgramme>(QStringList{});
    donneUnContenuAuxPagesAVenir();
    main()->show();
    // A first launch opens the settings page alone, and the start clears premierLancement.
    QCOMPARE(pagesAffichees(), QStringList{"frmSettings"});
    QVERIFY(!globaux().parametres->premierLancement());
    // The title must end with the macro ZELVO_VERSION_ATTENDUE.
    QVERIFY(main()->windowTitle().endsWith(" - v." + QString(ZELVO_VERSION_ATTENDUE)));
}

// Every page has its content now: each menu entry is there, and the settings page opened at the
// first launch can be left by its close image.
void TestInterface::pagesVidesJamaisMontrees()
{
    // Unlike the test above, donneUnContenuAuxPagesAVenir is not called after the rebuild. The
    // visible entries checked below therefore come from the hub itself.
    FFenetres.reset();
    QVERIFY(QFile::remove(TParametres::cheminFichier()));
    FFenetres = std::make_unique<TFenetresDuProgramme>(QStringList{});
    main()->show();
    QVERIFY(QTest::qWaitForWindowExposed(main()));
    QCOMPARE(pagesAffichees(), QStringList{"frmSettings"});
    QVERIFY(!globaux().parametres->premierLancement());
    clique(lesFenetres().frmSettings->fond()->findChild<QWidget *>("imgClose"));
    QCOMPARE(pagesAffichees(), QStringList{"frmApplications"});

    for (const char *vNom : {"btActualites", "lbPoint2", "btProjets", "btTutoriels", "lbPoint1"})
        QVERIFY2(!main()->findChild<QWidget *>(vNom)->isHidden(), vNom);
    QWidget *vBurger = lesFenetres().frmPopupBurger->fond();
    for (const char *vNom : {"lyTuto", "lyParametre", "lyLogiciel"})
        QVERIFY2(!vBurger->findChild<QWidget *>(vNom)->isHidden(), vNom);
    clique(main()->findChild<QWidget *>("btProjets"));
    QCOMPARE(pagesAffichees(), QStringList{"frmProjets"});
}

void TestInterface::rienNEstCoupe_data()
{
    QTest::addColumn<QSize>("taille");
    QTest::addColumn<double>("echelle");
    // 1280 × 720 is the design size, giving scale 1; 1920 × 1080 gives 1.5.
    QTest::newRow("1280 x 720") << QSize(1280, 720) << 1.0;
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << 1.5;
    // The width ratio 1000/1280 = 0.78125 is below 800/720, and 720 × 0.78125 = 562.5 fits in 800.
    QTest::newRow("1000 x 800") << QSize(1000, 800) << 1000.0 / 1280;
}

void TestInterface::rienNEstCoupe()
{
    QFETCH(QSize, taille);
    QFETCH(double, echelle);

    main()->resize(taille);
    // Lets the resize be handled before the scale is read.
    QCoreApplication::processEvents();
    QCOMPARE(main()->lyScaled()->echelle(), echelle);
    // The design keeps its proportions, centred in the window.
    const QRect vZone = main()->lyScaled()->geometry();
    // A tolerance of 1 px covers rounding, for example a height of 562.5 at the scale 0.78125.
    QVERIFY(qAbs(vZone.width() - 1280 * echelle) <= 1 && qAbs(vZone.height() - 720 * echelle) <= 1);
    QCOMPARE(vZone.center(), main()->rect().center());

    // ZELVO_DOSSIER_CAPTURES=<folder> keeps a picture of each state, to look at the design.
    const QString vCaptures = qEnvironmentVariable("ZELVO_DOSSIER_CAPTURES");
    int vEtat = 0;
    // Four states in turn: nothing open, the burger popup, the user popup and the quit dialog.
    // Before each one, the floating forms are closed.
    for (const auto &vOuvre :
         {std::function<void()>([] {}), std::function<void()>([] { globaux().interface->afficheFormPopupBurger(); }),
          std::function<void()>([] { globaux().interface->afficheFormPopupUser(); }),
          std::function<void()>([] { globaux().interface->afficheFormQuitter(); })}) {
        globaux().interface->fermeFormsVolantes();
        vOuvre();
        // Long account texts, set in every state, test the widths at their worst.
        main()->afficheTextesDuCompte("Dupont-Lajoie", "Marie-Christine", "Bureau d'études thermiques",
                                      "m.dupont@exemple.fr");
        QCoreApplication::processEvents();
        if (!vCaptures.isEmpty())
            main()->grab().save(QStringLiteral("%1/etat%2-%3.png").arg(vCaptures).arg(vEtat).arg(taille.width()));
        ++vEtat;
        const auto vTextes = main()->findChildren<QLabel *>();
        for (QLabel *vTexte : vTextes) {
            // Texts made to end with "…" when too long show in full in their tooltip.
            auto *vTexteZelvo = qobject_cast<TTexte *>(vTexte);
            if (vTexteZelvo && vTexteZelvo->elision() && vTexte->isVisible()) {
                // Painting the label first makes any state its painting sets current before the
                // tooltip is read.
                vTexte->grab();
                // An elided text may have no tooltip, but if it has one, the tooltip must be the
                // full text.
                QVERIFY(vTexte->toolTip().isEmpty() || vTexte->toolTip() == vTexte->text());
                continue;
            }
            // Hidden, empty or word-wrapped labels are skipped; a wrapped text needs no
            // single-line width.
            if (!vTexte->isVisible() || vTexte->text().isEmpty() || vTexte->wordWrap())
                continue;
            // The label must be at least as wide as its text on one line.
            QVERIFY2(vTexte->width() >= vTexte->fontMetrics().horizontalAdvance(vTexte->text()),
                     qPrintable(vTexte->objectName() + " is cut at " + QString::number(taille.width())));
        }
        const auto vBoutons = main()->findChildren<QPushButton *>();
        for (QPushButton *vBouton : vBoutons) {
            // Only visible buttons are checked, against the width of their text.
            if (vBouton->isVisible())
                QVERIFY2(vBouton->width() >= vBouton->fontMetrics().horizontalAdvance(vBouton->text()),
                         qPrintable(vBouton->objectName()));
        }
    }
}

// Creates the QApplication and runs each slot, with init before it and cleanup after it.
QTEST_MAIN(TestInterface)
#include "tst_interface.moc"
