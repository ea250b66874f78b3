#pragma once

#include "BaseComptes.h"
#include "ClientModuleLoginUser.h"
#include "LoginUser.h"
#include "ServiceCloudDemo.h"

#include <QDir>
#include <QString>

#include <memory>

// The demo cloud service in the test's own process (tests linking zelvo_cloud_demo): its accounts
// in the test's folder, the hub's service credentials, a free port of 127.0.0.1, and the hub
// pointed at it (ZELVO_CLOUD_URL).
class TServiceCloudTest
{
public:
    static inline const QString MOT_DE_PASSE = QStringLiteral("Zelvo-demo-2024");

    bool demarre(const QString &pDossier)
    {
        FBoiteEnvoi = QDir(pDossier).filePath(QStringLiteral("outbox.txt"));
        if (!FBase.ouvre(QDir(pDossier).filePath(QStringLiteral("comptes.db"))))
            return false;
        TClientModuleLoginUser vModule;
        const TDSRestConnection *vConnexion = vModule.DSRestConnectionAmazonProd();
        FService = std::make_unique<TServiceCloudDemo>(
            FBase, TServiceCloudDemo::TOptions{vConnexion->UserName, vConnexion->Password, FBoiteEnvoi});
        if (FService->demarre(0) == 0)
            return false;
        qputenv("ZELVO_CLOUD_URL", FService->adresse().toUtf8());
        return true;
    }

    // "http://127.0.0.1:port", where the hub reaches the service.
    QString adresse() const { return FService ? FService->adresse() : QString(); }

    // The service goes away: every call fails from now on.
    void arrete() { FService.reset(); }

    // An account of the service; an empty password leaves it waiting for one.
    bool ajoute(const QString &pMail, const QString &pMotDePasse, const QString &pSiren = QString(),
                bool pBloque = false)
    {
        TClient vClient;
        // As the store resets an empty profile.
        vClient.Civilite = QStringLiteral("M.");
        vClient.Mail = pMail;
        vClient.Nom = QStringLiteral("Martin");
        vClient.Societe = QStringLiteral("Ventilation Martin");
        vClient.Siren = pSiren;
        vClient.Pays = QStringLiteral("69");
        return FBase.ajouteCompte(vClient, pMotDePasse) && (!pBloque || FBase.bloque(pMail, true));
    }

    // The hub's stored account and installation as an earlier run left them (in the XDG folders
    // the test set), written by the hub's own store; pPays: the account's country (France).
    static bool enregistreProfil(const QString &pMail, const QString &pSiren, const QString &pSession,
                                 const QString &pPays = QStringLiteral("69"))
    {
        TClient vClient;
        vClient.Mail = pMail;
        vClient.Nom = QStringLiteral("Martin");
        vClient.Societe = QStringLiteral("Ventilation Martin");
        vClient.Siren = pSiren;
        vClient.Pays = pPays;
        return enregistreProfil(vClient, pSession);
    }
    static bool enregistreProfil(const TClient &pClient, const QString &pSession)
    {
        TLoginUser vStockage(QStringLiteral("ZELVOORLIMO"), QString(), 0, 0, 0, 0, QString(), 1, nullptr);
        vStockage.clientLocal()->assign(pClient);
        vStockage.logicielLocal()->Serie = pSession;
        vStockage.enregistrementInformationsLocales();
        return vStockage.saveClientLogicielToJson(pClient);
    }

    TBaseComptes &base() { return FBase; }
    const QString &boiteEnvoi() const { return FBoiteEnvoi; }

private:
    TBaseComptes FBase;
    std::unique_ptr<TServiceCloudDemo> FService;
    QString FBoiteEnvoi;
};
