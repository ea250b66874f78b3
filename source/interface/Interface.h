#pragma once

#include "ControleurPages.h"
#include "FiltresLogiciels.h"
#include "LogicielATelecharger.h"
#include "LogicielsJson.h"
#include "TachesDeFond.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
struct TCatalogueCharge;
class TFenetre;
class TfrmMain;
class TInstallations;
class TLogicielJson;
class TNewsJson;
class TPushNewsJson;
class TTutorielJson;

// Navigation controller of the hub: which page fills the main window's body, which floating
// panel lies over the whole window, and how the hub hides to the notification area and comes
// back. Whether a page is on screen is read from where its background panel sits, never kept
// aside.
class TInterface : public QObject, public IControleurPrincipal
{
    Q_OBJECT

public:
    explicit TInterface(TfrmMain *pFenetrePrincipale);
    ~TInterface() override;

    int vueAffichage() const override { return FVueAffichage; }
    TListeDeFiltres &filtresApplications() override { return FFiltresApplications; }
    TListeDeFiltres &filtresMarches() { return FFiltresMarches; }
    TListeDeFiltres &filtresTutoriels() { return FFiltresTutoriels; }
    const QString &filtreApplicationDesktop() const { return FFiltreApplicationDesktop; }
    void setFiltreApplicationDesktop(const QString &pValeur) { FFiltreApplicationDesktop = pValeur; }
    bool backAppToLife() const override { return FBackAppToLife; }
    void setBackAppToLife(bool pValeur) override { FBackAppToLife = pValeur; }

    // Main navigation: the page number is the Tag of the clicked layout, picture or text.
    void selectLayoutFromMain(QObject *Sender, const QString &pFiltreApplications = {},
                              const QString &pFiltreMarches = {}) override;
    void fermeFormsMain();
    void fermeFormsVolantes() override;

    void afficheFormEnfantApplications(QWidget *pParent, const QString &pFiltreApplications,
                                       const QString &pFiltreMarches);
    // The detail page of pLogiciel in pParent; nothing without a program.
    void afficheFormEnfantApplicationsDeskTop(QWidget *pParent, const TLogicielJson *pLogiciel);
    void afficheFormEnfantApplicationsDeskTop(const TLogicielJson *pLogiciel) override;
    // The store pop-up of a smartphone app; nothing without a program.
    void afficheFormEnfantApplicationsSmartphone(const TLogicielJson *pLogiciel);
    void afficheFormEnfantTutoriels(QWidget *pParent);
    void afficheFormEnfantActualites(QWidget *pParent);
    void afficheFormEnfantProjets(QWidget *pParent);
    void afficheFormEnfantSettings() override;
    void afficheFormPopupBurger() override;
    void afficheFormPopupUser() override;
    void afficheFormQuitter() override;
    void closePopupBurger() override;
    void closePopupUser() override;
    void closeQuitter() override;
    void closeSettings();
    void closeApplicationsSmartphone() override;
    // Escape: the pop-up or dialog in front closes through its own close operation (the quit
    // dialog's is "Annuler"). False when none is open.
    bool fermeLaFenetreDeDevant() override;
    // Escape with nothing in front, and Backspace: the detail page goes back to the list as its
    // back arrow does. False when the detail page is not the page in front.
    bool quitteLaPageDeDetail() override;

    // The software page: toggles the two filters ("ALL" leaves a list as it is) and redraws it.
    void selectLayoutFromApplications(const QString &pFiltreApplications, const QString &pFiltreMarches) override;
    void ajouteOuSupprimeFiltreApplications(const QString &pFiltre);
    void ajouteOuSupprimeFiltreMarches(const QString &pFiltre);
    void supprimeTousLesFiltresApplications() override { FFiltresApplications.clear(); }
    void supprimeTousLesFiltresMarches() override { FFiltresMarches.clear(); }
    bool isLogicielInFiltresApplications(const TLogicielJson *pLogiciel) const;
    bool isLogicielInFiltresMarches(const TLogicielJson *pLogiciel) const;
    void afficheFiltresApplications();
    // After a change of language: the selected filters keep their selections, named in the new
    // language (pCodeAvant and pEtatsAvant: the language and state texts they were named in).
    void reetiquetteLesFiltres(const QString &pCodeAvant, const TTextesEtats &pEtatsAvant,
                               const QString &pCodeApres) override;
    // After a change of language: every page and pop-up on screen whose texts come from the feeds
    // or the messages is drawn again in the current language.
    void retraduitLesPages() override;
    // The state of an entry's action button as the pages show it.
    TEtatLogiciel etatDuLogiciel(const TLogicielJson &pLogiciel) const;

    // The detail page for the program pXiocd; left as it is when the catalogue has no such program.
    void selectLayoutFromApplicationsDeskTop(const QString &pFiltreApplicationsDesktop) override;
    void selectImageFromApplicationDesktop(const TLogicielJson *pLogiciel, int pTagImage) override;
    int imageApplicationEnCours() const { return FImageApplicationEnCours; }
    // The click on an action button: download and install, update, or open, by its state.
    void actionDuLogiciel(const TLogicielJson &pLogiciel) override;
    // Opens the installed program, the web tool's address or the store pop-up.
    void openLogiciel(const TLogicielJson *pLogiciel);
    bool peutDesinstaller(const TLogicielJson &pLogiciel) const override;
    void desinstalleLogiciel(const TLogicielJson &pLogiciel) override;
    // What a download needs of a catalogue entry, copied.
    static TLogicielATelecharger logicielATelecharger(const TLogicielJson &pLogiciel);
    // The tutorial page narrowed to one program's tutorials (the detail page's tutorials button).
    void afficheTutorielsDuLogiciel(const QString &pXiocd) override;

    // The news views. The item on display is a copy: nothing of the feed is held across a reload.
    const std::shared_ptr<const TNewsJson> &newsEnCours() const { return FNewsEnCours; }
    void setNewsEnCours(std::shared_ptr<const TNewsJson> pNews) override { FNewsEnCours = std::move(pNews); }
    int imageNewsEnCours() const { return FImageNewsEnCours; }
    // The news pop-up over the whole window: the item chosen on the news page; otherwise the item
    // pUniqueId names while the feed has it (the one a notification announced); otherwise the
    // first item that may be shown.
    void afficheFormNews(const QString &pUniqueId = QString()) override;
    // The pop-up's link button: opens the address in the browser for the action "OPEN" only.
    void viewNews(const TNewsJson &pNews) override;
    // Hands an address to the desktop; the user is told when no program took it.
    void ouvreAdresse(const QString &pUrl) override;
    void selectImageFromNews(int pIndex) override;
    // The pop-up's close image: records the item as read, applies the check box, and goes on to
    // the settings on a first launch, to the news page when opened from it, else to the software page.
    void closeNews() override;

    // Fetches the push-news feed off the window's thread; the items land all at once.
    // newsChargees() is true from then on, until the next reload.
    void rechargeNews() override;
    // The refresh's reading of the feed: the items change only when the feed did; then pSuite.
    void rafraichitNews(std::function<void()> pSuite);
    bool newsChargees() const override { return FNewsChargees; }
    // Runs pSuite once the feed has landed (at once when it has).
    void quandLesNewsSontLa(std::function<void()> pSuite) override;
    // How many times the user's navigation changed the page: a choice made at start-up that comes
    // after the user already moved is dropped.
    int navigations() const override { return FNavigations; }

    // The tutorial page: toggles one program's filter ("ALL" leaves the list as it is), then
    // redraws the filters and, unless pFiltreTutoriels is empty, the list.
    void selectLayoutFromTutoriels(const QString &pFiltreTutoriels) override;
    void ajouteOuSupprimeFiltreTutoriels(const QString &pFiltre) override;
    bool isXiocdInFiltresTutoriels(const QString &pXiocd) const;
    void supprimeTousLesFiltresTutoriels() override { FFiltresTutoriels.clear(); }
    void afficheFiltresTutoriels();
    // Lays the video window over the whole main window and plays pTutoriel; the window is made the
    // first time. Nothing without a tutorial.
    void afficheFormEnfantTutorielsVideo(const TTutorielJson *pTutoriel) override;
    // Stops the video and takes its window off the main window.
    void closeTutoriel() override;
    // Delivers at most one pending event to the desktop: the hub's update first (its marks shown
    // too), then every pending program update in one, then one news item per pass.
    void createNotifications() override;
    // Runs pSuite once the catalogue being loaded is shown: after the start-up load, or after the
    // load under way; at once when none runs.
    void quandLeCatalogueEstLa(std::function<void()> pSuite) override;

    // Switches the software and tutorial pages between cards and lines.
    void selectVueAffichage(QObject *Sender) override;

    // Hides the main window (and so its taskbar entry) when its icon is in a tray at this moment;
    // the hub keeps running there. Without one the window is minimised where the hub can bring it
    // back, and stays as it is where it cannot (Wayland): it is never left out of reach. A tray
    // that appears within half a minute (the panel starting after the hub at log-in) takes it.
    void fermePourMinimiser() override;
    // Whether fermePourMinimiser would take the window out of sight now.
    bool peutFermerPourMinimiser() override;
    // The main window's icon has just come into a tray.
    void zoneDeNotificationApparue() override;
    // The user's way out of the hub (the quit dialog, the tray's menu): the settings saved, then the end.
    void quitteLeHub() override;
    // Shows the main window again and brings it to the front.
    void backToLife(QWidget *pFenetre) override;

    // Start-up: the copies kept by the last good load at once, then the fresh feeds when
    // connected. The snapshot is taken once the start-up load is over.
    void chargeAuDemarrage() override;
    // The five-minute refresh: reloads the catalogue and its release list. The feeds are fetched
    // and read off the user-interface thread, then applied here all at once; rafraichi() tells
    // when it is done. A refresh asked while a load runs is answered by that load.
    void refresh() override;
    // The catalogue, then the release list over it, off the user-interface thread; pSuite runs on
    // it once they are applied (or failed). A failed catalogue leaves the one shown in place; the
    // release list's failure is only logged, the catalogue then keeps its file's release data.
    void rechargeCatalogue(std::function<void()> pSuite = {}) override;
    // The catalogue file follows the account's country: once an account is known, the catalogue is
    // loaded again when the account reads another file than the one loaded (pSuite then runs once
    // it is shown). False when the file is the same: nothing is loaded.
    bool rechargeCatalogueSiLeCompteEnLitUnAutre(std::function<void()> pSuite) override;
    // A load of the feeds is under way (the page shows a busy indicator while it has nothing).
    bool chargementEnCours() const override;
    // Why the last load of the catalogue brought none (Aucun once one came), and the status the
    // server answered with when it answered with an error.
    TLogicielsJson::TEchec echecCatalogue() const override { return FEchecCatalogue; }
    int statutEchecCatalogue() const override { return FStatutEchecCatalogue; }
    // The time the kept copy shown in place of a fresh catalogue was written; invalid when the
    // catalogue shown is a fresh one (or none).
    const QDateTime &dateCopieCatalogue() const override { return FDateCopieCatalogue; }
    // The software page's "Réessayer": the catalogue is loaded again now, even when the start
    // found no connection, the page busy meanwhile.
    void reessaieCatalogue() override;
    // The folder where the last good feeds are kept for the next start.
    static QString dossierCopiesCatalogue();

    // Opens the download window over the main window and downloads pLogiciel's installer. The
    // pages show the installation that follows from installations(), not on the card clicked.
    void donwloadLogiciel(const TLogicielATelecharger &pLogiciel);
    // Takes the download window off the main window.
    void closeDownload() override;

    // The hub's own release in the catalogue is newer than the running hub.
    bool estCeQueOrlimoDoitSeMettreAJour() const override;
    static bool estCeQueOrlimoDoitSeMettreAJour(const QString &pDerniereVersion, const QString &pVersionExecutable);
    // Shows or hides what tells of the hub's new release: the settings page's update zone and
    // the dot of the menu's settings entry.
    void afficheMiseAJourDuHub(bool pVisible) override;
    // Downloads the hub's own new release through the download window, checked against the
    // release list's digest; its installer then replaces the hub.
    void InstallerLaMiseAJour() override;
    // The settings page's close: the panel goes, and the software page opens when the body
    // shows no page behind it.
    void closeSettingsDepuisLaPage() override;
    // No page is shown in the main window's body.
    bool corpsVide() const;

    // The installers started from the download window, and which programs they are installing.
    TInstallations &installations() const override { return *FInstallations; }
    bool estEnCoursDInstallation(const QString &pXiocd) const;

    // Places a page's background panel in the body, centred, or over the whole window, in front.
    void placeAuCentre(TFenetre *pFenetre, QWidget *pParent);
    void placeDevant(TFenetre *pFenetre);

Q_SIGNALS:
    // The push-news feed has landed (fresh items, or none).
    void newsRechargees();
    // A refresh has reloaded the feeds and redrawn what is on screen.
    void rafraichi();
    // The start-up load is over (the fresh feeds, or the kept copies when they could not come):
    // the snapshot has just been taken.
    void demarrageCharge();

private:
    QString choisitFichierCatalogue();
    void chargeFlux(const QString &pFichier, std::function<void()> pSuite);
    void appliqueCatalogue(TCatalogueCharge &pCharge, std::function<void()> pSuite);
    void termineChargementDemarrage(bool pFrais);
    // pTravail runs now when the first frame is drawn, else once it is.
    void apresLePremierAffichage(std::function<void()> pTravail);
    void premierAffichageFait();
    // Reads again what is installed (after an installer, when no catalogue comes), then redraws.
    void releveVersionsPuisRedessine(std::function<void()> pSuite);
    void afficheChargement();
    // Redraws what is on screen after the catalogue was reloaded: the software page (its filter
    // buttons too), otherwise the detail page.
    void redessineApresRechargement();
    // The same in four steps, each its own turn of the event loop (filter buttons, the filtering,
    // the cards, the list), so that ten thousand programs never hold the window long; pSuite runs after the
    // last. A newer redraw makes an older one stop where it is.
    void redessineParEtapes(std::function<void()> pSuite);
    // The software page's filters and counts placed for the filters chosen (first step of a redraw).
    bool prepareFiltresApplications(const QString &pFiltreApplications, const QString &pFiltreMarches);
    // The software page's list for the current filters.
    TListeFiltree listeFiltree() const;
    int FGenerationRedessin = 0;
    int FRedessinsEnCours = 0;
    // The tutorial page after a reload: its filter buttons from the new catalogue, then its list.
    void redessineTutoriels();
    // The end of a refresh: the news feed read again if it changed, what is installed at the
    // snapshot's folders read again, then the new events are collected and one is delivered.
    void termineRefresh();
    // The end of a removal: told when it failed, then the installed versions are read again.
    void desinstallationTerminee(const QString &pXiocd, bool pReussie);
    void relisLesVersionsDuSnapshot();
    void collecteEtAnnonce();
    // A feed read on a worker takes the place of the one the views read.
    void prendsLeFlux(TPushNewsJson &pFlux);
    std::vector<std::function<void()>> FSuitesDemarrage;
    // Shows a change of installation state on the software page or the detail page on screen.
    void redessineLesPagesLogiciels();

    TfrmMain *FFenetrePrincipale;
    int FVueAffichage = 0;
    TListeDeFiltres FFiltresApplications;
    TListeDeFiltres FFiltresMarches;
    TListeDeFiltres FFiltresTutoriels;
    QString FFiltreApplicationDesktop;
    bool FBackAppToLife = false;
    // A hide to the notification area asked for while no tray was there, still to carry out.
    QDeadlineTimer FAttenteZone;
    int FImageApplicationEnCours = 0;
    int FImageNewsEnCours = 0;
    std::shared_ptr<const TNewsJson> FNewsEnCours;
    bool FNewsChargees = false;
    int FGenerationNews = 0;
    std::optional<TArret> FChargementNews;
    std::vector<std::function<void()>> FSuitesNews;
    int FNavigations = 0;
    std::unique_ptr<TInstallations> FInstallations;
    // The loads under way, if any; stopped when the controller goes.
    std::optional<TArret> FChargement;
    std::optional<TArret> FCopiesEnCours;
    std::vector<std::function<void()>> FSuitesChargement;
    // The catalogue file of the last load asked for, and of the load under way.
    QString FFichierCatalogue;
    QString FFichierEnChargement;
    bool FCatalogueFraisRecu = false;
    TLogicielsJson::TEchec FEchecCatalogue = TLogicielsJson::TEchec::Aucun;
    int FStatutEchecCatalogue = 0;
    QDateTime FDateCopieCatalogue;
    bool FFluxDemarrageTermine = false;
    bool FSnapshotPris = false;
    // The start-up's requests to the network wait for the main window's first frame, so that its
    // reading and the answers' use never delay that frame; a window that stays hidden (a start in
    // the notification area) lets them go after APRES_SANS_AFFICHAGE_MS.
    static constexpr int APRES_SANS_AFFICHAGE_MS = 300;
    bool FPremierAffichageFait = false;
    std::vector<std::function<void()>> FApresPremierAffichage;
    bool FFluxDemarrageEnAttente = false;
    bool FNewsEnAttente = false;
};
