#include "Applications.h"
#include "AutoriteTest.h"
#include "Controles.h"
#include "EnvironnementFenetres.h"
#include "Fenetres.h"
#include "FenetresDuProgramme.h"
#include "GardeFenetres.h"
#include "Globaux.h"
#include "Interface.h"
#include "LogicielsJson.h"
#include "MainWindow.h"
#include "MessagesCatalogue.h"
#include "ServeurDistributionDemo.h"
#include "platform/Plateforme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The software page when no fresh catalogue came at start: it says why and offers to try again,
// or dates the kept copy it shows instead.
class TestEchecCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void premierDemarrageSansCatalogue_data();
    void premierDemarrageSansCatalogue();
    void reessayerCharge();
    void copieDatee();

private:
    TfrmApplications *page() const { return lesFenetres().frmApplications; }
    QWidget *zone(const char *pNom) const { return page()->fond()->findChild<QWidget *>(pNom); }
    QString texte(const char *pNom) const { return qobject_cast<QLabel *>(zone(pNom))->text(); }
    // The program's windows, once the start-up load is over.
    void demarreLeHub();
    void capture(const QString &pNom) const;

    TAutoriteTest FAutorite;
    TEnvironnementFenetres FEnvironnement;
};

namespace {

const QString CATALOGUE = QStringLiteral("logiciel/zelvoSoftwareHub/json/live_FR.json");

} // namespace

void TestEchecCatalogue::initTestCase()
{
    // A certificate nobody trusts, as a server behind an unknown authority presents.
    QVERIFY(FAutorite.cree());
    QVERIFY(FAutorite.signe(QStringLiteral("inconnu"), QStringLiteral("IP:127.0.0.1"), true));
}

void TestEchecCatalogue::init()
{
    gardeFenetres();
    FEnvironnement.prepare();
}

void TestEchecCatalogue::cleanup()
{
    FEnvironnement.arrete();
    qunsetenv("ZELVO_NETWORK");
}

void TestEchecCatalogue::demarreLeHub()
{
    if (!FEnvironnement.ouvreLesFenetres(QSize(1280, 720)) || !FEnvironnement.attendLeChargement(20000))
        return;
    QVERIFY(page()->estPrete());
}

void TestEchecCatalogue::capture(const QString &pNom) const
{
    // ZELVO_DOSSIER_CAPTURES=<folder> keeps a picture of each state, to look at the design.
    const QString vCaptures = qEnvironmentVariable("ZELVO_DOSSIER_CAPTURES");
    if (!vCaptures.isEmpty())
        lesFenetres().frmMain->grab().save(QStringLiteral("%1/echec-catalogue-%2.png").arg(vCaptures, pNom));
}

void TestEchecCatalogue::premierDemarrageSansCatalogue_data()
{
    QTest::addColumn<QString>("panne");
    QTest::newRow("certificat inconnu") << "tls";
    QTest::newRow("fichier absent") << "404";
    QTest::newRow("fichier illisible") << "illisible";
    QTest::newRow("serveur éteint") << "eteint";
    QTest::newRow("hors connexion") << "horsLigne";
}

void TestEchecCatalogue::premierDemarrageSansCatalogue()
{
    QFETCH(QString, panne);
    if (!FEnvironnement.demarreServeur(panne == "tls" ? FAutorite.argumentsServeur(QStringLiteral("inconnu"))
                                                      : QStringList()))
        return;
    if (panne == "404")
        QVERIFY(FEnvironnement.serveur->supprime(CATALOGUE));
    else if (panne == "illisible")
        QVERIFY(FEnvironnement.serveur->ecrit(CATALOGUE, "<html>pas un catalogue</html>"));
    else if (panne == "horsLigne")
        qputenv("ZELVO_NETWORK", "offline");
    QTcpServer vEteint;
    if (panne == "eteint") {
        // A port that was free a moment ago, nobody listening there any more.
        QVERIFY(vEteint.listen(QHostAddress::LocalHost, 0));
        const quint16 vPort = vEteint.serverPort();
        vEteint.close();
        qputenv("ZELVO_DISTRIBUTION_URL", QStringLiteral("http://127.0.0.1:%1").arg(vPort).toUtf8());
    }
    demarreLeHub();

    // A first start: no copy, nothing listed. The page says why, in words, and offers to try again.
    QVERIFY(globaux().logicielsJson->listeLogicielsJson.empty());
    QString vRaison;
    if (panne == "tls")
        vRaison = lb_echecTls;
    else if (panne == "404")
        vRaison = lb_echecServeur.arg(404);
    else if (panne == "illisible")
        vRaison = lb_echecIllisible;
    else if (panne == "eteint")
        vRaison = lb_echecConnexion;
    else
        vRaison = lb_echecHorsLigne;
    QVERIFY(!vRaison.isEmpty() && !vRaison.startsWith("lb_"));
    QTRY_VERIFY(zone("lbAucunLogiciel")->isVisible());
    QCOMPARE(texte("lbAucunLogiciel"), lb_catalogueNonCharge.arg(vRaison));
    QVERIFY(zone("btReessayer")->isVisible());
    QCOMPARE(texte("lbReessayer"), lb_reessayer);
    QVERIFY(!zone("lbCatalogueEnregistre")->isVisible());
    QVERIFY(!page()->chargementAffiche());
    capture(panne);
}

void TestEchecCatalogue::reessayerCharge()
{
    if (!FEnvironnement.demarreServeur())
        return;
    const QByteArray vCatalogue = FEnvironnement.serveur->lit(CATALOGUE);
    QVERIFY(FEnvironnement.serveur->supprime(CATALOGUE));
    demarreLeHub();
    QTRY_VERIFY(zone("btReessayer")->isVisible());

    // The server has its file again; the button loads it, the page busy meanwhile.
    QVERIFY(FEnvironnement.serveur->ecrit(CATALOGUE, vCatalogue));
    QTest::mouseClick(zone("btReessayer"), Qt::LeftButton);
    QVERIFY(globaux().interface->chargementEnCours());
    QVERIFY(page()->chargementAffiche());
    QVERIFY(!zone("btReessayer")->isVisible());
    QVERIFY(!zone("lbAucunLogiciel")->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!globaux().interface->chargementEnCours(), 20000);
    QCOMPARE(globaux().logicielsJson->listeLogicielsJson.size(), std::size_t(13));
    QTRY_COMPARE(page()->modele().rowCount(), 13);
    QVERIFY(!page()->chargementAffiche());
    QVERIFY(!zone("lbAucunLogiciel")->isVisible());
    QVERIFY(!zone("btReessayer")->isVisible());
    QCOMPARE(globaux().interface->echecCatalogue(), TLogicielsJson::TEchec::Aucun);
}

void TestEchecCatalogue::copieDatee()
{
    if (!FEnvironnement.demarreServeur())
        return;
    const QByteArray vCatalogue = FEnvironnement.serveur->lit(CATALOGUE);
    // The copy an earlier run kept, on a day of its own; the server now fails.
    const QString vCopie = FEnvironnement.dossier->filePath("ZelvoDigitalToolsHub/flux/live_FR.json");
    QVERIFY(QDir().mkpath(QFileInfo(vCopie).path()));
    {
        QFile vFichier(vCopie);
        QVERIFY(vFichier.open(QIODevice::WriteOnly));
        vFichier.write(vCatalogue);
        QVERIFY(vFichier.setFileTime(QDateTime(QDate(2026, 3, 5), QTime(10, 30)), QFileDevice::FileModificationTime));
    }
    QVERIFY(FEnvironnement.serveur->supprime(CATALOGUE));
    demarreLeHub();

    // The copy is listed, and a discreet line says from when, in the user's date format.
    QCOMPARE(globaux().logicielsJson->listeLogicielsJson.size(), std::size_t(13));
    QTRY_VERIFY(zone("lbCatalogueEnregistre")->isVisible());
    const QString vJour = plateforme::localeUtilisateur().toString(QDate(2026, 3, 5), QLocale::ShortFormat);
    QCOMPARE(texte("lbCatalogueEnregistre"), lb_catalogueEnregistreLe.arg(vJour));
    QVERIFY(!zone("lbAucunLogiciel")->isVisible());
    QVERIFY(!zone("btReessayer")->isVisible());
    capture("copie");

    // A fresh catalogue takes its place: the line goes.
    QVERIFY(FEnvironnement.serveur->ecrit(CATALOGUE, vCatalogue));
    QSignalSpy vFin(globaux().interface, &TInterface::rafraichi);
    globaux().interface->refresh();
    QVERIFY(vFin.wait(20000));
    QTRY_VERIFY(!zone("lbCatalogueEnregistre")->isVisible());
    QCOMPARE(globaux().interface->dateCopieCatalogue(), QDateTime());
}

QTEST_MAIN(TestEchecCatalogue)
#include "tst_echeccatalogue.moc"
