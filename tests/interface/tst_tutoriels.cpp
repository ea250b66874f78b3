/*
 * Qt Test suite that drives the tutorial page as a user would, against the demo catalogue served
 * by a local server. Each test begins in init, which prepares the environment, starts the server,
 * installs a spy video player, opens the windows, waits for the catalogue and opens the page.
 * cleanup undoes this in reverse order: windows, then player factory, then server. Tests click
 * filter buttons by object name and then compare three views of one state: the interface's filter
 * list, the model rows, and the button order in the two layouts. Widgets are found by their object
 * names, so renaming one breaks these lookups.
 */
#include "Applications.h"
#include "ApplicationsDesktop.h"
#include "Controles.h"
#include "EnvironnementFenetres.h"
#include "Fenetres.h"
#include "FenetresDuProgramme.h"
#include "GardeFenetres.h"
#include "Globaux.h"
#include "Interface.h"
#include "LecteurVideo.h"
#include "LogicielsJson.h"
#include "MainWindow.h"
#include "MessagesCatalogue.h"
#include "PanneauEchelle.h"
#include "ServeurDistributionDemo.h"
#include "Tutoriels.h"

#include <QDir>
#include <QFile>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Stands for the video window, which needs the web engine: it records what it is asked to play.
class TLecteurEspion : public TLecteurVideo
{
    Q_OBJECT

public:
    // The base receives the window and layout object names. A 30×30 image named imgClose is wired
    // to fermeDemandee, so the close test can click it as it would on the real player.
    TLecteurEspion() : TLecteurVideo(QStringLiteral("frmTutorielsVideo"), QStringLiteral("lyFondTutorielsVideo"))
    {
        auto *vFermer = nouvelleImage(fond(), QStringLiteral("imgClose"), QStringLiteral("fermer"), 30, 30);
        connect(clics(vFermer), &TSurveillantClic::clicked, this, &TLecteurVideo::fermeDemandee);
    }
    // Records the code instead of playing it, keeping call order, so the size of codes counts
    // every video shown, including on a reused window.
    void afficheVideo(const QString &pCode) override { codes.append(pCode); }
    // Counts stop requests; closing once must give exactly 1.
    void arreteVideo() override { ++arrets; }

    // Codes received by afficheVideo, oldest first; read directly by consulterOuvreLaVideo.
    QStringList codes;
    int arrets = 0;
};

// The tutorial page over the demo catalogue, driven as a user does.
class TestTutoriels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void unBoutonParLogiciel();
    void filtres_data();
    void filtres();
    void toutEffacer();
    void boutonDeLaPageDetail_data();
    void boutonDeLaPageDetail();
    void filtresGardesEntreDeuxVisites();
    void tutorielDUnLogicielAbsent();
    void vues_data();
    void vues();
    void consulterOuvreLaVideo();
    void rafraichissement();

private:
    // Read from the global window set, so it only has a value once ouvreLesFenetres has succeeded
    // in init.
    TfrmTutoriels *page() const { return lesFenetres().frmTutoriels; }
    QWidget *zone(const char *pNom) const { return page()->fond()->findChild<QWidget *>(pNom); }
    TBoutonFiltre *bouton(const QString &pXiocd) const
    {
        // The object name is "btTuto" plus the code, for example btTutoZDUCT. The recursive search
        // under the background finds the button whether it sits in lyBoutons or in
        // lyBoutonsAppliques.
        return page()->fond()->findChild<TBoutonFiltre *>(QStringLiteral("btTuto") + pXiocd);
    }
    // The codes of the listed tutorials' programs, in list order.
    QStringList listes() const;
    QStringList boutonsDe(const char *pZone) const;
    TListeLogiciels *vueVisible() const
    {
        // Exactly one of the two lists is shown, so the card list is returned when visible and the
        // row list otherwise.
        return page()->lyListeTutoriels()->isVisible() ? page()->lyListeTutoriels() : page()->lyListeTutorielsLignes();
    }
    void clique(QWidget *pControle) const
    {
        QVERIFY(pControle);
        // Clicks at the widget's centre, in its own coordinates.
        QTest::mouseClick(pControle, Qt::LeftButton, {}, pControle->rect().center());
    }
    void ouvreLaPage() const;
    void capture(QWidget *pWidget, const QString &pNom) const;

    // Owns the windows and the server for one test; reset and stopped in cleanup.
    TEnvironnementFenetres FEnvironnement;
};

void TestTutoriels::init()
{
    gardeFenetres();
    // If preparation or server start fails, the remaining set-up steps are skipped.
    if (!FEnvironnement.prepare() || !FEnvironnement.demarreServeur())
        return;

    // Must come before the windows open, so the player built later is a TLecteurEspion that
    // consulterOuvreLaVideo can cast to.
    TFenetresDuProgramme::declareLecteurVideo([] { return new TLecteurEspion; });
    // Waits up to 10000 ms for the catalogue to load.
    if (!FEnvironnement.ouvreLesFenetres() || !FEnvironnement.attendLeChargement(10000))
        return;
    // The demo catalogue has five tutorials: two for ZSELECTOR and one each for ZDUCT, ZSCAN and
    // ZQUOTE.
    QCOMPARE(globaux().logicielsJson->listeTutorielsJson.size(), std::size_t(5));
    // The menu entry is there now that the page has a content.
    QVERIFY(lesFenetres().frmMain->findChild<QWidget *>("btTutoriels")->isVisible());
    // Every test therefore starts on the page with no filter applied.
    ouvreLaPage();
}

void TestTutoriels::cleanup()
{
    // Windows go first, while the factory and server they may use still exist.
    FEnvironnement.fenetres.reset();
    // An empty factory clears the spy, so none outlives this test.
    TFenetresDuProgramme::declareLecteurVideo({});
    FEnvironnement.arrete();
}

void TestTutoriels::ouvreLaPage() const
{
    // Goes through the main window's menu button, the same path a user takes.
    clique(lesFenetres().frmMain->findChild<QWidget *>("btTutoriels"));
    QVERIFY(page()->estPrete());
}

QStringList TestTutoriels::listes() const
{
    QStringList vCodes;
    // Reads the model, not a view, so the result reflects filtering whichever view is shown.
    for (int vLigne = 0; vLigne < page()->modele().rowCount(); ++vLigne)
        vCodes.append(page()->modele().carte(vLigne).tutoriel.xiocd());
    return vCodes;
}

QStringList TestTutoriels::boutonsDe(const char *pZone) const
{
    QStringList vCodes;
    QLayout *vDisposition = zone(pZone)->layout();
    // Walks the layout in its own order. Items that are not filter buttons, such as spacers or
    // labels, are skipped, and each button reports its code through TagString.
    for (int vIndex = 0; vIndex < vDisposition->count(); ++vIndex) {
        if (auto *vBouton = qobject_cast<TBoutonFiltre *>(vDisposition->itemAt(vIndex)->widget()))
            vCodes.append(vBouton->TagString());
    }
    return vCodes;
}

void TestTutoriels::capture(QWidget *pWidget, const QString &pNom) const
{
    // ZELVO_DOSSIER_CAPTURES=<folder> keeps a picture of each state, to look at the design.
    const QString vCaptures = qEnvironmentVariable("ZELVO_DOSSIER_CAPTURES");
    // Without the variable, no capture is made and the test runs at full speed.
    if (vCaptures.isEmpty())
        return;
    // Leaves 600 ms for pending painting, then saves, for example, <folder>/tutoriels-cartes.png.
    QTest::qWait(600);
    pWidget->grab().save(QStringLiteral("%1/tutoriels-%2.png").arg(vCaptures, pNom));
}

void TestTutoriels::unBoutonParLogiciel()
{
    // Two tutorials of Selector give one button; each is named by its program.
    QCOMPARE(boutonsDe("lyBoutons"), (QStringList{"ZSELECTOR", "ZDUCT", "ZSCAN", "ZQUOTE"}));
    QCOMPARE(bouton("ZSELECTOR")->texte()->text(), QStringLiteral("Zelvo Selector"));
    QCOMPARE(bouton("ZQUOTE")->texte()->text(), QStringLiteral("Zelvo QuickQuote"));
    // One row per tutorial, in catalogue order, so ZSELECTOR appears twice.
    QCOMPARE(listes(), (QStringList{"ZSELECTOR", "ZSELECTOR", "ZDUCT", "ZSCAN", "ZQUOTE"}));
    QVERIFY(zone("lbAucunFiltre")->isVisible());
    QVERIFY(!zone("lbToutEffacer")->isVisible());
    const TCarteTutoriel &vPremiere = page()->modele().carte(0);
    QCOMPARE(vPremiere.nom, QStringLiteral("Prise en main de Selector"));
    QCOMPARE(vPremiere.nomLogiciel, QStringLiteral("Zelvo Selector"));
    // The first card is desktop only; card 3 (ZSCAN's) is mobile.
    QVERIFY(vPremiere.desktop && !vPremiere.mobile && !vPremiere.web);
    QVERIFY(vPremiere.vignette.endsWith("tutoriel_zselector_0.png"));
    QVERIFY(page()->modele().carte(3).mobile);
    capture(lesFenetres().frmMain, "cartes");
}

void TestTutoriels::filtres_data()
{
    // clics are the buttons clicked in turn, filtres the expected filters in selection order, and
    // listes the expected row codes.
    QTest::addColumn<QStringList>("clics");
    QTest::addColumn<QStringList>("filtres");
    QTest::addColumn<QStringList>("listes");

    QTest::newRow("un logiciel") << QStringList{"ZSELECTOR"} << QStringList{"ZSELECTOR"}
                                 << QStringList{"ZSELECTOR", "ZSELECTOR"};
    // A second click on an applied button removes it, bringing back all five rows.
    QTest::newRow("deux fois : plus de filtre") << QStringList{"ZDUCT", "ZDUCT"} << QStringList{}
                                                << QStringList{"ZSELECTOR", "ZSELECTOR", "ZDUCT", "ZSCAN", "ZQUOTE"};
    // Filters keep click order but rows keep catalogue order: clicking ZQUOTE then ZSELECTOR lists
    // ZSELECTOR, ZSELECTOR, ZQUOTE.
    QTest::newRow("deux logiciels, ordre du catalogue")
        << QStringList{"ZQUOTE", "ZSELECTOR"} << QStringList{"ZQUOTE", "ZSELECTOR"}
        << QStringList{"ZSELECTOR", "ZSELECTOR", "ZQUOTE"};
    // ZSCAN, ZDUCT and ZQUOTE are added, then ZDUCT is removed, leaving ZSCAN and ZQUOTE in that
    // order.
    QTest::newRow("trois puis un de moins") << QStringList{"ZSCAN", "ZDUCT", "ZQUOTE", "ZDUCT"}
                                            << QStringList{"ZSCAN", "ZQUOTE"} << QStringList{"ZSCAN", "ZQUOTE"};
}

void TestTutoriels::filtres()
{
    QFETCH(QStringList, clics);
    QFETCH(QStringList, filtres);
    QFETCH(QStringList, listes);

    // After its first click a button moves to the applied zone; bouton still finds it by name for
    // the next click.
    for (const QString &vXiocd : clics)
        clique(bouton(vXiocd));
    QCOMPARE(globaux().interface->filtresTutoriels(), filtres);
    QCOMPARE(this->listes(), listes);
    // The applied buttons in the order of selection, in the applied look; the others at home.
    QCOMPARE(boutonsDe("lyBoutonsAppliques"), filtres);
    for (const QString &vXiocd : filtres)
        QCOMPARE(bouton(vXiocd)->texte()->palette().color(QPalette::WindowText), QColor(Qt::white));
    // Each of the four buttons sits in exactly one of the two zones.
    QCOMPARE(boutonsDe("lyBoutons").size() + filtres.size(), 4);
    QCOMPARE(zone("lbAucunFiltre")->isVisible(), filtres.isEmpty());
    QCOMPARE(zone("lbToutEffacer")->isVisible(), !filtres.isEmpty());
    for (const QString &vXiocd : filtres)
        QVERIFY(globaux().interface->isXiocdInFiltresTutoriels(vXiocd));
    // An empty code never counts as a filter.
    QVERIFY(!globaux().interface->isXiocdInFiltresTutoriels(QString()));
    // Only the two-filter row takes a picture.
    if (filtres.size() == 2)
        capture(lesFenetres().frmMain, "filtres");
}

void TestTutoriels::toutEffacer()
{
    clique(bouton("ZSCAN"));
    clique(bouton("ZQUOTE"));
    QCOMPARE(listes().size(), 2);
    // The label itself takes the click that clears every filter.
    clique(zone("lbToutEffacer"));
    QVERIFY(globaux().interface->filtresTutoriels().isEmpty());
    // All five tutorials come back.
    QCOMPARE(listes().size(), 5);
    // Back home in their first places.
    QCOMPARE(boutonsDe("lyBoutons"), (QStringList{"ZSELECTOR", "ZDUCT", "ZSCAN", "ZQUOTE"}));
}

void TestTutoriels::boutonDeLaPageDetail_data()
{
    QTest::addColumn<QStringList>("avant");
    // Filters applied before the detail page is opened.
    QTest::newRow("sans filtre") << QStringList{};
    QTest::newRow("d'autres filtres") << QStringList{"ZDUCT", "ZSCAN"};
    QTest::newRow("le même filtre") << QStringList{"ZSELECTOR"};
}

void TestTutoriels::boutonDeLaPageDetail()
{
    QFETCH(QStringList, avant);
    for (const QString &vXiocd : avant)
        clique(bouton(vXiocd));
    QCOMPARE(globaux().interface->filtresTutoriels(), avant);

    // Opens ZSELECTOR's detail page directly through the interface.
    globaux().interface->afficheFormEnfantApplicationsDeskTop(
        globaux().logicielsJson->getLogicielFromXiocd(QStringLiteral("ZSELECTOR")));
    TfrmApplicationsDesktop *vDetail = lesFenetres().frmApplicationsDesktop;
    QVERIFY(vDetail->estPrete());
    auto *vBouton = vDetail->fond()->findChild<QPushButton *>("btTutoriels");
    QVERIFY(vBouton->isVisible());
    QCOMPARE(vBouton->text(), QStringLiteral("Accédez aux tutoriels"));
    // Whatever the earlier filters, this click leaves ZSELECTOR as the only one. This holds even
    // when ZSELECTOR was already applied, so it is not toggled off.
    clique(vBouton);

    // The page replaces the detail page, with that program as its only filter.
    QVERIFY(page()->estPrete());
    QVERIFY(!vDetail->estPrete());
    QCOMPARE(globaux().interface->filtresTutoriels(), QStringList{"ZSELECTOR"});
    QCOMPARE(listes(), (QStringList{"ZSELECTOR", "ZSELECTOR"}));
    QCOMPARE(boutonsDe("lyBoutonsAppliques"), QStringList{"ZSELECTOR"});
    QCOMPARE(lesFenetres().frmMain->findChild<TRectangle *>("rectTutos")->contour(), QColor(0x27, 0x34, 0x8B));

    // A program without tutorials has no such button.
    globaux().interface->afficheFormEnfantApplicationsDeskTop(
        globaux().logicielsJson->getLogicielFromXiocd(QStringLiteral("ZFIELD")));
    // ZFIELD has no tutorial in the catalogue; the same detail page hides its button.
    QVERIFY(!vBouton->isVisible());
}

void TestTutoriels::filtresGardesEntreDeuxVisites()
{
    clique(bouton("ZDUCT"));
    // Leaving through the software menu takes the page away.
    clique(lesFenetres().frmMain->findChild<QWidget *>("btApplications"));
    QVERIFY(!page()->estPrete());
    ouvreLaPage();
    // The filters live in the interface, so they survive the page being hidden and shown again.
    QCOMPARE(globaux().interface->filtresTutoriels(), QStringList{"ZDUCT"});
    QCOMPARE(listes(), QStringList{"ZDUCT"});
    QCOMPARE(boutonsDe("lyBoutonsAppliques"), QStringList{"ZDUCT"});
}

void TestTutoriels::tutorielDUnLogicielAbsent()
{
    // A tutorial whose code matches no program in the catalogue.
    auto vOrphelin = std::make_unique<TTutorielJson>();
    vOrphelin->setXiocd(QStringLiteral("ZINCONNU"));
    vOrphelin->ajouteNom({QStringLiteral("FR"), QStringLiteral("Un outil disparu")});
    // The catalogue takes ownership of the entry.
    globaux().logicielsJson->ajouteTutorielJson(std::move(vOrphelin));
    // Reopening rebuilds the buttons from the catalogue, so the new code comes last.
    ouvreLaPage();
    // Its button is named by its code; its card has its title and nothing of a program.
    QCOMPARE(boutonsDe("lyBoutons").last(), QStringLiteral("ZINCONNU"));
    QCOMPARE(bouton("ZINCONNU")->texte()->text(), QStringLiteral("ZINCONNU"));
    clique(bouton("ZINCONNU"));
    QCOMPARE(listes(), QStringList{"ZINCONNU"});
    const TCarteTutoriel &vCarte = page()->modele().carte(0);
    QCOMPARE(vCarte.nom, QStringLiteral("Un outil disparu"));
    QVERIFY(vCarte.nomLogiciel.isEmpty());
    QVERIFY(!vCarte.desktop && !vCarte.mobile && !vCarte.web);
    // Paints the card's empty program fields; the test only requires that painting completes.
    vueVisible()->grab();
}

void TestTutoriels::vues_data()
{
    QTest::addColumn<bool>("lignes");
    QTest::newRow("cartes") << false;
    QTest::newRow("lignes") << true;
}

void TestTutoriels::vues()
{
    QFETCH(bool, lignes);
    clique(bouton("ZSELECTOR"));
    clique(bouton("ZDUCT"));
    // imgVue switches views; vueAffichage is 0 for cards and 1 for rows.
    if (lignes)
        clique(zone("imgVue"));
    QCOMPARE(globaux().interface->vueAffichage(), lignes ? 1 : 0);
    QCOMPARE(page()->lyListeTutorielsLignes()->isVisible(), lignes);
    QCOMPARE(page()->lyListeTutoriels()->isVisible(), !lignes);
    // The button shows the other view; the filters stay.
    QVERIFY(static_cast<TImage *>(zone("imgVue"))->source().endsWith(lignes ? "vuecard.svg" : "vueliste.svg"));
    QCOMPARE(listes(), (QStringList{"ZSELECTOR", "ZSELECTOR", "ZDUCT"}));
    const TVueLogiciels vVue = lignes ? TVueLogiciels::Lignes : TVueLogiciels::Cartes;
    const double vEchelle = TPanneauEchelle::echelleDe(vueVisible());
    const QRect vPremiere = vueVisible()->visualRect(page()->modele().index(0));
    const QRect vTroisieme = vueVisible()->visualRect(page()->modele().index(2));
    // The cell height is the delegate's unscaled size times the panel scale, rounded. For example,
    // a 100-pixel cell at scale 1.5 gives 150.
    QCOMPARE(vPremiere.height(), qRound(TDelegueTutoriels::tailleCellule(vVue).height() * vEchelle));
    if (lignes)
        QCOMPARE(vTroisieme.topLeft(), vPremiere.topLeft() + QPoint(0, 2 * vPremiere.height()));
    else
        QCOMPARE(vTroisieme.topLeft(), vPremiere.topLeft() + QPoint(2 * vPremiere.width(), 0));
    capture(lesFenetres().frmMain, lignes ? "vue-lignes" : "vue-cartes");
    // The software page follows the same view.
    clique(lesFenetres().frmMain->findChild<QWidget *>("btApplications"));
    QCOMPARE(lesFenetres().frmApplications->lyListeApplicationsLignes()->isVisible(), lignes);
}

void TestTutoriels::consulterOuvreLaVideo()
{
    // Never made at start-up.
    QVERIFY(!lesFenetres().frmTutorielsVideo);
    clique(bouton("ZDUCT"));
    TListeLogiciels *vVue = vueVisible();
    const QRect vCellule = vVue->visualRect(page()->modele().index(0));
    const double vEchelle = TPanneauEchelle::echelleDe(vVue);
    // Outside the button nothing happens.
    QTest::mouseClick(vVue->viewport(), Qt::LeftButton, {}, vCellule.topLeft() + QPoint(20, 20));
    QVERIFY(!lesFenetres().frmTutorielsVideo);
    // The button's centre in unscaled delegate coordinates, scaled and added to the cell corner.
    // The card rect is used because the cards view is shown by default.
    QTest::mouseClick(
        vVue->viewport(), Qt::LeftButton, {},
        vCellule.topLeft() +
            (QPointF(TDelegueTutoriels::rectBouton(TVueLogiciels::Cartes).center()) * vEchelle).toPoint());
    auto *vLecteur = qobject_cast<TLecteurEspion *>(lesFenetres().frmTutorielsVideo);
    QVERIFY(vLecteur);
    // Exactly one code was requested: that of ZDUCT's tutorial, the only row.
    QCOMPARE(vLecteur->codes, QStringList{"zlvDemo0003"});
    // Over the whole window, in front.
    QVERIFY(vLecteur->estPrete());
    // The player's background is a child of the main window's scaled layer and covers all of it.
    QCOMPARE(vLecteur->fond()->parentWidget(), lesFenetres().frmMain->lyScaled());
    QCOMPARE(vLecteur->fond()->geometry(), lesFenetres().frmMain->lyScaled()->rect());

    // Its close image stops the video and takes the window away; the page stays.
    clique(vLecteur->fond()->findChild<QWidget *>("imgClose"));
    QCOMPARE(vLecteur->arrets, 1);
    QVERIFY(!vLecteur->estPrete());
    QVERIFY(page()->estPrete());

    // A second video reuses the same window.
    globaux().interface->afficheFormEnfantTutorielsVideo(&page()->modele().carte(0).tutoriel);
    QCOMPARE(lesFenetres().frmTutorielsVideo, vLecteur);
    QCOMPARE(vLecteur->codes.size(), 2);
    // A null tutorial shows nothing, so no code is added.
    globaux().interface->afficheFormEnfantTutorielsVideo(nullptr);
    QCOMPARE(vLecteur->codes.size(), 2);
}

void TestTutoriels::rafraichissement()
{
    clique(bouton("ZQUOTE"));
    // The catalogue is reloaded: the page shows the new entries with its filters in place.
    QSignalSpy vFin(globaux().interface, &TInterface::rafraichi);
    globaux().interface->refresh();
    QVERIFY(vFin.wait(10000));
    QVERIFY(page()->estPrete());
    QCOMPARE(listes(), QStringList{"ZQUOTE"});
    QCOMPARE(boutonsDe("lyBoutonsAppliques"), QStringList{"ZQUOTE"});
    // After the reload ZQUOTE stays applied and does not also reappear in the home zone.
    QCOMPARE(boutonsDe("lyBoutons"), (QStringList{"ZSELECTOR", "ZDUCT", "ZSCAN"}));
}

// Builds the application and runs each slot, with init and cleanup around each one. The moc
// include is needed because both Q_OBJECT classes are defined in this file.
QTEST_MAIN(TestTutoriels)
#include "tst_tutoriels.moc"
