// The news operations of the interface controller: the pop-up, the news page, the feed's loads.
#include "Interface.h"

#include "Actualites.h"
#include "AdresseWeb.h"
#include "BoiteMessage.h"
#include "Controles.h"
#include "Fenetres.h"
#include "Globaux.h"
#include "JournalInterface.h"
#include "MainWindow.h"
#include "MessagesCatalogue.h"
#include "News.h"
#include "Parametres.h"
#include "PopupBurger.h"
#include "PushNewsJson.h"
#include "Settings.h"
#include "platform/Plateforme.h"

#include <QCheckBox>

#include <utility>

void TInterface::afficheFormEnfantActualites(QWidget *pParent)
{
    if (TfrmActualites *vPage = lesFenetres().frmActualites) {
        vPage->initForm();
        placeAuCentre(vPage, pParent);
    }
}

void TInterface::afficheFormNews(const QString &pUniqueId)
{
    TfrmNews *vPopup = lesFenetres().frmNews;
    if (!vPopup)
        return;
    std::shared_ptr<const TNewsJson> vNews = FNewsEnCours;
    const TNewsJson *vNommee =
        pUniqueId.isEmpty() || !globaux().pushNewsJson ? nullptr : globaux().pushNewsJson->getNewsByUniqueId(pUniqueId);
    if (!vNews && vNommee)
        vNews = std::make_shared<const TNewsJson>(*vNommee);
    if (!vNews && globaux().pushNewsJson) {
        const TContexteNews vContexte = TContexteNews::courant();
        for (const auto &vItem : globaux().pushNewsJson->listeNewsJson) {
            if (vItem->canBeVisible(vContexte)) {
                vNews = std::make_shared<const TNewsJson>(*vItem);
                break;
            }
        }
    }
    FImageNewsEnCours = 0;
    vPopup->afficheNews(std::move(vNews));
    placeDevant(vPopup);
}

void TInterface::viewNews(const TNewsJson &pNews)
{
    if (pNews.url().estOuvrable() && accepteLienDuFlux(pNews.url().url()))
        ouvreAdresse(pNews.url().url());
}

void TInterface::ouvreAdresse(const QString &pUrl)
{
    // An address no program takes is said, rather than a click that does nothing.
    plateforme::ouvreAvecLeBureau(pUrl, this, [pUrl](bool pOuvert) {
        if (!pOuvert)
            boiteMessage::affiche(boiteMessage::TGenre::Avertissement, lb_adresseNonOuverte.arg(pUrl));
    });
}

void TInterface::selectImageFromNews(int pIndex)
{
    TfrmNews *vPopup = lesFenetres().frmNews;
    if (!vPopup || !vPopup->newsAffichee() || pIndex < 0 ||
        static_cast<std::size_t>(pIndex) >= vPopup->newsAffichee()->listeImagesJson.size())
        return;
    FImageNewsEnCours = pIndex;
    vPopup->selectImage(pIndex);
}

void TInterface::closeNews()
{
    TfrmNews *vPopup = lesFenetres().frmNews;
    TParametres *vParametres = globaux().parametres;
    if (vPopup && vPopup->newsAffichee() && vParametres) {
        const QString &vId = vPopup->newsAffichee()->uniqueId();
        // One record per item, marked not to show again: a record that said otherwise (another
        // program, an older file) is updated, and reopening the item does not grow the file.
        vParametres->ajouteParametreNews(std::make_unique<TParametresDeLaNews>(vId, true));
        const bool vCoche = vPopup->checkNePlusAfficher() && vPopup->checkNePlusAfficher()->isChecked();
        vParametres->setAfficherNews(!vCoche);
        if (!vParametres->saveParametres())
            qCWarning(lcInterface) << "settings not saved after closing the news";
        if (!vParametres->afficherNews())
            boiteMessage::affiche(boiteMessage::TGenre::Information, lb_avertissementAfficherNews);
    }
    fermeFormsMain();
    TfrmMain *vMain = FFenetrePrincipale;
    const bool vPageParametres = lesFenetres().frmSettings && lesFenetres().frmSettings->aUnContenu();
    if (vParametres && vParametres->premierLancement()) {
        vParametres->setPremierLancement(false);
        // Until the settings page has something to show, the software page stands in for it.
        if (vPageParametres && lesFenetres().frmPopupBurger) {
            selectLayoutFromMain(
                lesFenetres().frmPopupBurger->fond()->findChild<TCalque *>(QStringLiteral("lyParametre")));
            return;
        }
    } else if (FNewsEnCours) {
        FNewsEnCours.reset();
        selectLayoutFromMain(vMain->findChild<TTexte *>(QStringLiteral("btActualites")));
        return;
    }
    selectLayoutFromMain(vMain->btApplications());
}

void TInterface::rechargeNews()
{
    if (FChargementNews)
        FChargementNews->demande();
    // A refresh's reading that lands after this one would bring an older feed.
    ++FGenerationNews;
    FNewsChargees = false;
    if (!globaux().pushNewsJson || !globaux().connexionInternet) {
        // Without a network, no news: an empty feed takes the place of the one held.
        TPushNewsJson vVide(false);
        prendsLeFlux(vVide);
        return;
    }
    if (!FPremierAffichageFait) {
        if (!std::exchange(FNewsEnAttente, true))
            apresLePremierAffichage([this] {
                FNewsEnAttente = false;
                rechargeNews();
            });
        return;
    }
    FChargementNews = lanceEnFond(
        this,
        [] {
            auto vFlux = std::make_unique<TPushNewsJson>(false);
            vFlux->loadAndParse(true);
            return vFlux;
        },
        [this](std::unique_ptr<TPushNewsJson> pFlux) {
            FChargementNews.reset();
            prendsLeFlux(*pFlux);
        });
}

void TInterface::prendsLeFlux(TPushNewsJson &pFlux)
{
    // The views show copies: the old items can go at once.
    if (globaux().pushNewsJson)
        globaux().pushNewsJson->echange(pFlux);
    FNewsChargees = true;
    auto vSuites = std::move(FSuitesNews);
    FSuitesNews.clear();
    for (const auto &vSuite : vSuites)
        vSuite();
    if (TfrmActualites *vPage = lesFenetres().frmActualites; vPage && vPage->estPrete())
        vPage->redessine();
    Q_EMIT newsRechargees();
}

void TInterface::rafraichitNews(std::function<void()> pSuite)
{
    // Before the first load has landed, or while a load runs, that load is the fresh one.
    const TPushNewsJson *vFlux = globaux().pushNewsJson;
    if (!vFlux || !globaux().connexionInternet || !FNewsChargees || FChargementNews) {
        if (pSuite)
            pSuite();
        return;
    }
    // Asked only if it changed since the version held: an unchanged feed is one short answer,
    // and a feed that could not be read leaves the items held as they are.
    lanceEnFond(
        this,
        [vValidateurs = vFlux->validateurs()] {
            auto vRelu = std::make_unique<TPushNewsJson>(false);
            const TPushNewsJson::TRelecture vRelecture = vRelu->rechargeSiModifie(vValidateurs);
            return std::make_pair(vRelecture, std::move(vRelu));
        },
        [this, pSuite, vGeneration = FGenerationNews](
            std::pair<TPushNewsJson::TRelecture, std::unique_ptr<TPushNewsJson>> pResultat) {
            if (pResultat.first == TPushNewsJson::TRelecture::Lu && vGeneration == FGenerationNews)
                prendsLeFlux(*pResultat.second);
            if (pSuite)
                pSuite();
        });
}

void TInterface::quandLesNewsSontLa(std::function<void()> pSuite)
{
    if (!pSuite)
        return;
    if (FNewsChargees)
        pSuite();
    else
        FSuitesNews.push_back(std::move(pSuite));
}
