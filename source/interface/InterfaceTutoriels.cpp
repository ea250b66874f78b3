// The tutorial page and the video window, as the interface controller drives them.
#include "Fenetres.h"
#include "FenetresDuProgramme.h"
#include "Globaux.h"
#include "Interface.h"
#include "LecteurVideo.h"
#include "LogicielsJson.h"
#include "MainWindow.h"
#include "Tutoriels.h"

#include <QSet>

namespace {

// The filter passed whenever the page is built or rebuilt; being non-empty, it always goes through
// ajouteOuSupprimeFiltre and then the card pass.
const QString TOUS = QStringLiteral("ALL");

// One button per program that has tutorials, in the order its first tutorial comes. A program the
// catalogue does not hold is named by its code.
std::vector<TBoutonTutoriel> boutonsDuCatalogue(const TLogicielsJson *pCatalogue)
{
    std::vector<TBoutonTutoriel> vBoutons;
    // A null catalogue gives no buttons at all.
    if (!pCatalogue)
        return vBoutons;
    QSet<QString> vVus;
    for (const auto &vTutoriel : pCatalogue->listeTutorielsJson) {
        const QString &vXiocd = vTutoriel->xiocd();
        // Empty codes get no button, and vVus lets only a code's first tutorial make one:
        // tutorials coded A, B, A give the buttons A then B.
        if (vXiocd.isEmpty() || vVus.contains(vXiocd))
            continue;
        vVus.insert(vXiocd);
        const TLogicielJson *vLogiciel = pCatalogue->getLogicielFromTutoriel(*vTutoriel);
        // The label falls back to the code when the program is missing or its name is empty.
        vBoutons.push_back({vXiocd, vLogiciel && !vLogiciel->nom().isEmpty() ? vLogiciel->nom() : vXiocd});
    }
    return vBoutons;
}

} // namespace

void TInterface::afficheFormEnfantTutoriels(QWidget *pParent)
{
    TfrmTutoriels *vPage = lesFenetres().frmTutoriels;
    if (!vPage)
        return;
    vPage->initForm();
    placeAuCentre(vPage, pParent);
    // Buttons are rebuilt from the catalogue after the page is initialised and placed, so they
    // follow its current tutorials.
    vPage->construitBoutons(boutonsDuCatalogue(globaux().logicielsJson));
    selectLayoutFromTutoriels(TOUS);
}

// Rebuilds the buttons and reapplies the "ALL" filter, as opening the page does, but without
// reinitialising or moving it.
void TInterface::redessineTutoriels()
{
    if (TfrmTutoriels *vPage = lesFenetres().frmTutoriels) {
        vPage->construitBoutons(boutonsDuCatalogue(globaux().logicielsJson));
        selectLayoutFromTutoriels(TOUS);
    }
}

void TInterface::ajouteOuSupprimeFiltreTutoriels(const QString &pFiltre)
{
    // An empty code names no program: it would hide every tutorial.
    if (!pFiltre.isEmpty())
        ::ajouteOuSupprimeFiltre(FFiltresTutoriels, pFiltre);
}

bool TInterface::isXiocdInFiltresTutoriels(const QString &pXiocd) const
{
    return !pXiocd.isEmpty() && FFiltresTutoriels.contains(pXiocd);
}

void TInterface::afficheFiltresTutoriels()
{
    if (TfrmTutoriels *vPage = lesFenetres().frmTutoriels)
        vPage->afficheFiltres(FFiltresTutoriels);
}

void TInterface::selectLayoutFromTutoriels(const QString &pFiltreTutoriels)
{
    ajouteOuSupprimeFiltreTutoriels(pFiltreTutoriels);
    afficheFiltresTutoriels();
    TfrmTutoriels *vPage = lesFenetres().frmTutoriels;
    // An empty filter still redraws the filter display but builds no cards.
    if (pFiltreTutoriels.isEmpty() || !vPage)
        return;
    std::vector<TCarteTutoriel> vCartes;
    if (const TLogicielsJson *vCatalogue = globaux().logicielsJson) {
        for (const auto &vTutoriel : vCatalogue->listeTutorielsJson) {
            // With no filter held, every tutorial makes a card; otherwise only those whose code is
            // in FFiltresTutoriels.
            if (!FFiltresTutoriels.isEmpty() && !isXiocdInFiltresTutoriels(vTutoriel->xiocd()))
                continue;
            TCarteTutoriel vCarte;
            vCarte.tutoriel = *vTutoriel;
            vCarte.nom = vTutoriel->nom();
            vCarte.vignette = vTutoriel->vignette();
            // A tutorial whose program is not in the catalogue keeps the card's default program
            // name and destinations.
            if (const TLogicielJson *vLogiciel = vCatalogue->getLogicielFromTutoriel(*vTutoriel)) {
                vCarte.nomLogiciel = vLogiciel->nom();
                vCarte.desktop = vLogiciel->destinationDesktop();
                vCarte.mobile = vLogiciel->destinationMobile();
                vCarte.web = vLogiciel->destinationWeb();
            }
            vCartes.push_back(std::move(vCarte));
        }
    }
    // FVueAffichage 1 selects the row view; any other value shows cards.
    vPage->afficheCartes(std::move(vCartes), FVueAffichage == 1 ? TVueLogiciels::Lignes : TVueLogiciels::Cartes);
}

void TInterface::afficheFormEnfantTutorielsVideo(const TTutorielJson *pTutoriel)
{
    if (!pTutoriel)
        return;
    // The code is read before anything is drawn: pTutoriel may belong to the page.
    const QString vCode = pTutoriel->codeYoutube();
    // With no player available, nothing is shown.
    TLecteurVideo *vLecteur = TFenetresDuProgramme::lecteurVideo();
    if (!vLecteur)
        return;
    placeDevant(vLecteur);
    vLecteur->afficheVideo(vCode);
}

void TInterface::closeTutoriel()
{
    // Only a player already held by lesFenetres is stopped; with none, closing does nothing.
    if (TLecteurVideo *vLecteur = lesFenetres().frmTutorielsVideo) {
        vLecteur->arreteVideo();
        vLecteur->reprend();
    }
}
