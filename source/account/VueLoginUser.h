#pragma once

#include <QString>

// The pages of the sign-in window, one per navigation operation of the controller.
enum class TPageLogin {
    Connexion,
    MotDePasseOublie,
    InscriptionEtape1,
    InscriptionEtape2,
    InscriptionEtape3,
    InscriptionEtapeFinale,
    SaisieSiren,
    ChoixDesDonnees,
};

// What the three steps of the sign-up wizard hold, as the user sees it: the civility, trade,
// job function and country are the display texts of their boxes.
struct TSaisieInscription {
    QString mail;
    QString motDePasse;
    QString civilite;
    QString nom;
    QString prenom;
    QString fonction;
    QString metier;
    QString societe;
    QString siren;
    QString adresse;
    QString codePostal;
    QString ville;
    QString telephone;
    QString pays;
};

// The visible side of the sign-in, as the controller drives it. The controller owns no widget:
// the window layer implements this and reports the user's actions by calling the controller.
// Every call happens on the window's thread.
class IVueLoginUser
{
public:
    virtual ~IVueLoginUser() = default;

    // Builds the host window and its pages again, fresh and hidden.
    virtual void creationDesForms() = 0;
    // Prepares the page (its initForm), lends it to the host window's body with its top margin,
    // focus and animations, and gives every other page back. The information panel slides in
    // with the sign-in page and is hidden with any other.
    virtual void montrePage(TPageLogin pPage) = 0;
    // Shows the host window, modal over the program, and returns at once.
    virtual void ouvre() = 0;
    // Closes the host window. However it closes (here or by the user), the window then calls the
    // controller's fermetureDemandee().
    virtual void ferme() = 0;
    virtual bool estOuverte() const = 0;

    // The busy overlay covering the whole host window, taking its clicks.
    virtual void afficheLoading() = 0;
    virtual void fermeLoading() = 0;
    virtual bool loadingAffiche() const = 0;

    // The text of the information panel beside the sign-in page.
    virtual void setTexteInformations(const QString &pTexte) = 0;

    // The sign-up wizard's contents, its result page's two blocks, and the sign-in page's fields
    // filled for the first sign-in of a new account.
    virtual TSaisieInscription saisieInscription() const = 0;
    virtual void afficheResultatInscription(bool pSucces) = 0;
    virtual void preRemplitConnexion(const QString &pMail, const QString &pMotDePasse) = 0;
    // A warning read on the sign-in page above its buttons (the stored account refused at start),
    // until the windows are built again.
    virtual void afficheAvertissementConnexion(const QString &pTexte) = 0;

    // The text typed on the SIREN page.
    virtual QString sirenSaisi() const = 0;
};
