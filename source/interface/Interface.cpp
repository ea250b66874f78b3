#include "Interface.h"

#include "Actualites.h"
#include "Applications.h"
#include "Assertion.h"
#include "ChargementCatalogue.h"
#include "ApplicationsDesktop.h"
#include "ApplicationsSmartphone.h"
#include "Controles.h"
#include "Design.h"
#include "Download.h"
#include "Fenetre.h"
#include "Fenetres.h"
#include "Globaux.h"
#include "IconeZoneNotification.h"
#include "LoginUser.h"
#include "ImageDistante.h"
#include "JournalInterface.h"
#include "LogicielsJson.h"
#include "LogicielsXml.h"
#include "SignatureListe.h"
#include "Installations.h"
#include "MainWindow.h"
#include "News.h"
#include "NomTelechargement.h"
#include "PanneauEchelle.h"
#include "Parametres.h"
#include "PaysDuCompte.h"
#include "platform/Plateforme.h"
#include "PopupBurger.h"
#include "PopupUser.h"
#include "Projets.h"
#include "Proxy.h"
#include "Quitter.h"
#include "RepriseTelechargement.h"
#include "Settings.h"
#include "TachesDeFond.h"
#include "Tutoriels.h"
#include "Utilitaires.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Hands the memory freed by a load back to the system. A catalogue is read and freed on workers,
// whose allocator arenas otherwise keep the freed pages for the rest of the run: at ten thousand
// programs, over a hundred megabytes held at rest.
void rendLaMemoireLibre()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// The snapshot keeps what the update notifications compare (each program's code, version,
// destination, folder and installed version), not its texts, pictures and tutorials: a whole copy
// held the catalogue a second time for the rest of the run (about 40 MB at 10,000 programs).
void prendLeSnapshot(TLogicielsJson &pSnapshot, TLogicielsJson &pCatalogue)
{
    // The file's own fields without its lists: these are set aside for the copy, then put back.
    TListeLogicielsJson vLogiciels = std::move(pCatalogue.listeLogicielsJson);
    TListeTutorielsJson vTutoriels = std::move(pCatalogue.listeTutorielsJson);
    pSnapshot.Assign(pCatalogue);
    pCatalogue.listeLogicielsJson = std::move(vLogiciels);
    pCatalogue.listeTutorielsJson = std::move(vTutoriels);
    pSnapshot.listeLogicielsJson.reserve(pCatalogue.listeLogicielsJson.size());
    for (const auto &vLogiciel : pCatalogue.listeLogicielsJson) {
        auto vLeger = std::make_unique<TLogicielJson>();
        vLeger->setXiocd(vLogiciel->xiocd());
        vLeger->setNom(vLogiciel->nom());
        vLeger->setDerniereVersion(vLogiciel->derniereVersion());
        vLeger->setDestination(vLogiciel->destination());
        vLeger->setRepertoireProgramFiles(vLogiciel->repertoireProgramFiles());
        vLeger->setVersionInstalleeRelevee(vLogiciel->versionInstalleeRelevee());
        pSnapshot.listeLogicielsJson.push_back(std::move(vLeger));
    }
}

// How long a hide asked for with no tray there waits for the panel to bring one.
constexpr int ATTENTE_ZONE_MS = 30000;

// Interrupted downloads of installers the catalogue no longer offers are of no use: the download
// library is given the addresses the catalogue offers, on a worker since it reads the hub folder.
void nettoieLesTelechargementsInterrompus(QObject *pContexte)
{
    const TLogicielsJson *vCatalogue = globaux().logicielsJson;
    ZELVO_ASSERT(vCatalogue, return);
    if (vCatalogue->listeLogicielsJson.empty())
        return;
    QStringList vAdresses{vCatalogue->urlDeTelechargement()};
    for (const auto &vLogiciel : vCatalogue->listeLogicielsJson)
        vAdresses.append(vLogiciel->urlDeTelechargement());
    // A download started from the copies shown before may be of an address the fresh catalogue changed.
    if (TfrmDownload *vDownload = lesFenetres().frmDownload; vDownload && vDownload->transfert().enCours())
        vAdresses.append(vDownload->logiciel().urlDeTelechargement);
    lanceEnFond(
        pContexte,
        [vAdresses] {
            const QString vDossier = getDossierInstallateurs();
            for (const QString &vNom : TRepriseTelechargement::nomsDesCibles(vDossier))
                TRepriseTelechargement::nettoieHorsCatalogue(vDossier, vNom, vAdresses);
        },
        [] {});
}

} // namespace

IControleurPages *controleurPages()
{
    return globaux().interface;
}

std::unique_ptr<IControleurPrincipal> IControleurPrincipal::cree(TfrmMain *pFenetrePrincipale)
{
    auto vControleur = std::make_unique<TInterface>(pFenetrePrincipale);
    globaux().interface = vControleur.get();
    return vControleur;
}

TInterface::TInterface(TfrmMain *pFenetrePrincipale)
    : FFenetrePrincipale(pFenetrePrincipale), FInstallations(std::make_unique<TInstallations>())
{
    // Queued: the card's indicator stops first, then the views show the new installation state.
    connect(FInstallations.get(), &TInstallations::installationTerminee, this, &TInterface::refresh,
            Qt::QueuedConnection);
    // The pages on screen show the spinner of a program as soon as its installer starts.
    connect(FInstallations.get(), &TInstallations::installationDemarree, this, &TInterface::redessineLesPagesLogiciels);
    connect(FInstallations.get(), &TInstallations::desinstallationTerminee, this, &TInterface::desinstallationTerminee);
    if (FFenetrePrincipale)
        apresLaPremierePeinture(FFenetrePrincipale, this, APRES_SANS_AFFICHAGE_MS, [this] { premierAffichageFait(); });
    else
        FPremierAffichageFait = true;
}

void TInterface::apresLePremierAffichage(std::function<void()> pTravail)
{
    if (FPremierAffichageFait)
        pTravail();
    else
        FApresPremierAffichage.push_back(std::move(pTravail));
}

void TInterface::premierAffichageFait()
{
    if (FPremierAffichageFait)
        return;
    FPremierAffichageFait = true;
    const auto vTravaux = std::move(FApresPremierAffichage);
    FApresPremierAffichage.clear();
    for (const auto &vTravail : vTravaux)
        vTravail();
}

TInterface::~TInterface()
{
    // Loads still under way are cut short; their results find nobody to apply them to.
    if (FChargement)
        FChargement->demande();
    if (FCopiesEnCours)
        FCopiesEnCours->demande();
    if (FChargementNews)
        FChargementNews->demande();
}

QString TInterface::dossierCopiesCatalogue()
{
    return getCheminImageCache(QStringLiteral("flux"));
}

void TInterface::placeAuCentre(TFenetre *pFenetre, QWidget *pParent)
{
    if (!pFenetre || !pFenetre->aUnContenu() || !pParent)
        return;
    QWidget *vFond = pFenetre->fond();
    auto *vGrille = qobject_cast<QGridLayout *>(pParent->layout());
    // A page with a designed size keeps it in the middle of the body; one without fills it.
    const bool vTailleDesign = vFond->minimumSize() == vFond->maximumSize();
    vGrille->addWidget(vFond, 0, 0, vTailleDesign ? Qt::AlignCenter : Qt::Alignment());
    FFenetrePrincipale->lyScaled()->appliqueEchelle(vFond);
    vFond->show();
}

void TInterface::placeDevant(TFenetre *pFenetre)
{
    if (!pFenetre || !pFenetre->aUnContenu())
        return;
    QWidget *vFond = pFenetre->fond();
    auto *vGrille = qobject_cast<QGridLayout *>(FFenetrePrincipale->lyScaled()->layout());
    vGrille->addWidget(vFond, 0, 0);
    FFenetrePrincipale->lyScaled()->appliqueEchelle(vFond);
    vFond->show();
    vFond->raise();
    pFenetre->prendLeFocus();
}

void TInterface::selectLayoutFromMain(QObject *Sender, const QString &pFiltreApplications,
                                      const QString &pFiltreMarches)
{
    TfrmMain *vMain = FFenetrePrincipale;
    for (TRectangle *vSouligne : {vMain->rectApps(), vMain->rectTutos(), vMain->rectProjets(), vMain->rectActualites()})
        vSouligne->setContour(design::BLANC, 2, Qt::BottomEdge);

    const int vPage = tagDeControle(Sender);
    if (vPage < 0)
        return;
    ++FNavigations;
    fermeFormsMain();
    switch (vPage) {
    case 0:
    case 1:
        vMain->rectApps()->setContour(design::BLEU_ZELVO, 2, Qt::BottomEdge);
        afficheFormEnfantApplications(vMain->lyBody(), pFiltreApplications, pFiltreMarches);
        break;
    case 2:
        vMain->rectTutos()->setContour(design::BLEU_ZELVO, 2, Qt::BottomEdge);
        afficheFormEnfantTutoriels(vMain->lyBody());
        break;
    case 3:
        vMain->rectProjets()->setContour(design::BLEU_ZELVO, 2, Qt::BottomEdge);
        afficheFormEnfantProjets(vMain->lyBody());
        break;
    case 4: afficheFormEnfantSettings(); break;
    case 5:
        // Signing out: the settings are kept first; the sign-in controller takes over from here.
        if (globaux().parametres)
            globaux().parametres->saveParametres();
        if (globaux().loginUser)
            globaux().loginUser->deconnexion();
        break;
    case 6: afficheFormQuitter(); break;
    case 7:
        vMain->rectActualites()->setContour(design::BLEU_ZELVO, 2, Qt::BottomEdge);
        afficheFormEnfantActualites(vMain->lyBody());
        break;
    default: break;
    }
}

void TInterface::fermeFormsMain()
{
    const TFenetres &vFenetres = lesFenetres();
    for (TFenetre *vFenetre :
         {static_cast<TFenetre *>(vFenetres.frmNews), static_cast<TFenetre *>(vFenetres.frmApplications),
          static_cast<TFenetre *>(vFenetres.frmTutoriels), static_cast<TFenetre *>(vFenetres.frmSettings),
          static_cast<TFenetre *>(vFenetres.frmPopupUser), static_cast<TFenetre *>(vFenetres.frmPopupBurger),
          static_cast<TFenetre *>(vFenetres.frmApplicationsDesktop),
          static_cast<TFenetre *>(vFenetres.frmApplicationsSmartphone), static_cast<TFenetre *>(vFenetres.frmProjets),
          static_cast<TFenetre *>(vFenetres.frmQuitter), static_cast<TFenetre *>(vFenetres.frmActualites)}) {
        if (vFenetre)
            vFenetre->reprend();
    }
}

void TInterface::fermeFormsVolantes()
{
    const TFenetres &vFenetres = lesFenetres();
    for (TFenetre *vFenetre :
         {static_cast<TFenetre *>(vFenetres.frmNews), static_cast<TFenetre *>(vFenetres.frmSettings),
          static_cast<TFenetre *>(vFenetres.frmPopupUser), static_cast<TFenetre *>(vFenetres.frmPopupBurger),
          static_cast<TFenetre *>(vFenetres.frmQuitter)}) {
        if (vFenetre)
            vFenetre->reprend();
    }
}

void TInterface::afficheFormEnfantProjets(QWidget *pParent)
{
    if (TFenetre *vPage = lesFenetres().frmProjets) {
        vPage->initForm();
        placeAuCentre(vPage, pParent);
    }
}

void TInterface::afficheFormEnfantSettings()
{
    if (TfrmSettings *vPage = lesFenetres().frmSettings) {
        vPage->initForm();
        placeDevant(vPage);
    }
}

void TInterface::afficheFormPopupBurger()
{
    placeDevant(lesFenetres().frmPopupBurger);
}

void TInterface::afficheFormPopupUser()
{
    placeDevant(lesFenetres().frmPopupUser);
}

void TInterface::afficheFormQuitter()
{
    placeDevant(lesFenetres().frmQuitter);
}

void TInterface::closePopupBurger()
{
    if (lesFenetres().frmPopupBurger)
        lesFenetres().frmPopupBurger->reprend();
}

void TInterface::closePopupUser()
{
    if (lesFenetres().frmPopupUser)
        lesFenetres().frmPopupUser->reprend();
}

void TInterface::closeQuitter()
{
    if (lesFenetres().frmQuitter)
        lesFenetres().frmQuitter->reprend();
}

void TInterface::closeSettings()
{
    if (lesFenetres().frmSettings)
        lesFenetres().frmSettings->reprend();
}

void TInterface::closeApplicationsSmartphone()
{
    if (lesFenetres().frmApplicationsSmartphone)
        lesFenetres().frmApplicationsSmartphone->reprend();
}

void TInterface::selectVueAffichage(QObject *Sender)
{
    FVueAffichage = FVueAffichage == 0 ? 1 : 0;
    // The button always shows the view it would switch to, on both pages at once.
    const QString vIcone = design::icone(FVueAffichage == 1 ? QStringLiteral("vuecard") : QStringLiteral("vueliste"));
    for (TFenetre *vPage : {static_cast<TFenetre *>(lesFenetres().frmApplications),
                            static_cast<TFenetre *>(lesFenetres().frmTutoriels)}) {
        if (!vPage || !vPage->fond())
            continue;
        if (auto *imgVue = vPage->fond()->findChild<TImage *>(QStringLiteral("imgVue")))
            imgVue->setSource(vIcone);
    }
    if (Sender && (Sender->objectName() == QLatin1String("frmApplications") ||
                   Sender->objectName() == QLatin1String("frmTutoriels")))
        if (auto *vPage = qobject_cast<TFenetre *>(Sender))
            vPage->redessine();
}

void TInterface::fermePourMinimiser()
{
    TIconeZoneNotification *vIcone = FFenetrePrincipale->nTrayIcon1();
    // Hidden, the hub is reached through its icon only: the icon is wanted from now on.
    vIcone->show();
    if (vIcone->estAffichee()) {
        FAttenteZone = QDeadlineTimer();
        FFenetrePrincipale->hide();
        return;
    }
    FAttenteZone = QDeadlineTimer(ATTENTE_ZONE_MS);
    if (plateforme::restaureLesFenetresMinimisees()) {
        FFenetrePrincipale->showMinimized();
        return;
    }
    qCInfo(lcInterface) << "no notification-area icon, and a minimised window could not come back: the window stays";
}

bool TInterface::peutFermerPourMinimiser()
{
    TIconeZoneNotification *vIcone = FFenetrePrincipale->nTrayIcon1();
    vIcone->show();
    return vIcone->estAffichee() || plateforme::restaureLesFenetresMinimisees();
}

void TInterface::zoneDeNotificationApparue()
{
    if (FAttenteZone.hasExpired())
        return;
    FAttenteZone = QDeadlineTimer();
    qCInfo(lcInterface) << "a tray appeared: the window goes into it as asked";
    FFenetrePrincipale->hide();
}

void TInterface::quitteLeHub()
{
    if (TParametres *vParametres = globaux().parametres)
        vParametres->saveParametres();
    // No close query: the settings are saved, the main window's destroy handler frees the rest.
    QCoreApplication::exit(0);
}

void TInterface::backToLife(QWidget *pFenetre)
{
    if (!pFenetre)
        return;
    FBackAppToLife = true;
    FAttenteZone = QDeadlineTimer();
    const bool vDejaVisible = pFenetre->isVisible();
    pFenetre->setWindowState((pFenetre->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    pFenetre->show();
    pFenetre->raise();
    pFenetre->activateWindow();
    // A window that was only minimised does not become visible again, so its show handler does
    // not run to clear the flag.
    if (vDejaVisible)
        FBackAppToLife = false;
}

QString TInterface::choisitFichierCatalogue()
{
    // The account's country names the file and, for some countries, the user's news zone.
    const TLogicielsJson::TChoixFichier vChoix = TLogicielsJson::getNomFichierJson(paysducompte::getPaysCompte());
    if (!vChoix.zone.isEmpty() && globaux().parametres)
        globaux().parametres->setZoneUser(vChoix.zone);
    FFichierCatalogue = vChoix.nomFichier;
    return vChoix.nomFichier;
}

void TInterface::chargeAuDemarrage()
{
    const QString vFichier = choisitFichierCatalogue();
    // The copies of the last good load show at once; the fresh feeds replace them when they come.
    FCopiesEnCours = lanceEnFond(
        this, [vFichier] { return chargementcatalogue::litCopies(vFichier, dossierCopiesCatalogue()); },
        [this](TCatalogueCharge pCharge) {
            FCopiesEnCours.reset();
            // Too late: fresher feeds are already shown.
            if (FCatalogueFraisRecu || !pCharge.catalogueLu) {
                termineChargementDemarrage(false);
                return;
            }
            FDateCopieCatalogue = pCharge.dateCopie;
            appliqueCatalogue(pCharge, [this] { termineChargementDemarrage(false); });
        });
    if (globaux().connexionInternet) {
        FFluxDemarrageEnAttente = true;
        apresLePremierAffichage([this] {
            FFluxDemarrageEnAttente = false;
            const auto vFin = [this] { termineChargementDemarrage(true); };
            // A load asked meanwhile (for the account, once known) is the fresh one.
            if (FChargement)
                FSuitesChargement.push_back(vFin);
            else
                chargeFlux(FFichierCatalogue, vFin);
        });
    } else
        FEchecCatalogue = TLogicielsJson::TEchec::HorsLigne;
    afficheChargement();
}

void TInterface::termineChargementDemarrage(bool pFrais)
{
    if (pFrais)
        FFluxDemarrageTermine = true;
    // The snapshot is what the user was shown at start: the fresh feeds when they came, the copy
    // otherwise (offline, or the server did not answer).
    const bool vCopiesFinies = !FCopiesEnCours;
    const bool vFinDuDemarrage = vCopiesFinies && (FFluxDemarrageTermine || !globaux().connexionInternet);
    if (vFinDuDemarrage && !FSnapshotPris) {
        FSnapshotPris = true;
        if (globaux().logicielsJsonSnapshot && globaux().logicielsJson)
            prendLeSnapshot(*globaux().logicielsJsonSnapshot, *globaux().logicielsJson);
        afficheChargement();
        nettoieLesTelechargementsInterrompus(this);
        const auto vSuites = std::move(FSuitesDemarrage);
        FSuitesDemarrage.clear();
        for (const auto &vSuite : vSuites)
            vSuite();
        Q_EMIT demarrageCharge();
        return;
    }
    afficheChargement();
}

void TInterface::chargeFlux(const QString &pFichier, std::function<void()> pSuite)
{
    if (FChargement) {
        // One load at a time: a second ask while one runs is answered by the one that runs, unless
        // it asks for another file (the account changed meanwhile), which is loaded after it.
        if (pFichier != FFichierEnChargement)
            FSuitesChargement.push_back([this, pFichier, pSuite] { chargeFlux(pFichier, pSuite); });
        else if (pSuite)
            FSuitesChargement.push_back(std::move(pSuite));
        return;
    }
    if (pSuite)
        FSuitesChargement.push_back(std::move(pSuite));
    FFichierEnChargement = pFichier;
    FChargement = lanceEnFond(
        this, [pFichier] { return chargementcatalogue::telecharge(pFichier, dossierCopiesCatalogue()); },
        [this](TCatalogueCharge pCharge) {
            FChargement.reset();
            // The callers of this load are answered once the page shows it; a load asked from
            // now on is another one.
            auto vSuites = std::make_shared<std::vector<std::function<void()>>>(std::move(FSuitesChargement));
            FSuitesChargement.clear();
            const auto vFin = [this, vSuites] {
                for (const auto &vSuite : *vSuites)
                    vSuite();
                afficheChargement();
            };
            FEchecCatalogue = pCharge.catalogue->echec();
            FStatutEchecCatalogue = pCharge.catalogue->statutEchec();
            // The proxy's question is on screen: everything is asked again once it is answered
            // (the pictures and the news failed too).
            if (FEchecCatalogue == TLogicielsJson::TEchec::IdentifiantsProxy)
                proxy::reessaieApresIdentifiants(this, [this] { refresh(); });
            if (pCharge.catalogueLu) {
                FCatalogueFraisRecu = true;
                FDateCopieCatalogue = {};
                appliqueCatalogue(pCharge, vFin);
            } else {
                // The last good catalogue stays on screen rather than an empty page; what is
                // installed may have changed all the same.
                qCWarning(lcInterface) << "catalogue not refreshed; the one shown stays";
                releveVersionsPuisRedessine(vFin);
            }
        });
    afficheChargement();
}

void TInterface::appliqueCatalogue(TCatalogueCharge &pCharge, std::function<void()> pSuite)
{
    TGlobaux &vGlobaux = globaux();
    if (!vGlobaux.logicielsJson) {
        if (pSuite)
            pSuite();
        return;
    }
    // Catalogue and release list land together: the pages never see one without the other. The
    // exchange is a swap of pointers; the old entries are freed on a worker.
    vGlobaux.logicielsJson->echange(*pCharge.catalogue);
    if (vGlobaux.logicielsXml)
        vGlobaux.logicielsXml->reprend(pCharge.liste);
    lanceEnFond(
        this,
        [vAncien = std::shared_ptr<TLogicielsJson>(std::move(pCharge.catalogue))]() mutable {
            vAncien.reset();
            rendLaMemoireLibre();
        },
        [] {});
    redessineParEtapes(std::move(pSuite));
}

bool TInterface::chargementEnCours() const
{
    // Until the page shows what arrived.
    return static_cast<bool>(FChargement) || static_cast<bool>(FCopiesEnCours) || FFluxDemarrageEnAttente ||
           FRedessinsEnCours > 0;
}

void TInterface::afficheChargement()
{
    if (TfrmApplications *vPage = lesFenetres().frmApplications) {
        const bool vVide = !globaux().logicielsJson || globaux().logicielsJson->listeLogicielsJson.empty();
        vPage->afficheChargement(vVide && chargementEnCours());
    }
}

void TInterface::refresh()
{
    // Every picture is fetched again after a refresh.
    TGlobaux &vGlobaux = globaux();
    if (vGlobaux.listeImagesCache)
        vGlobaux.listeImagesCache->clear();
    if (TfrmApplications *vPage = lesFenetres().frmApplications)
        vPage->images().vide();
    if (TfrmTutoriels *vPage = lesFenetres().frmTutoriels)
        vPage->images().vide();
    // A tick during a load is answered by that load.
    if (FChargement || FFluxDemarrageEnAttente) {
        FSuitesChargement.push_back([this] { termineRefresh(); });
        return;
    }
    if (!vGlobaux.logicielsJson || !vGlobaux.connexionInternet) {
        releveVersionsPuisRedessine([this] { termineRefresh(); });
        return;
    }
    // A catalogue that could not be read leaves the last good one: the notifications still follow.
    chargeFlux(choisitFichierCatalogue(), [this] { termineRefresh(); });
}

void TInterface::quandLeCatalogueEstLa(std::function<void()> pSuite)
{
    if (!pSuite)
        return;
    if (!FSnapshotPris)
        FSuitesDemarrage.push_back(std::move(pSuite));
    else if (FChargement)
        FSuitesChargement.push_back(std::move(pSuite));
    else
        pSuite();
}

void TInterface::releveVersionsPuisRedessine(std::function<void()> pSuite)
{
    const TLogicielsJson *vCatalogue = globaux().logicielsJson;
    if (!vCatalogue) {
        redessineApresRechargement();
        if (pSuite)
            pSuite();
        return;
    }
    // The installed versions are files to open, one per program: read them on a worker.
    lanceEnFond(
        this,
        [vRepertoires = vCatalogue->repertoiresInstalles()] { return TLogicielsJson::releveVersions(vRepertoires); },
        [this, pSuite](const QHash<QString, QString> &pVersions) {
            if (globaux().logicielsJson)
                globaux().logicielsJson->appliqueVersionsInstallees(pVersions);
            redessineParEtapes(pSuite);
        });
}

void TInterface::rechargeCatalogue(std::function<void()> pSuite)
{
    if (!globaux().logicielsJson || !globaux().connexionInternet) {
        if (pSuite)
            pSuite();
        return;
    }
    chargeFlux(choisitFichierCatalogue(), std::move(pSuite));
}

void TInterface::reessaieCatalogue()
{
    ZELVO_ASSERT(globaux().logicielsJson, return);
    // Asked by the user: tried whatever the start said of the connection, and a proxy that still
    // wants credentials asks for them again.
    proxy::permetUneNouvelleDemande();
    chargeFlux(choisitFichierCatalogue(), {});
}

bool TInterface::rechargeCatalogueSiLeCompteEnLitUnAutre(std::function<void()> pSuite)
{
    if (TLogicielsJson::getNomFichierJson(paysducompte::getPaysCompte()).nomFichier == FFichierCatalogue)
        return false;
    rechargeCatalogue(std::move(pSuite));
    return true;
}

void TInterface::retraduitLesPages()
{
    // The software, tutorial or detail page, as after a reload.
    redessineApresRechargement();
    const TFenetres &vFenetres = lesFenetres();
    if (TfrmActualites *vPage = vFenetres.frmActualites; vPage && vPage->estPrete()) {
        vPage->redessine();
        FFenetrePrincipale->lyScaled()->appliqueEchelle(vPage->fond());
    }
    if (TfrmNews *vPopup = vFenetres.frmNews; vPopup && vPopup->estPrete()) {
        // The same item at the same picture, the user's tick kept.
        const bool vCoche = vPopup->checkNePlusAfficher() && vPopup->checkNePlusAfficher()->isChecked();
        vPopup->afficheNews(vPopup->newsAffichee());
        if (vPopup->checkNePlusAfficher())
            vPopup->checkNePlusAfficher()->setChecked(vCoche);
        vPopup->selectImage(FImageNewsEnCours);
        FFenetrePrincipale->lyScaled()->appliqueEchelle(vPopup->fond());
    }
}

bool TInterface::estEnCoursDInstallation(const QString &pXiocd) const
{
    // A removal under way shows as an installation does: the button turns and takes no click.
    return FInstallations->estEnCoursDInstallation(pXiocd) || FInstallations->estEnCoursDeDesinstallation(pXiocd);
}

void TInterface::donwloadLogiciel(const TLogicielATelecharger &pLogiciel)
{
    TfrmDownload *vDownload = lesFenetres().frmDownload;
    // One download at a time: the window covers everything while it runs.
    if (!vDownload || vDownload->transfert().enCours())
        return;
    vDownload->initForm();
    vDownload->transfert().setEmpreinteExigee(signatureliste::active());
    placeDevant(vDownload);
    // Under the catalogue's own file name, which the package tools judge a package by. A path the
    // installers' folder refuses stays empty: the transfer then reports the failure.
    const QString vDestination = getCheminInstallateur(nomTelechargement::depuisAdresse(pLogiciel.urlDeTelechargement));
    vDownload->InitialisationDownload(pLogiciel.urlDeTelechargement, vDestination, pLogiciel);
    vDownload->DownloadFichier();
}

void TInterface::closeDownload()
{
    if (TfrmDownload *vDownload = lesFenetres().frmDownload) {
        // Never a transfer left running behind a hidden window.
        vDownload->transfert().annule();
        vDownload->reprend();
    }
}

bool TInterface::estCeQueOrlimoDoitSeMettreAJour(const QString &pDerniereVersion, const QString &pVersionExecutable)
{
    return estCeQueLaVersionEstPlusRecente(pDerniereVersion, pVersionExecutable);
}

bool TInterface::estCeQueOrlimoDoitSeMettreAJour() const
{
    const TLogicielsJson *vCatalogue = globaux().logicielsJson;
    return vCatalogue && estCeQueOrlimoDoitSeMettreAJour(vCatalogue->derniereVersion(), getVersionApplication(4));
}

void TInterface::afficheMiseAJourDuHub(bool pVisible)
{
    if (TfrmPopupBurger *vBurger = lesFenetres().frmPopupBurger)
        vBurger->shapeMaj()->setVisible(pVisible);
    if (TfrmSettings *vSettings = lesFenetres().frmSettings)
        vSettings->afficheZoneMaj(pVisible);
}

void TInterface::InstallerLaMiseAJour()
{
    const TLogicielsJson *vCatalogue = globaux().logicielsJson;
    ZELVO_ASSERT(vCatalogue, return);
    // A copy made for this download: a reload of the catalogue meanwhile changes nothing of it.
    donwloadLogiciel(
        {QString::fromLatin1(XIOCD_HUB), vCatalogue->nom(), vCatalogue->urlDeTelechargement(), vCatalogue->sha256()});
}

bool TInterface::corpsVide() const
{
    const auto vPages = FFenetrePrincipale->lyBody()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    return std::none_of(vPages.cbegin(), vPages.cend(),
                        [](const QWidget *pPage) { return pPage->isVisibleTo(pPage->parentWidget()); });
}

void TInterface::closeSettingsDepuisLaPage()
{
    closeSettings();
    if (corpsVide())
        selectLayoutFromMain(FFenetrePrincipale->btApplications());
}
