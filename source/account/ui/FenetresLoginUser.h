#pragma once

#include "VueLoginUser.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class TLoginUser;
class TPageLoginUser;
class TfrmChoixDesDonnees;
class TfrmInscriptionEtape1;
class TfrmInscriptionEtape2;
class TfrmInscriptionEtape3;
class TfrmInscriptionEtapeFinale;
class TfrmLoginUser;
class TfrmLoginUserConnexion;
class TfrmMotDePasseOublie;
class TfrmSaisieSiren;

// The sign-in controller's windows: the host window, built again at each creationDesForms, and its
// eight pages, each built the first time it is asked for: opening the window builds only the one it
// shows. The host opens modal over the program without waiting for it to close.
class TFenetresLoginUser : public IVueLoginUser
{
public:
    // pFenetrePrincipale: the host program's main window, which the sign-in window is centred on
    // (may be null).
    TFenetresLoginUser(TLoginUser &pLogin, QWidget *pFenetrePrincipale);
    ~TFenetresLoginUser() override;
    TFenetresLoginUser(const TFenetresLoginUser &) = delete;
    TFenetresLoginUser &operator=(const TFenetresLoginUser &) = delete;

    void creationDesForms() override;
    void montrePage(TPageLogin pPage) override;
    void ouvre() override;
    void ferme() override;
    bool estOuverte() const override;
    void afficheLoading() override;
    void fermeLoading() override;
    bool loadingAffiche() const override;
    void setTexteInformations(const QString &pTexte) override;
    TSaisieInscription saisieInscription() const override;
    void afficheResultatInscription(bool pSucces) override;
    void preRemplitConnexion(const QString &pMail, const QString &pMotDePasse) override;
    void afficheAvertissementConnexion(const QString &pTexte) override;
    QString sirenSaisi() const override;

    // The current windows (none before the first creationDesForms); a page is built when first
    // asked for.
    TfrmLoginUser *frmLoginUser() const { return FHote.get(); }
    TPageLoginUser *page(TPageLogin pPage) const;
    // The page whose root layout the body holds, if any.
    TPageLoginUser *pageAffichee() const;

private:
    void libereLesFenetres();
    // Escape: the page's cancel or back button, as if clicked.
    void echap();
    void placeAuDessus();
    void montreLHote();
    // The page if it was built, without building it.
    TPageLoginUser *pageConstruite(TPageLogin pPage) const;
    template <typename TPage> TPage *construit(std::unique_ptr<TPage> &pPage) const;

    // How long the host waits for a hidden main window's first frame before showing anyway.
    static constexpr int DELAI_SANS_FENETRE_PRINCIPALE_MS = 300;
    // And how long, once shown, it still waits for that window to come and be placed over.
    static constexpr int ATTENTE_FENETRE_PRINCIPALE_TARDIVE_MS = 10000;
    TLoginUser &FLogin;
    QPointer<QWidget> FFenetrePrincipale;
    std::unique_ptr<TfrmLoginUser> FHote;
    // ouvre() was called and the host waits for the main window's first frame to show.
    bool FOuvertureEnAttente = false;
    mutable std::unique_ptr<TfrmLoginUserConnexion> FConnexion;
    mutable std::unique_ptr<TfrmMotDePasseOublie> FMotDePasseOublie;
    mutable std::unique_ptr<TfrmInscriptionEtape1> FEtape1;
    mutable std::unique_ptr<TfrmInscriptionEtape2> FEtape2;
    mutable std::unique_ptr<TfrmInscriptionEtape3> FEtape3;
    mutable std::unique_ptr<TfrmInscriptionEtapeFinale> FEtapeFinale;
    mutable std::unique_ptr<TfrmSaisieSiren> FSaisieSiren;
    mutable std::unique_ptr<TfrmChoixDesDonnees> FChoixDesDonnees;
};
