#pragma once

#include "BaseComptes.h"

#include <QHttpServer>
#include <QJsonArray>
#include <QSet>
#include <QString>

class QHttpServerRequest;
class QHttpServerResponder;

// The demo cloud account service: answers the hub's eight remote methods on the paths of the
// production connection, with the service credentials checked, from a TBaseComptes. It also
// serves the account page whose address getUrlDesInformationsClient hands out, and the page of the
// password-reset link it mails, where the account chooses its password.
class TServiceCloudDemo
{
public:
    struct TOptions {
        QString utilisateur;
        QString motDePasse;
        QString boiteEnvoi; // file the reset mails are appended to
    };

    TServiceCloudDemo(TBaseComptes &pBase, const TOptions &pOptions);

    // Serves HTTPS with this certificate and key (PEM files) instead of HTTP; call before
    // demarre. False when either cannot be read.
    bool activeTls(const QString &pCertificat, const QString &pCle);
    // Listens on 127.0.0.1 (pPort 0: a free port); 0 on failure.
    quint16 demarre(quint16 pPort);
    QString adresse() const;

private:
    // A method's answer: the values of its "result" array, or an error status and text.
    struct TResultat {
        QJsonArray valeurs;
        int statut = 200;
        QString erreur = {};
    };

    void traite(const QHttpServerRequest &pRequete, QHttpServerResponder &&pReponse);
    void pageDuCompte(const QString &pJeton, QHttpServerResponder &&pReponse);
    void pageDeReinitialisation(const QHttpServerRequest &pRequete, QHttpServerResponder &&pReponse);
    TResultat appelle(const QString &pMethode, const QStringList &pChemin, const QJsonArray &pCorps);

    TResultat SetLoginClient(const QStringList &pChemin, const QJsonArray &pCorps);
    TResultat GetInformationsClient(const QStringList &pChemin);
    TResultat getPresenceCloud(const QStringList &pChemin);
    TResultat ResetMotDePasse(const QStringList &pChemin);
    TResultat SetInscriptionClient(const QStringList &pChemin, const QJsonArray &pCorps);
    TResultat setDonneesFromClient(const QJsonArray &pCorps);
    TResultat getUrlDesInformationsClient(const QStringList &pChemin);
    TResultat setDonneesDeMiseAJourLogiciel(const QStringList &pChemin, const QJsonArray &pCorps);

    TBaseComptes &FBase;
    TOptions FOptions;
    QHttpServer FServeur;
    quint16 FPort = 0;
    bool FTls = false;
    QSet<QString> FSessionsDataSnap;
};
