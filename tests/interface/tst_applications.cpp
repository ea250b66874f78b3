/*
 * Drives the software page, its detail page and the smartphone pop-up over the demo catalogue.
 * Clicks are placed from the delegate's design rectangles, multiplied by the panel's scale. init
 * opens fresh windows and a server through TEnvironnementFenetres and waits for the feeds to load;
 * cleanup stops them. Installed programs are faked by writing files, either a script with a
 * ".version" file beside it or AppImage files under a temporary HOME. releveInstallations then
 * makes the hub read them again through a refresh. Desktop opens for https and file addresses land
 * in TBureauEspion, and tests that check message texts swap the box displayer for a collecting
 * lambda, restoring it afterwards.
 */
#include "Applications.h"
#include "ApplicationsDesktop.h"
#include "ApplicationsSmartphone.h"
#include "AppImages.h"
#include "BoiteMessage.h"
#include "BoiteMessageQt.h"
#include "Controles.h"
#include "EnvironnementFenetres.h"
#include "Download.h"
#include "Fenetres.h"
#include "FenetresDuProgramme.h"
#include "GardeFenetres.h"
#include "Globaux.h"
#include "Installations.h"
#include "Interface.h"
#include "LogicielsJson.h"
#include "MainWindow.h"
#include "MessagesCatalogue.h"
#include "PageApplications.h"
#include "PanneauEchelle.h"
#include "Projets.h"
#include "ServeurDistributionDemo.h"
#include "OuvreurSansNavigateur.h"
#include "ServeurHttpTest.h"
#include "Utilitaires.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QLabel>
#include <QTest>

#include <memory>

// Receives the addresses the hub asks the desktop to open.
class TBureauEspion : public QObject
{
    Q_OBJECT

public:
    // Every address received, in order. init clears it, and some tests clear it again just before
    // their own check.
    QList<QUrl> urls;

public Q_SLOTS:
    // Named by string in setUrlHandler, so it must stay a slot taking a const QUrl &.
    void ouvre(const QUrl &pUrl) { urls.append(pUrl); }
};

// The software page, its detail page and the store pop-up over the demo catalogue, driven as a
// user does.
class TestApplications : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void sansFiltreToutEstListe();
    void familleCacheUnLogicielSansMarche();
    void etatMiseAJour();
    void programmeEnAppImage();
    void etatInstallation();
    void retraitDUnFiltre();
    void deuxFamillesRienNePasse();
    void toutEffacer();
    void vues_data();
    void vues();
    void boutonInstallerTelecharge();
    void pageDetailEtRetour();
    void popupSmartphone();
    void adresseQuAucunNavigateurNePrend_data();
    void adresseQuAucunNavigateurNePrend();
    void premierDemarrageServeurMuet();
    void horsConnexionLeRafraichissementRelitLesInstallations();
    void outilWebOuvertDansLeNavigateur();
    void liensDuCatalogueQuiNeSontPasDesPagesWeb_data();
    void liensDuCatalogueQuiNeSontPasDesPagesWeb();
    void couleurInvalide();
    void desinstallationProposeeSeulementQuandPossible();
    void desinstallationDUneAppImage();

private:
    TfrmApplications *page() const { return lesFenetres().frmApplications; }
    TfrmApplicationsDesktop *detail() const { return lesFenetres().frmApplicationsDesktop; }
    // Finds any descendant widget of the page's background by object name, or returns null when
    // none has it.
    QWidget *zone(const char *pNom) const { return page()->fond()->findChild<QWidget *>(pNom); }
    TBoutonFiltre *bouton(const QString &pFiltre) const;
    QString texteDuBouton(const QString &pFiltre) const { return bouton(pFiltre)->texte()->text(); }
    QStringList listes() const;
    // Gives the position in the listed order, or -1 when the program is not listed; the index of
    // row -1 is invalid, which makes cliqueDansLaCellule's QVERIFY fail.
    int ligne(const QString &pXiocd) const { return static_cast<int>(listes().indexOf(pXiocd)); }
    TListeLogiciels *vueVisible() const;
    // Clicks a point of an entry's cell, in design units.
    void cliqueDansLaCellule(const QString &pXiocd, QPoint pPoint) const;
    void cliqueBoutonDe(const QString &pXiocd) const;
    void clique(QWidget *pControle) const
    {
        // Clicks the control's centre with no modifier keys.
        QTest::mouseClick(pControle, Qt::LeftButton, {}, pControle->rect().center());
    }
    void installe(const QString &pRelatif, const QByteArray &pVersion) const;
    static void releveInstallations();
    void capture(QWidget *pWidget, const QString &pNom) const;
    // Places pXiocd as an AppImage for the user of the folder "maison", as the hub does: the
    // program, its version, its desktop entry and its icon. The files.
    QStringList placeAppImage(const QString &pXiocd, const QByteArray &pVersion) const;
    // Opens the detail page of pXiocd as a click on its card does.
    void ouvreDetail(const QString &pXiocd) const;
    // The menu of pXiocd's entry in the list, as a right click opens it; null when none opened.
    QMenu *ouvreMenu(const QString &pXiocd) const;
    // The confirmation box on screen, once it is shown.
    static QMessageBox *boiteOuverte();

    // Holds the temporary folder, the demo server and the windows that each test uses.
    TEnvironnementFenetres FEnvironnement;
    TBureauEspion FBureau;
};

void TestApplications::initTestCase()
{
    // The desktop's https and file opens are routed to the spy for the whole test case instead of
    // starting real programs.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &FBureau, "ouvre");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &FBureau, "ouvre");
}

void TestApplications::cleanupTestCase()
{
    // Restores the default handlers once every test has run.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void TestApplications::init()
{
    gardeFenetres();
    if (!FEnvironnement.prepare() || !FEnvironnement.demarreServeur())
        return;
    // Cleared before the windows open, so an address the hub opens while starting up stays visible
    // to the test.
    FBureau.urls.clear();

    if (!FEnvironnement.ouvreLesFenetres())
        return;
    // Not a first launch: the hub opens on the software page.
    QVERIFY(page()->estPrete());
    // The window came before the feeds: the empty page turns its indicator until they land. On a real
    // display the window may be exposed after they landed, while the page still draws them.
    const bool vVide = !globaux().logicielsJson || globaux().logicielsJson->listeLogicielsJson.empty();
    // The indicator is required only while the catalogue is still empty and loading, because on a
    // real display the feeds may already have landed.
    if (vVide && globaux().interface->chargementEnCours())
        QVERIFY(page()->chargementAffiche());
    // After loading, the indicator must be gone and the catalogue must not be empty; every test
    // relies on this state.
    QTRY_VERIFY_WITH_TIMEOUT(!globaux().interface->chargementEnCours(), 10000);
    QVERIFY(!page()->chargementAffiche());
    QVERIFY(!globaux().logicielsJson->listeLogicielsJson.empty());
}

void TestApplications::cleanup()
{
    FEnvironnement.arrete();
}

TBoutonFiltre *TestApplications::bouton(const QString &pFiltre) const
{
    return boutonDuFiltre(*page(), pFiltre);
}

QStringList TestApplications::listes() const
{
    return logicielsListes(*page());
}

TListeLogiciels *TestApplications::vueVisible() const
{
    // Exactly one of the two lists is shown, as vues checks; the cards list wins when it is
    // visible.
    return page()->lyListeApplications()->isVisible() ? page()->lyListeApplications()
                                                      : page()->lyListeApplicationsLignes();
}

void TestApplications::cliqueDansLaCellule(const QString &pXiocd, QPoint pPoint) const
{
    TListeLogiciels *vVue = vueVisible();
    const QModelIndex vIndex = page()->modele().index(ligne(pXiocd));
    QVERIFY(vIndex.isValid());
    // The cell is scrolled into view first, because a cell outside the viewport would receive the
    // click elsewhere.
    vVue->scrollTo(vIndex);
    const QRect vCellule = vVue->visualRect(vIndex);
    // Design units are scaled to pixels and then offset from the cell's corner; e.g. QPoint(150,
    // 60) at scale 1.5 lands 225 px right and 90 px down from the corner.
    const double vEchelle = TPanneauEchelle::echelleDe(vVue);
    QTest::mouseClick(vVue->viewport(), Qt::LeftButton, {},
                      vCellule.topLeft() + (QPointF(pPoint) * vEchelle).toPoint());
}

void TestApplications::cliqueBoutonDe(const QString &pXiocd) const
{
    // The button rectangle differs between cards and lines, so it is taken for the view on screen.
    const TVueLogiciels vVue =
        vueVisible() == page()->lyListeApplications() ? TVueLogiciels::Cartes : TVueLogiciels::Lignes;
    cliqueDansLaCellule(pXiocd, TDelegueLogiciels::rectBouton(vVue).center());
}

// What is installed is read off the window's thread when the feeds load and after an installer
// ends, which refreshes: programs installed by the test are seen the same way.
void TestApplications::releveInstallations()
{
    // The spy waits up to 10 s for rafraichi after the refresh; a miss fails the calling test.
    QSignalSpy vFin(globaux().interface, &TInterface::rafraichi);
    globaux().interface->refresh();
    QVERIFY(vFin.wait(10000));
}

void TestApplications::installe(const QString &pRelatif, const QByteArray &pVersion) const
{
    const QString vChemin = FEnvironnement.dossier->filePath("programmes/" + pRelatif);
    QVERIFY(QDir().mkpath(QFileInfo(vChemin).absolutePath()));
    QFile vProgramme(vChemin);
    QVERIFY(vProgramme.open(QIODevice::WriteOnly));
    vProgramme.write("#!/bin/sh\n");
    vProgramme.close();
    QFile vVersion(vChemin + ".version");
    QVERIFY(vVersion.open(QIODevice::WriteOnly));
    vVersion.write(pVersion + "\n");
}

void TestApplications::capture(QWidget *pWidget, const QString &pNom) const
{
    // ZELVO_DOSSIER_CAPTURES=<folder> keeps a picture of each state, to look at the design.
    const QString vCaptures = qEnvironmentVariable("ZELVO_DOSSIER_CAPTURES");
    if (vCaptures.isEmpty())
        return;
    // The pictures of the cards arrive from the server meanwhile.
    QTest::qWait(600);
    pWidget->grab().save(QStringLiteral("%1/applications-%2.png").arg(vCaptures, pNom));
}

void TestApplications::sansFiltreToutEstListe()
{
    // The demo catalogue lists 13 programs, starting with ZSELECTOR.
    QCOMPARE(listes().size(), 13);
    QCOMPARE(listes().first(), QStringLiteral("ZSELECTOR"));
    QVERIFY(zone("lbAucunFiltre")->isVisible());
    QVERIFY(!zone("lbToutEffacer")->isVisible());
    QVERIFY(!zone("lbAucunLogiciel")->isVisible());
    // Totals per family, per state and per market, in the catalogue's order.
    QStringList vFamilles;
    // The family area holds four families followed by the update and new states, each with its
    // count in parentheses.
    for (TBoutonFiltre *vBouton : page()->boutons(zone("lyBoutons")))
        vFamilles.append(vBouton->texte()->text());
    QCOMPARE(vFamilles, (QStringList{"Calcul (4)", "Conception (3)", "Chiffrage (2)", "Chantier (4)", lb_maj + " (0)",
                                     lb_new + " (3)"}));
    QStringList vMarches;
    for (TBoutonFiltre *vBouton : page()->boutons(zone("lyBoutonsMarches")))
        vMarches.append(vBouton->texte()->text());
    QCOMPARE(vMarches, (QStringList{"Résidentiel (8)", "Tertiaire (11)", "Industrie (6)"}));
    // Nothing installed: desktop programs offer the installation, the others open.
    QCOMPARE(page()->modele().carte(ligne("ZSELECTOR")).texteBouton, lb_installer);
    QCOMPARE(page()->modele().carte(ligne("ZSCAN")).texteBouton, lb_ouvrir);
    QCOMPARE(page()->modele().carte(ligne("ZWEBCONF")).texteBouton, lb_ouvrir);
    QCOMPARE(page()->modele().carte(ligne("ZSELECTOR")).version, QStringLiteral("2.1.0.3"));
}

void TestApplications::familleCacheUnLogicielSansMarche()
{
    // A web program with the family Calcul but no market.
    auto vSansMarche = std::make_unique<TLogicielJson>();
    vSansMarche->setXiocd(QStringLiteral("ZSANSMARCHE"));
    vSansMarche->setNom(QStringLiteral("Sans marché"));
    vSansMarche->setDestination(QStringLiteral("web"));
    vSansMarche->ajouteFamille({QStringLiteral("FR"), QStringLiteral("Calcul")});
    globaux().logicielsJson->ajouteLogicielJson(std::move(vSansMarche));
    // Redraws the list so the added program appears.
    globaux().interface->selectLayoutFromApplications("ALL", "ALL");
    // Listed while no filter is selected.
    QVERIFY(listes().contains("ZSANSMARCHE"));
    // The count with no filter includes the program without a market, giving 5.
    QCOMPARE(texteDuBouton("Calcul"), QStringLiteral("Calcul (5)"));

    clique(bouton("Calcul"));
    // Once Calcul is applied, only four programs remain, and the one without a market is left out.
    QCOMPARE(listes(), (QStringList{"ZSELECTOR", "ZACOUSTI", "ZTHERMI", "ZPSYCHRO"}));
    // An applied filter moves to the applied area and shows no count.
    QCOMPARE(bouton("Calcul")->parentWidget()->objectName(), QStringLiteral("lyBoutonsAppliques"));
    QCOMPARE(texteDuBouton("Calcul"), QStringLiteral("Calcul"));
    // The other buttons now count only within the Calcul selection.
    QCOMPARE(texteDuBouton(lb_new), lb_new + " (1)");
    QCOMPARE(texteDuBouton("Industrie"), QStringLiteral("Industrie (2)"));
    QCOMPARE(texteDuBouton("Résidentiel"), QStringLiteral("Résidentiel (2)"));
    QVERIFY(!zone("lbAucunFiltre")->isVisible());
    QVERIFY(zone("lbToutEffacer")->isVisible());
    capture(lesFenetres().frmMain, "filtre");
}

void TestApplications::etatMiseAJour()
{
    // Selector 2.1.0.0 installed, 2.1.0.3 released; ThermiFlow up to date.
    installe("Zelvo/Selector/Selector", "2.1.0.0");
    installe("Zelvo/ThermiFlow/ThermiFlow", "3.0.0.5");
    releveInstallations();
    QCOMPARE(texteDuBouton(lb_maj), lb_maj + " (1)");
    // The card names the release it would update to but shows the installed version.
    QCOMPARE(page()->modele().carte(ligne("ZSELECTOR")).texteBouton, lb_miseAJour + " 2.1.0.3");
    QCOMPARE(page()->modele().carte(ligne("ZSELECTOR")).version, QStringLiteral("2.1.0.0"));
    QCOMPARE(page()->modele().carte(ligne("ZTHERMI")).texteBouton, lb_ouvrir);

    // Applying the update filter leaves only the outdated program.
    clique(bouton(lb_maj));
    QCOMPARE(listes(), QStringList{"ZSELECTOR"});
    QCOMPARE(texteDuBouton(lb_maj), lb_maj);
    // Counts follow the selection: one Calcul program is outdated and no Conception program is.
    QCOMPARE(texteDuBouton("Calcul"), QStringLiteral("Calcul (1)"));
    QCOMPARE(texteDuBouton("Conception"), QStringLiteral("Conception (0)"));

    // The update is downloaded from the card.
    cliqueBoutonDe("ZSELECTOR");
    QVERIFY(lesFenetres().frmDownload->estPrete());
    QCOMPARE(lesFenetres().frmDownload->logiciel().xiocd, QStringLiteral("ZSELECTOR"));
    globaux().interface->closeDownload();

    // Opening an up-to-date program asks the desktop to open its main file.
    clique(bouton(lb_maj));
    cliqueBoutonDe("ZTHERMI");
    // Opening an up-to-date program passes its main file's local path to the desktop.
    QCOMPARE(FBureau.urls, QList<QUrl>{QUrl::fromLocalFile(
                               FEnvironnement.dossier->filePath("programmes/Zelvo/ThermiFlow/ThermiFlow"))});
}

void TestApplications::etatInstallation()
{
    installe("Zelvo/Selector/Selector", "2.1.0.0");
    releveInstallations();
    QCOMPARE(texteDuBouton(lb_maj), lb_maj + " (1)");
    // Samples the card's button 4 by 12 design units inside its top-left corner, scaled like a
    // click, while the program is outdated.
    const QColor vBleu = vueVisible()->grab().toImage().pixelColor(
        (QPointF(TDelegueLogiciels::rectBouton(TVueLogiciels::Cartes).topLeft() + QPoint(4, 12)) *
         TPanneauEchelle::echelleDe(vueVisible()))
            .toPoint());
    QCOMPARE(vBleu, QColor(0x27, 0x34, 0x8B));

    // An installer that waits for the test's word.
    const QString vFin = FEnvironnement.dossier->filePath("fin");
    const QString vInstalleur = FEnvironnement.dossier->filePath("setup.sh");
    QFile vScript(vInstalleur);
    QVERIFY(vScript.open(QIODevice::WriteOnly));
    vScript.write(QStringLiteral("#!/bin/sh\nwhile [ ! -e '%1' ]; do sleep 0.05; done\n").arg(vFin).toUtf8());
    vScript.close();
    globaux().interface->installations().lance({"ZSELECTOR", "Zelvo Selector", {}, {}}, vInstalleur);
    // The button becomes a spinner asynchronously, after the installer starts.
    QTRY_COMPARE(page()->modele().carte(ligne("ZSELECTOR")).bouton, TEtatBoutonLogiciel::Installation);
    // Not counted as an update while it installs; the button is a white spinner without a label.
    QCOMPARE(texteDuBouton(lb_maj), lb_maj + " (0)");
    QVERIFY(page()->modele().carte(ligne("ZSELECTOR")).texteBouton.isEmpty());
    // The same point sampled as before must now be white.
    QCOMPARE(vueVisible()->grab().toImage().pixelColor(
                 (QPointF(TDelegueLogiciels::rectBouton(TVueLogiciels::Cartes).topLeft() + QPoint(4, 12)) *
                  TPanneauEchelle::echelleDe(vueVisible()))
                     .toPoint()),
             QColor(Qt::white));
    // A click on the spinner does nothing.
    cliqueBoutonDe("ZSELECTOR");
    QVERIFY(!lesFenetres().frmDownload->estPrete());
    capture(lesFenetres().frmMain, "installation");

    // Creating the file ends the script. The version file is unchanged, so the card returns to the
    // update state.
    QFile(vFin).open(QIODevice::WriteOnly);
    QTRY_COMPARE(page()->modele().carte(ligne("ZSELECTOR")).bouton, TEtatBoutonLogiciel::MiseAJour);
    QCOMPARE(texteDuBouton(lb_maj), lb_maj + " (1)");
}

void TestApplications::retraitDUnFiltre()
{
    // A second click on the same filter removes it.
    clique(bouton("Conception"));
    QCOMPARE(listes(), (QStringList{"ZDUCT", "ZBIMLINK", "ZVENTICAD"}));
    clique(bouton("Conception"));
    QCOMPARE(listes().size(), 13);
    // Back in its own area, in its place, with its count.
    const QList<TBoutonFiltre *> vBoutons = page()->boutons(zone("lyBoutons"));
    // All six buttons are back in the family area.
    QCOMPARE(vBoutons.size(), 6);
    QCOMPARE(bouton("Conception")->parentWidget()->objectName(), QStringLiteral("lyBoutons"));
    // Index 1 is Conception's place in catalogue order, after Calcul.
    QCOMPARE(zone("lyBoutons")->layout()->indexOf(bouton("Conception")), 1);
    QCOMPARE(texteDuBouton("Conception"), QStringLiteral("Conception (3)"));
    // No family filter is left in the interface.
    QVERIFY(globaux().interface->filtresApplications().isEmpty());
}

void TestApplications::deuxFamillesRienNePasse()
{
    // Two families combine so that a program must have both, and no demo program has both.
    clique(bouton("Calcul"));
    clique(bouton("Conception"));
    QVERIFY(listes().isEmpty());
    // The empty page says why.
    QVERIFY(zone("lbAucunLogiciel")->isVisible());
    QCOMPARE(qobject_cast<QLabel *>(zone("lbAucunLogiciel"))->text(), lb_aucunLogiciel);
    QVERIFY(!lb_aucunLogiciel.isEmpty());
    QCOMPARE(globaux().interface->filtresApplications(), (QStringList{"Calcul", "Conception"}));
    // Still said once a refresh has drawn the page again.
    releveInstallations();
    QTRY_VERIFY(zone("lbAucunLogiciel")->isVisible());
    QVERIFY(listes().isEmpty());
    // A market and a state filter combine with a family.
    clique(bouton("Conception"));
    clique(bouton(lb_new));
    clique(bouton("Industrie"));
    QCOMPARE(listes(), QStringList{"ZACOUSTI"});
    QVERIFY(!zone("lbAucunLogiciel")->isVisible());
}

void TestApplications::toutEffacer()
{
    clique(bouton("Chantier"));
    clique(bouton("Tertiaire"));
    QCOMPARE(listes(), (QStringList{"ZFIELD", "ZDOCS", "ZCHECK"}));
    // One click clears both the family and the market filters.
    clique(zone("lbToutEffacer"));
    QCOMPARE(listes().size(), 13);
    QVERIFY(globaux().interface->filtresApplications().isEmpty());
    QVERIFY(globaux().interface->filtresMarches().isEmpty());
    QVERIFY(page()->boutons(zone("lyBoutonsAppliques")).isEmpty());
}

void TestApplications::vues_data()
{
    QTest::addColumn<bool>("lignes");
    QTest::newRow("cartes") << false;
    QTest::newRow("lignes") << true;
}

void TestApplications::vues()
{
    QFETCH(bool, lignes);
    // The Calcul filter stays across the view switch, so four entries are expected in both views.
    clique(bouton("Calcul"));
    if (lignes)
        clique(zone("imgVue"));
    QCOMPARE(globaux().interface->vueAffichage(), lignes ? 1 : 0);
    QCOMPARE(page()->lyListeApplicationsLignes()->isVisible(), lignes);
    QCOMPARE(page()->lyListeApplications()->isVisible(), !lignes);
    // The filters stay; the cells have the design's sizes, three cards per row.
    QCOMPARE(listes().size(), 4);
    const TVueLogiciels vVue = lignes ? TVueLogiciels::Lignes : TVueLogiciels::Cartes;
    const double vEchelle = TPanneauEchelle::echelleDe(vueVisible());
    // Cells 0 and 2 show how cells are laid out: in a column for lines, or across a row for cards.
    const QRect vPremiere = vueVisible()->visualRect(page()->modele().index(0));
    const QRect vTroisieme = vueVisible()->visualRect(page()->modele().index(2));
    // A line spans the list's width; the design's 990 are drawn from its left.
    QCOMPARE(vPremiere.height(), qRound(TDelegueLogiciels::tailleCellule(vVue).height() * vEchelle));
    // Height matches the design exactly, while a line may be wider than the design because it
    // spans the list.
    QVERIFY(vPremiere.width() >= qRound(TDelegueLogiciels::tailleCellule(vVue).width() * vEchelle));
    if (lignes)
        QCOMPARE(vTroisieme.topLeft(), vPremiere.topLeft() + QPoint(0, 2 * vPremiere.height()));
    else
        QCOMPARE(vTroisieme.topLeft(), vPremiere.topLeft() + QPoint(2 * vPremiere.width(), 0));
    clique(bouton("Calcul"));
    capture(lesFenetres().frmMain, lignes ? "lignes" : "cartes");
}

void TestApplications::boutonInstallerTelecharge()
{
    // ZQUOTE is not installed, so its button starts a download from the demo server's installers
    // folder.
    cliqueBoutonDe("ZQUOTE");
    QVERIFY(lesFenetres().frmDownload->estPrete());
    const TLogicielATelecharger &vLogiciel = lesFenetres().frmDownload->logiciel();
    QCOMPARE(vLogiciel.xiocd, QStringLiteral("ZQUOTE"));
    QCOMPARE(vLogiciel.urlDeTelechargement, FEnvironnement.serveur->url() + "/logiciel/installeurs/ZQUOTE_setup.sh");
    // lyTermine becomes visible once the download has finished.
    QTRY_VERIFY(lesFenetres().frmDownload->fond()->findChild<QWidget *>("lyTermine")->isVisible());
    globaux().interface->closeDownload();

    // The release list's digest travels with the download, and the demo installer matches it.
    cliqueBoutonDe("ZSELECTOR");
    // The digest is filled from the release list before the download runs.
    QVERIFY(!lesFenetres().frmDownload->logiciel().sha256.isEmpty());
    QTRY_VERIFY(lesFenetres().frmDownload->fond()->findChild<QWidget *>("lyTermine")->isVisible());
}

void TestApplications::pageDetailEtRetour()
{
    clique(bouton("Calcul"));
    // The "more" icon of a card.
    cliqueDansLaCellule("ZSELECTOR", TDelegueLogiciels::rectPlus(TVueLogiciels::Cartes).center());
    QVERIFY(detail()->estPrete());
    // The detail page replaces the list; both are never ready at the same time.
    QVERIFY(!page()->estPrete());
    QCOMPARE(globaux().interface->filtreApplicationDesktop(), QStringLiteral("ZSELECTOR"));
    const QWidget *vFond = detail()->fond();
    QCOMPARE(vFond->findChild<TTexte *>("lbCardNom")->text(), QStringLiteral("Zelvo Selector"));
    QCOMPARE(vFond->findChild<TTexte *>("lbCardVersion")->text(), QStringLiteral("2.1.0.3"));
    QCOMPARE(vFond->findChild<TTexte *>("lbDescriptionSmall")->text(), QStringLiteral("Sélection des centrales"));
    QCOMPARE(vFond->findChild<QPushButton *>("btView")->text(), lb_installer);
    QVERIFY(vFond->findChild<QPushButton *>("btTutoriels")->isVisible());
    QVERIFY(vFond->findChild<QWidget *>("imgDesktop")->isVisible());
    QVERIFY(!vFond->findChild<QWidget *>("imgMobile")->isVisible());
    QCOMPARE(vFond->findChild<TTexte *>("lbLegendeImg")->text(), QStringLiteral("Écran 1"));
    // Dot 1 selects the second screenshot, index 1, and its caption.
    auto *vPoint1 = vFond->findChild<TRectangle *>("btImage1");
    QVERIFY(vPoint1);
    clique(vPoint1);
    QCOMPARE(globaux().interface->imageApplicationEnCours(), 1);
    QCOMPARE(vFond->findChild<TTexte *>("lbLegendeImg")->text(), QStringLiteral("Écran 2"));
    // The selected dot is filled with the accent colour and the others with white.
    QCOMPARE(vPoint1->remplissage(), QColor(0x27, 0x34, 0x8B));
    QCOMPARE(vFond->findChild<TRectangle *>("btImage0")->remplissage(), QColor(Qt::white));
    capture(lesFenetres().frmMain, "detail");

    // A refresh redraws the same program.
    globaux().interface->refresh();
    QVERIFY(detail()->estPrete());
    QCOMPARE(vFond->findChild<TTexte *>("lbCardNom")->text(), QStringLiteral("Zelvo Selector"));

    // The back arrow returns to the list with the same filters.
    clique(vFond->findChild<QWidget *>("imgVue"));
    QVERIFY(page()->estPrete());
    QVERIFY(!detail()->estPrete());
    QCOMPARE(globaux().interface->filtresApplications(), QStringList{"Calcul"});
    QCOMPARE(listes(), (QStringList{"ZSELECTOR", "ZACOUSTI", "ZTHERMI", "ZPSYCHRO"}));

    // Clicking the card outside its button opens the detail page too.
    cliqueDansLaCellule("ZTHERMI", QPoint(150, 60));
    QVERIFY(detail()->estPrete());
    QCOMPARE(globaux().interface->filtreApplicationDesktop(), QStringLiteral("ZTHERMI"));
}

void TestApplications::popupSmartphone()
{
    // ZSCAN is a mobile program, so its button opens the store pop-up.
    cliqueBoutonDe("ZSCAN");
    TfrmApplicationsSmartphone *vPopup = lesFenetres().frmApplicationsSmartphone;
    QVERIFY(vPopup->estPrete());
    capture(lesFenetres().frmMain, "smartphone");
    clique(vPopup->imgAndroid());
    QCOMPARE(FBureau.urls.size(), 1);
    // The Android icon opens the store page through the desktop.
    QVERIFY(FBureau.urls.first().toString().startsWith("https://play.google.com/"));
    clique(vPopup->fond()->findChild<QWidget *>("imgClose"));
    QVERIFY(!vPopup->estPrete());

    // A store without an address does not react.
    TLogicielJson *vScan = globaux().logicielsJson->getLogicielFromXiocd("ZSCAN");
    vScan->setStoreApple(QString());
    FBureau.urls.clear();
    globaux().interface->openLogiciel(vScan);
    QVERIFY(vPopup->estPrete());
    clique(vPopup->imgApple());
    QVERIFY(FBureau.urls.isEmpty());
    QCOMPARE(vPopup->imgApple()->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(vPopup->imgAndroid()->cursor().shape(), Qt::PointingHandCursor);
}

void TestApplications::adresseQuAucunNavigateurNePrend_data()
{
    QTest::addColumn<QString>("xiocd");
    QTest::addColumn<bool>("magasin");
    QTest::addColumn<QString>("adresse");
    QTest::newRow("outil web") << "ZWEBCONF" << false << "https://www.zelvo.example/outils/zwebconf";
    QTest::newRow("magasin") << "ZSCAN" << true << "https://play.google.com/store/apps/details?id=com.zelvo.zscan";
}

void TestApplications::adresseQuAucunNavigateurNePrend()
{
    QFETCH(QString, xiocd);
    QFETCH(bool, magasin);
    QFETCH(QString, adresse);
    // Records the addresses handed to it in adresses, which the checks below read.
    TOuvreurSansNavigateur vBureau;
    QStringList vMessages;
    // installe returns the previous displayer, which is put back once the message has arrived.
    const auto vAncien =
        boiteMessage::installe([&vMessages](boiteMessage::TGenre, const QString &pTexte) { vMessages.append(pTexte); });
    cliqueBoutonDe(xiocd);
    if (magasin)
        clique(lesFenetres().frmApplicationsSmartphone->imgAndroid());
    // The box comes asynchronously, after the failed open.
    QTRY_COMPARE(vMessages.size(), 1);
    boiteMessage::installe(vAncien);
    QCOMPARE(vBureau.adresses.size(), 1);
    QVERIFY(vBureau.adresses.constFirst().startsWith(adresse));
    // The box names the address, in the hub's language.
    QCOMPARE(vMessages.constFirst(), lb_adresseNonOuverte.arg(vBureau.adresses.constFirst()));
    QVERIFY(vMessages.constFirst().startsWith("Aucun navigateur"));
}

// A first start whose server accepts and never answers: the window is there, its page empty, and
// the indicator turns over the list while the feeds are awaited.
void TestApplications::premierDemarrageServeurMuet()
{
    // The windows are closed and the cached feeds removed, so the next start behaves as a first
    // start with an empty catalogue.
    FEnvironnement.fenetres.reset();
    QVERIFY(QDir(FEnvironnement.dossier->filePath("ZelvoDigitalToolsHub/flux")).removeRecursively());
    TServeurHttpTest vMuet;
    // Both feeds answer only after 120 s, far longer than the test lasts, so they are still
    // pending throughout.
    TServeurHttpTest::TReponse vJamais = TServeurHttpTest::reponse(200, "{}");
    vJamais.delaiMs = 120000;
    vMuet.ajoute("/logiciel/zelvoSoftwareHub/json/live_FR.json", vJamais);
    vMuet.ajoute("/logiciel/live.xml", vJamais);
    QVERIFY(vMuet.demarre());
    // Points the hub at the silent server before the windows open.
    qputenv("ZELVO_DISTRIBUTION_URL", vMuet.url("").toString().toUtf8());

    if (!FEnvironnement.ouvreLesFenetres())
        return;
    // The catalogue feed was requested exactly once.
    QTRY_VERIFY(vMuet.requetes("/logiciel/zelvoSoftwareHub/json/live_FR.json") == 1);
    QVERIFY(page()->estPrete());
    QVERIFY(globaux().logicielsJson->listeLogicielsJson.empty());
    // While the feeds are awaited, the page is shown empty with its loading indicator.
    QVERIFY(globaux().interface->chargementEnCours());
    QVERIFY(page()->chargementAffiche());
    // The menus still answer meanwhile.
    clique(lesFenetres().frmMain->findChild<QWidget *>("btProjets"));
    QVERIFY(lesFenetres().frmProjets->estPrete());
    // The hub is closed before vMuet is destroyed at the end of the scope.
    FEnvironnement.fenetres.reset();
}

// Offline, the page shows the catalogue kept by the last run, and a refresh reads again what is
// installed (as after an installer) without any feed.
void TestApplications::horsConnexionLeRafraichissementRelitLesInstallations()
{
    FEnvironnement.fenetres.reset();
    // Offline mode: the hub is expected to read the catalogue kept on disk from init's run instead
    // of fetching it.
    qputenv("ZELVO_NETWORK", "offline");
    if (!FEnvironnement.ouvreLesFenetres())
        return;
    QTRY_VERIFY(!globaux().interface->chargementEnCours());
    // The full catalogue of 13 comes from that kept copy.
    QCOMPARE(globaux().logicielsJson->listeLogicielsJson.size(), std::size_t(13));
    QCOMPARE(texteDuBouton(lb_maj), lb_maj + " (0)");

    // A refresh while offline still reads the installed version again and marks Selector as
    // outdated.
    installe("Zelvo/Selector/Selector", "2.1.0.0");
    releveInstallations();
    QCOMPARE(texteDuBouton(lb_maj), lb_maj + " (1)");
    QCOMPARE(page()->modele().carte(ligne("ZSELECTOR")).texteBouton, lb_miseAJour + " 2.1.0.3");
}

void TestApplications::outilWebOuvertDansLeNavigateur()
{
    // A web tool opens its address in the browser, and no store pop-up appears.
    cliqueBoutonDe("ZWEBCONF");
    QCOMPARE(FBureau.urls, QList<QUrl>{QUrl("https://www.zelvo.example/outils/zwebconf")});
    QVERIFY(!lesFenetres().frmApplicationsSmartphone->estPrete());
}

void TestApplications::liensDuCatalogueQuiNeSontPasDesPagesWeb_data()
{
    QTest::addColumn<QString>("xiocd");
    QTest::addColumn<QString>("adresse");
    QTest::newRow("outil web vers un programme") << "ZWEBCONF"
                                                 << "/usr/bin/xterm";
    QTest::newRow("outil web vers un lanceur") << "ZWEBCONF"
                                               << "file:///usr/share/applications/xterm.desktop";
    QTest::newRow("store vers un programme") << "ZSCAN"
                                             << "/usr/bin/xterm";
    QTest::newRow("store vers un fichier") << "ZSCAN"
                                           << "file:///etc/passwd";
}

void TestApplications::liensDuCatalogueQuiNeSontPasDesPagesWeb()
{
    QFETCH(QString, xiocd);
    QFETCH(QString, adresse);
    // The catalogue names pages to read: a program or a file it names never reaches the desktop.
    TLogicielJson *vLogiciel = globaux().logicielsJson->getLogicielFromXiocd(xiocd);
    QVERIFY(vLogiciel);
    // For a web program the link is its download address; for a mobile one it is the Android store
    // address.
    if (vLogiciel->destinationWeb())
        vLogiciel->setUrlDeTelechargement(adresse);
    else
        vLogiciel->setStoreAndroid(adresse);
    QStringList vMessages;
    const auto vAncien =
        boiteMessage::installe([&vMessages](boiteMessage::TGenre, const QString &pTexte) { vMessages.append(pTexte); });
    // The refusal is logged with a warning starting "link refused", and the test fails if that
    // warning is not logged.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^link refused")));
    globaux().interface->openLogiciel(vLogiciel);
    // For a mobile program the refused link is reached only through the pop-up's Android icon.
    if (vLogiciel->destinationMobile()) {
        QVERIFY(lesFenetres().frmApplicationsSmartphone->estPrete());
        clique(lesFenetres().frmApplicationsSmartphone->imgAndroid());
    }
    boiteMessage::installe(vAncien);
    // A refused link reaches neither the desktop nor a message box.
    QVERIFY(FBureau.urls.isEmpty());
    QVERIFY(vMessages.isEmpty());
}

void TestApplications::programmeEnAppImage()
{
    // A program that came as an AppImage lives in the user's applications folder: the card reads
    // its version there, and "Open" starts it in that folder.
    const QByteArray vHome = qgetenv("HOME");
    // The guard restores HOME on every exit, including a failed QVERIFY's early return.
    const auto vRetablit = qScopeGuard([vHome] { qputenv("HOME", vHome); });
    qputenv("HOME", QFile::encodeName(FEnvironnement.dossier->filePath("maison")));
    // The path is computed after HOME changed, so it lies under the test's "maison" folder.
    const QString vAppImage = getCheminAppImage("ZTHERMI");
    QVERIFY(QDir().mkpath(QFileInfo(vAppImage).absolutePath()));
    QFile vProgramme(vAppImage);
    QVERIFY(vProgramme.open(QIODevice::WriteOnly));
    // The stub creates "ouvert" in its working directory; the wait below expects that file in the
    // AppImage's folder.
    vProgramme.write("#!/bin/sh\ntouch ouvert\n");
    vProgramme.close();
    // Without the execute bit the hub could not start the stub.
    QVERIFY(vProgramme.setPermissions(vProgramme.permissions() | QFileDevice::ExeOwner));
    QFile vVersion(vAppImage + ".version");
    QVERIFY(vVersion.open(QIODevice::WriteOnly));
    vVersion.write("3.0.0.5\n");
    vVersion.close();

    releveInstallations();
    QCOMPARE(page()->modele().carte(ligne("ZTHERMI")).texteBouton, lb_ouvrir);
    QCOMPARE(page()->modele().carte(ligne("ZTHERMI")).version, QStringLiteral("3.0.0.5"));
    // Only ZTHERMI is found installed; ZSELECTOR still offers installation.
    QCOMPARE(page()->modele().carte(ligne("ZSELECTOR")).texteBouton, lb_installer);
    globaux().interface->openLogiciel(globaux().logicielsJson->getLogicielFromXiocd("ZTHERMI"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QFileInfo(vAppImage).absolutePath() + "/ouvert"), 10000);
    // The AppImage is started directly, not handed to the desktop.
    QVERIFY(FBureau.urls.isEmpty());
}

void TestApplications::couleurInvalide()
{
    // "vert" is not a hexadecimal colour; the card is expected to show the colour below, while
    // ZTHERMI keeps its own.
    globaux().logicielsJson->getLogicielFromXiocd("ZDUCT")->setCouleurHexa(QStringLiteral("vert"));
    globaux().interface->selectLayoutFromApplications("ALL", "ALL");
    QCOMPARE(page()->modele().carte(ligne("ZDUCT")).couleur, QColor(0x1F, 0x53, 0xB7));
    QCOMPARE(page()->modele().carte(ligne("ZTHERMI")).couleur, QColor(0xC0, 0x39, 0x2B));
}

QStringList TestApplications::placeAppImage(const QString &pXiocd, const QByteArray &pVersion) const
{
    const QString vAppImage = getCheminAppImage(pXiocd);
    // The four files are the AppImage, its version file, its desktop entry and its icon. The icon
    // holds only the PNG signature.
    const QStringList vFichiers = {vAppImage, vAppImage + ".version", appImages::cheminEntreeBureau(pXiocd),
                                   appImages::cheminIcone(pXiocd)};
    const QList<QByteArray> vContenus = {"#!/bin/sh\n", pVersion + "\n",
                                         appImages::contenuEntreeBureau(pXiocd, vAppImage, appImages::nomIcone(pXiocd)),
                                         "\x89PNG\r\n\x1a\n"};
    for (qsizetype vIndex = 0; vIndex < vFichiers.size(); ++vIndex) {
        // The lambda confines a failed QVERIFY to one file; the loop then tries the next file, and
        // the list is returned either way.
        [&] {
            QVERIFY(QDir().mkpath(QFileInfo(vFichiers[vIndex]).absolutePath()));
            QFile vFichier(vFichiers[vIndex]);
            QVERIFY(vFichier.open(QIODevice::WriteOnly));
            vFichier.write(vContenus[vIndex]);
        }();
    }
    return vFichiers;
}

void TestApplications::ouvreDetail(const QString &pXiocd) const
{
    // Returns to the list first when a detail page is open, because the card is clicked there.
    if (!page()->estPrete())
        detail()->backClick();
    QVERIFY(page()->estPrete());
    cliqueDansLaCellule(pXiocd, TDelegueLogiciels::rectPlus(TVueLogiciels::Cartes).center());
    QVERIFY(detail()->estPrete());
    QCOMPARE(detail()->xiocd(), pXiocd);
}

QMenu *TestApplications::ouvreMenu(const QString &pXiocd) const
{
    TListeLogiciels *vVue = vueVisible();
    const QModelIndex vIndex = page()->modele().index(ligne(pXiocd));
    vVue->scrollTo(vIndex);
    const QPoint vPoint = vVue->visualRect(vIndex).center();
    // A synthetic mouse context-menu event at the cell's centre stands in for a right click.
    QContextMenuEvent vEvenement(QContextMenuEvent::Mouse, vPoint, vVue->viewport()->mapToGlobal(vPoint));
    QApplication::sendEvent(vVue->viewport(), &vEvenement);
    QMenu *vMenu = vVue->findChild<QMenu *>("menuLogiciel");
    // Null when no menu was created or it is hidden.
    return vMenu && vMenu->isVisible() ? vMenu : nullptr;
}

QMessageBox *TestApplications::boiteOuverte()
{
    // Returns the first visible message box among the top-level windows.
    for (QWidget *vFenetre : QApplication::topLevelWidgets())
        if (auto *vBoite = qobject_cast<QMessageBox *>(vFenetre); vBoite && vBoite->isVisible())
            return vBoite;
    return nullptr;
}

void TestApplications::desinstallationProposeeSeulementQuandPossible()
{
    const QByteArray vHome = qgetenv("HOME");
    const auto vRetablit = qScopeGuard([vHome] { qputenv("HOME", vHome); });
    qputenv("HOME", QFile::encodeName(FEnvironnement.dossier->filePath("maison")));
    // ZTHERMI as an AppImage can be removed by the hub.
    placeAppImage("ZTHERMI", "3.0.0.5");
    // Installed by its script, without an uninstaller: the hub cannot remove it.
    installe("Zelvo/Selector/Selector", "2.1.0.3");
    // Installed by its script, with the uninstaller its folder holds.
    installe("Zelvo/AcoustiCalc/AcoustiCalc", "1.0.0.0");
    // The uninstaller is placed beside the installed program, with the execute bit set.
    const QString vDesinstalleur = FEnvironnement.dossier->filePath("programmes/Zelvo/AcoustiCalc/uninstall");
    QFile vScript(vDesinstalleur);
    QVERIFY(vScript.open(QIODevice::WriteOnly));
    vScript.write("#!/bin/sh\nexit 0\n");
    vScript.close();
    QVERIFY(vScript.setPermissions(vScript.permissions() | QFileDevice::ExeOwner));
    releveInstallations();

    // Only the AppImage and the program with an uninstaller offer removal; a program installed
    // without an uninstaller, one not installed and a web tool do not.
    const QList<std::pair<QString, bool>> vCas = {
        {"ZTHERMI", true}, {"ZACOUSTI", true}, {"ZSELECTOR", false}, {"ZDUCT", false}, {"ZWEBCONF", false}};
    for (const auto &[vXiocd, vPossible] : vCas) {
        ouvreDetail(vXiocd);
        const QPushButton *vBouton = detail()->fond()->findChild<QPushButton *>("btDesinstaller");
        QVERIFY(vBouton);
        QVERIFY2(vBouton->isVisible() == vPossible, qPrintable(vXiocd));
        if (vPossible)
            QCOMPARE(vBouton->text(), lb_desinstaller);
        detail()->backClick();

        // The list's menu offers the same.
        QMenu *vMenu = ouvreMenu(vXiocd);
        QVERIFY2(vMenu, qPrintable(vXiocd));
        QVERIFY(vMenu->findChild<QAction *>("actionLogiciel"));
        // The menu's main action mirrors the card's button text.
        QCOMPARE(vMenu->findChild<QAction *>("actionLogiciel")->text(),
                 page()->modele().carte(ligne(vXiocd)).texteBouton);
        QVERIFY2(bool(vMenu->findChild<QAction *>("actionDesinstaller")) == vPossible, qPrintable(vXiocd));
        vMenu->close();
        // Waits for the closed menu to be destroyed, so the next iteration cannot find the old
        // one.
        QTRY_VERIFY(!vueVisible()->findChild<QMenu *>("menuLogiciel"));
    }
}

void TestApplications::desinstallationDUneAppImage()
{
    const QByteArray vHome = qgetenv("HOME");
    // As the program installs them: buttons named from the tables.
    installeBoitesMessageQt([] { return TTextesBoutonsBoite{lb_oui, lb_non, lb_ok}; });
    // Also resets the box displayer and the question handler, so later tests do not show real
    // boxes.
    const auto vRetablit = qScopeGuard([vHome] {
        qputenv("HOME", vHome);
        boiteMessage::installe(boiteMessage::TAfficheur());
        boiteMessage::installeQuestion({});
    });
    qputenv("HOME", QFile::encodeName(FEnvironnement.dossier->filePath("maison")));
    const QStringList vFichiers = placeAppImage("ZTHERMI", "3.0.0.5");
    // A second AppImage, which must survive removing the first.
    const QStringList vAutres = placeAppImage("ZDUCT", "1.0.0.0");
    releveInstallations();
    const QString vNom = globaux().logicielsJson->getLogicielFromXiocd("ZTHERMI")->nom();

    ouvreDetail("ZTHERMI");
    QPushButton *vDesinstaller = detail()->fond()->findChild<QPushButton *>("btDesinstaller");
    QCOMPARE(detail()->fond()->findChild<QPushButton *>("btView")->text(), lb_ouvrir);
    QVERIFY(vDesinstaller->isVisible());
    capture(lesFenetres().frmMain, "desinstaller-detail");

    // "No": nothing changes.
    clique(vDesinstaller);
    QTRY_VERIFY(boiteOuverte());
    QMessageBox *vBoite = boiteOuverte();
    // The confirmation names the program, and its buttons use the hub's tables for yes and no.
    QCOMPARE(vBoite->text(), lb_desinstallerConfirmation.arg(vNom));
    QCOMPARE(vBoite->button(QMessageBox::Yes)->text(), QStringLiteral("Oui"));
    QCOMPARE(vBoite->button(QMessageBox::No)->text(), QStringLiteral("Non"));
    capture(vBoite, "desinstaller-confirmation");
    // The spy exists before either answer, so it would also catch a removal started by "No".
    QSignalSpy vFin(&globaux().interface->installations(), &TInstallations::desinstallationTerminee);
    clique(vBoite->button(QMessageBox::No));
    QTRY_VERIFY(!boiteOuverte());
    // A short pause gives a late removal the chance to show up before the count is checked.
    QTest::qWait(50);
    QCOMPARE(vFin.size(), 0);
    for (const QString &vFichier : vFichiers)
        QVERIFY2(QFileInfo::exists(vFichier), qPrintable(vFichier));
    QVERIFY(vDesinstaller->isVisible());

    // "Yes": the program, its version, entry and icon go, and the page offers the installation.
    QSignalSpy vRafraichi(globaux().interface, &TInterface::rafraichi);
    clique(vDesinstaller);
    QTRY_VERIFY(boiteOuverte());
    clique(boiteOuverte()->button(QMessageBox::Yes));
    QVERIFY(vFin.wait(10000));
    // The signal carries the program's code and true for success.
    QCOMPARE(vFin.takeFirst(), (QList<QVariant>{"ZTHERMI", true}));
    for (const QString &vFichier : vFichiers)
        QVERIFY2(!QFileInfo::exists(vFichier), qPrintable(vFichier));
    for (const QString &vFichier : vAutres)
        QVERIFY2(QFileInfo::exists(vFichier), qPrintable(vFichier));
    // The page learns of the removal through a refresh.
    QVERIFY(vRafraichi.wait(10000));
    QTRY_COMPARE(detail()->fond()->findChild<QPushButton *>("btView")->text(), lb_installer);
    QVERIFY(!vDesinstaller->isVisible());
    QVERIFY(!boiteOuverte());
    detail()->backClick();
    QCOMPARE(page()->modele().carte(ligne("ZTHERMI")).texteBouton, lb_installer);
    // The other AppImage stays installed.
    QCOMPARE(page()->modele().carte(ligne("ZDUCT")).bouton, TEtatBoutonLogiciel::MiseAJour);
}

QTEST_MAIN(TestApplications)
#include "tst_applications.moc"
