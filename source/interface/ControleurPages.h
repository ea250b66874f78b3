#pragma once

#include "FiltresLogiciels.h"
#include "LogicielsJson.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class QObject;
class QWidget;
class TfrmMain;
class TInstallations;
class TLogicielJson;
class TNewsJson;
class TTutorielJson;

// What the pages ask of the navigation controller, declared on the pages' side: the pages report
// a click here and never see the controller itself, which implements it.
class IControleurPages
{
public:
    virtual ~IControleurPages() = default;

    // Navigation: the page number is the Tag of the clicked layout, picture or text.
    virtual void selectLayoutFromMain(QObject *Sender, const QString &pFiltreApplications = {},
                                      const QString &pFiltreMarches = {}) = 0;
    virtual void selectLayoutFromApplications(const QString &pFiltreApplications, const QString &pFiltreMarches) = 0;
    virtual void selectLayoutFromApplicationsDeskTop(const QString &pFiltreApplicationsDesktop) = 0;
    virtual void selectLayoutFromTutoriels(const QString &pFiltreTutoriels) = 0;
    virtual void afficheTutorielsDuLogiciel(const QString &pXiocd) = 0;
    virtual void afficheFormEnfantApplicationsDeskTop(const TLogicielJson *pLogiciel) = 0;
    virtual void selectImageFromApplicationDesktop(const TLogicielJson *pLogiciel, int pTagImage) = 0;
    virtual void selectVueAffichage(QObject *Sender) = 0;
    // 1 when the software and tutorial pages show lines instead of cards.
    virtual int vueAffichage() const = 0;

    // The filters the software and tutorial pages clear or toggle before a redraw.
    virtual void supprimeTousLesFiltresApplications() = 0;
    virtual void supprimeTousLesFiltresMarches() = 0;
    virtual void supprimeTousLesFiltresTutoriels() = 0;
    virtual void ajouteOuSupprimeFiltreTutoriels(const QString &pFiltre) = 0;

    // The software page's state of the catalogue load.
    virtual bool chargementEnCours() const = 0;
    virtual TLogicielsJson::TEchec echecCatalogue() const = 0;
    virtual int statutEchecCatalogue() const = 0;
    virtual const QDateTime &dateCopieCatalogue() const = 0;
    virtual void reessaieCatalogue() = 0;
    // The state of an entry's action button as the pages show it.
    static QString texteDuBouton(const TEtatLogiciel &pEtat, const TLogicielJson &pLogiciel);

    // The news pop-up and its item.
    virtual void setNewsEnCours(std::shared_ptr<const TNewsJson> pNews) = 0;
    virtual void afficheFormNews(const QString &pUniqueId = QString()) = 0;
    virtual void selectImageFromNews(int pIndex) = 0;
    virtual void viewNews(const TNewsJson &pNews) = 0;
    virtual void closeNews() = 0;

    // The floating panels and dialogs, opened and closed.
    virtual void afficheFormEnfantSettings() = 0;
    virtual void afficheFormPopupBurger() = 0;
    virtual void afficheFormPopupUser() = 0;
    virtual void afficheFormQuitter() = 0;
    virtual void afficheFormEnfantTutorielsVideo(const TTutorielJson *pTutoriel) = 0;
    virtual void closePopupBurger() = 0;
    virtual void closePopupUser() = 0;
    virtual void closeQuitter() = 0;
    virtual void closeApplicationsSmartphone() = 0;
    virtual void closeSettingsDepuisLaPage() = 0;
    virtual void closeDownload() = 0;
    virtual void closeTutoriel() = 0;
    virtual bool fermeLaFenetreDeDevant() = 0;
    virtual bool quitteLaPageDeDetail() = 0;

    // The actions the pages start.
    virtual void actionDuLogiciel(const TLogicielJson &pLogiciel) = 0;
    // True when the pages offer to uninstall pLogiciel: installed, and the hub knows how to remove it.
    virtual bool peutDesinstaller(const TLogicielJson &pLogiciel) const = 0;
    // Asks the user to confirm, then removes pLogiciel; the pages follow its state.
    virtual void desinstalleLogiciel(const TLogicielJson &pLogiciel) = 0;
    virtual void ouvreAdresse(const QString &pUrl) = 0;
    virtual void refresh() = 0;
    virtual void InstallerLaMiseAJour() = 0;
    virtual TInstallations &installations() const = 0;
    virtual void fermePourMinimiser() = 0;
    virtual void quitteLeHub() = 0;
};

// The controller the pages report to; null while none exists (a page built alone, the hub's end).
IControleurPages *controleurPages();

// What the main window, which owns the controller, asks of it besides.
class IControleurPrincipal : public IControleurPages
{
public:
    // Makes the controller of pFenetrePrincipale and names it in globaux().
    static std::unique_ptr<IControleurPrincipal> cree(TfrmMain *pFenetrePrincipale);

    // Start-up and refresh of the feeds.
    virtual void chargeAuDemarrage() = 0;
    virtual void rechargeNews() = 0;
    virtual bool newsChargees() const = 0;
    virtual void quandLesNewsSontLa(std::function<void()> pSuite) = 0;
    virtual void quandLeCatalogueEstLa(std::function<void()> pSuite) = 0;
    virtual void rechargeCatalogue(std::function<void()> pSuite = {}) = 0;
    virtual bool rechargeCatalogueSiLeCompteEnLitUnAutre(std::function<void()> pSuite) = 0;
    virtual int navigations() const = 0;

    // The hub's own release and the desktop notifications.
    virtual bool estCeQueOrlimoDoitSeMettreAJour() const = 0;
    virtual void afficheMiseAJourDuHub(bool pVisible) = 0;
    virtual void createNotifications() = 0;

    // Hiding to the notification area and coming back.
    virtual bool backAppToLife() const = 0;
    virtual void setBackAppToLife(bool pValeur) = 0;
    virtual bool peutFermerPourMinimiser() = 0;
    virtual void zoneDeNotificationApparue() = 0;
    virtual void backToLife(QWidget *pFenetre) = 0;
    virtual void fermeFormsVolantes() = 0;

    // A change of language.
    virtual TListeDeFiltres &filtresApplications() = 0;
    static TTextesEtats textesEtats();
    virtual void reetiquetteLesFiltres(const QString &pCodeAvant, const TTextesEtats &pEtatsAvant,
                                       const QString &pCodeApres) = 0;
    virtual void retraduitLesPages() = 0;
};
