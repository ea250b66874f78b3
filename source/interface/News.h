#pragma once

#include "Fenetre.h"

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QScrollArea;
class TBandesNews;
class TImage;
class TNewsJson;
class TRectangle;
class TTexte;

// The news pop-up: laid over the whole main window, one news item at a time (title, subtitle,
// a slide show of its pictures, description, its link's button and the check box that turns the
// news off at start). It shows a copy of the item: a reload of the feed never pulls the item
// from under it.
class TfrmNews : public TFenetre
{
    Q_OBJECT

public:
    TfrmNews();

    // Builds the cell of pNews in the grid (the grid stays empty without one); image 0 is shown.
    void afficheNews(std::shared_ptr<const TNewsJson> pNews);
    // The item the close image carries; none when the grid is empty.
    const std::shared_ptr<const TNewsJson> &newsAffichee() const { return FNews; }
    // Shows image pIndex with its legend and fills only its dot; an index outside the pictures
    // changes nothing.
    void selectImage(int pIndex);

    TImage *imgClose() const { return FImgClose; }
    QWidget *lyListeNews() const { return FListeNews; }
    QCheckBox *checkNePlusAfficher() const { return FCheckNePlusAfficher; }
    QLabel *imgNewsEnCours() const { return FImgNewsEnCours; }
    TTexte *lbLegendeImg() const { return FLbLegendeImg; }
    QWidget *lyBoutonsImages() const { return FLyBoutonsImages; }
    std::vector<TRectangle *> pointsImages() const { return FPoints; }
    TBandesNews *bandes() const { return FBandes; }
    QWidget *btAction() const { return FBtAction; }

    // Heights of a cell and of the grid, in design units.
    static constexpr int HAUTEUR_CELLULE = 450;
    static constexpr int LARGEUR_CELLULE = 1149;

private:
    void videGrille();
    QWidget *construitCellule(const TNewsJson &pNews);

    std::shared_ptr<const TNewsJson> FNews;
    TBandesNews *FBandes = nullptr;
    TImage *FImgClose = nullptr;
    QScrollArea *FScroll = nullptr;
    QWidget *FListeNews = nullptr;
    QCheckBox *FCheckNePlusAfficher = nullptr;
    QLabel *FImgNewsEnCours = nullptr;
    TTexte *FLbLegendeImg = nullptr;
    QWidget *FLyBoutonsImages = nullptr;
    QWidget *FBtAction = nullptr;
    std::vector<TRectangle *> FPoints;
};
