/*
 * Builds and refreshes the news page from the global push-news feed. The constructor lays out the
 * page once: a fixed-width side column whose title buttons get rebuilt, and a scrolling right area
 * that holds a headline panel and a grid of cards. initForm first rebuilds the side list, then
 * selectLayoutFromActualites fills the headline and the cards. Each of these two calls
 * newsAcceptees on its own, so each works on its own copies of the accepted items. Every click, on
 * a side button, a card or the headline's button, ends in selectNewsPourAffichage, which hands the
 * item to the page controller and asks it to show the news form.
 */
#include "Actualites.h"

#include "Assertion.h"
#include "BandesNews.h"
#include "Controles.h"
#include "ControleurPages.h"
#include "Design.h"
#include "Globaux.h"
#include "ImageDistante.h"
#include "MessagesCatalogue.h"
#include "NewsJson.h"
#include "PanneauEchelle.h"
#include "Parametres.h"
#include "PushNewsJson.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Card cell size in pixels, including the 10-pixel right and bottom margins that construitCarte
// leaves around the white card. The grid height in selectLayoutFromActualites is computed from
// HAUTEUR_CARTE and CARTES_PAR_LIGNE.
constexpr int LARGEUR_CARTE = 320;
constexpr int HAUTEUR_CARTE = 190;
constexpr int CARTES_PAR_LIGNE = 3;
// Height of one side-list button; construitListe adds the 10 pixels of column spacing to it for
// each button.
constexpr int HAUTEUR_BOUTON = 30;
const QColor GRIS_CONTOUR = QColor(0x7E, 0x7E, 0x7E);
const QColor GRIS_TITRE = QColor(0x4B, 0x4B, 0x4B);
const QColor GRIS_CADRE = QColor(0xC0, 0xC0, 0xC0);
const QColor NOIR_TITRE = QColor(0x12, 0x12, 0x12);

using newsui::texteNews;

// Empties a layout by taking its first item until none is left, deleting the item's widget before
// the item itself; the layout object stays and can be filled again.
void videDisposition(QLayout *pDisposition)
{
    while (QLayoutItem *vElement = pDisposition->takeAt(0)) {
        delete vElement->widget();
        delete vElement;
    }
}

} // namespace

// Only the side buttons, the headline's texts, colour and image, and the cards are replaced later;
// everything else here is built once.
TfrmActualites::TfrmActualites() : TFenetre(QStringLiteral("frmActualites"), QStringLiteral("lyFondActualites"))
{
    // The page fills the window below the header.
    fond()->setFixedSize(design::LARGEUR, design::HAUTEUR - design::HAUTEUR_ENTETE);
    auto *vFondBlanc = new TRectangle(fond());
    vFondBlanc->setObjectName(QStringLiteral("rectFondActualites"));
    // White at alpha 191 of 255, so what lies behind the page still shows through faintly.
    vFondBlanc->setRemplissage(QColor(255, 255, 255, 191));
    dispositionFond()->addWidget(vFondBlanc, 0, 0);
    auto *vContenu = new QWidget(fond());
    vContenu->setObjectName(QStringLiteral("lyContenuActualites"));
    auto *vLigne = new QHBoxLayout(vContenu);
    vLigne->setContentsMargins(20, 20, 20, 10);
    vLigne->setSpacing(20);
    // The white rectangle and the content share cell (0,0) of the background grid, so the content
    // is drawn over the rectangle.
    dispositionFond()->addWidget(vContenu, 0, 0);

    // Left: the list of titles.
    auto *lyMenu = new QWidget(vContenu);
    lyMenu->setObjectName(QStringLiteral("lyMenu"));
    lyMenu->setFixedWidth(250);
    auto *vColonneMenu = nouvelleColonne(lyMenu, 0);
    // FOutils and FBoutons get fixed heights from construitListe, so their size follows the number
    // of buttons rather than the layout.
    FOutils = new QWidget(lyMenu);
    FOutils->setObjectName(QStringLiteral("lyOutilsDitaux"));
    auto *vColonneOutils = nouvelleColonne(FOutils, 0);
    auto *lyTitreOutils = new QWidget(FOutils);
    lyTitreOutils->setObjectName(QStringLiteral("lyTitreOutils"));
    lyTitreOutils->setFixedHeight(30);
    nouvelleGrille(lyTitreOutils)
        ->addWidget(nouveauTexte(lyTitreOutils, QStringLiteral("lbTitreOutils"),
                                 QStringLiteral("Toutes les actualités"), 16, true, design::BLEU_ZELVO),
                    0, 0);
    vColonneOutils->addWidget(lyTitreOutils);
    FBoutons = new QWidget(FOutils);
    FBoutons->setObjectName(QStringLiteral("lyBoutons"));
    auto *vBoutons = new QVBoxLayout(FBoutons);
    vBoutons->setContentsMargins(0, 0, 0, 0);
    vBoutons->setSpacing(10);
    vColonneOutils->addWidget(FBoutons);
    vColonneMenu->addWidget(FOutils);
    // The stretch keeps the list at the top of the column when it is shorter than the page.
    vColonneMenu->addStretch(1);
    vLigne->addWidget(lyMenu);

    // Right: the headline and the cards, scrolling together.
    FCards = new QWidget(vContenu);
    FCards->setObjectName(QStringLiteral("lyCards"));
    auto *vScroll = new QScrollArea(FCards);
    vScroll->setObjectName(QStringLiteral("lyScrollActus"));
    // A container, not a stop for Tab: it scrolls to the control that gets the focus.
    vScroll->setFocusPolicy(Qt::NoFocus);
    vScroll->setFrameShape(QFrame::NoFrame);
    // Resizable, so the scrolled widget takes the viewport's width; with the horizontal bar off,
    // only vertical scrolling remains.
    vScroll->setWidgetResizable(true);
    vScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vScroll->viewport()->setAutoFillBackground(false);
    nouvelleGrille(FCards)->addWidget(vScroll, 0, 0);
    auto *vDefilant = new QWidget;
    vDefilant->setObjectName(QStringLiteral("lyDefilantActus"));
    vDefilant->setAutoFillBackground(false);
    auto *vColonneCartes = new QVBoxLayout(vDefilant);
    vColonneCartes->setContentsMargins(0, 0, 0, 0);
    vColonneCartes->setSpacing(20);
    vScroll->setWidget(vDefilant);
    vDefilant->setAutoFillBackground(false);
    // The stylesheet makes the scroll area and its direct child widgets transparent, so the white
    // background rectangle shows behind the headline and the cards.
    vScroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget { background: transparent; }"));

    auto *vUne = new TRectangle(vDefilant);
    vUne->setObjectName(QStringLiteral("lyNewsEnUne"));
    vUne->setRemplissage(design::BLANC);
    vUne->setFixedSize(990, 289);
    FNewsEnUne = vUne;
    auto *vGrilleUne = nouvelleGrille(vUne);
    // The bands cover the whole 990x289 headline and share its grid cell with the content, so they
    // are drawn behind it; their colour is set for each headline in selectLayoutFromActualites.
    FBandes = new TBandesNews(QSize(990, 289),
                              {{QRectF(440, -140, 640, 580), 20, 1.0}, {QRectF(410, -120, 22, 540), 20, 0.6}}, vUne);
    FBandes->setObjectName(QStringLiteral("RectangleIncline1"));
    vGrilleUne->addWidget(FBandes, 0, 0);
    auto *vContenuUne = new QWidget(vUne);
    vContenuUne->setObjectName(QStringLiteral("lyContenuUne"));
    auto *vLigneUne = new QHBoxLayout(vContenuUne);
    vLigneUne->setContentsMargins(20, 20, 30, 20);
    vLigneUne->setSpacing(30);
    auto *vGaucheUne = new QVBoxLayout;
    vGaucheUne->setSpacing(10);
    vGaucheUne->addWidget(nouvelleImage(vContenuUne, QStringLiteral("imgLogo"), QStringLiteral("logozelvo"), 36, 36));
    FImgNews = new QLabel(vContenuUne);
    FImgNews->setObjectName(QStringLiteral("imgNews"));
    FImgNews->setFixedSize(369, 201);
    FImgNews->setAlignment(Qt::AlignCenter);
    vGaucheUne->addWidget(FImgNews);
    vGaucheUne->addStretch(1);
    vLigneUne->addLayout(vGaucheUne);
    // The stretch pushes the 420-pixel text column to the right side of the headline.
    vLigneUne->addStretch(1);
    auto *vDroiteUne = new QWidget(vContenuUne);
    vDroiteUne->setObjectName(QStringLiteral("lyTexteUne"));
    vDroiteUne->setFixedWidth(420);
    auto *vColonneUne = new QVBoxLayout(vDroiteUne);
    vColonneUne->setContentsMargins(0, 20, 0, 10);
    vColonneUne->setSpacing(6);
    FLbTitre = texteNews(vDroiteUne, QStringLiteral("lbTitre"), QString(), 32, true, design::BLANC);
    // Elided so a long title stays on one line; the subtitle wraps instead and takes the remaining
    // height with stretch 1.
    FLbTitre->setElision(true);
    FLbSousTitre = texteNews(vDroiteUne, QStringLiteral("lbSousTitre"), QString(), 20, true, design::BLANC);
    FLbSousTitre->setWordWrap(true);
    FLbSousTitre->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    vColonneUne->addWidget(FLbTitre);
    vColonneUne->addWidget(FLbSousTitre, 1);
    auto *vBouton = new TRectangle(vDroiteUne);
    vBouton->setObjectName(QStringLiteral("btAction"));
    vBouton->setRemplissage(design::BLANC);
    vBouton->setFixedSize(205, 40);
    vBouton->setCursor(Qt::PointingHandCursor);
    FLbAction = texteNews(vBouton, QStringLiteral("lbAction"), QString(), 16, true, design::BLEU_ZELVO);
    FLbAction->setAlignment(Qt::AlignCenter);
    FLbAction->setElision(true);
    // The caption lets clicks through to vBouton, whose click watcher is the one connected below.
    FLbAction->setAttribute(Qt::WA_TransparentForMouseEvents);
    nouvelleGrille(vBouton)->addWidget(FLbAction, 0, 0);
    FBtAction = vBouton;
    // The lambda reads FNewsDeLaUne when the click happens, not when it is connected, so after a
    // refresh it opens the current headline; a reset pointer is ignored by
    // selectNewsPourAffichage.
    connect(clics(vBouton), &TSurveillantClic::clicked, this, [this] { selectNewsPourAffichage(FNewsDeLaUne); });
    // The control's name is computed by this lambda: the caption, or lb_enSavoirPlus while the
    // caption is still empty.
    nommeControle(vBouton, [this] { return FLbAction->text().isEmpty() ? lb_enSavoirPlus : FLbAction->text(); });
    vColonneUne->addWidget(vBouton, 0, Qt::AlignLeft);
    vLigneUne->addWidget(vDroiteUne);
    vGrilleUne->addWidget(vContenuUne, 0, 0);
    vColonneCartes->addWidget(vUne);

    FListeActus = new QWidget(vDefilant);
    FListeActus->setObjectName(QStringLiteral("lyListeActus"));
    auto *vGrilleCartes = new QGridLayout(FListeActus);
    vGrilleCartes->setContentsMargins(0, 0, 0, 0);
    vGrilleCartes->setSpacing(0);
    // Aligned left and top so that a partial last row of cards starts at the left instead of
    // spreading out.
    vGrilleCartes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    vColonneCartes->addWidget(FListeActus);
    // The stretch keeps the headline and cards at the top when they are shorter than the viewport.
    vColonneCartes->addStretch(1);
    vLigne->addWidget(FCards, 1);
}

std::vector<std::shared_ptr<const TNewsJson>> TfrmActualites::newsAcceptees()
{
    std::vector<std::shared_ptr<const TNewsJson>> vListe;
    // Without a feed the result is empty, and the callers then show no item.
    const TPushNewsJson *vFlux = globaux().pushNewsJson;
    if (!vFlux)
        return vListe;
    // The context is read once and used for every item of the feed.
    const TContexteNews vContexte = TContexteNews::courant();
    for (const auto &vNews : vFlux->listeNewsJson) {
        // Each kept item is copied into a new shared object, so the list no longer depends on the
        // feed's own objects.
        if (vNews->canBeVisibleSansTenirCompteDeLaLectureDesNewsPrecedentes(vContexte))
            vListe.push_back(std::make_shared<const TNewsJson>(*vNews));
    }
    return vListe;
}

void TfrmActualites::initForm()
{
    // The side list comes first, then the headline and cards; each fetches the accepted items
    // itself.
    construitListe();
    selectLayoutFromActualites();
}

void TfrmActualites::construitListe()
{
    // The old buttons and their marks are deleted before the new ones are added.
    QLayout *vBoutons = FBoutons->layout();
    videDisposition(vBoutons);
    const auto vNews = newsAcceptees();
    const TParametres *vParametres = globaux().parametres;
    int vPosition = 0;
    for (const auto &vItem : vNews) {
        // Object names carry the item's index in the list, starting at 0: btActu0, rectActu0,
        // lbActu0 and so on.
        auto *vBouton = new TCalque(FBoutons);
        vBouton->setObjectName(QStringLiteral("btActu%1").arg(vPosition));
        vBouton->setFixedHeight(HAUTEUR_BOUTON);
        vBouton->setCursor(Qt::PointingHandCursor);
        auto *vGrille = nouvelleGrille(vBouton);
        auto *vRect = new TRectangle(vBouton);
        vRect->setObjectName(QStringLiteral("rectActu%1").arg(vPosition));
        vRect->setRemplissage(design::BLANC);
        vRect->setContour(GRIS_CONTOUR, 1);
        vRect->setRayon(8);
        vRect->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        vGrille->addWidget(vRect, 0, 0);
        auto *vLigne = new QHBoxLayout;
        vLigne->setContentsMargins(15, 0, 8, 0);
        auto *vTitre =
            texteNews(vBouton, QStringLiteral("lbActu%1").arg(vPosition), vItem->titre(), 12, false, GRIS_TITRE);
        vTitre->setElision(true);
        vLigne->addWidget(vTitre, 1);
        // The unread mark is drawn when there are no parameters to ask, or when the item's unique
        // id is not recorded as read.
        if (!vParametres || !vParametres->estCeQueLaNewsADejaEteLu(vItem->uniqueId())) {
            auto *vMarque = new TRectangle(vBouton);
            vMarque->setObjectName(QStringLiteral("marqueActu%1").arg(vPosition));
            vMarque->setFixedSize(14, 14);
            vMarque->setRayon(7);
            vMarque->setRemplissage(design::VERT_MAJ);
            vMarque->setContour(design::BLEU_ZELVO, 2);
            vLigne->addWidget(vMarque);
        }
        vGrille->addLayout(vLigne, 0, 0);
        // The item is captured by value, so its shared copy lives as long as the connection does.
        connect(clics(vBouton), &TSurveillantClic::clicked, this, [this, vItem] { selectNewsPourAffichage(vItem); });
        vBoutons->addWidget(vBouton);
        ++vPosition;
    }
    // Each button takes its height plus 10 of spacing, plus 10 more overall: three items give 3 *
    // 40 + 10 = 130, and no item gives 50. FOutils adds 30 for its title row, here 160.
    const int vHauteur = vNews.empty() ? 50 : vPosition * (HAUTEUR_BOUTON + 10) + 10;
    FBoutons->setFixedHeight(vHauteur);
    FOutils->setFixedHeight(30 + vHauteur);
}

void TfrmActualites::selectLayoutFromActualites()
{
    // Shown first; it is hidden again below when nothing is accepted, unless the feed exists and
    // is empty.
    FCards->show();
    auto vNews = newsAcceptees();
    QGridLayout *vGrille = static_cast<QGridLayout *>(FListeActus->layout());
    videDisposition(vGrille);
    // The previous cards and items are dropped before anything else, so an empty result leaves no
    // stale headline or cards.
    FNewsDesCartes.clear();
    FNewsDeLaUne.reset();
    if (vNews.empty()) {
        // Nothing meant for the user: neither headline nor cards.
        FCards->setVisible(globaux().pushNewsJson && globaux().pushNewsJson->listeNewsJson.empty());
        FNewsEnUne->hide();
        return;
    }
    FNewsEnUne->show();
    // The last accepted item in feed order becomes the headline: for A, B, C, D the headline is D
    // and the cards are C, B, A.
    FNewsDeLaUne = vNews.back();
    const QColor vCouleur = newsui::couleurDeLaNews(FNewsDeLaUne->couleur());
    FBandes->setCouleur(vCouleur);
    FLbTitre->setText(FNewsDeLaUne->titre());
    FLbSousTitre->setText(FNewsDeLaUne->sousTitre());
    // The headline's button opens the item, whatever its link: a caption the feed leaves out is
    // the one any item's button would say.
    const QString vLegende = FNewsDeLaUne->url().titreAction();
    FLbAction->setText(vLegende.isEmpty() ? lb_enSavoirPlus : vLegende);
    design::couleurTexte(FLbAction, vCouleur);
    // Cleared first, so an item without an image does not keep the previous headline's picture.
    FImgNews->clear();
    if (!FNewsDeLaUne->listeImagesJson.empty())
        loadImageFromUrl(FImgNews, FNewsDeLaUne->listeImagesJson.front().url());

    // Walks backwards from the item just before the headline; vNews is not empty here, so rbegin()
    // + 1 never passes rend().
    for (auto vIt = vNews.rbegin() + 1; vIt != vNews.rend(); ++vIt)
        FNewsDesCartes.push_back(*vIt);
    int vPosition = 0;
    for (const auto &vItem : FNewsDesCartes) {
        // Row and column come from the position: with three cards per row, position 4 goes to row
        // 1, column 1.
        vGrille->addWidget(construitCarte(vItem, vPosition), vPosition / CARTES_PAR_LIGNE,
                           vPosition % CARTES_PAR_LIGNE);
        ++vPosition;
    }
    // Rows are rounded up: 4 cards give (4 + 2) / 3 = 2 rows, so 2 * 190 + 10 = 390 pixels; with
    // no card, one row of 200 pixels is still reserved.
    const int vLignes = (vPosition + CARTES_PAR_LIGNE - 1) / CARTES_PAR_LIGNE;
    FListeActus->setFixedHeight(vPosition == 0 ? HAUTEUR_CARTE + 10 : vLignes * HAUTEUR_CARTE + 10);
    // Built while the page is on screen (a refresh): scaled like the rest of it.
    if (estPrete())
        for (QWidget *vParent = fond()->parentWidget(); vParent; vParent = vParent->parentWidget())
            if (auto *vPanneau = qobject_cast<TPanneauEchelle *>(vParent)) {
                vPanneau->appliqueEchelle(fond());
                break;
            }
}

QWidget *TfrmActualites::construitCarte(const std::shared_ptr<const TNewsJson> &pNews, int pPosition)
{
    // The colour is computed once for the card's bands.
    const QColor vCouleur = newsui::couleurDeLaNews(pNews->couleur());
    auto *vCellule = new TCalque(FListeActus);
    vCellule->setObjectName(QStringLiteral("carteActu%1").arg(pPosition));
    // The cell is fixed at 320x190, and its grid leaves 10 pixels on the right and bottom; this
    // margin is what spaces the cards, since the card grid has no spacing.
    vCellule->setFixedSize(LARGEUR_CARTE, HAUTEUR_CARTE);
    vCellule->setCursor(Qt::PointingHandCursor);
    auto *vMarges = new QGridLayout(vCellule);
    vMarges->setContentsMargins(0, 0, 10, 10);
    auto *vCarte = new TRectangle(vCellule);
    vCarte->setObjectName(QStringLiteral("rectCarteActu%1").arg(pPosition));
    vCarte->setRemplissage(design::BLANC);
    vMarges->addWidget(vCarte, 0, 0);
    auto *vColonne = new QVBoxLayout(vCarte);
    vColonne->setContentsMargins(0, 0, 0, 6);
    vColonne->setSpacing(2);

    auto *vBandeImage = new TRectangle(vCarte);
    vBandeImage->setObjectName(QStringLiteral("lyImageActu%1").arg(pPosition));
    vBandeImage->setFixedHeight(125);
    vBandeImage->setContour(GRIS_CADRE, 1);
    auto *vGrilleImage = nouvelleGrille(vBandeImage);
    auto *vBandes = new TBandesNews(
        QSize(310, 125), {{QRectF(216, -27, 161, 236), 20, 1.0}, {QRectF(192, -19, 22, 236), 20, 0.6}}, vBandeImage);
    vBandes->setCouleur(vCouleur);
    vGrilleImage->addWidget(vBandes, 0, 0);
    auto *vImage = new QLabel(vBandeImage);
    vImage->setObjectName(QStringLiteral("imgActu%1").arg(pPosition));
    vImage->setFixedSize(157, 110);
    vImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The image shares the bands' grid cell, placed at the top left, 12 pixels in from the left
    // and 8 from the top.
    vGrilleImage->addWidget(vImage, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    vGrilleImage->setContentsMargins(12, 8, 0, 0);
    if (!pNews->listeImagesJson.empty())
        loadImageFromUrl(vImage, pNews->listeImagesJson.front().url());
    vColonne->addWidget(vBandeImage);

    auto *vTitre =
        texteNews(vCarte, QStringLiteral("lbTitreActu%1").arg(pPosition), pNews->titre(), 14, true, NOIR_TITRE);
    vTitre->setContentsMargins(10, 4, 10, 0);
    vTitre->setElision(true);
    vColonne->addWidget(vTitre);
    vColonne->addStretch(1);
    auto *vDate =
        texteNews(vCarte, QStringLiteral("lbDateActu%1").arg(pPosition), pNews->dateDebut(), 12, false, GRIS_CADRE);
    vDate->setContentsMargins(10, 0, 10, 0);
    vColonne->addWidget(vDate);
    // Every child found once the card is complete lets mouse events through, so a click anywhere
    // on the card reaches vCellule's click watcher. Children added after this line would not be
    // covered.
    for (QWidget *vEnfant : vCellule->findChildren<QWidget *>())
        vEnfant->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(clics(vCellule), &TSurveillantClic::clicked, this, [this, pNews] { selectNewsPourAffichage(pNews); });
    return vCellule;
}

void TfrmActualites::selectNewsPourAffichage(const std::shared_ptr<const TNewsJson> &pNews)
{
    IControleurPages *vInterface = controleurPages();
    ZELVO_ASSERT(vInterface, return);
    // A null item, for example a click on the headline's button while there is no headline, does
    // nothing.
    if (!pNews)
        return;
    // The item is set on the controller before the form is shown, so the form opens on it.
    vInterface->setNewsEnCours(pNews);
    vInterface->afficheFormNews();
}
