/*
 * Builds the tutorial page and keeps its filter buttons and tutorial grids in step with what the
 * page controller asks for. On the left, a scrolling menu holds an applied-filters area
 * (FBoutonsAppliques) above the available buttons (FBoutons). On the right, a view icon sits above
 * two list views, cards and lines. Both views share one model and one image cache, and each has
 * its own delegate. construitBoutons replaces the buttons, afficheFiltres moves them between the
 * two areas, and afficheCartes fills the model and shows one view. Clicks on buttons, cells and
 * controls go back to the controller, which redraws through these methods.
 */
#include "Tutoriels.h"

#include "Applications.h"
#include "Assertion.h"
#include "Controles.h"
#include "ControleurPages.h"
#include "Design.h"
#include "Fenetres.h"
#include "Globaux.h"
#include "ImageDistante.h"
#include "MessagesCatalogue.h"
#include "MainWindow.h"
#include "PanneauEchelle.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// This code stands for no program filter. It is passed when the page is redrawn and after every
// filter is cleared.
const QString TOUS = QStringLiteral("ALL");

} // namespace

TfrmTutoriels::TfrmTutoriels() : TFenetre(QStringLiteral("frmTutoriels"), QStringLiteral("lyFondTutoriels"))
{
    fond()->setFixedSize(design::LARGEUR, design::HAUTEUR - design::HAUTEUR_ENTETE);
    // One cache owned by the page serves both delegates, so an image is fetched once for both
    // views.
    FImages = new TCacheImages(this);
    auto *vContenu = nouveauCalque(fond(), QStringLiteral("lyContenuTutoriels"));
    dispositionFond()->addWidget(vContenu, 0, 0);
    auto *vLigne = new QHBoxLayout(vContenu);
    vLigne->setContentsMargins(15, 20, 5, 0);
    vLigne->setSpacing(20);

    // The left column scrolls when the catalogue has tutorials of many programs.
    auto *vDefilementMenu = new QScrollArea(vContenu);
    vDefilementMenu->setObjectName(QStringLiteral("ScrollMenu"));
    // A container, not a stop for Tab: it scrolls to the control that gets the focus.
    vDefilementMenu->setFocusPolicy(Qt::NoFocus);
    vDefilementMenu->setFrameShape(QFrame::NoFrame);
    vDefilementMenu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vDefilementMenu->setWidgetResizable(true);
    vDefilementMenu->setFixedWidth(230);
    // With the style sheet and the viewport's fill turned off, the page's background shows behind
    // the menu.
    vDefilementMenu->setStyleSheet(QStringLiteral("QScrollArea{background:transparent}"));
    vDefilementMenu->viewport()->setAutoFillBackground(false);
    FMenu = nouveauCalque(vDefilementMenu, QStringLiteral("lyMenu"));
    // setWidgetResizable lets FMenu take the viewport's width, so only vertical scrolling remains.
    vDefilementMenu->setWidget(FMenu);
    vLigne->addWidget(vDefilementMenu);
    auto *vMenu = nouvelleColonne(FMenu, 14);

    auto *vFiltresAppliques = nouveauCalque(FMenu, QStringLiteral("lyFiltresAppliques"));
    auto *vAppliques = nouvelleColonne(vFiltresAppliques, 10);
    vAppliques->addWidget(nouveauTexte(vFiltresAppliques, QStringLiteral("lbFiltresAppliques"),
                                       QStringLiteral("Filtres appliqués"), 16, true, design::BLEU_ZELVO));
    FAucunFiltre = nouveauTexte(vFiltresAppliques, QStringLiteral("lbAucunFiltre"), QStringLiteral("Aucun filtre"), 12,
                                false, design::GRIS_TEXTE);
    vAppliques->addWidget(FAucunFiltre);
    FBoutonsAppliques = nouveauCalque(vFiltresAppliques, QStringLiteral("lyBoutonsAppliques"));
    // The column layout is not kept in a field; later code reaches it through
    // FBoutonsAppliques->layout().
    nouvelleColonne(FBoutonsAppliques, 10);
    vAppliques->addWidget(FBoutonsAppliques);
    FToutEffacer = nouveauTexte(vFiltresAppliques, QStringLiteral("lbToutEffacer"), QStringLiteral("Tout effacer"), 12,
                                false, design::BLEU_ZELVO);
    QFont vSouligne = FToutEffacer->font();
    vSouligne.setUnderline(true);
    FToutEffacer->setFont(vSouligne);
    FToutEffacer->setCursor(Qt::PointingHandCursor);
    vAppliques->addWidget(FToutEffacer);
    vMenu->addWidget(vFiltresAppliques);

    auto *vOutils = nouveauCalque(FMenu, QStringLiteral("lyOutilsDitaux"));
    auto *vColonneOutils = nouvelleColonne(vOutils, 10);
    vColonneOutils->addWidget(nouveauTexte(vOutils, QStringLiteral("lbTitreOutils"), QStringLiteral("Outils digitaux"),
                                           16, true, design::BLEU_ZELVO));
    FBoutons = nouveauCalque(vOutils, QStringLiteral("lyBoutons"));
    // As for the applied area, this layout is reached later only through FBoutons->layout().
    nouvelleColonne(FBoutons, 10);
    vColonneOutils->addWidget(FBoutons);
    vMenu->addWidget(vOutils);
    // The stretch keeps both sections at the top of the menu when it is shorter than the viewport.
    vMenu->addStretch(1);

    auto *lyHeader = nouveauCalque(vContenu, QStringLiteral("lyHeader"));
    vLigne->addWidget(lyHeader, 1);
    auto *vDroite = nouvelleColonne(lyHeader, 6);
    FImgVue = nouvelleImage(lyHeader, QStringLiteral("imgVue"), QStringLiteral("vueliste"), 28, 28);
    FImgVue->setCursor(Qt::PointingHandCursor);
    vDroite->addWidget(FImgVue, 0, Qt::AlignRight);
    FCartes =
        new TListeLogiciels(TVueLogiciels::Cartes, TDelegueTutoriels::tailleCellule(TVueLogiciels::Cartes), lyHeader);
    FCartes->setObjectName(QStringLiteral("lyListeTutoriels"));
    FLignes =
        new TListeLogiciels(TVueLogiciels::Lignes, TDelegueTutoriels::tailleCellule(TVueLogiciels::Lignes), lyHeader);
    FLignes->setObjectName(QStringLiteral("lyListeTutorielsLignes"));
    // Both views use the same model, so one remplace updates both. Only the one afficheCartes
    // shows is visible.
    for (auto [vVue, vMode] : {std::pair{FCartes, TVueLogiciels::Cartes}, std::pair{FLignes, TVueLogiciels::Lignes}}) {
        auto *vDelegue = new TDelegueTutoriels(vMode, *FImages, this);
        vVue->setModel(&FModele);
        vVue->setItemDelegate(vDelegue);
        vDroite->addWidget(vVue, 1);
        connect(vDelegue, &TDelegueTutoriels::boutonClique, this, &TfrmTutoriels::viewTutorielClick);
        // entree comes from Enter on the current cell and from its accessibility action, and it
        // opens the row just as the delegate's button does.
        connect(vVue, &TListeLogiciels::entree, this,
                [this](const QModelIndex &pIndex) { viewTutorielClick(pIndex.row()); });
        nommeSelonLaLangue(vVue, [] { return lb_tousLesTutoriels; });
    }
    // The card view shows first; afficheCartes later picks the view that stays visible.
    FLignes->hide();

    // The signal is handled without regard to which image arrived, so both viewports are
    // repainted.
    connect(FImages, &TCacheImages::imageChargee, this, [this] {
        FCartes->viewport()->update();
        FLignes->viewport()->update();
    });
    connect(clics(FToutEffacer), &TSurveillantClic::clicked, this, &TfrmTutoriels::lbToutEffacerClick);
    connect(clics(FImgVue), &TSurveillantClic::clicked, this, &TfrmTutoriels::vueClick);
    nommeControle(FImgVue, [] { return lb_changerDeVue; });
}

void TfrmTutoriels::initForm()
{
    // Without a controller the icon falls back to "vueliste".
    const bool vListe = controleurPages() && controleurPages()->vueAffichage() == 1;
    FImgVue->setSource(design::icone(vListe ? QStringLiteral("vuecard") : QStringLiteral("vueliste")));
}

void TfrmTutoriels::redessine()
{
    // Without a controller the redraw is skipped.
    ZELVO_ASSERT(controleurPages(), return);
    controleurPages()->selectLayoutFromTutoriels(TOUS);
}

QList<TBoutonFiltre *> TfrmTutoriels::boutons(QWidget *pZone) const
{
    // Only direct children are listed, so a button belongs to the zone its current parent is.
    // Moving it means changing its parent.
    return pZone->findChildren<TBoutonFiltre *>(QString(), Qt::FindDirectChildrenOnly);
}

void TfrmTutoriels::construitBoutons(const std::vector<TBoutonTutoriel> &pBoutons)
{
    // Deleted later: the click being handled may be one of theirs.
    for (TBoutonFiltre *vBouton : boutons(FBoutons) + boutons(FBoutonsAppliques)) {
        vBouton->hide();
        vBouton->parentWidget()->layout()->removeWidget(vBouton);
        vBouton->setParent(nullptr);
        vBouton->deleteLater();
    }
    for (const TBoutonTutoriel &vDefinition : pBoutons) {
        // Each tag is the count of buttons already in FBoutons, which is empty after the loop
        // above. Three definitions get tags 0, 1 and 2 in their given order, and afficheFiltres
        // sorts on these tags.
        auto *vBouton = new TBoutonFiltre(vDefinition.xiocd, static_cast<int>(boutons(FBoutons).size()), FBoutons,
                                          vDefinition.libelle);
        vBouton->setObjectName(QStringLiteral("btTuto") + vDefinition.xiocd);
        FBoutons->layout()->addWidget(vBouton);
        // The code is copied so the lambda does not keep a reference into pBoutons.
        const QString vXiocd = vDefinition.xiocd;
        connect(vBouton, &TBoutonFiltre::clicked, this, [this, vXiocd] { selectLayout(vXiocd); });
    }
    // The new buttons get the window's scale through the main window's scaled panel, but only once
    // the page is ready.
    if (TfrmMain *vMain = lesFenetres().frmMain; vMain && estPrete())
        vMain->lyScaled()->appliqueEchelle(FMenu);
}

void TfrmTutoriels::afficheFiltres(const TListeDeFiltres &pFiltres)
{
    // Updates are off while buttons change parents, so the menu repaints once at the end and not
    // at each step.
    FMenu->setUpdatesEnabled(false);
    FAucunFiltre->setVisible(pFiltres.isEmpty());
    FToutEffacer->setVisible(!pFiltres.isEmpty());
    // Every button goes home, in its place, with its available look.
    QList<TBoutonFiltre *> vTous = boutons(FBoutons) + boutons(FBoutonsAppliques);
    // Sorting on the tags puts the buttons back in the order construitBoutons made them, whichever
    // zone they came from.
    std::sort(vTous.begin(), vTous.end(),
              [](const TBoutonFiltre *pA, const TBoutonFiltre *pB) { return pA->Tag() < pB->Tag(); });
    for (TBoutonFiltre *vBouton : vTous) {
        vBouton->parentWidget()->layout()->removeWidget(vBouton);
        vBouton->setParent(FBoutons);
        FBoutons->layout()->addWidget(vBouton);
        vBouton->afficheDisponible();
        vBouton->show();
    }
    // The selected ones move to the applied area in the order they were selected.
    for (const QString &vFiltre : pFiltres) {
        for (TBoutonFiltre *vBouton : boutons(FBoutons)) {
            if (vBouton->TagString() != vFiltre)
                continue;
            FBoutons->layout()->removeWidget(vBouton);
            vBouton->setParent(FBoutonsAppliques);
            FBoutonsAppliques->layout()->addWidget(vBouton);
            vBouton->afficheApplique();
            vBouton->show();
        }
    }
    // With nothing applied the area is hidden, and the "Aucun filtre" label shown above stands in
    // for it.
    FBoutonsAppliques->setVisible(!boutons(FBoutonsAppliques).isEmpty());
    FMenu->setUpdatesEnabled(true);
}

void TfrmTutoriels::afficheCartes(std::vector<TCarteTutoriel> pCartes, TVueLogiciels pVue)
{
    // Both views are hidden before the reset, and only the chosen one is scaled and shown
    // afterwards.
    FCartes->hide();
    FLignes->hide();
    FModele.remplace(std::move(pCartes));
    TListeLogiciels *vVisible = pVue == TVueLogiciels::Cartes ? FCartes : FLignes;
    vVisible->ajusteALEchelle();
    vVisible->show();
}

void TfrmTutoriels::selectLayout(const QString &pXiocd)
{
    IControleurPages *vInterface = controleurPages();
    ZELVO_ASSERT(vInterface, return);
    // An empty code is ignored.
    if (pXiocd.isEmpty())
        return;
    if (estPrete()) {
        vInterface->selectLayoutFromTutoriels(pXiocd);
        return;
    }
    // From outside the page (the detail page's button): its program alone, through the main menu.
    vInterface->supprimeTousLesFiltresTutoriels();
    vInterface->ajouteOuSupprimeFiltreTutoriels(pXiocd);
    if (TfrmMain *vMain = lesFenetres().frmMain)
        vInterface->selectLayoutFromMain(vMain->findChild<TTexte *>(QStringLiteral("btTutoriels")));
}

void TfrmTutoriels::lbToutEffacerClick()
{
    IControleurPages *vInterface = controleurPages();
    ZELVO_ASSERT(vInterface, return);
    vInterface->supprimeTousLesFiltresTutoriels();
    vInterface->selectLayoutFromTutoriels(TOUS);
}

void TfrmTutoriels::vueClick()
{
    ZELVO_ASSERT(controleurPages(), return);
    controleurPages()->selectVueAffichage(this);
}

void TfrmTutoriels::viewTutorielClick(int pLigne)
{
    ZELVO_ASSERT(controleurPages(), return);
    // Out-of-range rows are ignored; a delegate signal can arrive after the model has been
    // replaced with fewer cards.
    if (pLigne < 0 || pLigne >= FModele.rowCount())
        return;
    // The pointer refers to a card held by the model; it stays valid only until the next remplace.
    controleurPages()->afficheFormEnfantTutorielsVideo(&FModele.carte(pLigne).tutoriel);
}
