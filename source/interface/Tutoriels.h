#pragma once

#include "Fenetre.h"
#include "FiltresLogiciels.h"
#include "VueTutoriels.h"

class TBoutonFiltre;
class TCacheImages;
class TCalque;
class TImage;
class TListeLogiciels;
class TTexte;

// A filter button of the tutorial page: a program's code, shown by the program's name.
struct TBoutonTutoriel {
    QString xiocd;
    QString libelle;
};

// The tutorial page: one filter button per program on the left, the tutorials as cards or lines
// on the right.
class TfrmTutoriels : public TFenetre
{
    Q_OBJECT

public:
    TfrmTutoriels();

    void initForm() override;
    // A redraw with the current filters and view.
    void redessine() override;

    // Replaces the filter buttons (every applied one too).
    void construitBoutons(const std::vector<TBoutonTutoriel> &pBoutons);
    // Places and colours the buttons for the selected filters.
    void afficheFiltres(const TListeDeFiltres &pFiltres);
    // Shows the tutorials in the grid of pVue only.
    void afficheCartes(std::vector<TCarteTutoriel> pCartes, TVueLogiciels pVue);

    QList<TBoutonFiltre *> boutons(QWidget *pZone) const;
    TModeleTutoriels &modele() { return FModele; }
    TCacheImages &images() { return *FImages; }
    TListeLogiciels *lyListeTutoriels() const { return FCartes; }
    TListeLogiciels *lyListeTutorielsLignes() const { return FLignes; }

    // Handlers of the page's controls. selectLayout is also the detail page's tutorials button:
    // from outside the page, its program becomes the only filter.
    void selectLayout(const QString &pXiocd);
    void lbToutEffacerClick();
    void vueClick();
    void viewTutorielClick(int pLigne);

private:
    TCalque *FMenu = nullptr;
    TCalque *FBoutonsAppliques = nullptr;
    TTexte *FAucunFiltre = nullptr;
    TTexte *FToutEffacer = nullptr;
    TCalque *FBoutons = nullptr;
    TImage *FImgVue = nullptr;
    TCacheImages *FImages = nullptr;
    TModeleTutoriels FModele;
    TListeLogiciels *FCartes = nullptr;
    TListeLogiciels *FLignes = nullptr;
};
