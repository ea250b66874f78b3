#pragma once

#include "Fenetre.h"
#include "FiltresLogiciels.h"
#include "VueLogiciels.h"

#include <QTimer>

class QVBoxLayout;
class TCacheImages;
class TCalque;
class TImage;
class TTexte;
class TIndicateurActivite;
class TRectangle;
class TTexte;

// One filter button of the left column. It knows its home area and its place there, so that
// once applied and removed again it goes back where it was.
class TBoutonFiltre : public QWidget
{
    Q_OBJECT

public:
    // pLibelle: what the button shows, when it is not the filter's text itself.
    TBoutonFiltre(const QString &pFiltre, int pIndex, QWidget *pZone, const QString &pLibelle = {});

    int Tag() const { return FIndex; }
    const QString &TagString() const { return FFiltre; }
    QWidget *TagObject() const { return FZone; }
    TTexte *texte() const { return FTexte; }

    // The available look (bare text, white) or the applied one (blue, with the remove image).
    void afficheDisponible();
    void afficheApplique();
    // "%s (%d)" on an available button.
    void afficheCompteur(int pCompte);
    int compteur() const { return FCompteur; }

Q_SIGNALS:
    void clicked();

private:
    QString FFiltre;
    QString FLibelle;
    int FIndex;
    QWidget *FZone;
    int FCompteur = 0;
    TRectangle *FFond;
    TTexte *FTexte;
    TImage *FSupprimer;
};

// The software page: the filters on the left, the programs as cards or lines on the right.
class TfrmApplications : public TFenetre
{
    Q_OBJECT

public:
    TfrmApplications();
    ~TfrmApplications() override;

    void initForm() override;
    // A redraw with the current filters and view.
    void redessine() override;

    // Empties a button area.
    void videLayouts(QWidget *pZone);
    void construitBoutonsFamilles(const QStringList &pFamilles);
    void construitBoutonsMarches(const QStringList &pMarches);
    // Places and colours the buttons for the selected filters.
    void afficheFiltresApplications(const TListeDeFiltres &pFiltresApplications,
                                    const TListeDeFiltres &pFiltresMarches);
    // Shows the listed entries in the grid of pVue and the counts on the available buttons.
    void construitListeLogiciels(const TListeFiltree &pListe, TVueLogiciels pVue);
    // The same in two halves, for a redraw in steps: the cards' data, then the list shown.
    static std::vector<TCarteLogiciel> cartesDe(const TListeFiltree &pListe);
    void afficheCartes(std::vector<TCarteLogiciel> pCartes, const TListeFiltree &pListe, TVueLogiciels pVue);

    QList<TBoutonFiltre *> boutons(QWidget *pZone) const;
    // A turning indicator over the empty list while the feeds are on their way.
    void afficheChargement(bool pEnCours);
    bool chargementAffiche() const;
    TModeleLogiciels &modele() { return FModele; }
    TCacheImages &images() { return *FImages; }
    TListeLogiciels *lyListeApplications() const { return FCartes; }
    TListeLogiciels *lyListeApplicationsLignes() const { return FLignes; }

    // Handlers of the page's controls.
    void selectLayout(TBoutonFiltre *pBouton);
    void lbToutEffacerClick();
    void vueClick();
    void selectApplication(const QString &pXiocd);
    void boutonLogicielClick(const QString &pXiocd);
    // The menu of an entry (right click, or the menu key on the current entry): its action, as
    // its button does, and "Uninstall" when the hub can remove it. Opened without waiting.
    void menuDuLogiciel(TListeLogiciels *pVue, const QPoint &pPoint);
    // "Réessayer", offered when no catalogue came: loads it again, the page busy meanwhile.
    void btReessayerClick();

private:
    TBoutonFiltre *construitBoutonFiltre(const QString &pFiltre, QWidget *pZone);
    void afficheCompteursFiltres(const TListeFiltree &pListe);
    // The text that tells why the list is empty, shown when nothing is listed and nothing loads
    // (with "Réessayer" when no catalogue came), and the line that dates a kept copy shown.
    void afficheAucunLogiciel();
    void animeInstallations();
    // Tab goes down the left column as it reads, then to the view button and the list.
    void ordonneLeTab();

    TCalque *FMenu = nullptr;
    TCalque *FFiltresAppliques = nullptr;
    TCalque *FBoutonsAppliques = nullptr;
    TTexte *FAucunFiltre = nullptr;
    TTexte *FToutEffacer = nullptr;
    TCalque *FBoutons = nullptr;
    TCalque *FBoutonsMarches = nullptr;
    TImage *FImgVue = nullptr;
    TCacheImages *FImages = nullptr;
    TModeleLogiciels FModele;
    TDelegueLogiciels *FDelegueCartes = nullptr;
    TDelegueLogiciels *FDelegueLignes = nullptr;
    TListeLogiciels *FCartes = nullptr;
    TListeLogiciels *FLignes = nullptr;
    TTexte *FLbAucunLogiciel = nullptr;
    TRectangle *FBtReessayer = nullptr;
    TTexte *FLbReessayer = nullptr;
    TTexte *FLbCopie = nullptr;
    QTimer FAnimation;
    int FAngle = 0;
    TIndicateurActivite *FChargement = nullptr;
};
