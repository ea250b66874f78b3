#pragma once

#include "Fenetres.h"
#include "FenetresDuProgramme.h"
#include "Globaux.h"
#include "Interface.h"
#include "MainWindow.h"
#include "ServeurDistributionDemo.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// What a test of the program's windows sets up before each case: the hub's data in a temporary
// folder with the settings an earlier run left, the network said to be there, the demo distribution
// server made the hub's, then the windows, the main one shown. For the tests linking
// zelvo_interface and zelvo_test_support.
//
// Each step records its failure in the running test function and returns false; a caller with more
// to do stops there, as after a QVERIFY: `if (!FEnvironnement.prepare()) return;`.
class TEnvironnementFenetres
{
public:
    // French, the window closes the program.
    static inline const QByteArray PARAMETRES = R"({"langue":1,"statusFermer":1})";

    TEnvironnementFenetres() = default;
    TEnvironnementFenetres(const TEnvironnementFenetres &) = delete;
    TEnvironnementFenetres &operator=(const TEnvironnementFenetres &) = delete;
    ~TEnvironnementFenetres() { arrete(); }

    // The temporary folder, the hub's data and programs in it, and its settings file.
    bool prepare(const QByteArray &pParametres = PARAMETRES)
    {
        dossier = std::make_unique<QTemporaryDir>();
        if (!exige(dossier->isValid(), "dossier->isValid()", __LINE__))
            return false;
        qputenv("XDG_DATA_HOME", dossier->path().toUtf8());
        qputenv("ZELVO_PROGRAM_FILES", dossier->filePath("programmes").toUtf8());
        qputenv("ZELVO_NETWORK", "online");
        QDir().mkpath(dossier->filePath("ZelvoDigitalToolsHub"));
        QFile vParametres(dossier->filePath("ZelvoDigitalToolsHub/params.dat"));
        if (!exige(vParametres.open(QIODevice::WriteOnly), "vParametres.open(QIODevice::WriteOnly)", __LINE__))
            return false;
        vParametres.write(pParametres + "\r\n");
        return true;
    }

    // The demo distribution server (pArguments for its certificate), made the hub's.
    bool demarreServeur(const QStringList &pArguments = {})
    {
        serveur = std::make_unique<TServeurDistributionDemo>();
        if (!exige(serveur->demarre(pArguments), "serveur->demarre(pArguments)", __LINE__))
            return false;
        serveur->devientLeServeurDuHub();
        return true;
    }

    // The program's windows, the main one shown, at pTaille when it is valid, and exposed.
    bool ouvreLesFenetres(QSize pTaille = QSize())
    {
        fenetres = std::make_unique<TFenetresDuProgramme>(QStringList{});
        if (pTaille.isValid())
            lesFenetres().frmMain->resize(pTaille);
        lesFenetres().frmMain->show();
        return exige(QTest::qWaitForWindowExposed(lesFenetres().frmMain),
                     "QTest::qWaitForWindowExposed(lesFenetres().frmMain)", __LINE__);
    }

    // Until the start-up load is over.
    bool attendLeChargement(int pDelaiMs)
    {
        return exige(QTest::qWaitFor([] { return !globaux().interface->chargementEnCours(); }, pDelaiMs),
                     "!globaux().interface->chargementEnCours()", __LINE__);
    }

    // The windows first, then the server and the folder.
    void arrete()
    {
        fenetres.reset();
        serveur.reset();
        dossier.reset();
    }

    QString chemin(const QString &pNom) const { return dossier->filePath(pNom); }

    std::unique_ptr<QTemporaryDir> dossier;
    std::unique_ptr<TServeurDistributionDemo> serveur;
    std::unique_ptr<TFenetresDuProgramme> fenetres;

private:
    static bool exige(bool pCondition, const char *pTexte, int pLigne)
    {
        return QTest::qVerify(pCondition, pTexte, "", __FILE__, pLigne);
    }
};
