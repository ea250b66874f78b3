#include "Globaux.h"
#include "Interface.h"
#include "LogicielsJson.h"
#include "LogicielsXml.h"
#include "MainWindow.h"
#include "Parametres.h"
#include "ServeurDistributionDemo.h"
#include "ServeurHttpTest.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The catalogue, its release list and its snapshot as the main window creates, refreshes and
// frees them, against the demo distribution server.
class TestMainWindowCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void creeAuDemarrageLibereALaFin();
    void refreshRechargeCatalogueEtListe();
    void refreshSansFigerLaFenetre();
    void horsConnexionCatalogueVide();
    void listeIllisibleNEmpecheRien();

private:
    std::unique_ptr<QTemporaryDir> FDossier;
    std::unique_ptr<TServeurDistributionDemo> FServeur;
};

void TestMainWindowCatalogue::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", FDossier->path().toUtf8());
    qputenv("ZELVO_NETWORK", "online");
    FServeur = std::make_unique<TServeurDistributionDemo>();
    QVERIFY(FServeur->demarre());
    FServeur->devientLeServeurDuHub();
}

void TestMainWindowCatalogue::cleanup()
{
    FServeur.reset();
    FDossier.reset();
}

void TestMainWindowCatalogue::creeAuDemarrageLibereALaFin()
{
    {
        TfrmMain vFenetre({});
        const TGlobaux &vGlobaux = globaux();
        QVERIFY(vGlobaux.connexionInternet);
        QVERIFY(vGlobaux.logicielsJson && vGlobaux.logicielsXml && vGlobaux.logicielsJsonSnapshot);
        QCOMPARE(vGlobaux.logicielsJson->listeLogicielsJson.size(), std::size_t(11));
        // The release list was applied before the snapshot was taken.
        QCOMPARE(vGlobaux.logicielsJson->getLogicielFromXiocd(QStringLiteral("ZSELECTOR"))->derniereVersion(),
                 QStringLiteral("2.1.0.3"));
        const TLogicielJson *vCopie = vGlobaux.logicielsJsonSnapshot->getLogicielFromXiocd(QStringLiteral("ZSELECTOR"));
        QVERIFY(vCopie && vCopie != vGlobaux.logicielsJson->getLogicielFromXiocd(QStringLiteral("ZSELECTOR")));
        QCOMPARE(vCopie->derniereVersion(), QStringLiteral("2.1.0.3"));
        QCOMPARE(vGlobaux.logicielsJsonSnapshot->listeTutorielsJson.size(), std::size_t(5));
        QCOMPARE(vGlobaux.logicielsJsonSnapshot->xiocd(), QStringLiteral("ZELVOORLIMO"));
    }
    QVERIFY(!globaux().logicielsJson);
    QVERIFY(!globaux().logicielsXml);
    QVERIFY(!globaux().logicielsJsonSnapshot);
}

void TestMainWindowCatalogue::refreshRechargeCatalogueEtListe()
{
    TfrmMain vFenetre({});
    const TGlobaux &vGlobaux = globaux();
    // Without a stored account the profile's country is France: the hub reads the French file.
    QVERIFY(FServeur->supprime(QStringLiteral("logiciel/zelvoSoftwareHub/json/live_FR.json")));
    QSignalSpy vFin(vGlobaux.interface, &TInterface::rafraichi);
    vGlobaux.interface->refresh();
    // The feeds are fetched off the window's thread: the old catalogue stays until they land.
    QCOMPARE(vGlobaux.logicielsJson->listeLogicielsJson.size(), std::size_t(11));
    QVERIFY(vFin.wait());
    QVERIFY(vGlobaux.logicielsJson->listeLogicielsJson.empty());
    // The snapshot keeps the catalogue of the start.
    QCOMPARE(vGlobaux.logicielsJsonSnapshot->listeLogicielsJson.size(), std::size_t(11));

    QVERIFY(FServeur->ecrit(QStringLiteral("logiciel/zelvoSoftwareHub/json/live_FR.json"),
                            R"({"listeLogicielsJson":[{"xiocd":"ZSELECTOR","derniereVersion":"1.0"}]})"));
    vGlobaux.interface->refresh();
    QVERIFY(vFin.wait());
    QCOMPARE(vGlobaux.logicielsJson->listeLogicielsJson.size(), std::size_t(1));
    QCOMPARE(vGlobaux.logicielsJson->listeLogicielsJson.front()->derniereVersion(), QStringLiteral("2.1.0.3"));
}

void TestMainWindowCatalogue::refreshSansFigerLaFenetre()
{
    TfrmMain vFenetre({});
    const TGlobaux &vGlobaux = globaux();
    TServeurHttpTest vLent;
    QVERIFY(vLent.demarre());
    TServeurHttpTest::TReponse vCatalogue = TServeurHttpTest::reponse(200, R"({"listeLogicielsJson":[{"xiocd":"ZLENT"}]})");
    vCatalogue.delaiMs = 1500;
    const QByteArray vChemin = "/logiciel/zelvoSoftwareHub/json/live_FR.json";
    vLent.ajoute(vChemin, vCatalogue);
    qputenv("ZELVO_DISTRIBUTION_URL", vLent.url("").toString().toUtf8());

    QSignalSpy vFin(vGlobaux.interface, &TInterface::rafraichi);
    vGlobaux.interface->refresh();
    // Back at once: the server has not answered yet and the window goes on with the old catalogue.
    QVERIFY(vGlobaux.interface->rafraichissementEnCours());
    QCOMPARE(vGlobaux.logicielsJson->listeLogicielsJson.size(), std::size_t(11));
    // A tick during the fetch does not start a second one.
    vGlobaux.interface->refresh();
    QVERIFY(vFin.wait(10000));
    QCOMPARE(vFin.count(), 1);
    QCOMPARE(vLent.requetes(vChemin), 1);
    QCOMPARE(vGlobaux.logicielsJson->listeLogicielsJson.size(), std::size_t(1));
    QCOMPARE(vGlobaux.logicielsJson->listeLogicielsJson.front()->xiocd(), QStringLiteral("ZLENT"));
    QVERIFY(!vGlobaux.interface->rafraichissementEnCours());
}

void TestMainWindowCatalogue::horsConnexionCatalogueVide()
{
    qputenv("ZELVO_NETWORK", "offline");
    TfrmMain vFenetre({});
    QVERIFY(globaux().logicielsJson->listeLogicielsJson.empty());
    QVERIFY(globaux().logicielsJsonSnapshot->listeLogicielsJson.empty());
    QVERIFY(globaux().logicielsXml->erreur().isEmpty());
}

void TestMainWindowCatalogue::listeIllisibleNEmpecheRien()
{
    QVERIFY(FServeur->ecrit(QStringLiteral("logiciel/live.xml"), "<debut><LOGICIELS>"));
    TfrmMain vFenetre({});
    const TGlobaux &vGlobaux = globaux();
    QVERIFY(!vGlobaux.logicielsXml->erreur().isEmpty());
    QCOMPARE(vGlobaux.logicielsJson->getLogicielFromXiocd(QStringLiteral("ZSELECTOR"))->derniereVersion(),
             QStringLiteral("2.1.0.0"));
    // Every object after the release list exists all the same.
    QVERIFY(vGlobaux.logicielsJsonSnapshot && vGlobaux.interface && vGlobaux.listeImagesCache);
}

QTEST_MAIN(TestMainWindowCatalogue)
#include "tst_mainwindowcatalogue.moc"
