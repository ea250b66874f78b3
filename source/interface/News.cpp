/*
 * Builds and fills the news pop-up, a modal card over the main window. Its grid stacks a layer of
 * coloured bands under a content column holding the logo, the title, the close image and a scroll
 * area. afficheNews empties the list, keeps the shared item, tints the bands in the item's colour
 * and builds one cell, then selectImage shows a picture and fills its dot. Clicks on the close
 * image, the dots and the action button all go through controleurPages() and do nothing when it
 * returns none. The fields that point into the cell are nulled by videGrille before each rebuild.
 */
#include "News.h"

#include "AdresseWeb.h"
#include "BandesNews.h"
#include "Controles.h"
#include "ControleurPages.h"
#include "Design.h"
#include "Disposition.h"
#include "Globaux.h"
#include "ImageDistante.h"
#include "MessagesCatalogue.h"
#include "NewsJson.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Panel size in design units. The band rectangles below use the same units, and some run past the
// panel's edges.
constexpr int LARGEUR_PANNEAU = 1189;
constexpr int HAUTEUR_PANNEAU = 550;
// Diameter of an image dot. Dots are 10 apart, so a row of n dots is 30n - 10 wide.
constexpr int TAILLE_POINT = 20;

using newsui::texteNews;
using namespace disposition;

} // namespace

TfrmNews::TfrmNews() : TFenetre(QStringLiteral("frmNews"), QStringLiteral("lyFondHome"))
{
    // The backdrop takes the clicks meant for the page behind. The card's corners are square: the
    // bands run to its edges.
    TRectangle *lyNews = carteModale({.fond = QStringLiteral("Rectangle4"),
                                      .carte = QStringLiteral("lyNews"),
                                      .taille = QSize(LARGEUR_PANNEAU, HAUTEUR_PANNEAU),
                                      .rayon = 0})
                             .carte;
    // Bands and content share grid cell 0,0, and the content is added later, so it lies over the
    // bands.
    auto *vGrille = nouvelleGrille(lyNews);

    // Two bands whose rectangles reach beyond the 1189 × 550 panel. Their colour is set for each
    // item in afficheNews.
    FBandes = new TBandesNews(QSize(LARGEUR_PANNEAU, HAUTEUR_PANNEAU),
                              {{QRectF(600, -88, 660, 1000), 20, 1.0}, {QRectF(570, -48, 30, 800), 20, 0.6}}, lyNews);
    FBandes->setObjectName(QStringLiteral("RectangleIncline1"));
    vGrille->addWidget(FBandes, 0, 0);

    auto *vContenu = new QWidget(lyNews);
    vContenu->setObjectName(QStringLiteral("lyContenuNews"));
    auto *Image1 = nouvelleImage(vContenu, QStringLiteral("Image1"), QStringLiteral("logozelvo"), 40, 40);
    auto *Text1 = nouveauTexte(vContenu, QStringLiteral("Text1"), QStringLiteral("News"), 32, true, design::BLEU_ZELVO);
    // White: the close image sits over the band in the item's colour.
    FImgClose = nouvelleImage(vContenu, QStringLiteral("imgClose"), QStringLiteral("fermer"), 30, 30);
    FImgClose->setCursor(Qt::PointingHandCursor);

    FScroll = new QScrollArea(vContenu);
    // A container, not a stop for Tab: it scrolls to the control that gets the focus.
    FScroll->setFocusPolicy(Qt::NoFocus);
    FScroll->setObjectName(QStringLiteral("lyScrollNews"));
    FScroll->setFrameShape(QFrame::NoFrame);
    FScroll->setWidgetResizable(true);
    FScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FScroll->viewport()->setAutoFillBackground(false);
    FListeNews = new QWidget;
    FListeNews->setObjectName(QStringLiteral("lyListeNews"));
    FListeNews->setAutoFillBackground(false);
    // The column's last item must outlive videGrille, which takes items from the front until only
    // one is left. afficheNews inserts the cell before it, at index 0.
    Colonne{Marges{0, 0, 0, 10}, Espacement{0}, Etirement{1}}.dispose(FListeNews);
    FScroll->setWidget(FListeNews);
    // setWidget() makes the content paint its background: the bands must show through.
    FListeNews->setAutoFillBackground(false);
    FScroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget { background: transparent; }"));
    Colonne{Marges{20, 16, 20, 16}, Espacement{10},
            Ligne{Espacement{14}, Image1, Place{Text1, 1}, Place{FImgClose, 0, Qt::AlignTop}}, Place{FScroll, 1}}
        .dispose(vContenu);
    vGrille->addWidget(vContenu, 0, 0);

    // Closing is the controller's job; the lambda captures nothing.
    connect(clics(FImgClose), &TSurveillantClic::clicked, this, [] {
        if (IControleurPages *vInterface = controleurPages())
            vInterface->closeNews();
    });
    nommeControle(FImgClose, [] { return lb_fermer; });
}

// Nulls the fields that point into the old cell first, so nothing reaches deleted widgets. Then it
// deletes each front layout item and its widget until only the column's last item remains.
void TfrmNews::videGrille()
{
    FPoints.clear();
    FImgNewsEnCours = nullptr;
    FLbLegendeImg = nullptr;
    FLyBoutonsImages = nullptr;
    FBtAction = nullptr;
    FCheckNePlusAfficher = nullptr;
    auto *vListe = static_cast<QVBoxLayout *>(FListeNews->layout());
    // With a cell shown the count is 2 (the cell, then the last item), so one pass removes the
    // cell. On an empty list the loop does not run.
    while (vListe->count() > 1) {
        QLayoutItem *vElement = vListe->takeAt(0);
        if (QWidget *vCellule = vElement->widget())
            delete vCellule;
        delete vElement;
    }
}

// The old cell always goes, even for a null item. In that case the list stays empty and the bands
// become transparent.
void TfrmNews::afficheNews(std::shared_ptr<const TNewsJson> pNews)
{
    videGrille();
    FNews = std::move(pNews);
    FBandes->setCouleur(FNews ? newsui::couleurDeLaNews(FNews->couleur()) : QColor(Qt::transparent));
    if (!FNews) {
        // The same minimum height is used with or without an item: one cell plus the 10 bottom
        // margin, which is 460.
        FListeNews->setMinimumHeight(HAUTEUR_CELLULE + 10);
        return;
    }
    QWidget *vCellule = construitCellule(*FNews);
    // Index 0 puts the cell above the column's last item.
    static_cast<QVBoxLayout *>(FListeNews->layout())->insertWidget(0, vCellule);
    FListeNews->setMinimumHeight(HAUTEUR_CELLULE + 10);
    // For an item without pictures FImgNewsEnCours stays null, so this call changes nothing.
    selectImage(0);
}

QWidget *TfrmNews::construitCellule(const TNewsJson &pNews)
{
    // Computed once for the dot outlines and the button caption. selectImage recomputes it for the
    // filled dot.
    const QColor vCouleur = newsui::couleurDeLaNews(pNews.couleur());
    auto *vCellule = new QWidget(FListeNews);
    vCellule->setObjectName(QStringLiteral("lyCelluleNews"));
    vCellule->setFixedSize(LARGEUR_CELLULE, HAUTEUR_CELLULE);
    auto *vLigne = new QHBoxLayout(vCellule);
    vLigne->setContentsMargins(0, 0, 10, 0);
    vLigne->setSpacing(0);

    // Left: the slide show, when the item has pictures.
    auto *vDiaporama = new QWidget(vCellule);
    vDiaporama->setObjectName(QStringLiteral("lyDiaporama"));
    vDiaporama->setFixedWidth(500);
    auto *vColonneImages = new QVBoxLayout(vDiaporama);
    vColonneImages->setContentsMargins(0, 56, 0, 0);
    vColonneImages->setSpacing(4);
    // Without pictures the left column is an empty block, 500 wide, so the text still sits on the
    // right.
    if (!pNews.listeImagesJson.empty()) {
        FImgNewsEnCours = new QLabel(vDiaporama);
        FImgNewsEnCours->setObjectName(QStringLiteral("imgNewsEnCours"));
        FImgNewsEnCours->setFixedSize(497, 270);
        FImgNewsEnCours->setAlignment(Qt::AlignCenter);
        vColonneImages->addWidget(FImgNewsEnCours);
        FLbLegendeImg = texteNews(vDiaporama, QStringLiteral("lbLegendeImg"), QString(), 14, false, design::GRIS_FONCE);
        FLbLegendeImg->setFixedSize(400, 40);
        FLbLegendeImg->setAlignment(Qt::AlignCenter);
        vColonneImages->addWidget(FLbLegendeImg, 0, Qt::AlignHCenter);
        FLyBoutonsImages = new QWidget(vDiaporama);
        FLyBoutonsImages->setObjectName(QStringLiteral("lyBoutonsImages"));
        const int vNombre = static_cast<int>(pNews.listeImagesJson.size());
        // The width fits the dots exactly. For example, 4 pictures give 30 × 4 − 10 = 110.
        FLyBoutonsImages->setFixedSize(30 * vNombre - 10, TAILLE_POINT);
        auto *vPoints = nouvelleLigne(FLyBoutonsImages, 10);
        for (int i = 0; i < vNombre; ++i) {
            auto *vPoint = new TRectangle(FLyBoutonsImages);
            vPoint->setObjectName(QStringLiteral("btImage%1").arg(i));
            vPoint->setTag(i);
            vPoint->setFixedSize(TAILLE_POINT, TAILLE_POINT);
            vPoint->setRayon(TAILLE_POINT / 2.0);
            vPoint->setContour(vCouleur, 2);
            vPoint->setRemplissage(design::BLANC);
            vPoint->setCursor(Qt::PointingHandCursor);
            // i is captured by value, so each dot reports its own index.
            connect(clics(vPoint), &TSurveillantClic::clicked, this, [i] {
                if (IControleurPages *vInterface = controleurPages())
                    vInterface->selectImageFromNews(i);
            });
            // The name is built from the position and the count. For example, the second of three
            // dots gives arguments 2 and 3.
            nommeControle(vPoint, [i, vNombre] { return lb_actualiteNumero.arg(i + 1).arg(vNombre); });
            vPoints->addWidget(vPoint);
            FPoints.push_back(vPoint);
        }
        vColonneImages->addWidget(FLyBoutonsImages, 0, Qt::AlignHCenter);
    }
    vColonneImages->addStretch(1);
    vLigne->addWidget(vDiaporama);
    vLigne->addStretch(1);

    // Right: title and subtitle over the band, the description, the check box and the button.
    auto *vDroite = new QWidget(vCellule);
    vDroite->setObjectName(QStringLiteral("lyTexteNews"));
    vDroite->setFixedWidth(450);
    auto *vColonne = new QVBoxLayout(vDroite);
    vColonne->setContentsMargins(0, 10, 0, 16);
    vColonne->setSpacing(0);
    auto *vTitre = texteNews(vDroite, QStringLiteral("lbTitreNews"), pNews.titre(), 32, true, design::BLANC);
    vTitre->setFixedHeight(40);
    vTitre->setElision(true);
    vColonne->addWidget(vTitre);
    auto *vSousTitre =
        texteNews(vDroite, QStringLiteral("lbSousTitreNews"), pNews.sousTitre(), 20, true, design::BLANC);
    vSousTitre->setFixedHeight(60);
    vSousTitre->setWordWrap(true);
    vSousTitre->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    vColonne->addWidget(vSousTitre);
    auto *vDescription =
        texteNews(vDroite, QStringLiteral("lbDescriptionNews"), pNews.description(), 16, false, design::BLANC);
    vDescription->setWordWrap(true);
    vDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    vDescription->setFixedWidth(430);
    vDescription->setMaximumHeight(200);
    vColonne->addSpacing(40);
    vColonne->addWidget(vDescription, 1);

    auto *vBas = new QHBoxLayout;
    vBas->setSpacing(25);
    // Its state is not read in this file; others reach it through checkNePlusAfficher().
    FCheckNePlusAfficher = new QCheckBox(lb_nePlusAfficherCetteNews, vDroite);
    FCheckNePlusAfficher->setObjectName(QStringLiteral("checkNePlusAfficher"));
    FCheckNePlusAfficher->setFont(design::police(10));
    FCheckNePlusAfficher->setFixedWidth(200);
    FCheckNePlusAfficher->setStyleSheet(QStringLiteral("QCheckBox { color: white; }"));
    vBas->addWidget(FCheckNePlusAfficher);
    auto *vBouton = new TRectangle(vDroite);
    vBouton->setObjectName(QStringLiteral("btActionNews"));
    vBouton->setRemplissage(design::BLANC);
    vBouton->setFixedSize(205, 34);
    vBouton->setCursor(Qt::PointingHandCursor);
    // A link the feed gives no caption still opens: it says what any such link says.
    const QString vLegende = pNews.url().titreAction().isEmpty() ? lb_enSavoirPlus : pNews.url().titreAction();
    auto *vTexteBouton = texteNews(vBouton, QStringLiteral("lbActionNews"), vLegende, 16, true, vCouleur);
    vTexteBouton->setAlignment(Qt::AlignCenter);
    vTexteBouton->setElision(true);
    // Clicks pass through the caption to the rectangle, whose click watcher does the work.
    vTexteBouton->setAttribute(Qt::WA_TransparentForMouseEvents);
    nouvelleGrille(vBouton)->addWidget(vTexteBouton, 0, 0);
    // FNews is read when the click happens, so the button acts on the item shown at that moment.
    // The null check covers a click after the list was emptied.
    connect(clics(vBouton), &TSurveillantClic::clicked, this, [this] {
        if (IControleurPages *vInterface = controleurPages(); vInterface && FNews)
            vInterface->viewNews(*FNews);
    });
    FBtAction = vBouton;
    // A button that would do nothing is not offered.
    vBouton->setVisible(pNews.url().estOuvrable() && estCeQueLAdresseEstUnePageWeb(pNews.url().url()));
    vBas->addWidget(vBouton);
    vBas->addSpacing(10);
    vColonne->addLayout(vBas);
    vLigne->addWidget(vDroite);
    return vCellule;
}

// Returns silently when there is no item, when the index is outside the pictures, or when the item
// has no image label. FLbLegendeImg is created together with FImgNewsEnCours, so it is set
// whenever that label is.
void TfrmNews::selectImage(int pIndex)
{
    if (!FNews || pIndex < 0 || static_cast<std::size_t>(pIndex) >= FNews->listeImagesJson.size() || !FImgNewsEnCours)
        return;
    const TImageJson &vImage = FNews->listeImagesJson[static_cast<std::size_t>(pIndex)];
    loadImageFromUrl(FImgNewsEnCours, vImage.url());
    FLbLegendeImg->setText(vImage.legende());
    const QColor vCouleur = newsui::couleurDeLaNews(FNews->couleur());
    // Only the selected dot takes the item's colour. For index 1 of 3 the dots are white,
    // coloured, white.
    for (std::size_t i = 0; i < FPoints.size(); ++i)
        FPoints[i]->setRemplissage(static_cast<int>(i) == pIndex ? vCouleur : design::BLANC);
}
