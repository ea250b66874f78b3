/*
 * Builds the hub's windows in a fixed order, owns them in one vector and publishes each in the
 * lesFenetres() table, which the destructor empties again. The download, settings and video
 * windows reach the page controller only through signals, whose handlers look up controleurPages()
 * each time the user acts. The video player and the translators' editor are made on first request
 * through gFenetres. It points to the live instance only from the end of the constructor to the
 * start of the destructor.
 */
#include "FenetresDuProgramme.h"

#include "Actualites.h"
#include "Applications.h"
#include "ApplicationsDesktop.h"
#include "ApplicationsSmartphone.h"
#include "Assertion.h"
#include "ControleurPages.h"
#include "Download.h"
#include "Fenetre.h"
#include "Fenetres.h"
#include "Frm_Translation.h"
#include "Globaux.h"
#include "Installations.h"
#include "JournalDemarrage.h"
#include "LecteurVideo.h"
#include "MainWindow.h"
#include "News.h"
#include "PopupBurger.h"
#include "PopupUser.h"
#include "Projets.h"
#include "Quitter.h"
#include "RegistreFenetres.h"
#include "Settings.h"
#include "Tutoriels.h"

TFenetres &lesFenetres()
{
    // A function-local static: one table for the whole program, built on the first call.
    static TFenetres vFenetres;
    return vFenetres;
}

namespace {

// Null until the constructor has built every window and again once the destructor starts; while it
// is null, lecteurVideo and editeurTraductions make nothing.
TFenetresDuProgramme *gFenetres = nullptr;

TFenetresDuProgramme::TFabriqueLecteurVideo &fabriqueLecteurVideo()
{
    // Empty until declareLecteurVideo is called; an empty std::function tests false in
    // lecteurVideo, which then returns null.
    static TFenetresDuProgramme::TFabriqueLecteurVideo vFabrique;
    return vFabrique;
}

template <typename T> T *ajoute(std::vector<std::unique_ptr<QWidget>> &pListe, T *pFenetre)
{
    // The vector takes ownership before registration, so the registry's order is the order of
    // creation.
    pListe.emplace_back(pFenetre);
    fenetres::enregistre(pFenetre);
    return pFenetre;
}

// The download window knows nothing of the interface controller: whichever controller is there
// when the user acts answers what the window asks for.
TfrmDownload *relieDownload(TfrmDownload *pDownload)
{
    QObject::connect(pDownload, &TfrmDownload::fermeDemandee, pDownload, [] {
        IControleurPages *vInterface = controleurPages();
        ZELVO_ASSERT(vInterface, return);
        vInterface->closeDownload();
    });
    QObject::connect(pDownload, &TfrmDownload::installationDemandee, pDownload,
                     [pDownload](const TLogicielATelecharger &pLogiciel, const QString &pChemin) {
                         IControleurPages *vInterface = controleurPages();
                         ZELVO_ASSERT(vInterface, return);
                         // A package's installation is shown by the window, which stays until its end.
                         if (pDownload->installeUnPaquet())
                             pDownload->suisInstallation(&vInterface->installations());
                         else
                             vInterface->closeDownload();
                         // The pages show the spinner from the installation state, on every card of the program.
                         vInterface->installations().lance(pLogiciel, pChemin);
                     });
    return pDownload;
}

// The settings page asks; whichever controller is there when the user acts answers.
TfrmSettings *relieSettings(TfrmSettings *pSettings)
{
    QObject::connect(pSettings, &TfrmSettings::fermeDemandee, pSettings, [] {
        IControleurPages *vInterface = controleurPages();
        ZELVO_ASSERT(vInterface, return);
        vInterface->closeSettingsDepuisLaPage();
    });
    // A language change goes to the main window, not the controller, and is dropped when no main
    // window exists.
    QObject::connect(pSettings, &TfrmSettings::langueChangee, pSettings, [](int pLangue) {
        if (TfrmMain *vMain = lesFenetres().frmMain)
            vMain->appliqueLaLangue(pLangue);
    });
    QObject::connect(pSettings, &TfrmSettings::parametresEnregistres, pSettings, [] {
        IControleurPages *vInterface = controleurPages();
        ZELVO_ASSERT(vInterface, return);
        vInterface->refresh();
    });
    QObject::connect(pSettings, &TfrmSettings::miseAJourDemandee, pSettings, [] {
        IControleurPages *vInterface = controleurPages();
        ZELVO_ASSERT(vInterface, return);
        vInterface->InstallerLaMiseAJour();
    });
    return pSettings;
}

// A menu entry whose page has nothing to show yet is hidden, with the dot that separates it from
// the previous entry: no click of the user leads to an empty page.
void masqueLesEntreesSansPage(const TFenetres &pFenetres)
{
    const auto vMasque = [](QWidget *pRacine, const TFenetre *pPage, std::initializer_list<const char *> pNoms) {
        // The entries are hidden when the page is missing or has no content; a missing root leaves
        // nothing to search. Example: with no tutorials window, btTutoriels and lbPoint1 are
        // hidden.
        if (!pRacine || (pPage && pPage->aUnContenu()))
            return;
        for (const char *vNom : pNoms) {
            if (auto *vEntree = pRacine->findChild<QWidget *>(QString::fromLatin1(vNom)))
                vEntree->hide();
        }
    };
    // The burger's entries sit on its background panel, which may be lent elsewhere, so the search
    // starts from that panel rather than from the window.
    QWidget *vBurger = pFenetres.frmPopupBurger ? pFenetres.frmPopupBurger->fond() : nullptr;
    vMasque(pFenetres.frmMain, pFenetres.frmTutoriels, {"btTutoriels", "lbPoint1"});
    vMasque(pFenetres.frmMain, pFenetres.frmActualites, {"btActualites", "lbPoint2"});
    vMasque(vBurger, pFenetres.frmTutoriels, {"lyTuto"});
    vMasque(vBurger, pFenetres.frmSettings, {"lyParametre"});
}

} // namespace

TFenetresDuProgramme::TFenetresDuProgramme(const QStringList &pArguments)
{
    TFenetres &v = lesFenetres();
    // Resetting clears any pointers left by an earlier instance before the new windows are
    // recorded.
    v = TFenetres{};
    v.frmMain = frmMain = ajoute(fenetres, new TfrmMain(pArguments));
    demarrage::marque("frmMain");
    v.frmApplications = ajoute(fenetres, new TfrmApplications);
    demarrage::marque("frmApplications");
    v.frmApplicationsDesktop = ajoute(fenetres, new TfrmApplicationsDesktop);
    demarrage::marque("frmApplicationsDesktop");
    v.frmTutoriels = ajoute(fenetres, new TfrmTutoriels);
    demarrage::marque("frmTutoriels");
    v.frmNews = ajoute(fenetres, new TfrmNews);
    demarrage::marque("frmNews");
    v.frmDownload = ajoute(fenetres, relieDownload(new TfrmDownload));
    demarrage::marque("frmDownload");
    v.frmSettings = ajoute(fenetres, relieSettings(new TfrmSettings));
    demarrage::marque("frmSettings");
    v.frmPopupUser = ajoute(fenetres, new TfrmPopupUser);
    demarrage::marque("frmPopupUser");
    v.frmPopupBurger = ajoute(fenetres, new TfrmPopupBurger);
    demarrage::marque("frmPopupBurger");
    v.frmApplicationsSmartphone = ajoute(fenetres, new TfrmApplicationsSmartphone);
    demarrage::marque("frmApplicationsSmartphone");
    v.frmProjets = ajoute(fenetres, new TfrmProjets);
    demarrage::marque("frmProjets");
    v.frmQuitter = ajoute(fenetres, new TfrmQuitter);
    demarrage::marque("frmQuitter");
    v.frmActualites = ajoute(fenetres, new TfrmActualites);
    demarrage::marque("frmActualites");
    // Runs only once every window exists, since it reads the main, tutorials, news, burger and
    // settings windows together.
    masqueLesEntreesSansPage(v);
    // Set last, so the lazy makers never add a window to a half-built set.
    gFenetres = this;
}

void TFenetresDuProgramme::declareLecteurVideo(TFabriqueLecteurVideo pFabrique)
{
    fabriqueLecteurVideo() = std::move(pFabrique);
}

TLecteurVideo *TFenetresDuProgramme::lecteurVideo()
{
    TFenetres &v = lesFenetres();
    // Returns the existing player, or null when there is no live instance or no maker has been
    // declared.
    if (v.frmTutorielsVideo || !gFenetres || !fabriqueLecteurVideo())
        return v.frmTutorielsVideo;
    TLecteurVideo *vLecteur = ajoute(gFenetres->fenetres, fabriqueLecteurVideo()());
    // The player is the connection's context, so the connection ends with the player.
    QObject::connect(vLecteur, &TLecteurVideo::fermeDemandee, vLecteur, [] {
        IControleurPages *vInterface = controleurPages();
        ZELVO_ASSERT(vInterface, return);
        vInterface->closeTutoriel();
    });
    v.frmTutorielsVideo = vLecteur;
    return vLecteur;
}

TFrm_Translation *TFenetresDuProgramme::editeurTraductions()
{
    TFenetres &v = lesFenetres();
    if (v.Frm_Translation || !gFenetres)
        return v.Frm_Translation;
    // Unlike the player, the editor needs no maker and is built directly; it is appended after the
    // fifteen start-up windows.
    v.Frm_Translation = ajoute(gFenetres->fenetres, new TFrm_Translation);
    return v.Frm_Translation;
}

TFenetresDuProgramme::~TFenetresDuProgramme()
{
    // Cleared first, so a lazy maker called during teardown adds no window to a vector being
    // emptied.
    if (gFenetres == this)
        gFenetres = nullptr;
    // The pages lent to the main window go home first, so each is destroyed with its own window.
    for (const auto &vFenetre : fenetres) {
        // Each lent background panel returns to its own window, so destroying the main window does
        // not also destroy another window's content.
        if (auto *vPage = qobject_cast<TFenetre *>(vFenetre.get()))
            vPage->reprend();
    }
    // Popping from the end destroys the windows in reverse order of creation, so each window goes
    // while those made before it still exist.
    while (!fenetres.empty())
        fenetres.pop_back();
    // Emptied so that no pointer to a destroyed window stays readable through lesFenetres().
    lesFenetres() = TFenetres{};
}
