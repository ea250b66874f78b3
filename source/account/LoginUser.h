#pragma once

#include "ClientLogiciel.h"

#include <QRgb>
#include <QString>
#include <qwindowdefs.h>

#include <functional>
#include <memory>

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
// This part holds the account and installation records and their local store: the profile
// "Zelvo.dat" shared with the maker's other programs (INI), and the account cache
// "ZelvoClientUnicode.json", both in the user's "Zelvo" folder.
class TLoginUser
{
public:
    // Loads the local store. A "Zelvo" folder that cannot be created leaves the controller
    // working without a profile: the records then keep their empty values.
    TLoginUser(const QString &pNomLogiciel, const QString &pLibelleLogiciel, WId pHandle, QRgb pCouleurPrincipale,
               QRgb pCouleurSecondaire, int pCouleurIcones, const QString &pImageFond, int pLangue,
               TOnReleaseLoginUser pOnRelease);
    ~TLoginUser();
    TLoginUser(const TLoginUser &) = delete;
    TLoginUser &operator=(const TLoginUser &) = delete;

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

private:
    friend class TestLoginUser;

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
};
