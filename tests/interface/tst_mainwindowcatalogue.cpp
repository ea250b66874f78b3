#include "Globaux.h"
#include "Interface.h"
#include "LogicielsJson.h"
#include "LogicielsXml.h"
#include "LoginUser.h"
#include "MainWindow.h"
#include "NomTelechargement.h"
#include "Parametres.h"
#include "ServeurDistributionDemo.h"
#include "RepriseTelechargement.h"
#include "ServeurHttpTest.h"
#include "Utilitaires.h"
#include "GardeFenetres.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

// The catalogue, its release list and its snapshot as the main window creates, refreshes and
// frees them, against the demo distribution server.
class TestMainWindowCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void creeAuDemarrageLibereALaFin();
    void reseauApresLePremierAffichage();
    void refreshRechargeCatalogueEtListe();
    void refreshSansFigerLaFenetre();
    void horsConnexionCatalogueVide();
    void listeIllisibleNEmpecheRien();
    void copiesMontreesPuisRemplacees();
    void copiesIllisiblesIgnorees_data();
    void copiesIllisiblesIgnorees();
    void serveurSilencieuxNeRetientRien();
    void telechargementsInterrompusHorsCatalogue();
    void catalogueDuPaysDuCompte_data();
    void catalogueDuPaysDuCompte();

private:
    // Waits for the start-up load of a main window just created.
    static bool attendDemarrage(QSignalSpy &pSpy) { return pSpy.count() > 0 || pSpy.wait(10000); }
    QString dossierCopies() const { return FDossier->filePath(QStringLiteral("ZelvoDigitalToolsHub/flux")); }

    std::unique_ptr<QTemporaryDir> FDossier;
    std::unique_ptr<TServeurDistributionDemo> FServeur;
};

void TestMainWindowCatalogue::init()
{
    gardeFenetres();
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
        // The window never waits for the network: the feeds come afterwards.
        QVERIFY(vGlobaux.logicielsJson && vGlobaux.logicielsJson->listeLogicielsJson.empty());
        QVERIFY(vGlobaux.interface->chargementEnCours());
        QSignalSpy vDemarrage(vGlobaux.interface, &TInterface::demarrageCharge);
        QVERIFY(attendDemarrage(vDemarrage));
        QVERIFY(vGlobaux.logicielsJson && vGlobaux.logicielsXml && vGlobaux.logicielsJsonSnapshot);
        QCOMPARE(vGlobaux.logicielsJson->listeLogicielsJson.size(), std::size_t(13));
        // The release list was applied before the snapshot was taken.
        QCOMPARE(vGlobaux.logicielsJson->getLogicielFromXiocd(QStringLiteral("ZSELECTOR"))->derniereVersion(),
                 QStringLiteral("2.1.0.3"));
        const TLogicielJson *vCopie = vGlobaux.logicielsJsonSnapshot->getLogicielFromXiocd(QStringLiteral("ZSELECTOR"));
        QVERIFY(vCopie && vCopie != vGlobaux.logicielsJson->getLogicielFromXiocd(QStringLiteral("ZSELECTOR")));
        QCOMPARE(vCopie->derniereVersion(), QStringLiteral("2.1.0.3"));
        QCOMPARE(vGlobaux.logicielsJsonSnapshot->xiocd(), QStringLiteral("ZELVOORLIMO"));
        // What the update notifications compare, and nothing more: the catalogue is not held twice.
        const TLogicielJson *vEntree = vGlobaux.logicielsJson->getLogicielFromXiocd(QStringLiteral("ZSELECTOR"));
        QCOMPARE(vCopie->destination(), vEntree->destination());
        QCOMPARE(vCopie->repertoireProgramFiles(), vEntree->repertoireProgramFiles());
        QCOMPARE(vCopie->versionInstalleeRelevee(), vEntree->versionInstalleeRelevee());
        QVERIFY(!vEntree->descriptions().empty() && vCopie->descriptions().empty());
        QVERIFY(!vEntree->imagesLogiciel().empty() && vCopie->imagesLogiciel().empty());
        QCOMPARE(vGlobaux.logicielsJson->listeTutorielsJson.size(), std::size_t(5));
        QVERIFY(vGlobaux.logicielsJsonSnapshot->listeTutorielsJson.empty());
    }
    QVERIFY(!globaux().logicielsJson);
    QVERIFY(!globaux().logicielsXml);
    QVERIFY(!globaux().logicielsJsonSnapshot);
}

namespace {

// Calls pAction at the first paint of the window it watches.
class TPremierePeinture : public QObject
{
public:
    explicit TPremierePeinture(std::function<void()> pAction) : FAction(std::move(pAction)) {}

protected:
    bool eventFilter(QObject *pObjet, QEvent *pEvent) override
    {
        if (pEvent->type() == QEvent::Paint && FAction)
            std::exchange(FAction, {})();
        return QObject::eventFilter(pObjet, pEvent);
    }

private:
    std::function<void()> FAction;
};

} // namespace

void TestMainWindowCatalogue::reseauApresLePremierAffichage()
{
    // A window shown at once: its first frame is drawn before the feeds are asked for, so neither
    // their reading nor their use on this thread delays it; they come right after.
    TfrmMain vFenetre({});
    QStringList vAuPremierAffichage{QStringLiteral("not painted")};
    TPremierePeinture vEspion([&] { vAuPremierAffichage = FServeur->requetes(); });
    vFenetre.installEventFilter(&vEspion);
    QSignalSpy vDemarrage(globaux().interface, &TInterface::demarrageCharge);
    vFenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vFenetre));
    QVERIFY(attendDemarrage(vDemarrage));
    QCOMPARE(vAuPremierAffichage, QStringList());
    QCOMPARE(globaux().logicielsJson->listeLogicielsJson.size(), std::size_t(13));
    QVERIFY(!FServeur->requetes().filter(QStringLiteral("live")).isEmpty());
}

void TestMainWindowCatalogue::refreshRechargeCatalogueEtListe()
{
    TfrmMain vFenetre({});
    const TGlobaux &vGlobaux = globaux();
    QSignalSpy vDemarrage(vGlobaux.interface, &TInterface::demarrageCharge);
    QVERIFY(attendDemarrage(vDemarrage));
    // Without a stored account the profile's country is France: the hub reads the French file.
    QVERIFY(FServeur->supprime(QStringLiteral("logiciel/zelvoSoftwareHub/json/live_FR.json")));
    QSignalSpy vFin(vGlobaux.interface, &TInterface::rafraichi);
    vGlobaux.interface->refresh();
    QVERIFY(vFin.wait());
    // A catalogue that does not come leaves the last good one on screen.
    QCOMPARE(vGlobaux.logicielsJson->listeLogicielsJson.size(), std::size_t(13));
    // The snapshot keeps the catalogue of the start.
    QCOMPARE(vGlobaux.logicielsJsonSnapshot->listeLogicielsJson.size(), std::size_t(13));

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
    QSignalSpy vDemarrage(vGlobaux.interface, &TInterface::demarrageCharge);
    QVERIFY(attendDemarrage(vDemarrage));
    TServeurHttpTest vLent;
    QVERIFY(vLent.demarre());
    TServeurHttpTest::TReponse vCatalogue =
        TServeurHttpTest::reponse(200, R"({"listeLogicielsJson":[{"xiocd":"ZLENT"}]})");
    vCatalogue.delaiMs = 1500;
    const QByteArray vChemin = "/logiciel/zelvoSoftwareHub/json/live_FR.json";
    vLent.ajoute(vChemin, vCatalogue);
    qputenv("ZELVO_DISTRIBUTION_URL", vLent.url("").toString().toUtf8());

    QSignalSpy vFin(vGlobaux.interface, &TInterface::rafraichi);
    vGlobaux.interface->refresh();
    // Back at once: the server has not answered yet and the window goes on with the old catalogue.
    QVERIFY(vGlobaux.interface->chargementEnCours());
    QCOMPARE(vGlobaux.logicielsJson->listeLogicielsJson.size(), std::size_t(13));
    // A tick during the fetch does not start a second one: the load under way answers both.
    vGlobaux.interface->refresh();
    QVERIFY(vFin.wait(10000));
    QTRY_COMPARE(vFin.count(), 2);
    QCOMPARE(vLent.requetes(vChemin), 1);
    QCOMPARE(vGlobaux.logicielsJson->listeLogicielsJson.size(), std::size_t(1));
    QCOMPARE(vGlobaux.logicielsJson->listeLogicielsJson.front()->xiocd(), QStringLiteral("ZLENT"));
    QVERIFY(!vGlobaux.interface->chargementEnCours());
}

void TestMainWindowCatalogue::horsConnexionCatalogueVide()
{
    qputenv("ZELVO_NETWORK", "offline");
    TfrmMain vFenetre({});
    QSignalSpy vDemarrage(globaux().interface, &TInterface::demarrageCharge);
    QVERIFY(attendDemarrage(vDemarrage));
    QVERIFY(globaux().logicielsJson->listeLogicielsJson.empty());
    QVERIFY(globaux().logicielsJsonSnapshot->listeLogicielsJson.empty());
    QVERIFY(globaux().logicielsXml->erreur().isEmpty());
}

void TestMainWindowCatalogue::listeIllisibleNEmpecheRien()
{
    QVERIFY(FServeur->ecrit(QStringLiteral("logiciel/live.xml"), "<debut><LOGICIELS>"));
    TfrmMain vFenetre({});
    const TGlobaux &vGlobaux = globaux();
    QSignalSpy vDemarrage(vGlobaux.interface, &TInterface::demarrageCharge);
    QVERIFY(attendDemarrage(vDemarrage));
    QVERIFY(!vGlobaux.logicielsXml->erreur().isEmpty());
    QCOMPARE(vGlobaux.logicielsJson->getLogicielFromXiocd(QStringLiteral("ZSELECTOR"))->derniereVersion(),
             QStringLiteral("2.1.0.0"));
    // Every object after the release list exists all the same.
    QVERIFY(vGlobaux.logicielsJsonSnapshot && vGlobaux.interface && vGlobaux.listeImagesCache);
}

// A first run keeps what it loaded; the next start shows it before the network answers, offline
// too, and the fresh feeds replace it when they come.
void TestMainWindowCatalogue::copiesMontreesPuisRemplacees()
{
    {
        TfrmMain vFenetre({});
        QSignalSpy vDemarrage(globaux().interface, &TInterface::demarrageCharge);
        QVERIFY(attendDemarrage(vDemarrage));
    }
    QVERIFY(QFile::exists(dossierCopies() + QStringLiteral("/live_FR.json")));
    QVERIFY(QFile::exists(dossierCopies() + QStringLiteral("/live.xml")));

    qputenv("ZELVO_NETWORK", "offline");
    {
        TfrmMain vFenetre({});
        QSignalSpy vDemarrage(globaux().interface, &TInterface::demarrageCharge);
        QVERIFY(attendDemarrage(vDemarrage));
        const TGlobaux &vGlobaux = globaux();
        QCOMPARE(vGlobaux.logicielsJson->listeLogicielsJson.size(), std::size_t(13));
        // The kept release list came with it.
        QCOMPARE(vGlobaux.logicielsJson->getLogicielFromXiocd(QStringLiteral("ZSELECTOR"))->derniereVersion(),
                 QStringLiteral("2.1.0.3"));
        QCOMPARE(vGlobaux.logicielsJsonSnapshot->listeLogicielsJson.size(), std::size_t(13));
    }

    qputenv("ZELVO_NETWORK", "online");
    QVERIFY(FServeur->ecrit(QStringLiteral("logiciel/zelvoSoftwareHub/json/live_FR.json"),
                            R"({"listeLogicielsJson":[{"xiocd":"ZFRAIS"}]})"));
    TfrmMain vFenetre({});
    QSignalSpy vDemarrage(globaux().interface, &TInterface::demarrageCharge);
    QVERIFY(attendDemarrage(vDemarrage));
    QCOMPARE(globaux().logicielsJson->listeLogicielsJson.size(), std::size_t(1));
    QVERIFY(globaux().logicielsJsonSnapshot->getLogicielFromXiocd(QStringLiteral("ZFRAIS")));
}

void TestMainWindowCatalogue::copiesIllisiblesIgnorees_data()
{
    QTest::addColumn<QByteArray>("copie");
    QTest::newRow("cut short") << QByteArray(R"({"listeLogicielsJson":[{"xiocd":"ZA"},{"xio)");
    QTest::newRow("not JSON") << QByteArray("\x00\x01garbage");
    QTest::newRow("empty") << QByteArray();
}

void TestMainWindowCatalogue::copiesIllisiblesIgnorees()
{
    QFETCH(QByteArray, copie);
    QVERIFY(QDir().mkpath(dossierCopies()));
    QFile vCopie(dossierCopies() + QStringLiteral("/live_FR.json"));
    QVERIFY(vCopie.open(QIODevice::WriteOnly));
    vCopie.write(copie);
    vCopie.close();

    qputenv("ZELVO_NETWORK", "offline");
    TfrmMain vFenetre({});
    QSignalSpy vDemarrage(globaux().interface, &TInterface::demarrageCharge);
    QVERIFY(attendDemarrage(vDemarrage));
    QVERIFY(globaux().logicielsJson->listeLogicielsJson.empty());
    // A damaged copy is not read again at the next start.
    QVERIFY(!QFile::exists(vCopie.fileName()) || copie.isEmpty());
}

// A server that accepts and never answers holds nothing: the window is there at once, the copy
// shows, and the window goes away at once.
void TestMainWindowCatalogue::serveurSilencieuxNeRetientRien()
{
    {
        TfrmMain vFenetre({});
        QSignalSpy vDemarrage(globaux().interface, &TInterface::demarrageCharge);
        QVERIFY(attendDemarrage(vDemarrage));
    }
    TServeurHttpTest vSilencieux;
    QVERIFY(vSilencieux.demarre());
    TServeurHttpTest::TReponse vJamais = TServeurHttpTest::reponse(200, "{}");
    vJamais.delaiMs = 120000;
    vSilencieux.ajoute("/logiciel/zelvoSoftwareHub/json/live_FR.json", vJamais);
    vSilencieux.ajoute("/logiciel/live.xml", vJamais);
    qputenv("ZELVO_DISTRIBUTION_URL", vSilencieux.url("").toString().toUtf8());

    QElapsedTimer vChrono;
    vChrono.start();
    {
        TfrmMain vFenetre({});
        vFenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vFenetre));
        QTRY_COMPARE(globaux().logicielsJson->listeLogicielsJson.size(), std::size_t(13));
        QVERIFY(globaux().interface->chargementEnCours());
    }
    QVERIFY2(vChrono.elapsed() < 5000, qPrintable(QString::number(vChrono.elapsed())));
}

// Once the catalogue is known, the interrupted downloads of installers it no longer offers go; the
// others stay to be continued.
void TestMainWindowCatalogue::telechargementsInterrompusHorsCatalogue()
{
    QUrl vOffert;
    {
        TfrmMain vFenetre({});
        QSignalSpy vDemarrage(globaux().interface, &TInterface::demarrageCharge);
        QVERIFY(attendDemarrage(vDemarrage));
        QVERIFY(!globaux().logicielsJson->listeLogicielsJson.empty());
        vOffert = QUrl(globaux().logicielsJson->listeLogicielsJson.front()->urlDeTelechargement());
    }
    QVERIFY(vOffert.isValid() && !vOffert.isEmpty());
    const QUrl vRetire(FServeur->url() + QStringLiteral("/logiciel/retire_setup.exe"));
    // Each under the name the download gives it.
    const auto vDestination = [](const QUrl &pUrl) {
        return getCheminInstallateur(nomTelechargement::depuisAdresse(pUrl.toString()));
    };
    for (const QUrl &vUrl : {vOffert, vRetire}) {
        QFile vPartiel(TRepriseTelechargement::cheminPartiel(vDestination(vUrl), vUrl));
        QVERIFY(vPartiel.open(QIODevice::WriteOnly));
        vPartiel.write(QByteArray(1000, 'x'));
        vPartiel.close();
        TRepriseTelechargement vEtat;
        vEtat.url = vUrl;
        vEtat.validateur = "\"v1\"";
        vEtat.tailleTotale = 5000;
        QVERIFY(vEtat.ecrit(TRepriseTelechargement::cheminEtat(vDestination(vUrl), vUrl)));
    }

    TfrmMain vFenetre({});
    QSignalSpy vDemarrage(globaux().interface, &TInterface::demarrageCharge);
    QVERIFY(attendDemarrage(vDemarrage));
    QTRY_VERIFY(!QFile::exists(TRepriseTelechargement::cheminPartiel(vDestination(vRetire), vRetire)));
    QVERIFY(!QFile::exists(TRepriseTelechargement::cheminEtat(vDestination(vRetire), vRetire)));
    QVERIFY(QFile::exists(TRepriseTelechargement::cheminPartiel(vDestination(vOffert), vOffert)));
    QVERIFY(TRepriseTelechargement::lit(TRepriseTelechargement::cheminEtat(vDestination(vOffert), vOffert), vOffert));
}

void TestMainWindowCatalogue::catalogueDuPaysDuCompte_data()
{
    QTest::addColumn<bool>("pendantLeDemarrage");
    QTest::newRow("after the start-up load") << false;
    // The account is known while the file of the account as it was is still on its way.
    QTest::newRow("during the start-up load") << true;
}

// The catalogue file follows the account's country: an account that reads another file than the
// one loaded has its own loaded; the same file is not loaded again.
void TestMainWindowCatalogue::catalogueDuPaysDuCompte()
{
    QFETCH(bool, pendantLeDemarrage);
    TfrmMain vFenetre({});
    TInterface *vInterface = globaux().interface;
    QSignalSpy vDemarrage(vInterface, &TInterface::demarrageCharge);
    if (!pendantLeDemarrage)
        QVERIFY(attendDemarrage(vDemarrage));
    QVERIFY(!vInterface->rechargeCatalogueSiLeCompteEnLitUnAutre({}));

    globaux().loginUser->clientLocal()->Pays = QStringLiteral("61");
    bool vCharge = false;
    QVERIFY(vInterface->rechargeCatalogueSiLeCompteEnLitUnAutre([&vCharge] { vCharge = true; }));
    QTRY_VERIFY_WITH_TIMEOUT(vCharge, 10000);
    QVERIFY(attendDemarrage(vDemarrage));
    QTRY_VERIFY(!vInterface->chargementEnCours());
    // The Spanish file holds ten programs, the French one thirteen.
    QCOMPARE(globaux().logicielsJson->listeLogicielsJson.size(), std::size_t(10));
    QVERIFY(!vInterface->rechargeCatalogueSiLeCompteEnLitUnAutre({}));
}

QTEST_MAIN(TestMainWindowCatalogue)
#include "tst_mainwindowcatalogue.moc"
