#pragma once

#include "ClientLogiciel.h"
#include "VueLoginUser.h"

#include <QObject>
#include <QRgb>
#include <QString>
#include <qwindowdefs.h>

#include <deque>
#include <functional>
#include <memory>

class TClientModuleLoginUser;
class TDSRestConnection;
class TFichierIni;

// The host's release callback, called when the user is through the sign-in.
using TOnReleaseLoginUser = std::function<void()>;

// The colours and icon set the sign-in pages are drawn with (1 blue icons, 2 orange icons, any
// other value none); set when the controller is created.
struct TThemeLoginUser {
    QRgb couleurPrincipale = 0;
    QRgb couleurSecondaire = 0;
    int couleurIcones = 0;
};
const TThemeLoginUser &themeLoginUser();

// The sign-in controller: the gate between a program of the maker and the cloud account service.
// It holds the account and installation records and their local store (the profile "Zelvo.dat"
// shared with the maker's other programs, INI, and the account cache "ZelvoClientUnicode.json",
// both in the user's "Zelvo" folder), decides at start whether the user must sign in, and runs
// every exchange with the service off the window's thread. Its windows are behind IVueLoginUser:
// the controller itself uses no widget.
class TLoginUser : public QObject
{
    Q_OBJECT

public:
    // Loads the local store. A "Zelvo" folder that cannot be created leaves the controller
    // working without a profile: the records then keep their empty values.
    TLoginUser(const QString &pNomLogiciel, const QString &pLibelleLogiciel, WId pHandle, QRgb pCouleurPrincipale,
               QRgb pCouleurSecondaire, int pCouleurIcones, const QString &pImageFond, int pLangue,
               TOnReleaseLoginUser pOnRelease);
    ~TLoginUser() override;
    TLoginUser(const TLoginUser &) = delete;
    TLoginUser &operator=(const TLoginUser &) = delete;

    // The windows; without them the gate can only sign in directly.
    void setVue(std::unique_ptr<IVueLoginUser> pVue);
    IVueLoginUser *vue() const { return FVue.get(); }
    // What ends the whole program when the sign-in window is closed before the user is through
    // (QCoreApplication::exit by default; tests put their own).
    void setFinDuProgramme(std::function<void()> pFin) { FFinDuProgramme = std::move(pFin); }

    // The sign-in gate. Never waits: the sign-in window opens modal and the program goes on
    // when the release callback runs.
    void protect();
    void creationDesForms();

    // Navigation between the pages of the sign-in window.
    void connexion();
    void motDePasseOublie();
    void inscriptionEtape1();
    void inscriptionEtape2();
    void inscriptionEtape3();
    void inscriptionEtapeFinale();
    void saisieSiren();
    void choixDesDonnees();

    // The flows that call the service. Each runs its call on a worker and acts on the answer on
    // the window's thread. One runs at a time: a flow asked for while another runs waits its
    // turn, and starts once the running one has acted on its answer.
    void connexionDuClient(const QString &pLogin, const QString &pMotDePasse);
    void connexionDirecteDuClient();
    void getPresenceCloud(const QString &pEmail, bool pApresConnexion);
    void motDePasseDuClientOublie(const QString &pMail);
    void inscriptionDuClient();
    // The account's SIREN, typed on the SIREN page or known to the service: identical local and
    // service accounts are stored with it at once, different ones go to the data-choice page.
    void valideLeSiren(const QString &pSiren);
    // Stores the local account on the service.
    void miseAJourDesDonneesDuClient();
    // Stores pClient on the service; it becomes the local account once the service has taken it.
    void miseAJourDesDonneesDuClient(const TClient &pClient);
    void enregistrementDesDonneesDeMiseAJour(const QString &pVersionXmlMaj);
    void afficheMesInformationsDeCompte();
    // Signs out and runs the gate again.
    void deconnexion();
    // Calls the release callback, then closes the sign-in window.
    void closeMainForm(bool pCanTerminateOnClosing);
    // The host window was closed by the user: ends the program while canTerminateOnClosing.
    void fermetureDemandee();

    void afficheLoading();
    void fermeLoading();

    // True while a call to the service runs or waits for its turn.
    bool busyFlux() const { return FFluxEnCours > 0 || !FFluxEnAttente.empty(); }

    // The records live as long as the controller; callers may keep these pointers meanwhile.
    TClient *clientLocal() const { return FClientLocal.get(); }
    TClient *clientCloud() const { return FClientCloud.get(); }
    TLogiciel *logicielLocal() const { return FLogicielLocal.get(); }

    // The country position of the stored account, as the settings and the catalogue use it
    // (Great Britain when the account names no known country).
    int positionPaysClientLocal() const;

    bool deconnexionAPartirDeLInterface() const { return FDeconnexionAPartirDeLInterface; }
    void setDeconnexionAPartirDeLInterface(bool pValeur) { FDeconnexionAPartirDeLInterface = pValeur; }
    bool canTerminateOnClosing() const { return FCanTerminateOnClosing; }
    void setCanTerminateOnClosing(bool pValeur) { FCanTerminateOnClosing = pValeur; }
    const QString &imageDeFond() const { return FImageDeFond; }
    const QString &libelleLogiciel() const { return FLibelleLogiciel; }
    const QString &nomLogiciel() const { return FNomLogiciel; }
    int langue() const { return FLangue; }
    const QString &versionExe() const { return FVersionExe; }
    bool profilOuvert() const { return FFichierProtection != nullptr; }

    // The account cache's record, owned by the caller; none when the file is absent, empty or
    // not a JSON object.
    std::unique_ptr<TClient> readClientLogicielFromJson() const;
    // Rewrites the account cache from pClient; false when it could not be written (the old
    // cache is then removed, so that it never overrides newer data).
    bool saveClientLogicielToJson(const TClient &pClient) const;
    // Writes the account section, then the software section, of the profile.
    void enregistrementInformationsLocales();

Q_SIGNALS:
    // A flow has finished on the window's thread (tests wait on it).
    void fluxTermine();

private:
    friend class TestLoginUser;
    struct TFlux;
    // A flow asked for: what it works on, its call and what follows the answer.
    struct TDemandeFlux {
        std::shared_ptr<TFlux> flux;
        bool loading = false;
        std::function<void(TFlux &)> travail;
        std::function<void(TFlux &)> suite;
    };

    // The connection of the data module, created on first need.
    TDSRestConnection *connexionCloud();
    // Starts a flow's call on a worker, or queues it while another flow runs. With pLoading the
    // busy overlay shows from now until the flow has acted on its answer.
    void lanceFlux(std::shared_ptr<TFlux> pFlux, bool pLoading, std::function<void(TFlux &)> pTravail,
                   std::function<void(TFlux &)> pSuite);
    void demarreFlux(TDemandeFlux pDemande);
    void navigue(TPageLogin pPage, bool pLoading = true);
    // An accepted sign-in with a password: pCompte is the account as the service holds it (none
    // when it sent none), pLogin the e-mail typed.
    void connexionAcceptee(const QString &pSession, std::unique_ptr<TClient> pCompte, const QString &pLogin);
    void erreur(const QString &pCle, std::function<void()> pSuite = {}) const;

    void calculeChemins();
    void ouvreFichierProfil();
    bool lireInformationsClient();
    bool lireInformationsLogiciel();
    void ecrireInformationsClient();
    void ecrireInformationsLogiciel();
    void miseAJourDesCompteurs();

    QString FNomLogiciel;
    QString FLibelleLogiciel;
    WId FHandle = 0;
    QString FImageDeFond;
    bool FCanTerminateOnClosing = true;
    int FLangue = 1;
    QString FRepAllUsers;
    QString FRepAllUsersZelvo;
    QString FRepAllUsersZelvoFichier;
    QString FRepUserAppData;
    QString FRepUserAppDataZelvo;
    QString FRepUserAppDataZelvoFichier;
    QString FRepUserAppDataZelvoFichierUnicode;
    QString FRepWindows;
    QString FRepWindowsFichier;
    QString FVersionExe;
    std::unique_ptr<TFichierIni> FFichierProtection;
    std::unique_ptr<TClient> FClientLocal;
    std::unique_ptr<TClient> FClientCloud;
    std::unique_ptr<TLogiciel> FLogicielLocal;
    TOnReleaseLoginUser FOnRelease;
    bool FDeconnexionAPartirDeLInterface = false;
    // The SIREN the running sign-in completes the account with; empty until it is known.
    QString FSirenDuCompte;
    std::shared_ptr<TClientModuleLoginUser> FClientModule;
    TDSRestConnection *FRestConnection = nullptr;
    std::unique_ptr<IVueLoginUser> FVue;
    std::function<void()> FFinDuProgramme;
    int FFluxEnCours = 0;
    std::deque<TDemandeFlux> FFluxEnAttente;
    // Flows asked for with the busy overlay and not yet through.
    int FFluxAvecLoading = 0;
};
