#include "FenetresLoginUser.h"

#include "Controles.h"
#include "FrmChoixDesDonnees.h"
#include "FrmInscription.h"
#include "FrmInscriptionEtapeFinale.h"
#include "FrmLoginUser.h"
#include "FrmLoginUserConnexion.h"
#include "FrmMotDePasseOublie.h"
#include "FrmSaisieSiren.h"
#include "LoginUser.h"

#include <QWindow>

#include <utility>

TFenetresLoginUser::TFenetresLoginUser(TLoginUser &pLogin, QWidget *pFenetrePrincipale)
    : FLogin(pLogin), FFenetrePrincipale(pFenetrePrincipale)
{
}

TFenetresLoginUser::~TFenetresLoginUser()
{
    libereLesFenetres();
}

void TFenetresLoginUser::libereLesFenetres()
{
    FOuvertureEnAttente = false;
    if (FHote) {
        // Freed, not closed by the user: the controller is not told.
        FHote->setSurFermeture(nullptr);
        FHote->hide();
    }
    // Every page takes its root layout back before the host that borrows it goes.
    for (int vPage = 0; vPage <= int(TPageLogin::ChoixDesDonnees); ++vPage) {
        if (TPageLoginUser *vFenetre = pageConstruite(TPageLogin(vPage)))
            vFenetre->reprend();
    }
    FChoixDesDonnees.reset();
    FSaisieSiren.reset();
    FEtapeFinale.reset();
    FEtape3.reset();
    FEtape2.reset();
    FEtape1.reset();
    FMotDePasseOublie.reset();
    FConnexion.reset();
    FHote.reset();
}

void TFenetresLoginUser::creationDesForms()
{
    libereLesFenetres();
    FHote = std::make_unique<TfrmLoginUser>(FLogin);
    FHote->setSurFermeture([this] { FLogin.fermetureDemandee(); });
    FHote->setSurEchap([this] { echap(); });
}

template <typename TPage> TPage *TFenetresLoginUser::construit(std::unique_ptr<TPage> &pPage) const
{
    // Pages belong to a host: none is built before it or after it is freed.
    if (!pPage && FHote)
        pPage = std::make_unique<TPage>(FLogin);
    return pPage.get();
}

void TFenetresLoginUser::echap()
{
    // While the service answers, the overlay takes the keyboard as it takes the clicks.
    if (!FHote || FHote->loadingAffiche())
        return;
    const TPageLoginUser *vPage = pageAffichee();
    const TBouton *vBouton = vPage ? vPage->boutonEchap() : nullptr;
    if (vBouton && !vBouton->fond->isHidden() && vBouton->texte->isEnabled()) {
        Q_EMIT clics(vBouton->fond)->clicked();
        return;
    }
    // Without a way back, Escape closes the window only where closing does not end the program:
    // a key pressed by habit must not quit the hub.
    if (!FLogin.canTerminateOnClosing())
        FHote->close();
}

TPageLoginUser *TFenetresLoginUser::page(TPageLogin pPage) const
{
    switch (pPage) {
    case TPageLogin::Connexion: return construit(FConnexion);
    case TPageLogin::MotDePasseOublie: return construit(FMotDePasseOublie);
    case TPageLogin::InscriptionEtape1: return construit(FEtape1);
    case TPageLogin::InscriptionEtape2: return construit(FEtape2);
    case TPageLogin::InscriptionEtape3: return construit(FEtape3);
    case TPageLogin::InscriptionEtapeFinale: return construit(FEtapeFinale);
    case TPageLogin::SaisieSiren: return construit(FSaisieSiren);
    case TPageLogin::ChoixDesDonnees: return construit(FChoixDesDonnees);
    }
    return nullptr;
}

TPageLoginUser *TFenetresLoginUser::pageConstruite(TPageLogin pPage) const
{
    switch (pPage) {
    case TPageLogin::Connexion: return FConnexion.get();
    case TPageLogin::MotDePasseOublie: return FMotDePasseOublie.get();
    case TPageLogin::InscriptionEtape1: return FEtape1.get();
    case TPageLogin::InscriptionEtape2: return FEtape2.get();
    case TPageLogin::InscriptionEtape3: return FEtape3.get();
    case TPageLogin::InscriptionEtapeFinale: return FEtapeFinale.get();
    case TPageLogin::SaisieSiren: return FSaisieSiren.get();
    case TPageLogin::ChoixDesDonnees: return FChoixDesDonnees.get();
    }
    return nullptr;
}

TPageLoginUser *TFenetresLoginUser::pageAffichee() const
{
    for (int vPage = 0; vPage <= int(TPageLogin::ChoixDesDonnees); ++vPage) {
        TPageLoginUser *vFenetre = pageConstruite(TPageLogin(vPage));
        if (vFenetre && vFenetre->estPrete())
            return vFenetre;
    }
    return nullptr;
}

void TFenetresLoginUser::montrePage(TPageLogin pPage)
{
    TPageLoginUser *vCible = page(pPage);
    if (!FHote || !vCible)
        return;
    for (int vPage = 0; vPage <= int(TPageLogin::ChoixDesDonnees); ++vPage) {
        if (TPageLoginUser *vFenetre = pageConstruite(TPageLogin(vPage)))
            vFenetre->reprend();
    }
    // The information panel goes with the sign-in page only.
    if (pPage == TPageLogin::Connexion)
        FHote->afficheInformations();
    else
        FHote->masqueInformations();
    vCible->initForm();
    // The reset is for the account the user is signing in to: the e-mail typed there, else the
    // stored one.
    if (pPage == TPageLogin::MotDePasseOublie)
        FMotDePasseOublie->setMail(FConnexion ? FConnexion->mailSaisi() : FLogin.clientLocal()->Mail);
    vCible->demarreAnimations();
    FHote->placeDansLeCorps(vCible->fond(), vCible->margeHaute());
    if (QWidget *vFocus = vCible->focusInitial())
        vFocus->setFocus();
}

void TFenetresLoginUser::ouvre()
{
    if (!FHote)
        return;
    FHote->initForm();
    // Modal over the whole program, without a loop of its own: ouvre returns at once and the
    // program goes on when the controller calls the host back.
    FHote->setWindowModality(Qt::ApplicationModal);
    if (FFenetrePrincipale && !FFenetrePrincipale->isVisible()) {
        // At the program's start the gate runs before the main window shows: the host shows once
        // the main window has drawn its first frame, so that frame does not wait for this one, and
        // it is then centred on it, tied to it and brought over it, never left hidden behind it.
        // A main window that stays hidden (a start in the notification area) does not hold it back.
        FOuvertureEnAttente = true;
        apresLaPremierePeinture(FFenetrePrincipale, FHote.get(), DELAI_SANS_FENETRE_PRINCIPALE_MS, [this] {
            if (std::exchange(FOuvertureEnAttente, false))
                montreLHote();
        });
        return;
    }
    montreLHote();
}

void TFenetresLoginUser::montreLHote()
{
    FHote->placeSur(FFenetrePrincipale);
    FHote->show();
    placeAuDessus();
    // Shown before a main window that comes later (a start slower than the wait): once that one has
    // drawn, the host is centred on it, tied to it and brought over it all the same.
    if (FFenetrePrincipale && !FFenetrePrincipale->isVisible())
        apresLaPremierePeinture(FFenetrePrincipale, FHote.get(), ATTENTE_FENETRE_PRINCIPALE_TARDIVE_MS, [this] {
            if (FFenetrePrincipale && FFenetrePrincipale->isVisible()) {
                FHote->placeSur(FFenetrePrincipale);
                placeAuDessus();
            }
        });
}

void TFenetresLoginUser::placeAuDessus()
{
    if (!FHote->isVisible())
        return;
    if (FFenetrePrincipale && FHote->windowHandle() && FFenetrePrincipale->windowHandle())
        FHote->windowHandle()->setTransientParent(FFenetrePrincipale->windowHandle());
    FHote->raise();
    FHote->activateWindow();
}

void TFenetresLoginUser::ferme()
{
    FOuvertureEnAttente = false;
    if (FHote)
        FHote->close();
}

bool TFenetresLoginUser::estOuverte() const
{
    return FHote && (FHote->isVisible() || FOuvertureEnAttente);
}

void TFenetresLoginUser::afficheLoading()
{
    if (FHote)
        FHote->afficheLoading();
}

void TFenetresLoginUser::fermeLoading()
{
    if (FHote)
        FHote->fermeLoading();
}

bool TFenetresLoginUser::loadingAffiche() const
{
    return FHote && FHote->loadingAffiche();
}

void TFenetresLoginUser::setTexteInformations(const QString &pTexte)
{
    if (FHote)
        FHote->setTexteInformations(pTexte);
}

TSaisieInscription TFenetresLoginUser::saisieInscription() const
{
    TSaisieInscription vSaisie;
    if (!FEtape1 || !FEtape2 || !FEtape3)
        return vSaisie;
    vSaisie.mail = FEtape1->mail();
    vSaisie.motDePasse = FEtape1->motDePasse();
    vSaisie.civilite = FEtape2->civilite();
    vSaisie.nom = FEtape2->nom();
    vSaisie.prenom = FEtape2->prenom();
    vSaisie.fonction = FEtape2->fonction();
    vSaisie.metier = FEtape2->metier();
    vSaisie.societe = FEtape3->societe();
    vSaisie.siren = FEtape3->siren();
    vSaisie.adresse = FEtape3->adresse();
    vSaisie.codePostal = FEtape3->codePostal();
    vSaisie.ville = FEtape3->ville();
    vSaisie.telephone = FEtape3->telephone();
    vSaisie.pays = FEtape3->pays();
    return vSaisie;
}

void TFenetresLoginUser::afficheResultatInscription(bool pSucces)
{
    TfrmInscriptionEtapeFinale *vFinale = construit(FEtapeFinale);
    if (!vFinale)
        return;
    if (pSucces)
        vFinale->succes();
    else
        vFinale->echec();
}

void TFenetresLoginUser::preRemplitConnexion(const QString &pMail, const QString &pMotDePasse)
{
    if (TfrmLoginUserConnexion *vConnexion = construit(FConnexion))
        vConnexion->preRemplit(pMail, pMotDePasse);
}

void TFenetresLoginUser::afficheAvertissementConnexion(const QString &pTexte)
{
    if (TfrmLoginUserConnexion *vConnexion = construit(FConnexion))
        vConnexion->afficheAvertissement(pTexte);
}

QString TFenetresLoginUser::sirenSaisi() const
{
    return FSaisieSiren ? FSaisieSiren->siren() : QString();
}
