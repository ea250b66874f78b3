// The software page, its detail page and the store pop-up, as the interface controller drives them.
#include "AdresseWeb.h"
#include "Applications.h"
#include "ApplicationsDesktop.h"
#include "ApplicationsSmartphone.h"
#include "Assertion.h"
#include "Fenetres.h"
#include "Globaux.h"
#include "Interface.h"
#include "LogicielsJson.h"
#include "Controles.h"
#include "MainWindow.h"
#include "PanneauEchelle.h"
#include "MessagesCatalogue.h"
#include "Tutoriels.h"
#include "Utilitaires.h"
#include "BoiteMessage.h"
#include "Installations.h"
#include "platform/Processus.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace {

// Passed as both filters when a page is redrawn with no particular choice; ouTous also turns an
// empty filter into it.
const QString TOUS = QStringLiteral("ALL");

// An empty filter becomes TOUS, so callers going through here never pass an empty string on: ""
// gives "ALL", "X" stays "X".
QString ouTous(const QString &pFiltre)
{
    return pFiltre.isEmpty() ? TOUS : pFiltre;
}

// The family and market buttons from the catalogue as it is now.
void reconstruitLesBoutons(TfrmApplications &pPage)
{
    // Without a loaded catalogue both rows are rebuilt empty, so no buttons from an earlier
    // catalogue remain.
    const TLogicielsJson *vCatalogue = globaux().logicielsJson;
    if (!vCatalogue) {
        pPage.construitBoutonsFamilles({});
        pPage.construitBoutonsMarches({});
        return;
    }
    // Only the family row receives the state labels from textesEtats; the market row is built from
    // the catalogue alone.
    pPage.construitBoutonsFamilles(famillesDuCatalogue(*vCatalogue, TInterface::textesEtats()));
    pPage.construitBoutonsMarches(marchesDuCatalogue(*vCatalogue));
}

} // namespace

// Pairs the update and new labels in that order. reetiquetteLesFiltres receives the pair from
// before a language change alongside this current one.
TTextesEtats IControleurPrincipal::textesEtats()
{
    return {lb_maj, lb_new};
}

// Runs after a language change. Filters hold the texts shown in the old language, so they are
// rewritten from the old language code and state labels to the new ones, and the selection
// survives the switch. Without a catalogue the assertion returns and leaves the filters as they
// are.
void TInterface::reetiquetteLesFiltres(const QString &pCodeAvant, const TTextesEtats &pEtatsAvant,
                                       const QString &pCodeApres)
{
    const TLogicielsJson *vCatalogue = globaux().logicielsJson;
    ZELVO_ASSERT(vCatalogue, return);
    FFiltresApplications = traduitFiltresApplications(*vCatalogue, FFiltresApplications, pCodeAvant, pEtatsAvant,
                                                      pCodeApres, textesEtats());
    FFiltresMarches = traduitFiltresMarches(*vCatalogue, FFiltresMarches, pCodeAvant, pCodeApres);
}

// Combines the catalogue entry with whether an installation for its xiocd is under way here; the
// free function of the same name decides the state.
TEtatLogiciel TInterface::etatDuLogiciel(const TLogicielJson &pLogiciel) const
{
    return ::etatDuLogiciel(pLogiciel, estEnCoursDInstallation(pLogiciel.xiocd()));
}

// Installation gives an empty text. MiseAJour joins the label and the latest version with a space:
// with lb_miseAJour "Update" and version "2.1" the text is "Update 2.1". Ouvrir breaks to the
// final return, so any other value also gets the open label.
QString IControleurPages::texteDuBouton(const TEtatLogiciel &pEtat, const TLogicielJson &pLogiciel)
{
    switch (pEtat.bouton) {
    case TEtatBoutonLogiciel::Installation: return {};
    case TEtatBoutonLogiciel::Installer: return lb_installer;
    case TEtatBoutonLogiciel::MiseAJour: return QStringLiteral("%1 %2").arg(lb_miseAJour, pLogiciel.derniereVersion());
    case TEtatBoutonLogiciel::Ouvrir: break;
    }
    return lb_ouvrir;
}

// peutDesinstaller and the uninstall path build this same structure, so the installations service
// sees one identity for download, install and removal.
TLogicielATelecharger TInterface::logicielATelecharger(const TLogicielJson &pLogiciel)
{
    // The icon picture, else the card's.
    const QString vIcone = pLogiciel.icone().isEmpty() ? pLogiciel.jaquette() : pLogiciel.icone();
    return {pLogiciel.xiocd(),           pLogiciel.nom(), pLogiciel.urlDeTelechargement(),   pLogiciel.sha256(),
            pLogiciel.derniereVersion(), vIcone,          pLogiciel.repertoireProgramFiles()};
}

// Sets the page up afresh before listing: initForm, centring under pParent, then rebuilt buttons
// ahead of the filters, so those filters are shown against the current catalogue's buttons. Empty
// filters become TOUS.
void TInterface::afficheFormEnfantApplications(QWidget *pParent, const QString &pFiltreApplications,
                                               const QString &pFiltreMarches)
{
    TfrmApplications *vPage = lesFenetres().frmApplications;
    if (!vPage)
        return;
    vPage->initForm();
    placeAuCentre(vPage, pParent);
    reconstruitLesBoutons(*vPage);
    FFenetrePrincipale->lyScaled()->appliqueEchelle(vPage->fond());
    selectLayoutFromApplications(ouTous(pFiltreApplications), ouTous(pFiltreMarches));
    afficheChargement();
}

// Sets the page up and centres it in the body only when it was never prepared. Returns false when
// the page is absent or pFiltreApplications is empty, and selectLayoutFromApplications then skips
// building the list.
bool TInterface::prepareFiltresApplications(const QString &pFiltreApplications, const QString &pFiltreMarches)
{
    TfrmApplications *vPage = lesFenetres().frmApplications;
    if (!vPage)
        return false;
    if (!vPage->estPrete()) {
        vPage->initForm();
        placeAuCentre(vPage, FFenetrePrincipale->lyBody());
        reconstruitLesBoutons(*vPage);
    }
    ajouteOuSupprimeFiltreApplications(pFiltreApplications);
    ajouteOuSupprimeFiltreMarches(pFiltreMarches);
    afficheFiltresApplications();
    FFenetrePrincipale->lyScaled()->appliqueEchelle(vPage->fond());
    return !pFiltreApplications.isEmpty();
}

// Returns an empty list when there is no catalogue. The lambda lets the filtering ask whether a
// program is being installed, since state filters depend on it.
TListeFiltree TInterface::listeFiltree() const
{
    const TLogicielsJson *vCatalogue = globaux().logicielsJson;
    ZELVO_ASSERT(vCatalogue, return {});
    return filtreLeCatalogue(*vCatalogue, FFiltresApplications, FFiltresMarches, textesEtats(),
                             [this](const QString &pXiocd) { return estEnCoursDInstallation(pXiocd); });
}

void TInterface::selectLayoutFromApplications(const QString &pFiltreApplications, const QString &pFiltreMarches)
{
    // A redraw asked now replaces one still going in steps.
    ++FGenerationRedessin;
    if (!prepareFiltresApplications(pFiltreApplications, pFiltreMarches))
        return;
    // FVueAffichage 1 gives rows; any other value gives cards.
    lesFenetres().frmApplications->construitListeLogiciels(listeFiltree(), FVueAffichage == 1 ? TVueLogiciels::Lignes
                                                                                              : TVueLogiciels::Cartes);
}

// ajouteOuSupprimeFiltre does the toggling on the applications set; the market variant below does
// the same on its own set.
void TInterface::ajouteOuSupprimeFiltreApplications(const QString &pFiltre)
{
    ajouteOuSupprimeFiltre(FFiltresApplications, pFiltre);
}

void TInterface::ajouteOuSupprimeFiltreMarches(const QString &pFiltre)
{
    ajouteOuSupprimeFiltre(FFiltresMarches, pFiltre);
}

// False on null. The update availability comes from the live state, so it counts an installation
// in progress.
bool TInterface::isLogicielInFiltresApplications(const TLogicielJson *pLogiciel) const
{
    return pLogiciel && ::isLogicielInFiltresApplications(*pLogiciel, etatDuLogiciel(*pLogiciel).miseAJourDisponible,
                                                          FFiltresApplications, textesEtats());
}

// False on null; only the program's markets are compared with the market filters.
bool TInterface::isLogicielInFiltresMarches(const TLogicielJson *pLogiciel) const
{
    return pLogiciel && ::isLogicielInFiltresMarches(pLogiciel->marches(), FFiltresMarches);
}

void TInterface::afficheFiltresApplications()
{
    if (TfrmApplications *vPage = lesFenetres().frmApplications)
        vPage->afficheFiltresApplications(FFiltresApplications, FFiltresMarches);
}

// Places the detail page in the main window's body.
void TInterface::afficheFormEnfantApplicationsDeskTop(const TLogicielJson *pLogiciel)
{
    afficheFormEnfantApplicationsDeskTop(FFenetrePrincipale->lyBody(), pLogiciel);
}

void TInterface::afficheFormEnfantApplicationsDeskTop(QWidget *pParent, const TLogicielJson *pLogiciel)
{
    TfrmApplicationsDesktop *vPage = lesFenetres().frmApplicationsDesktop;
    if (!pLogiciel || !vPage)
        return;
    // Copied: closing the pages must not matter, but the entry is looked up again below anyway.
    const QString vXiocd = pLogiciel->xiocd();
    // The other pages are closed before this one is laid out. pLogiciel is not used after this
    // point.
    fermeFormsMain();
    vPage->initForm();
    placeAuCentre(vPage, pParent);
    selectLayoutFromApplicationsDeskTop(vXiocd);
}

// Looks the program up by id rather than keeping a pointer, so redraws after a catalogue reload
// can call this again with the stored id. An unknown id leaves everything unchanged.
void TInterface::selectLayoutFromApplicationsDeskTop(const QString &pFiltreApplicationsDesktop)
{
    TfrmApplicationsDesktop *vPage = lesFenetres().frmApplicationsDesktop;
    const TLogicielsJson *vCatalogue = globaux().logicielsJson;
    const TLogicielJson *vLogiciel =
        vCatalogue ? vCatalogue->getLogicielFromXiocd(pFiltreApplicationsDesktop) : nullptr;
    if (!vPage || !vLogiciel)
        return;
    // Kept for later redraws. The shown image goes back to the first.
    FFiltreApplicationDesktop = pFiltreApplicationsDesktop;
    FImageApplicationEnCours = 0;
    const TEtatLogiciel vEtat = etatDuLogiciel(*vLogiciel);
    vPage->affiche(*vLogiciel, vEtat, texteDuBouton(vEtat, *vLogiciel),
                   vCatalogue->estCeQueLeLogicielAUnTutorial(*vLogiciel), peutDesinstaller(*vLogiciel));
    // Scaling is applied only once the page is ready.
    if (vPage->estPrete())
        FFenetrePrincipale->lyScaled()->appliqueEchelle(vPage->fond());
}

void TInterface::selectImageFromApplicationDesktop(const TLogicielJson *pLogiciel, int pTagImage)
{
    // Rejects null, negative or out-of-range tags: with 3 images, 0 to 2 are accepted and 3 is
    // ignored. The index is stored even when the detail page is absent.
    if (!pLogiciel || pTagImage < 0 || static_cast<std::size_t>(pTagImage) >= pLogiciel->imagesLogiciel().size())
        return;
    FImageApplicationEnCours = pTagImage;
    if (TfrmApplicationsDesktop *vPage = lesFenetres().frmApplicationsDesktop)
        vPage->afficheImage(*pLogiciel, pTagImage);
}

void TInterface::afficheFormEnfantApplicationsSmartphone(const TLogicielJson *pLogiciel)
{
    TfrmApplicationsSmartphone *vPopup = lesFenetres().frmApplicationsSmartphone;
    if (!pLogiciel || !vPopup)
        return;
    // Filled before being placed in front.
    vPopup->prepare(*pLogiciel);
    placeDevant(vPopup);
}

void TInterface::actionDuLogiciel(const TLogicielJson &pLogiciel)
{
    // The state is recomputed at click time. While installing, nothing happens; install and update
    // both download the entry's latest version.
    switch (etatDuLogiciel(pLogiciel).bouton) {
    case TEtatBoutonLogiciel::Installation: break;
    case TEtatBoutonLogiciel::Installer:
    case TEtatBoutonLogiciel::MiseAJour: donwloadLogiciel(logicielATelecharger(pLogiciel)); break;
    case TEtatBoutonLogiciel::Ouvrir: openLogiciel(&pLogiciel); break;
    }
}

void TInterface::openLogiciel(const TLogicielJson *pLogiciel)
{
    if (!pLogiciel)
        return;
    // No message of the catalogue says "cannot open": the box names what could not be opened.
    if (pLogiciel->destinationDesktop()) {
        // Under the program-files folder, or the AppImage kept for the user.
        const QString vChemin = getCheminProgrammeInstalle(pLogiciel->repertoireProgramFiles(), pLogiciel->xiocd());
        // An empty path means no installed program was found, and nothing is shown.
        if (vChemin.isEmpty())
            return;
        if (const TReussite vOuvert = plateforme::ouvreProgramme(vChemin); !vOuvert) {
            // The warning names the path with native separators. It is wrapped in the not-safe
            // text only when the platform's status word is MOT_PROGRAMME_NON_SUR.
            const bool vNonSur = vOuvert.erreur().motDeStatut == QLatin1String(plateforme::MOT_PROGRAMME_NON_SUR);
            const QString vNom = QDir::toNativeSeparators(vChemin);
            boiteMessage::affiche(boiteMessage::TGenre::Avertissement, vNonSur ? lb_programmeNonSur.arg(vNom) : vNom);
        }
    } else if (pLogiciel->destinationWeb()) {
        // A web entry opens its URL only when accepteLienDuFlux accepts it; otherwise nothing
        // happens.
        if (const QString vUrl = pLogiciel->urlDeTelechargement(); accepteLienDuFlux(vUrl))
            ouvreAdresse(vUrl);
    } else if (pLogiciel->destinationMobile())
        afficheFormEnfantApplicationsSmartphone(pLogiciel);
}

bool TInterface::peutDesinstaller(const TLogicielJson &pLogiciel) const
{
    // Only a desktop program the pages show as installed and idle.
    if (!pLogiciel.destinationDesktop())
        return false;
    const TEtatBoutonLogiciel vBouton = etatDuLogiciel(pLogiciel).bouton;
    if (vBouton != TEtatBoutonLogiciel::Ouvrir && vBouton != TEtatBoutonLogiciel::MiseAJour)
        return false;
    // The installations service has the last word, given the same description as a download.
    return FInstallations->peutDesinstaller(logicielATelecharger(pLogiciel));
}

void TInterface::desinstalleLogiciel(const TLogicielJson &pLogiciel)
{
    if (!peutDesinstaller(pLogiciel))
        return;
    // Only the id is captured; the entry is looked up again after the answer.
    const QString vXiocd = pLogiciel.xiocd();
    boiteMessage::question(
        lb_desinstallerConfirmation.arg(pLogiciel.nom()), [vInterface = QPointer<TInterface>(this), vXiocd](bool pOui) {
            if (!pOui || !vInterface)
                return;
            // The catalogue may have been read again while the box was open.
            const TLogicielsJson *vCatalogue = globaux().logicielsJson;
            const TLogicielJson *vLogiciel = vCatalogue ? vCatalogue->getLogicielFromXiocd(vXiocd) : nullptr;
            // Checked again, because the state may have changed during the question, for example
            // an installation started.
            if (!vLogiciel || !vInterface->peutDesinstaller(*vLogiciel))
                return;
            vInterface->FInstallations->desinstalle(logicielATelecharger(*vLogiciel));
            vInterface->redessineLesPagesLogiciels();
        });
}

void TInterface::desinstallationTerminee(const QString &pXiocd, bool pReussie)
{
    if (!pReussie) {
        const TLogicielsJson *vCatalogue = globaux().logicielsJson;
        const TLogicielJson *vLogiciel = vCatalogue ? vCatalogue->getLogicielFromXiocd(pXiocd) : nullptr;
        // The name comes from the current catalogue, falling back to the id when the entry is
        // gone.
        QString vTexte = lb_desinstallationEchouee.arg(vLogiciel ? vLogiciel->nom() : pXiocd);
        // The package service's own reason, when it gave one (the password refused, the tool busy).
        if (const QString vRaison = FInstallations->messageDeDesinstallation(pXiocd); !vRaison.isEmpty())
            vTexte += QStringLiteral("\n\n") + vRaison;
        boiteMessage::affiche(boiteMessage::TGenre::Erreur, vTexte);
    }
    // As after an installation: the installed versions are read again and the pages follow.
    refresh();
}

void TInterface::afficheTutorielsDuLogiciel(const QString &pXiocd)
{
    // The page's own handler: from the detail page, the program becomes the only filter.
    if (TfrmTutoriels *vPage = lesFenetres().frmTutoriels)
        vPage->selectLayout(pXiocd);
}

// Redraws the software page across three event-loop turns: the filtered list, then the cards, then
// the display. Each turn compares its generation with FGenerationRedessin; any later redraw or
// selectLayoutFromApplications bumps it, and the stale chain stops early. The wrapped pSuite runs
// exactly once on every path. When the page is not ready, it falls back to
// redessineApresRechargement at once.
void TInterface::redessineParEtapes(std::function<void()> pSuite)
{
    TfrmApplications *vPage = lesFenetres().frmApplications;
    if (!vPage || !vPage->estPrete()) {
        redessineApresRechargement();
        if (pSuite)
            pSuite();
        return;
    }
    const int vGeneration = ++FGenerationRedessin;
    // Counts the chains not yet finished; the wrapper decrements it on each exit, stale or not,
    // then shows the loading state.
    ++FRedessinsEnCours;
    pSuite = [this, pSuite = std::move(pSuite)] {
        --FRedessinsEnCours;
        if (pSuite)
            pSuite();
        afficheChargement();
    };
    reconstruitLesBoutons(*vPage);
    // Filters are reset with TOUS and the buttons shown, but the list is not built here; the
    // timers build it in steps.
    prepareFiltresApplications(TOUS, TOUS);
    const auto vEncoreAJour = [this, vGeneration] {
        return vGeneration == FGenerationRedessin && lesFenetres().frmApplications &&
               lesFenetres().frmApplications->estPrete();
    };
    // A zero-delay timer with this as context: the step runs on a later turn, and is dropped if
    // the controller is destroyed.
    QTimer::singleShot(0, this, [this, vEncoreAJour, pSuite] {
        if (!vEncoreAJour()) {
            pSuite();
            return;
        }
        // The entries listed stay valid until the next exchange of catalogue, which starts a
        // newer redraw: the last step then leaves them alone.
        auto vListe = std::make_shared<TListeFiltree>(listeFiltree());
        QTimer::singleShot(0, this, [this, vEncoreAJour, vListe, pSuite] {
            if (!vEncoreAJour()) {
                pSuite();
                return;
            }
            // Shared pointers let the copied lambdas carry the list and cards without copying them
            // again.
            auto vCartes = std::make_shared<std::vector<TCarteLogiciel>>(TfrmApplications::cartesDe(*vListe));
            QTimer::singleShot(0, this, [this, vEncoreAJour, vListe, vCartes, pSuite] {
                // The cards are moved into the page, leaving the shared vector empty.
                if (vEncoreAJour())
                    lesFenetres().frmApplications->afficheCartes(std::move(*vCartes), *vListe,
                                                                 FVueAffichage == 1 ? TVueLogiciels::Lignes
                                                                                    : TVueLogiciels::Cartes);
                pSuite();
            });
        });
    });
}

// Only the first ready page is redrawn, in this order: the software list with rebuilt buttons,
// else the tutorials, else the detail with its stored id.
void TInterface::redessineApresRechargement()
{
    TfrmApplications *vPage = lesFenetres().frmApplications;
    TfrmApplicationsDesktop *vDetail = lesFenetres().frmApplicationsDesktop;
    if (vPage && vPage->estPrete()) {
        reconstruitLesBoutons(*vPage);
        selectLayoutFromApplications(TOUS, TOUS);
    } else if (TfrmTutoriels *vTutoriels = lesFenetres().frmTutoriels; vTutoriels && vTutoriels->estPrete()) {
        redessineTutoriels();
    } else if (vDetail && vDetail->estPrete()) {
        selectLayoutFromApplicationsDeskTop(FFiltreApplicationDesktop);
    }
}

// Unlike redessineApresRechargement, both the list and the detail are redrawn when ready, and the
// buttons are not rebuilt.
void TInterface::redessineLesPagesLogiciels()
{
    TfrmApplications *vPage = lesFenetres().frmApplications;
    TfrmApplicationsDesktop *vDetail = lesFenetres().frmApplicationsDesktop;
    if (vPage && vPage->estPrete())
        selectLayoutFromApplications(TOUS, TOUS);
    if (vDetail && vDetail->estPrete())
        selectLayoutFromApplicationsDeskTop(FFiltreApplicationDesktop);
}
