#pragma once

#include "BoiteMessage.h"
#include "Fenetres.h"
#include "FenetresDuProgramme.h"
#include "MainWindow.h"
#include "ServeurDistributionDemo.h"
#include "ServiceCloudTest.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The hub as a user starts it on this machine, against the demo servers: every per-user folder in
// a temporary one, the network there, the demo cloud service and distribution server on 127.0.0.1,
// and the message boxes it shows recorded instead of shown. For the tests that drive the hub's
// windows (linking zelvo_interface, zelvo_test_support and zelvo_cloud_demo). A failed step fails
// the running test function.
class THubDemo
{
public:
    static inline const QString MAIL = QStringLiteral("demo@zelvo.example");
    static inline const QString SIREN = QStringLiteral("552100554");
    static inline const QString MAIL_2 = QStringLiteral("demo2@zelvo.example");

    // The demo's complete accounts (tools/cloud-demo/seed.json): MAIL, a French person, and MAIL_2,
    // a Spanish one.
    static TClient compteComplet(const QString &pMail)
    {
        TClient vCompte;
        vCompte.Agence = QStringLiteral("CLIENT");
        if (pMail == MAIL) {
            vCompte.Mail = MAIL;
            vCompte.Civilite = QStringLiteral("M.");
            vCompte.Nom = QStringLiteral("Martin");
            vCompte.Prenom = QStringLiteral("Julien");
            vCompte.Societe = QStringLiteral("Ventilation Martin SARL");
            vCompte.Siren = SIREN;
            vCompte.Adresse = QStringLiteral("12 rue des Artisans");
            vCompte.CodePostal = QStringLiteral("69003");
            vCompte.Ville = QStringLiteral("Lyon");
            vCompte.Pays = QStringLiteral("69");
            vCompte.Telephone = QStringLiteral("+33 4 72 00 00 00");
            vCompte.Fonction = QStringLiteral("Chargé d'études");
            vCompte.Metier = QStringLiteral("Installateur");
        } else {
            vCompte.Mail = MAIL_2;
            vCompte.Civilite = QStringLiteral("Mme.");
            vCompte.Nom = QStringLiteral("García");
            vCompte.Prenom = QStringLiteral("Lucía");
            vCompte.Societe = QStringLiteral("Climatización García S.L.");
            vCompte.Siren = QStringLiteral("B86512345");
            vCompte.Adresse = QStringLiteral("Calle de Alcalá 120");
            vCompte.CodePostal = QStringLiteral("28009");
            vCompte.Ville = QStringLiteral("Madrid");
            vCompte.Pays = QStringLiteral("61");
            vCompte.Telephone = QStringLiteral("+34 910 00 00 00");
            vCompte.Fonction = QStringLiteral("Ingénieur");
            vCompte.Metier = QStringLiteral("Bureau d'études");
        }
        return vCompte;
    }

    THubDemo() = default;
    THubDemo(const THubDemo &) = delete;
    THubDemo &operator=(const THubDemo &) = delete;
    ~THubDemo() { arrete(); }

    // The folders and both servers.
    void demarre()
    {
        dossier = std::make_unique<QTemporaryDir>();
        QVERIFY(dossier->isValid());
        qputenv("XDG_DATA_HOME", dossier->path().toUtf8());
        qputenv("XDG_CONFIG_HOME", dossier->filePath("config").toUtf8());
        qputenv("XDG_CACHE_HOME", dossier->filePath("cache").toUtf8());
        qputenv("XDG_DATA_DIRS", dossier->filePath("communs").toUtf8());
        qputenv("ZELVO_WINDOWS_DIR", dossier->filePath("windows").toUtf8());
        qputenv("ZELVO_PROGRAM_FILES", dossier->filePath("programmes").toUtf8());
        qputenv("ZELVO_NETWORK", "online");
        boites.clear();
        boiteMessage::installe([this](boiteMessage::TGenre, const QString &pTexte) { boites.append(pTexte); });
        cloud = std::make_unique<TServiceCloudTest>();
        QVERIFY(cloud->demarre(dossier->path()));
        serveur = std::make_unique<TServeurDistributionDemo>();
        // As scripts/run starts it: the links of the service's mails lead to its pages.
        QVERIFY(serveur->demarre({QStringLiteral("--service-compte"), cloud->adresse()}));
        serveur->devientLeServeurDuHub();
    }

    // The settings file as an earlier run left it.
    void ecritParametres(const QByteArray &pLigne)
    {
        QVERIFY(QDir().mkpath(dossier->filePath("ZelvoDigitalToolsHub")));
        QFile vParametres(dossier->filePath("ZelvoDigitalToolsHub/params.dat"));
        QVERIFY(vParametres.open(QIODevice::WriteOnly));
        vParametres.write(pLigne + "\r\n");
    }

    // The demo account, of the country pPays, in the service and, as an earlier run left it, in
    // the hub's profile: signed in (its session stored) or signed out.
    void enregistreCompte(const QString &pPays, bool pSessionOuverte)
    {
        QVERIFY(cloud->ajoute(MAIL, TServiceCloudTest::MOT_DE_PASSE, SIREN));
        std::optional<TBaseComptes::TCompte> vCompte = cloud->base().compte(MAIL);
        QVERIFY(vCompte);
        vCompte->client.Pays = pPays;
        QVERIFY(cloud->base().modifieCompte(vCompte->client));
        const QString vSession = pSessionOuverte ? cloud->base().nouvelleSession(MAIL) : QString();
        QVERIFY(TServiceCloudTest::enregistreProfil(MAIL, SIREN, vSession, pPays));
    }

    // The program's windows, the main window shown.
    void ouvreLesFenetres()
    {
        fenetres = std::make_unique<TFenetresDuProgramme>(QStringList{});
        lesFenetres().frmMain->show();
        QVERIFY(QTest::qWaitForWindowExposed(lesFenetres().frmMain));
    }

    // The windows first, then the servers and the folder.
    void arrete()
    {
        fenetres.reset();
        serveur.reset();
        cloud.reset();
        dossier.reset();
        boiteMessage::installe(boiteMessage::TAfficheur());
        qunsetenv("ZELVO_NETWORK");
    }

    std::unique_ptr<QTemporaryDir> dossier;
    std::unique_ptr<TServiceCloudTest> cloud;
    std::unique_ptr<TServeurDistributionDemo> serveur;
    std::unique_ptr<TFenetresDuProgramme> fenetres;
    QStringList boites;
};
