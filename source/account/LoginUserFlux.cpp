// The sign-in controller's gate, navigation and flows: everything that talks to the service or
// moves the sign-in window. The local store is in LoginUser.cpp.
#include "ClientModuleLoginUser.h"
#include "JournalCompte.h"
#include "ListesReference.h"
#include "LoginUser.h"
#include "ServerMethods1Client.h"

#include "BoiteMessage.h"
#include "Proxy.h"
#include "TachesDeFond.h"
#include "platform/Plateforme.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// The country and language numbers the hub hands to the service.
constexpr int PAYS_SERVICE = 1;

const QString ERREUR_CONNEXION = QStringLiteral("lb_userLogin_Problèmedeconnexionavecleserveurvousê");

// A message box built from message keys joined by the given separators.
QString texte(std::initializer_list<const char16_t *> pParties)
{
    QString vTexte;
    for (const char16_t *vPartie : pParties) {
        const QString vPart = QString::fromUtf16(vPartie);
        vTexte += vPart.startsWith(QLatin1String("lb_")) ? texteMessage(vPart) : vPart;
    }
    return vTexte;
}

} // namespace

// What one flow works on and hands back: copies in, results out. Shared by the worker and the
// completion step, so it lives until both are done with it.
struct TLoginUser::TFlux {
    // Keeps the connection alive even if the windows (and the data module) are built again.
    std::shared_ptr<TClientModuleLoginUser> module;
    TDSRestConnection *connexion = nullptr;
    std::unique_ptr<TClient> vClient;
    std::unique_ptr<TLogiciel> vLogiciel;
    QString vMotDePasse;
    QString vEmail;
    QString vVersion;
    QString vAdresse;
    int vLangue = 0;
    // The verdict, by kind of flow.
    QString vTestTexte;
    int vTestEntier = 0;
    bool vTestBooleen = false;
    bool vMdp = false;
    QString vMessage;
    // The proxy wanted credentials: the flow is made again once the user gives them.
    bool vAttendLeProxy = false;

    // A failed call: its status word ("HorsConnexion"), and whether the proxy stopped it.
    void echoue(const TErreur &pErreur)
    {
        vMessage = pErreur.motDeStatut;
        vAttendLeProxy = pErreur.genre == TGenreEchec::IdentifiantsProxy;
    }

    // A call's value into its field, or its failure.
    template <typename T, typename TChamp> void retiens(const TResultat<T> &pResultat, TChamp &pChamp)
    {
        if (pResultat)
            pChamp = pResultat.valeur();
        else
            echoue(pResultat.erreur());
    }
};

TDSRestConnection *TLoginUser::connexionCloud()
{
    if (!FClientModule) {
        FClientModule = std::make_shared<TClientModuleLoginUser>();
        FRestConnection = FClientModule->DSRestConnectionAmazonProd();
    }
    return FRestConnection;
}

void TLoginUser::lanceFlux(std::shared_ptr<TFlux> pFlux, bool pLoading, std::function<void(TFlux &)> pTravail,
                           std::function<void(TFlux &)> pSuite)
{
    if (pLoading) {
        ++FFluxAvecLoading;
        afficheLoading();
    }
    TDemandeFlux vDemande{std::move(pFlux), pLoading, std::move(pTravail), std::move(pSuite)};
    // One call at a time on the shared connection: what the user asks for meanwhile (the account
    // page while the start-up sign-in waits on a slow service) runs once the current one is done.
    if (FFluxEnCours > 0) {
        qCInfo(lcAccount) << "a request to the account service is running; this one waits for its turn";
        FFluxEnAttente.push_back(std::move(vDemande));
        return;
    }
    demarreFlux(std::move(vDemande));
}

void TLoginUser::demarreFlux(TDemandeFlux pDemande)
{
    const auto vDemande = std::make_shared<TDemandeFlux>(std::move(pDemande));
    const std::shared_ptr<TFlux> vFlux = vDemande->flux;
    vFlux->connexion = connexionCloud();
    vFlux->module = FClientModule;
    ++FFluxEnCours;
    lanceEnFond(
        this, [vDemande] { vDemande->travail(*vDemande->flux); },
        [this, vDemande] {
            --FFluxEnCours;
            if (vDemande->loading && --FFluxAvecLoading == 0)
                fermeLoading();
            TFlux &vFlux = *vDemande->flux;
            if (vFlux.vAttendLeProxy) {
                // The proxy's question is on screen: no word of a server out of reach, and the
                // same call once it is answered (dropped if the user declines).
                qCInfo(lcAccount) << "the proxy wants credentials; the request to the account service waits for them";
                proxy::reessaieApresIdentifiants(this, [this, vDemande] {
                    vDemande->flux->vMessage.clear();
                    vDemande->flux->vAttendLeProxy = false;
                    lanceFlux(vDemande->flux, vDemande->loading, vDemande->travail, vDemande->suite);
                });
            } else {
                // What the answer leads to (the look-up after a refused sign-in) comes before the
                // requests waiting: it belongs to the same action of the user.
                vDemande->suite(vFlux);
            }
            Q_EMIT fluxTermine();
            if (FFluxEnCours == 0 && !FFluxEnAttente.empty()) {
                TDemandeFlux vSuivante = std::move(FFluxEnAttente.front());
                FFluxEnAttente.pop_front();
                demarreFlux(std::move(vSuivante));
            }
        });
}

void TLoginUser::erreur(const QString &pCle, std::function<void()> pSuite) const
{
    boiteMessage::affichePuis(boiteMessage::TGenre::Erreur, texteMessage(pCle), std::move(pSuite));
}

void TLoginUser::setVue(std::unique_ptr<IVueLoginUser> pVue)
{
    FVue = std::move(pVue);
}

void TLoginUser::afficheLoading()
{
    if (FVue)
        FVue->afficheLoading();
}

void TLoginUser::fermeLoading()
{
    if (FVue)
        FVue->fermeLoading();
}

// ---- The gate and the windows ----

void TLoginUser::protect()
{
    if (!plateforme::estConnecteAuReseau()) {
        qCInfo(lcAccount) << "no network: the hub goes on with the stored account";
        return;
    }
    if (FLogicielLocal->Valide && FClientLocal->Valide) {
        if (!FClientLocal->Siren.isEmpty()) {
            connexionCloud();
            connexionDirecteDuClient();
            return;
        }
        creationDesForms();
        connexion();
        getPresenceCloud(FClientLocal->Mail, false);
    } else {
        creationDesForms();
        connexion();
        if (FClientLocal->Valide)
            getPresenceCloud(FClientLocal->Mail, false);
    }
    if (FVue)
        FVue->ouvre();
}

void TLoginUser::creationDesForms()
{
    if (FVue)
        FVue->creationDesForms();
    // A fresh data module; flows still running keep the one they started with.
    FClientModule = std::make_shared<TClientModuleLoginUser>();
    FRestConnection = FClientModule->DSRestConnectionAmazonProd();
}

void TLoginUser::navigue(TPageLogin pPage, bool pLoading)
{
    if (!FVue)
        return;
    if (pLoading)
        FVue->afficheLoading();
    FVue->montrePage(pPage);
    // A flow running or waiting keeps its overlay until it ends.
    if (pLoading && FFluxAvecLoading == 0)
        FVue->fermeLoading();
}

void TLoginUser::connexion()
{
    navigue(TPageLogin::Connexion);
}

void TLoginUser::motDePasseOublie()
{
    navigue(TPageLogin::MotDePasseOublie);
}

void TLoginUser::inscriptionEtape1()
{
    navigue(TPageLogin::InscriptionEtape1);
}

void TLoginUser::inscriptionEtape2()
{
    navigue(TPageLogin::InscriptionEtape2);
}

void TLoginUser::inscriptionEtape3()
{
    navigue(TPageLogin::InscriptionEtape3);
}

void TLoginUser::inscriptionEtapeFinale()
{
    navigue(TPageLogin::InscriptionEtapeFinale, false);
}

void TLoginUser::saisieSiren()
{
    navigue(TPageLogin::SaisieSiren);
}

void TLoginUser::choixDesDonnees()
{
    navigue(TPageLogin::ChoixDesDonnees);
}

void TLoginUser::closeMainForm(bool pCanTerminateOnClosing)
{
    if (FOnRelease)
        FOnRelease();
    FCanTerminateOnClosing = pCanTerminateOnClosing;
    // Closing the window asks fermetureDemandee(), which ends the program when it must.
    if (FVue && FVue->estOuverte())
        FVue->ferme();
    else
        fermetureDemandee();
}

void TLoginUser::fermetureDemandee()
{
    if (!FCanTerminateOnClosing)
        return;
    qCInfo(lcAccount) << "the sign-in window was closed before signing in: the program ends";
    if (FFinDuProgramme)
        FFinDuProgramme();
    else
        QCoreApplication::exit(0);
}

// ---- The flows ----

void TLoginUser::connexionDuClient(const QString &pLogin, const QString &pMotDePasse)
{
    auto vFlux = std::make_shared<TFlux>();
    vFlux->vClient = std::make_unique<TClient>(*FClientLocal);
    vFlux->vClient->Mail = pLogin;
    vFlux->vLogiciel = std::make_unique<TLogiciel>(*FLogicielLocal);
    vFlux->vMotDePasse = pMotDePasse;
    vFlux->vEmail = pLogin;
    lanceFlux(
        vFlux, true,
        [](TFlux &f) {
            TServerMethods1Client vServeur(f.connexion);
            const auto vVerdict =
                vServeur.SetLoginClient(PAYS_SERVICE, f.vMotDePasse, QString(), f.vClient, f.vLogiciel.get());
            if (!vVerdict) {
                f.echoue(vVerdict.erreur());
                return;
            }
            f.vTestTexte = vVerdict.valeur();
            if (!f.vTestTexte.isEmpty()) {
                const QString vMail = f.vClient ? f.vClient->Mail : f.vEmail;
                auto vInformations = vServeur.GetInformationsClient(PAYS_SERVICE, vMail);
                // Without the account as the service holds it, the sign-in cannot go on: what
                // follows would compare or store a record that is not the account.
                if (!vInformations) {
                    f.echoue(vInformations.erreur());
                    return;
                }
                f.vClient = std::move(vInformations.valeur());
            }
        },
        [this](TFlux &f) {
            if (f.vMessage == statutcloud::HorsConnexion) {
                // The user reads why before the hub goes on with the stored account.
                erreur(ERREUR_CONNEXION, [vGarde = QPointer<TLoginUser>(this)] {
                    if (!vGarde)
                        return;
                    vGarde->miseAJourDesCompteurs();
                    vGarde->closeMainForm(false);
                });
                return;
            }
            if (f.vTestTexte.isEmpty()) {
                // Refused: the look-up explains why, for the e-mail the service returned, else
                // the one the user typed.
                const QString vMail = f.vClient && !f.vClient->Mail.isEmpty() ? f.vClient->Mail : f.vEmail;
                getPresenceCloud(vMail, true);
                return;
            }
            if (f.vTestTexte == statutcloud::Blocked) {
                erreur(QStringLiteral("lb_userLogin_VotrecompteutilisateurestbloquéVeuill"),
                       [vGarde = QPointer<TLoginUser>(this)] {
                           if (vGarde)
                               vGarde->closeMainForm(true);
                       });
                return;
            }
            connexionAcceptee(f.vTestTexte, std::move(f.vClient), f.vEmail);
        });
}

void TLoginUser::connexionAcceptee(const QString &pSession, std::unique_ptr<TClient> pCompte, const QString &pLogin)
{
    TClient vConnecte;
    vConnecte.Mail = pLogin;
    if (pCompte) {
        *FClientCloud = *pCompte;
    } else if (!FClientCloud->estLeMemeCompte(vConnecte)) {
        // No record of the account came back and the one held is another person's: nothing here
        // may be compared with it, stored as it or sent for it. The hub goes on as offline.
        qCWarning(lcAccount) << "the service accepted the sign-in but sent no account; the stored one is kept";
        erreur(ERREUR_CONNEXION, [vGarde = QPointer<TLoginUser>(this)] {
            if (!vGarde)
                return;
            vGarde->miseAJourDesCompteurs();
            vGarde->closeMainForm(false);
        });
        return;
    }
    FLogicielLocal->Serie = pSession;
    FLogicielLocal->Valide = true;
    FSirenDuCompte.clear();
    if (!FClientLocal->estLeMemeCompte(*FClientCloud)) {
        // Another person, or none stored here: the account that signed in is the service's, whole.
        // Nothing of the previous person's (name, company, country, SIREN) is kept or sent.
        qCInfo(lcAccount) << "another account signed in: the stored account is replaced by the service's";
        *FClientLocal = *FClientCloud;
        FClientLocal->Valide = true;
    }
    if (FClientLocal->Siren.isEmpty()) {
        // The SIREN is asked only when neither this machine nor the service knows it; the
        // service's number stands for the one the user would type.
        if (FClientCloud->Siren.isEmpty())
            saisieSiren();
        else
            valideLeSiren(FClientCloud->Siren);
        return;
    }
    saveClientLogicielToJson(*FClientLocal);
    miseAJourDesCompteurs();
    closeMainForm(false);
}

void TLoginUser::valideLeSiren(const QString &pSiren)
{
    if (pSiren.isEmpty())
        return;
    // The local account takes the number only once the service has stored it.
    FSirenDuCompte = pSiren;
    FClientCloud->Siren = pSiren;
    // Nothing to choose between two identical accounts, nor when one side names no account: the
    // other one is stored at once.
    if (!FClientLocal->nommeUnCompte() && FClientCloud->nommeUnCompte())
        miseAJourDesDonneesDuClient(*FClientCloud);
    else if (!FClientCloud->nommeUnCompte() || FClientLocal->estCeQueCEstLeMemeClient(*FClientCloud))
        miseAJourDesDonneesDuClient(*FClientLocal);
    else
        choixDesDonnees();
}

void TLoginUser::connexionDirecteDuClient()
{
    auto vFlux = std::make_shared<TFlux>();
    vFlux->vClient = std::make_unique<TClient>(*FClientLocal);
    vFlux->vLogiciel = std::make_unique<TLogiciel>(*FLogicielLocal);
    lanceFlux(
        vFlux, false,
        [](TFlux &f) {
            TServerMethods1Client vServeur(f.connexion);
            const QString vSession = f.vLogiciel->Serie;
            const auto vVerdict =
                vServeur.SetLoginClient(PAYS_SERVICE, QString(), vSession, f.vClient, f.vLogiciel.get());
            f.retiens(vVerdict, f.vTestTexte);
        },
        [this](TFlux &f) {
            if (f.vMessage == statutcloud::HorsConnexion) {
                erreur(ERREUR_CONNEXION);
                return;
            }
            if (f.vTestTexte.isEmpty())
                return;
            if (f.vTestTexte == statutcloud::Blocked) {
                qCInfo(lcAccount) << "the stored session was refused: the user signs in again";
                FClientLocal->Mail.clear();
                FClientLocal->Societe.clear();
                FClientLocal->Valide = false;
                saveClientLogicielToJson(*FClientLocal);
                miseAJourDesCompteurs();
                protect();
                // Not an empty form without a word: the user reads why and whom to ask.
                if (FVue)
                    FVue->afficheAvertissementConnexion(
                        texteMessage(QStringLiteral("lb_userLogin_Connexionrefuséececompteestbloqué")));
                return;
            }
            miseAJourDesCompteurs();
        });
}

void TLoginUser::getPresenceCloud(const QString &pEmail, bool pApresConnexion)
{
    auto vFlux = std::make_shared<TFlux>();
    vFlux->vEmail = pEmail;
    lanceFlux(
        vFlux, true,
        [](TFlux &f) {
            TServerMethods1Client vServeur(f.connexion);
            bool vMdp = false;
            const auto vPresent = vServeur.getPresenceCloud(f.vEmail, vMdp);
            // A failed look-up reads as an unknown account.
            if (vPresent) {
                f.vTestBooleen = vPresent.valeur();
                f.vMdp = vMdp;
            }
        },
        [this, pApresConnexion](TFlux &f) {
            if (pApresConnexion) {
                if (!f.vTestBooleen)
                    erreur(QStringLiteral("lb_userLogin_CompteinexistantMercidevousinscrire"));
                else if (f.vMdp)
                    erreur(QStringLiteral("lb_userLogin_Motdepasseincorrect"));
                else
                    boiteMessage::affiche(boiteMessage::TGenre::Erreur,
                                          texte({u"lb_userLogin_Cecompteexistemaisilmanquelemotdepass", u"\r",
                                                 u"lb_userLogin_MercidecliquersurleboutonMotdepasseou"}));
                return;
            }
            if (!FVue || (f.vTestBooleen && f.vMdp))
                return;
            if (!f.vTestBooleen)
                FVue->setTexteInformations(texte({u"lb_userLogin_Désormaisilnexistequunseulidentifiant", u"\n\r",
                                                  u"lb_userLogin_Vousnavezpasdecompteunifiéàcejourmerc"}));
            else
                FVue->setTexteInformations(texte({u"lb_userLogin_Désormaisilnexistequunseulidentifiant", u"\n\r",
                                                  u"lb_userLogin_Votrecompteunifiénestpasfinaliséillui", u"\n\r",
                                                  u"lb_userLogin_MercidecliquersurleboutonMotdepasseou"}));
        });
}

void TLoginUser::motDePasseDuClientOublie(const QString &pMail)
{
    auto vFlux = std::make_shared<TFlux>();
    vFlux->vClient = std::make_unique<TClient>(*FClientLocal);
    vFlux->vClient->Mail = pMail;
    vFlux->vLogiciel = std::make_unique<TLogiciel>(*FLogicielLocal);
    vFlux->vAdresse = plateforme::urlServeurDistribution() + QStringLiteral("/logiciel/");
    vFlux->vLangue = FLangue;
    lanceFlux(
        vFlux, true,
        [](TFlux &f) {
            TServerMethods1Client vServeur(f.connexion);
            bool vMdp = false;
            const auto vPresent = vServeur.getPresenceCloud(f.vClient->Mail, vMdp);
            if (!vPresent) {
                f.echoue(vPresent.erreur());
                return;
            }
            if (!vPresent.valeur()) {
                f.vMessage = statutcloud::UserInconnu;
                return;
            }
            const auto vEnvoi =
                vServeur.ResetMotDePasse(PAYS_SERVICE, f.vLangue, f.vAdresse, f.vClient->Mail, f.vLogiciel.get());
            f.retiens(vEnvoi, f.vTestBooleen);
        },
        [this](TFlux &f) {
            if (f.vMessage == statutcloud::HorsConnexion) {
                erreur(ERREUR_CONNEXION);
            } else if (f.vMessage == statutcloud::UserInconnu) {
                erreur(QStringLiteral("lb_userLogin_userInconnu"));
            } else if (f.vTestBooleen) {
                boiteMessage::affiche(
                    boiteMessage::TGenre::Information,
                    texteMessage(QStringLiteral("lb_userLogin_Veuillezcliquersurlelienprésentdansle")));
                connexion();
            } else {
                erreur(QStringLiteral("lb_userLogin_Notreserveurdemessagerieestactuelleme"));
            }
        });
}

void TLoginUser::inscriptionDuClient()
{
    if (!FVue)
        return;
    const TSaisieInscription vSaisie = FVue->saisieInscription();
    auto vFlux = std::make_shared<TFlux>();
    vFlux->vClient = std::make_unique<TClient>();
    TClient &vClient = *vFlux->vClient;
    vClient.Mail = vSaisie.mail;
    vClient.Civilite = civiliteCanonique(vSaisie.civilite);
    vClient.Nom = vSaisie.nom;
    vClient.Prenom = vSaisie.prenom;
    vClient.Fonction = fonctionCanonique(vSaisie.fonction);
    vClient.Metier = metierCanonique(vSaisie.metier);
    vClient.Societe = vSaisie.societe;
    vClient.Siren = vSaisie.siren;
    vClient.Adresse = vSaisie.adresse;
    vClient.CodePostal = vSaisie.codePostal;
    vClient.Ville = vSaisie.ville;
    vClient.Telephone = vSaisie.telephone;
    vClient.Pays = vSaisie.pays;
    vFlux->vMotDePasse = vSaisie.motDePasse;
    vFlux->vLogiciel = std::make_unique<TLogiciel>(*FLogicielLocal);
    vFlux->vTestEntier = -1;
    lanceFlux(
        vFlux, true,
        [](TFlux &f) {
            TServerMethods1Client vServeur(f.connexion);
            const auto vResultat =
                vServeur.SetInscriptionClient(PAYS_SERVICE, f.vMotDePasse, f.vClient.get(), f.vLogiciel.get());
            f.retiens(vResultat, f.vTestEntier);
        },
        [this](TFlux &f) {
            if (f.vMessage == statutcloud::HorsConnexion) {
                erreur(ERREUR_CONNEXION);
                return;
            }
            if (f.vTestEntier == 0) {
                *FClientLocal = *f.vClient;
                saveClientLogicielToJson(*FClientLocal);
                miseAJourDesCompteurs();
                if (FVue) {
                    FVue->afficheResultatInscription(true);
                    FVue->preRemplitConnexion(f.vClient->Mail, f.vMotDePasse);
                }
            } else if (f.vTestEntier == 100 && FVue) {
                FVue->afficheResultatInscription(false);
            }
        });
}

void TLoginUser::miseAJourDesDonneesDuClient()
{
    miseAJourDesDonneesDuClient(*FClientLocal);
}

void TLoginUser::miseAJourDesDonneesDuClient(const TClient &pClient)
{
    auto vFlux = std::make_shared<TFlux>();
    vFlux->vClient = std::make_unique<TClient>(pClient);
    // The number the sign-in completes the account with, from the service or the SIREN page.
    const QString vSiren = !FSirenDuCompte.isEmpty() ? FSirenDuCompte : FVue ? FVue->sirenSaisi() : QString();
    if (!vSiren.isEmpty())
        vFlux->vClient->Siren = vSiren;
    vFlux->vLogiciel = std::make_unique<TLogiciel>(*FLogicielLocal);
    vFlux->vTestEntier = -1;
    lanceFlux(
        vFlux, true,
        [](TFlux &f) {
            TServerMethods1Client vServeur(f.connexion);
            const auto vResultat = vServeur.setDonneesFromClient(f.vClient.get(), f.vLogiciel.get());
            f.retiens(vResultat, f.vTestEntier);
        },
        [this](TFlux &f) {
            if (!f.vMessage.isEmpty() || f.vTestEntier < 0) {
                erreur(ERREUR_CONNEXION);
                return;
            }
            // Only now, with the service holding it, does the record become the local account:
            // a failed store leaves the memory, the profile and the cache as they were.
            *FClientLocal = *f.vClient;
            FSirenDuCompte.clear();
            saveClientLogicielToJson(*FClientLocal);
            miseAJourDesCompteurs();
            closeMainForm(false);
        });
}

void TLoginUser::enregistrementDesDonneesDeMiseAJour(const QString &pVersionXmlMaj)
{
    auto vFlux = std::make_shared<TFlux>();
    vFlux->vClient = std::make_unique<TClient>(*FClientLocal);
    vFlux->vLogiciel = std::make_unique<TLogiciel>(*FLogicielLocal);
    vFlux->vVersion = pVersionXmlMaj;
    lanceFlux(
        vFlux, false,
        [](TFlux &f) {
            TServerMethods1Client vServeur(f.connexion);
            // Nothing waits for its outcome.
            (void)vServeur.setDonneesDeMiseAJourLogiciel(f.vVersion, f.vClient.get(), f.vLogiciel.get());
        },
        [](TFlux &) {});
}

void TLoginUser::afficheMesInformationsDeCompte()
{
    auto vFlux = std::make_shared<TFlux>();
    vFlux->vClient = std::make_unique<TClient>(*FClientLocal);
    vFlux->vAdresse = plateforme::urlServeurDistribution() + QStringLiteral("/logiciel");
    vFlux->vLangue = FLangue;
    lanceFlux(
        vFlux, false,
        [](TFlux &f) {
            TServerMethods1Client vServeur(f.connexion);
            const auto vAdresse = vServeur.getUrlDesInformationsClient(f.vLangue, f.vAdresse, f.vClient->Mail);
            f.retiens(vAdresse, f.vTestTexte);
        },
        [this](TFlux &f) {
            if (!f.vMessage.isEmpty() || f.vTestTexte.isEmpty()) {
                erreur(ERREUR_CONNEXION);
                return;
            }
            // An address no program takes is said, rather than a click that does nothing.
            plateforme::ouvreAvecLeBureau(f.vTestTexte, this, [vAdresse = f.vTestTexte](bool pOuvert) {
                if (!pOuvert)
                    boiteMessage::affiche(boiteMessage::TGenre::Avertissement,
                                          texteMessage(QStringLiteral("lb_adresseNonOuverte")).arg(vAdresse));
            });
        });
}

void TLoginUser::deconnexion()
{
    FLogicielLocal->Valide = false;
    // Signed out for good: the stored session goes too, so that the next start does not sign
    // the user back in with it.
    FLogicielLocal->Serie.clear();
    ecrireInformationsLogiciel();
    FDeconnexionAPartirDeLInterface = true;
    protect();
}
