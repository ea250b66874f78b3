/*
 * Drives the applications page: a scrolling left column of family and market filter buttons, and a
 * catalogue list shown as cards or as lines over one shared model. The page controller decides the
 * filtering and calls back here to build buttons, place applied filters, fill the list and show
 * loading. Clicks go back to it through selectLayout, lbToutEffacerClick, vueClick and the
 * delegates' signals. A selected filter button moves from its home area into the applied column
 * and is sent home before every redraw. A timer animates installing entries, and an empty list
 * explains itself, with a retry when the catalogue failed.
 */
#include "Applications.h"

#include "Assertion.h"
#include "ControleurPages.h"
#include "IndicateurActivite.h"

#include "Controles.h"
#include "Design.h"
#include "Globaux.h"
#include "ImageDistante.h"
#include "MessagesCatalogue.h"
#include "RegistreFenetres.h"
#include "LogicielsJson.h"
#include "Utilitaires.h"
#include "platform/Plateforme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Grey text and outline of a filter button in its available, not applied, look.
const QColor GRIS_BOUTON(0x4B, 0x4B, 0x4B);
const QColor CONTOUR_BOUTON(0x7E, 0x7E, 0x7E);
// Drawn when the catalogue's colour is not hexadecimal.
const QString COULEUR_PAR_DEFAUT = QStringLiteral("1F53B7");

// Parses the catalogue colour; when it is not valid hexadecimal, the default is parsed instead,
// and that parse is assumed to succeed.
QColor couleurDeLaCarte(const QString &pHexa)
{
    const std::optional<QRgb> vCouleur = getCouleurFromHexa(pHexa, false);
    return QColor::fromRgba(vCouleur ? *vCouleur : *getCouleurFromHexa(COULEUR_PAR_DEFAUT, false));
}

} // namespace

// The shown label falls back to the filter itself when none is given; pZone is kept as the
// button's home area and pIndex as its order there.
TBoutonFiltre::TBoutonFiltre(const QString &pFiltre, int pIndex, QWidget *pZone, const QString &pLibelle)
    : QWidget(pZone), FFiltre(pFiltre), FLibelle(pLibelle.isEmpty() ? pFiltre : pLibelle), FIndex(pIndex), FZone(pZone)
{
    setObjectName(QStringLiteral("btFiltre"));
    setFixedSize(200, 30);
    setCursor(Qt::PointingHandCursor);
    auto *vGrille = nouvelleGrille(this);
    // The background rectangle holds the text and the remove icon; its colours switch between the
    // available and applied looks.
    FFond = new TRectangle(this);
    FFond->setRayon(4);
    vGrille->addWidget(FFond, 0, 0);
    auto *vLigne = new QHBoxLayout(FFond);
    vLigne->setContentsMargins(30, 0, 10, 0);
    vLigne->setSpacing(0);
    // Unnamed: its text is the filter's, never a translated text of the page.
    FTexte = new TTexte(FFond);
    FTexte->setFont(design::police(12));
    FTexte->setElision(true);
    vLigne->addWidget(FTexte, 1);
    FSupprimer = new TImage(FFond);
    FSupprimer->setSource(design::icone(QStringLiteral("supprimerfiltre")));
    FSupprimer->setFixedSize(20, 20);
    vLigne->addWidget(FSupprimer);
    // A click anywhere on the button re-emits the button's own clicked signal.
    connect(clics(this), &TSurveillantClic::clicked, this, &TBoutonFiltre::clicked);
    // A new button starts in the available look, with its remove icon hidden and no count.
    afficheDisponible();
}

void TBoutonFiltre::afficheDisponible()
{
    // Resetting the count also drops any count suffix, since the text is reset to the plain label.
    FCompteur = 0;
    FTexte->setText(FLibelle);
    design::couleurTexte(FTexte, GRIS_BOUTON);
    FFond->setRemplissage(design::BLANC);
    FFond->setContour(CONTOUR_BOUTON, 1);
    FSupprimer->hide();
}

void TBoutonFiltre::afficheApplique()
{
    FCompteur = 0;
    FTexte->setText(FLibelle);
    design::couleurTexte(FTexte, design::BLANC);
    FFond->setRemplissage(design::BLEU_ZELVO);
    FFond->setContour(design::BLEU_ZELVO, 1);
    FSupprimer->show();
}

void TBoutonFiltre::afficheCompteur(int pCompte)
{
    FCompteur = pCompte;
    // A label CRM with a count of 3 reads "CRM (3)"; FCompteur keeps the number until the next
    // change of look.
    FTexte->setText(QStringLiteral("%1 (%2)").arg(FLibelle).arg(pCompte));
}

TfrmApplications::TfrmApplications() : TFenetre(QStringLiteral("frmApplications"), QStringLiteral("lyFondApplications"))
{
    fond()->setFixedSize(design::LARGEUR, design::HAUTEUR - design::HAUTEUR_ENTETE);
    // One image cache, child of the page, is shared by both delegates; its imageChargee signal
    // repaints the lists further down.
    FImages = new TCacheImages(this);
    auto *vContenu = nouveauCalque(fond(), QStringLiteral("lyContenuApplications"));
    dispositionFond()->addWidget(vContenu, 0, 0);
    auto *vLigne = new QHBoxLayout(vContenu);
    vLigne->setContentsMargins(15, 20, 5, 0);
    vLigne->setSpacing(20);

    // The left column scrolls when the catalogue has many families and markets.
    auto *vDefilementMenu = new QScrollArea(vContenu);
    vDefilementMenu->setObjectName(QStringLiteral("ScrollMenu"));
    // A container, not a stop for Tab: it scrolls to the control that gets the focus.
    vDefilementMenu->setFocusPolicy(Qt::NoFocus);
    vDefilementMenu->setFrameShape(QFrame::NoFrame);
    vDefilementMenu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vDefilementMenu->setWidgetResizable(true);
    vDefilementMenu->setFixedWidth(230);
    vDefilementMenu->setStyleSheet(QStringLiteral("QScrollArea{background:transparent}"));
    vDefilementMenu->viewport()->setAutoFillBackground(false);
    // FMenu is the scrolled widget and the parent of all three filter areas, and it opens the tab
    // chain laid by ordonneLeTab.
    FMenu = nouveauCalque(vDefilementMenu, QStringLiteral("lyMenu"));
    vDefilementMenu->setWidget(FMenu);
    vLigne->addWidget(vDefilementMenu);
    auto *vMenu = nouvelleColonne(FMenu, 14);

    FFiltresAppliques = nouveauCalque(FMenu, QStringLiteral("lyFiltresAppliques"));
    auto *vAppliques = nouvelleColonne(FFiltresAppliques, 10);
    vAppliques->addWidget(nouveauTexte(FFiltresAppliques, QStringLiteral("lbFiltresAppliques"),
                                       QStringLiteral("Filtres appliqués"), 16, true, design::BLEU_ZELVO));
    // "Aucun filtre" and "Tout effacer" are shown alternately by afficheFiltresApplications.
    FAucunFiltre = nouveauTexte(FFiltresAppliques, QStringLiteral("lbAucunFiltre"), QStringLiteral("Aucun filtre"), 12,
                                false, design::GRIS_TEXTE);
    vAppliques->addWidget(FAucunFiltre);
    // Applied buttons of both areas are moved into this column, in the order they were selected.
    FBoutonsAppliques = nouveauCalque(FFiltresAppliques, QStringLiteral("lyBoutonsAppliques"));
    nouvelleColonne(FBoutonsAppliques, 10);
    vAppliques->addWidget(FBoutonsAppliques);
    FToutEffacer = nouveauTexte(FFiltresAppliques, QStringLiteral("lbToutEffacer"), QStringLiteral("Tout effacer"), 12,
                                false, design::BLEU_ZELVO);
    QFont vSouligne = FToutEffacer->font();
    vSouligne.setUnderline(true);
    FToutEffacer->setFont(vSouligne);
    FToutEffacer->setCursor(Qt::PointingHandCursor);
    vAppliques->addWidget(FToutEffacer);
    vMenu->addWidget(FFiltresAppliques);

    // Builds one titled block at the end of the menu column and returns its empty button area. It
    // is called for families and then markets, so the column shows them in that order.
    const auto zone = [this, vMenu](const QString &pNomBloc, const QString &pNomTitre, const QString &pNomTexte,
                                    const QString &pTitre, const QString &pNomZone) {
        auto *vBloc = nouveauCalque(FMenu, pNomBloc);
        auto *vColonne = nouvelleColonne(vBloc, 10);
        auto *vTitre = nouveauCalque(vBloc, pNomTitre);
        nouvelleColonne(vTitre, 0)->addWidget(nouveauTexte(vTitre, pNomTexte, pTitre, 16, true, design::BLEU_ZELVO));
        vColonne->addWidget(vTitre);
        auto *vZone = nouveauCalque(vBloc, pNomZone);
        nouvelleColonne(vZone, 10);
        vColonne->addWidget(vZone);
        vMenu->addWidget(vBloc);
        return vZone;
    };
    FBoutons = zone(QStringLiteral("lyOutilsDitaux"), QStringLiteral("lyTitreOutils"), QStringLiteral("lbTitreOutils"),
                    QStringLiteral("Outils digitaux"), QStringLiteral("lyBoutons"));
    FBoutonsMarches =
        zone(QStringLiteral("lyMarches"), QStringLiteral("lyTitreMarches"), QStringLiteral("lbTitreMarches"),
             QStringLiteral("Marchés"), QStringLiteral("lyBoutonsMarches"));
    vMenu->addStretch(1);

    auto *lyCards = nouveauCalque(vContenu, QStringLiteral("lyCards"));
    vLigne->addWidget(lyCards, 1);
    auto *vDroite = nouvelleColonne(lyCards, 6);
    auto *vEntete = new QHBoxLayout;
    vEntete->setContentsMargins(0, 0, 0, 0);
    // A kept copy shown instead of a fresh catalogue says, discreetly, from when it is.
    FLbCopie = nouveauTexte(lyCards, QStringLiteral("lbCatalogueEnregistre"), QString(), 12, false, design::GRIS_TEXTE);
    FLbCopie->hide();
    fenetres::marqueTexteDuFlux(FLbCopie);
    vEntete->addWidget(FLbCopie, 1, Qt::AlignLeft | Qt::AlignVCenter);
    FImgVue = nouvelleImage(lyCards, QStringLiteral("imgVue"), QStringLiteral("vueliste"), 28, 28);
    FImgVue->setCursor(Qt::PointingHandCursor);
    vEntete->addWidget(FImgVue, 0, Qt::AlignRight);
    vDroite->addLayout(vEntete);
    // Two delegates, one per view, both draw images from the same cache; animeInstallations gives
    // both the same angle.
    FDelegueCartes = new TDelegueLogiciels(TVueLogiciels::Cartes, *FImages, this);
    FDelegueLignes = new TDelegueLogiciels(TVueLogiciels::Lignes, *FImages, this);
    FCartes = new TListeLogiciels(TVueLogiciels::Cartes, lyCards);
    FCartes->setObjectName(QStringLiteral("lyListeApplications"));
    FLignes = new TListeLogiciels(TVueLogiciels::Lignes, lyCards);
    FLignes->setObjectName(QStringLiteral("lyListeApplicationsLignes"));
    // Both views share FModele, so replacing the model fills cards and lines at once; only one of
    // them is shown at a time.
    for (auto [vVue, vDelegue] : {std::pair{FCartes, FDelegueCartes}, std::pair{FLignes, FDelegueLignes}}) {
        vVue->setModel(&FModele);
        vVue->setItemDelegate(vDelegue);
        vDroite->addWidget(vVue, 1);
        connect(vDelegue, &TDelegueLogiciels::boutonClique, this, &TfrmApplications::boutonLogicielClick);
        connect(vDelegue, &TDelegueLogiciels::carteCliquee, this, &TfrmApplications::selectApplication);
        // entree carries a model index; the software id is read from it through RoleXiocd.
        connect(vVue, &TListeLogiciels::entree, this, [this](const QModelIndex &pIndex) {
            selectApplication(pIndex.data(TModeleLogiciels::RoleXiocd).toString());
        });
        nommeSelonLaLangue(vVue, [] { return lb_logiciels; });
        vVue->setContextMenuPolicy(Qt::CustomContextMenu);
        // The view is captured so that the menu is built from the view that asked for it.
        connect(vVue, &QWidget::customContextMenuRequested, this,
                [this, vVue](const QPoint &pPoint) { menuDuLogiciel(vVue, pPoint); });
    }
    // Cards are the view shown at first; afficheCartes chooses from then on.
    FLignes->hide();
    // An empty page says why, instead of staying silently blank.
    FLbAucunLogiciel =
        nouveauTexte(lyCards, QStringLiteral("lbAucunLogiciel"), QString(), 16, false, design::GRIS_FONCE);
    FLbAucunLogiciel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FLbAucunLogiciel->setWordWrap(true);
    FLbAucunLogiciel->hide();
    // Inserted at 1, after the header at index 0; the retry button goes in at 2, so the order
    // becomes header, message, retry, cards, lines.
    vDroite->insertWidget(1, FLbAucunLogiciel);
    // When no catalogue came, the page offers to load it again.
    FBtReessayer = new TRectangle(lyCards);
    FBtReessayer->setObjectName(QStringLiteral("btReessayer"));
    FBtReessayer->setRemplissage(design::BLEU_ZELVO);
    FBtReessayer->setRayon(3);
    FBtReessayer->setFixedSize(180, 40);
    FBtReessayer->setCursor(Qt::PointingHandCursor);
    FLbReessayer = nouveauTexte(FBtReessayer, QStringLiteral("lbReessayer"), QString(), 14, true, design::BLANC);
    FLbReessayer->setAlignment(Qt::AlignCenter);
    // The button's text and the copy's line come from the messages, never from the control table.
    fenetres::marqueTexteDuFlux(FLbReessayer);
    nouvelleGrille(FBtReessayer)->addWidget(FLbReessayer, 0, 0);
    FBtReessayer->hide();
    vDroite->insertWidget(2, FBtReessayer, 0, Qt::AlignHCenter);
    connect(clics(FBtReessayer), &TSurveillantClic::clicked, this, &TfrmApplications::btReessayerClick);

    // A finished download repaints both viewports, the hidden one included, so the delegates draw
    // the new image.
    connect(FImages, &TCacheImages::imageChargee, this, [this] {
        FCartes->viewport()->update();
        FLignes->viewport()->update();
    });
    connect(clics(FToutEffacer), &TSurveillantClic::clicked, this, &TfrmApplications::lbToutEffacerClick);
    connect(clics(FImgVue), &TSurveillantClic::clicked, this, &TfrmApplications::vueClick);
    nommeControle(FImgVue, [] { return lb_changerDeVue; });
    // Ticks every 40 ms; at 12 degrees per tick a full turn takes 30 ticks, 1.2 seconds.
    FAnimation.setInterval(40);
    connect(&FAnimation, &QTimer::timeout, this, &TfrmApplications::animeInstallations);
}

TfrmApplications::~TfrmApplications() = default;

void TfrmApplications::initForm()
{
    // Without a controller the card view is assumed; display mode 1 picks the vuecard icon, and
    // any other value picks vueliste.
    const bool vListe = controleurPages() && controleurPages()->vueAffichage() == 1;
    FImgVue->setSource(design::icone(vListe ? QStringLiteral("vuecard") : QStringLiteral("vueliste")));
}

void TfrmApplications::redessine()
{
    ZELVO_ASSERT(controleurPages(), return);
    // A redraw asks the controller for the list with "ALL" for both families and markets.
    controleurPages()->selectLayoutFromApplications(QStringLiteral("ALL"), QStringLiteral("ALL"));
}

void TfrmApplications::videLayouts(QWidget *pZone)
{
    // Applied buttons of this area sit elsewhere; they go too. Deleted later: the click being
    // handled may be one of theirs.
    for (TBoutonFiltre *vBouton : boutons(pZone) + boutons(FBoutonsAppliques)) {
        // Only buttons whose TagObject is this area are removed, so buttons of the other area that
        // sit in the applied column stay.
        if (vBouton->TagObject() != pZone)
            continue;
        vBouton->hide();
        // Taken out of the layout and unparented at once, so neither boutons() nor the layout
        // still sees the button while its deletion waits.
        vBouton->parentWidget()->layout()->removeWidget(vBouton);
        vBouton->setParent(nullptr);
        vBouton->deleteLater();
    }
}

QList<TBoutonFiltre *> TfrmApplications::boutons(QWidget *pZone) const
{
    // Direct children only, so searching an area finds only the buttons placed in it now.
    return pZone->findChildren<TBoutonFiltre *>(QString(), Qt::FindDirectChildrenOnly);
}

TBoutonFiltre *TfrmApplications::construitBoutonFiltre(const QString &pFiltre, QWidget *pZone)
{
    // The index is the number of buttons already directly in the area: the first one gets 0, the
    // second 1.
    auto *vBouton = new TBoutonFiltre(pFiltre, static_cast<int>(boutons(pZone).size()), pZone);
    pZone->layout()->addWidget(vBouton);
    // The button pointer is captured; selectLayout copies its filter before calling the
    // controller.
    connect(vBouton, &TBoutonFiltre::clicked, this, [this, vBouton] { selectLayout(vBouton); });
    return vBouton;
}

void TfrmApplications::construitBoutonsFamilles(const QStringList &pFamilles)
{
    // Old family buttons are removed, including any that sit in the applied column, before the new
    // list is built.
    videLayouts(FBoutons);
    for (const QString &vFamille : pFamilles)
        construitBoutonFiltre(vFamille, FBoutons);
}

void TfrmApplications::construitBoutonsMarches(const QStringList &pMarches)
{
    videLayouts(FBoutonsMarches);
    for (const QString &vMarche : pMarches)
        construitBoutonFiltre(vMarche, FBoutonsMarches);
}

void TfrmApplications::afficheFiltresApplications(const TListeDeFiltres &pFiltresApplications,
                                                  const TListeDeFiltres &pFiltresMarches)
{
    // Repaints of the menu are held while buttons move, and are released once all of them are
    // placed.
    FMenu->setUpdatesEnabled(false);
    const bool vAucun = pFiltresApplications.isEmpty() && pFiltresMarches.isEmpty();
    FAucunFiltre->setVisible(vAucun);
    FToutEffacer->setVisible(!vAucun);

    // Every button goes home, in its place, with its available look.
    QList<TBoutonFiltre *> vTous = boutons(FBoutons) + boutons(FBoutonsMarches) + boutons(FBoutonsAppliques);
    // Sorting by Tag() before re-adding gives each area its buttons back in a stable order,
    // whichever column they were in.
    std::sort(vTous.begin(), vTous.end(),
              [](const TBoutonFiltre *pA, const TBoutonFiltre *pB) { return pA->Tag() < pB->Tag(); });
    for (TBoutonFiltre *vBouton : vTous) {
        vBouton->parentWidget()->layout()->removeWidget(vBouton);
        // Each button is reparented to its TagObject area and appended to that area's layout,
        // whether or not it had moved.
        vBouton->setParent(vBouton->TagObject());
        vBouton->TagObject()->layout()->addWidget(vBouton);
        vBouton->afficheDisponible();
        vBouton->show();
    }
    // The selected ones move to the applied area in the order they were selected; a filter
    // whose button no longer exists stays selected but is shown nowhere.
    const auto applique = [this](const TListeDeFiltres &pFiltres, QWidget *pZone) {
        for (const QString &vFiltre : pFiltres) {
            for (TBoutonFiltre *vBouton : boutons(pZone)) {
                if (vBouton->TagString() != vFiltre)
                    continue;
                pZone->layout()->removeWidget(vBouton);
                vBouton->setParent(FBoutonsAppliques);
                FBoutonsAppliques->layout()->addWidget(vBouton);
                vBouton->afficheApplique();
                vBouton->show();
                break;
            }
        }
    };
    applique(pFiltresApplications, FBoutons);
    applique(pFiltresMarches, FBoutonsMarches);
    // The applied column is hidden when no button was moved into it, even if filters are selected.
    FBoutonsAppliques->setVisible(!boutons(FBoutonsAppliques).isEmpty());
    FMenu->setUpdatesEnabled(true);
    // Runs after the moves, so the tab chain follows the new positions.
    ordonneLeTab();
}

void TfrmApplications::ordonneLeTab()
{
    // Buttons made or moved after the page was built join the end of the focus chain, behind the
    // list: the chain is laid again from the column, which comes before the list.
    QList<QWidget *> vOrdre{FMenu};
    // Appends an area's widgets in layout order, skipping items that are not widgets.
    const auto vDansLOrdre = [&vOrdre](QWidget *pZone) {
        for (int vIndex = 0; vIndex < pZone->layout()->count(); ++vIndex) {
            if (QWidget *vBouton = pZone->layout()->itemAt(vIndex)->widget())
                vOrdre.append(vBouton);
        }
    };
    vDansLOrdre(FBoutonsAppliques);
    vOrdre.append(FToutEffacer);
    vDansLOrdre(FBoutons);
    vDansLOrdre(FBoutonsMarches);
    vOrdre += {FImgVue, FCartes, FLignes};
    // Each widget is chained after the previous one: FMenu, applied buttons, Tout effacer,
    // families, markets, view icon, cards, lines.
    for (qsizetype vIndex = 1; vIndex < vOrdre.size(); ++vIndex)
        QWidget::setTabOrder(vOrdre[vIndex - 1], vOrdre[vIndex]);
}

void TfrmApplications::afficheCompteursFiltres(const TListeFiltree &pListe)
{
    // Only buttons in their home areas get counts; applied ones keep the plain label set by
    // afficheApplique.
    for (TBoutonFiltre *vBouton : boutons(FBoutons))
        vBouton->afficheCompteur(pListe.comptesFamilles.value(vBouton->TagString()));
    for (TBoutonFiltre *vBouton : boutons(FBoutonsMarches))
        vBouton->afficheCompteur(pListe.comptesMarches.value(vBouton->TagString()));
}

void TfrmApplications::construitListeLogiciels(const TListeFiltree &pListe, TVueLogiciels pVue)
{
    afficheCartes(cartesDe(pListe), pListe, pVue);
}

std::vector<TCarteLogiciel> TfrmApplications::cartesDe(const TListeFiltree &pListe)
{
    std::vector<TCarteLogiciel> vCartes;
    vCartes.reserve(pListe.logiciels.size());
    // The language once for the whole list: asking it costs more than the look-up itself.
    const QString vCode = getCodeLangueCourante();
    // One card per entry, in the filtered list's order, so model rows match the list's positions.
    for (const TLogicielListe &vEntree : pListe.logiciels) {
        const TLogicielJson &vLogiciel = *vEntree.logiciel;
        TCarteLogiciel vCarte;
        vCarte.xiocd = vLogiciel.xiocd();
        vCarte.nom = vLogiciel.nom();
        // The version shown depends on the entry's state as well as on the catalogue.
        vCarte.version = vEntree.etat.versionAffichee(vLogiciel);
        vCarte.description = getLibelleDansLaLangue(vLogiciel.descriptions(), vCode);
        vCarte.jaquette = vLogiciel.jaquette();
        vCarte.couleur = couleurDeLaCarte(vLogiciel.couleurHexa());
        vCarte.desktop = vLogiciel.destinationDesktop();
        vCarte.mobile = vLogiciel.destinationMobile();
        vCarte.web = vLogiciel.destinationWeb();
        vCarte.bouton = vEntree.etat.bouton;
        // The button text comes from the controller's rule for this state and this software.
        vCarte.texteBouton = IControleurPages::texteDuBouton(vEntree.etat, vLogiciel);
        vCartes.push_back(std::move(vCarte));
    }
    return vCartes;
}

void TfrmApplications::afficheCartes(std::vector<TCarteLogiciel> pCartes, const TListeFiltree &pListe,
                                     TVueLogiciels pVue)
{
    // Both views are hidden before the model changes; afterwards only the chosen one is rescaled
    // and shown.
    FCartes->hide();
    FLignes->hide();
    FModele.remplace(std::move(pCartes));
    afficheCompteursFiltres(pListe);
    TListeLogiciels *vVisible = pVue == TVueLogiciels::Cartes ? FCartes : FLignes;
    vVisible->ajusteALEchelle();
    vVisible->show();
    // The empty message is updated after the model, since it checks the model's row count.
    afficheAucunLogiciel();
    // The timer runs only while an installing entry is visible, so idle lists are not repainted
    // every 40 ms.
    if (FModele.estCeQueUneInstallationEstVisible())
        FAnimation.start();
    else
        FAnimation.stop();
}

void TfrmApplications::animeInstallations()
{
    // The angle stays in whole degrees from 0 to 359: 348 + 12 wraps to 0.
    FAngle = (FAngle + 12) % 360;
    FDelegueCartes->setAngle(FAngle);
    FDelegueLignes->setAngle(FAngle);
    (FCartes->isVisible() ? FCartes : FLignes)->viewport()->update();
}

void TfrmApplications::selectLayout(TBoutonFiltre *pBouton)
{
    IControleurPages *vInterface = controleurPages();
    ZELVO_ASSERT(vInterface, return);
    if (!pBouton)
        return;
    const QString vTous = QStringLiteral("ALL");
    // A button with no TagObject gives an empty area name and falls to the last case below.
    const QString vZone = pBouton->TagObject() ? pBouton->TagObject()->objectName() : QString();
    // The button's home decides which list it belongs to, wherever it sits now. The call may
    // delete the button: its filter is copied first.
    const QString vFiltre = pBouton->TagString();
    // A family button filters families with all markets, and a market button filters markets with
    // all families; any other area clears both.
    if (vZone == QLatin1String("lyBoutons"))
        vInterface->selectLayoutFromApplications(vFiltre, vTous);
    else if (vZone == QLatin1String("lyBoutonsMarches"))
        vInterface->selectLayoutFromApplications(vTous, vFiltre);
    else
        vInterface->selectLayoutFromApplications(vTous, vTous);
}

void TfrmApplications::lbToutEffacerClick()
{
    IControleurPages *vInterface = controleurPages();
    ZELVO_ASSERT(vInterface, return);
    // Both filter lists are cleared before the reload, so the reload sees no filter.
    vInterface->supprimeTousLesFiltresApplications();
    vInterface->supprimeTousLesFiltresMarches();
    vInterface->selectLayoutFromApplications(QStringLiteral("ALL"), QStringLiteral("ALL"));
}

void TfrmApplications::vueClick()
{
    ZELVO_ASSERT(controleurPages(), return);
    // The controller chooses the next view; initForm then reflects it through vueAffichage.
    controleurPages()->selectVueAffichage(this);
}

void TfrmApplications::selectApplication(const QString &pXiocd)
{
    TGlobaux &vGlobaux = globaux();
    ZELVO_ASSERT(controleurPages() && vGlobaux.logicielsJson, return);
    // An empty id opens nothing, and neither does an id missing from the catalogue.
    if (pXiocd.isEmpty())
        return;
    if (TLogicielJson *vLogiciel = vGlobaux.logicielsJson->getLogicielFromXiocd(pXiocd))
        controleurPages()->afficheFormEnfantApplicationsDeskTop(vLogiciel);
}

void TfrmApplications::boutonLogicielClick(const QString &pXiocd)
{
    TGlobaux &vGlobaux = globaux();
    ZELVO_ASSERT(controleurPages() && vGlobaux.logicielsJson, return);
    // An id no longer in the catalogue does nothing.
    if (TLogicielJson *vLogiciel = vGlobaux.logicielsJson->getLogicielFromXiocd(pXiocd))
        controleurPages()->actionDuLogiciel(*vLogiciel);
}

void TfrmApplications::menuDuLogiciel(TListeLogiciels *pVue, const QPoint &pPoint)
{
    TGlobaux &vGlobaux = globaux();
    ZELVO_ASSERT(controleurPages() && vGlobaux.logicielsJson, return);
    QModelIndex vIndex = pVue->indexAt(pPoint);
    QPoint vPoint = pPoint;
    // The menu key names no point: the current entry is meant.
    if (!vIndex.isValid()) {
        vIndex = pVue->currentIndex();
        // The point moves to the centre of that entry, so the menu opens on it.
        vPoint = pVue->visualRect(vIndex).center();
    }
    if (!vIndex.isValid())
        return;
    const QString vXiocd = vIndex.data(TModeleLogiciels::RoleXiocd).toString();
    const TLogicielJson *vLogiciel = vGlobaux.logicielsJson->getLogicielFromXiocd(vXiocd);
    if (!vLogiciel)
        return;
    // The card of the same row gives the button's state and text as they are shown.
    const TCarteLogiciel &vCarte = FModele.carte(vIndex.row());
    auto *vMenu = new QMenu(pVue);
    vMenu->setObjectName(QStringLiteral("menuLogiciel"));
    // The menu deletes itself once closed, since popup does not wait for it.
    vMenu->setAttribute(Qt::WA_DeleteOnClose);
    vMenu->setFont(design::police(14, false));
    // The action entry is left out for an entry being installed, and when its button has no text.
    if (vCarte.bouton != TEtatBoutonLogiciel::Installation && !vCarte.texteBouton.isEmpty()) {
        QAction *vAction = vMenu->addAction(vCarte.texteBouton);
        vAction->setObjectName(QStringLiteral("actionLogiciel"));
        connect(vAction, &QAction::triggered, this, [this, vXiocd] { boutonLogicielClick(vXiocd); });
    }
    if (controleurPages()->peutDesinstaller(*vLogiciel)) {
        QAction *vAction = vMenu->addAction(lb_desinstaller);
        vAction->setObjectName(QStringLiteral("actionDesinstaller"));
        // Only the id is captured: when the entry is picked, the controller and the catalogue are
        // looked up again, and nothing happens if either one, or the software, is gone.
        connect(vAction, &QAction::triggered, this, [vXiocd] {
            TGlobaux &vGlobauxPlusTard = globaux();
            if (!controleurPages() || !vGlobauxPlusTard.logicielsJson)
                return;
            if (TLogicielJson *vEntree = vGlobauxPlusTard.logicielsJson->getLogicielFromXiocd(vXiocd))
                controleurPages()->desinstalleLogiciel(*vEntree);
        });
    }
    // A menu with no entry is deleted rather than shown.
    if (vMenu->isEmpty()) {
        delete vMenu;
        return;
    }
    // The point is in viewport coordinates, hence the mapping from the viewport.
    vMenu->popup(pVue->viewport()->mapToGlobal(vPoint));
}

namespace {

// Why no catalogue came, in the words of the user's language.
QString raisonDeLEchec(TLogicielsJson::TEchec pEchec, int pStatut)
{
    // A server failure adds its status to the text; a plain connection failure and the no-failure
    // value share the generic connection text.
    switch (pEchec) {
    case TLogicielsJson::TEchec::HorsLigne: return lb_echecHorsLigne;
    case TLogicielsJson::TEchec::Tls: return lb_echecTls;
    case TLogicielsJson::TEchec::Delai: return lb_echecDelai;
    case TLogicielsJson::TEchec::Serveur: return lb_echecServeur.arg(pStatut);
    case TLogicielsJson::TEchec::Illisible: return lb_echecIllisible;
    case TLogicielsJson::TEchec::IdentifiantsProxy: return lb_echecIdentifiantsProxy;
    case TLogicielsJson::TEchec::Connexion:
    case TLogicielsJson::TEchec::Aucun: break;
    }
    return lb_echecConnexion;
}

} // namespace

void TfrmApplications::afficheAucunLogiciel()
{
    // Said only once the catalogue is there: while it loads, the page turns its indicator.
    const IControleurPages *vInterface = controleurPages();
    // Nothing is listed and no load is running: only then is the message shown.
    const bool vRienNeCorrespond = FModele.rowCount() == 0 && !(vInterface && vInterface->chargementEnCours());
    // The catalogue counts as empty when there is none or when it has no software.
    const bool vCatalogueVide = !globaux().logicielsJson || globaux().logicielsJson->listeLogicielsJson.empty();
    const TLogicielsJson::TEchec vEchec = vInterface ? vInterface->echecCatalogue() : TLogicielsJson::TEchec::Aucun;
    // Empty because no catalogue came: the page says why, and offers to try again.
    const bool vEchecAffiche = vRienNeCorrespond && vCatalogueVide && vEchec != TLogicielsJson::TEchec::Aucun;
    FLbAucunLogiciel->setText(
        vEchecAffiche ? lb_catalogueNonCharge.arg(raisonDeLEchec(vEchec, vInterface->statutEchecCatalogue()))
                      : lb_aucunLogiciel);
    FLbAucunLogiciel->setVisible(vRienNeCorrespond);
    // The retry text is set on each call, so it follows the current language.
    FLbReessayer->setText(lb_reessayer);
    FBtReessayer->setVisible(vEchecAffiche);
    const QDateTime vCopie = vInterface ? vInterface->dateCopieCatalogue() : QDateTime();
    // The date of a kept copy shows only when there is a catalogue to list.
    const bool vCopieAffichee = vCopie.isValid() && !vCatalogueVide;
    if (vCopieAffichee)
        FLbCopie->setText(lb_catalogueEnregistreLe.arg(
            plateforme::localeUtilisateur().toString(vCopie.toLocalTime().date(), QLocale::ShortFormat)));
    FLbCopie->setVisible(vCopieAffichee);
}

void TfrmApplications::btReessayerClick()
{
    IControleurPages *vInterface = controleurPages();
    ZELVO_ASSERT(vInterface, return);
    // Hidden at once, so a second click cannot start another retry before the page updates.
    FBtReessayer->hide();
    vInterface->reessaieCatalogue();
}

void TfrmApplications::afficheChargement(bool pEnCours)
{
    // A load or a redraw in steps that ends with nothing listed says so now.
    afficheAucunLogiciel();
    if (!pEnCours) {
        if (FChargement)
            FChargement->arrete();
        return;
    }
    // The indicator covers whichever view is visible; if the view changed since the last call, it
    // is moved onto the new one.
    QWidget *vListe = FLignes->isVisible() ? static_cast<QWidget *>(FLignes) : FCartes;
    // Created on first use only; later calls reuse it.
    if (!FChargement) {
        FChargement = new TIndicateurActivite(vListe);
        FChargement->setObjectName(QStringLiteral("aiChargement"));
    } else if (FChargement->parentWidget() != vListe) {
        FChargement->setParent(vListe);
    }
    // It covers the list, which may not have its final size yet; it draws itself in its middle.
    FChargement->setGeometry(vListe->rect());
    FChargement->demarre();
    // Raised so that it is drawn above the list.
    FChargement->raise();
}

bool TfrmApplications::chargementAffiche() const
{
    // False until an indicator exists; after that it follows the indicator's visibility.
    return FChargement && FChargement->isVisible();
}
