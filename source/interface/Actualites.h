#pragma once

#include "Fenetre.h"

#include <memory>
#include <vector>

class QGridLayout;
class QLabel;
class TBandesNews;
class TCalque;
class TNewsJson;
class TTexte;

// The news page: every news item meant for the user, read or not. A side list of titles (a mark
// on those not read yet), the latest item as headline, and the others as cards from the newest.
// Each button and card carries a copy of its item, so a reload of the feed never leaves one
// pointing at a freed item.
class TfrmActualites : public TFenetre
{
    Q_OBJECT

public:
    TfrmActualites();

    // Builds the side list, then the headline and the cards.
    void initForm() override;
    void redessine() override { initForm(); }
    void selectLayoutFromActualites();

    QWidget *lyBoutons() const { return FBoutons; }
    QWidget *lyCards() const { return FCards; }
    QWidget *lyNewsEnUne() const { return FNewsEnUne; }
    QWidget *lyListeActus() const { return FListeActus; }
    TTexte *lbTitre() const { return FLbTitre; }
    TTexte *lbSousTitre() const { return FLbSousTitre; }
    TTexte *lbAction() const { return FLbAction; }
    QWidget *btAction() const { return FBtAction; }
    QLabel *imgNews() const { return FImgNews; }
    // The items of the headline and of the cards, in the order shown.
    const std::shared_ptr<const TNewsJson> &newsEnUne() const { return FNewsDeLaUne; }
    const std::vector<std::shared_ptr<const TNewsJson>> &newsDesCartes() const { return FNewsDesCartes; }

    // Opens the pop-up on pNews (a side button, a card or the headline's button).
    void selectNewsPourAffichage(const std::shared_ptr<const TNewsJson> &pNews);

private:
    void construitListe();
    QWidget *construitCarte(const std::shared_ptr<const TNewsJson> &pNews, int pPosition);
    // The items of the feed that the page lists, copied, in feed order.
    static std::vector<std::shared_ptr<const TNewsJson>> newsAcceptees();

    QWidget *FBoutons = nullptr;
    QWidget *FOutils = nullptr;
    QWidget *FCards = nullptr;
    QWidget *FNewsEnUne = nullptr;
    QWidget *FListeActus = nullptr;
    TBandesNews *FBandes = nullptr;
    TTexte *FLbTitre = nullptr;
    TTexte *FLbSousTitre = nullptr;
    TTexte *FLbAction = nullptr;
    QWidget *FBtAction = nullptr;
    QLabel *FImgNews = nullptr;
    std::shared_ptr<const TNewsJson> FNewsDeLaUne;
    std::vector<std::shared_ptr<const TNewsJson>> FNewsDesCartes;
};
