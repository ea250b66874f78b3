#include "Applications.h"
#include "Fenetres.h"
#include "GardeFenetres.h"
#include "Globaux.h"
#include "HubDemo.h"
#include "DialoguesProxy.h"
#include "IdentifiantsProxy.h"
#include "Interface.h"
#include "LoginUser.h"
#include "MessagesCatalogue.h"
#include "ProxyTest.h"
#include "SquidTest.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// A returning user starts the hub behind Debian's squid that wants basic credentials: one
// question, nothing said of an unreachable server, then everything that failed is asked again and
// the page fills; declined, the page says in one message what the proxy wants.
class TestIdentifiantsSquid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void demarrageDerriereLeProxy_data();
    void demarrageDerriereLeProxy();

private:
    TfrmApplications *page() const { return lesFenetres().frmApplications; }
    QWidget *zone(const char *pNom) const { return page()->fond()->findChild<QWidget *>(pNom); }
    QString texte(const char *pNom) const { return qobject_cast<QLabel *>(zone(pNom))->text(); }
    // The requests squid let through (answered 200) whose target starts with pDebut.
    int passees(const QString &pDebut) const;
    static void capture(QWidget *pFenetre, const QString &pNom);

    THubDemo FHub;
    std::unique_ptr<TSquidTest> FSquid;
};

namespace {

const QString UTILISATEUR = QStringLiteral("chantier");
const QString MOT_DE_PASSE = QStringLiteral("S3cret-de-chantier");

} // namespace

void TestIdentifiantsSquid::initTestCase()
{
    if (const QString vAbsent = TSquidTest::absent(); !vAbsent.isEmpty())
        QSKIP(qPrintable(vAbsent));
    // No secret store: the credentials are asked, never read from the machine's.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

void TestIdentifiantsSquid::init()
{
    gardeFenetres();
    // The scripts exempt this machine from any proxy; here the proxy is the point.
    proxytest::videLesVariables();
    FHub.demarre();
    FHub.ecritParametres(R"({"langue":1,"statusFermer":1,"afficherNews":false})");
    // A returning user: the account and this installation's session are stored.
    FHub.enregistreCompte(QStringLiteral("69"), true);
    FSquid = std::make_unique<TSquidTest>();
    QVERIFY2(FSquid->demarre({}, UTILISATEUR, MOT_DE_PASSE), qPrintable(FSquid->journal()));
    proxytest::pointeLeProxy(FSquid->adresse());
}

void TestIdentifiantsSquid::cleanup()
{
    FHub.arrete();
    FSquid.reset();
    proxytest::videLesVariables();
}

int TestIdentifiantsSquid::passees(const QString &pDebut) const
{
    const QStringList vRequetes = FSquid->requetes();
    return int(std::count_if(vRequetes.cbegin(), vRequetes.cend(), [&pDebut](const QString &pRequete) {
        return pRequete.section(QLatin1Char(' '), 1, 1).startsWith(pDebut) && pRequete.endsWith(QLatin1String(" 200"));
    }));
}

void TestIdentifiantsSquid::capture(QWidget *pFenetre, const QString &pNom)
{
    // ZELVO_DOSSIER_CAPTURES=<folder> keeps a picture of each state, to look at the design.
    const QString vCaptures = qEnvironmentVariable("ZELVO_DOSSIER_CAPTURES");
    if (!vCaptures.isEmpty())
        pFenetre->grab().save(QStringLiteral("%1/proxy-%2.png").arg(vCaptures, pNom));
}

void TestIdentifiantsSquid::demarrageDerriereLeProxy_data()
{
    QTest::addColumn<bool>("donne"); // the user gives the credentials, or declines
    QTest::newRow("identifiants donnés") << true;
    QTest::newRow("annulé") << false;
}

void TestIdentifiantsSquid::demarrageDerriereLeProxy()
{
    QFETCH(bool, donne);
    // As the program does at start.
    TGardienProxy vGardien(texteDuMessage);
    FHub.ouvreLesFenetres();
    const QString vCloud = qEnvironmentVariable("ZELVO_CLOUD_URL");
    const QString vDistribution = FHub.serveur->url();

    // Every request of the start is refused: one question, and nothing else said.
    QTRY_VERIFY_WITH_TIMEOUT(dialoguesproxy::ouvert(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!globaux().interface->chargementEnCours(), 20000);
    QTRY_VERIFY(!globaux().loginUser->busyFlux());
    QCOMPARE(dialoguesproxy::ouverts(), 1);
    QVERIFY2(FHub.boites.isEmpty(), qPrintable(FHub.boites.join('\n')));
    QVERIFY(globaux().logicielsJson->listeLogicielsJson.empty());
    QCOMPARE(globaux().interface->echecCatalogue(), TLogicielsJson::TEchec::IdentifiantsProxy);
    QTRY_VERIFY(zone("lbAucunLogiciel")->isVisible());
    QCOMPARE(texte("lbAucunLogiciel"), lb_catalogueNonCharge.arg(lb_echecIdentifiantsProxy));
    QCOMPARE(passees(vDistribution), 0);
    QCOMPARE(passees(vCloud), 0);
    TfrmIdentifiantsProxy *vDialogue = dialoguesproxy::ouvert();
    QVERIFY(vDialogue->findChild<QLabel *>(QStringLiteral("lbTexte"))
                ->text()
                .endsWith(QUrl(FSquid->adresse()).authority()));
    capture(vDialogue, QStringLiteral("dialogue"));

    if (donne) {
        dialoguesproxy::repond(vDialogue, UTILISATEUR, MOT_DE_PASSE);
        QTRY_VERIFY(!dialoguesproxy::ouvert());
        // The catalogue, its pictures and the stored session's check are asked again, and pass.
        QTRY_VERIFY_WITH_TIMEOUT(page()->modele().rowCount() == 13, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(passees(vCloud) >= 1, 20000);
        QTRY_VERIFY(!globaux().loginUser->busyFlux());
        QTRY_VERIFY(!zone("lbAucunLogiciel")->isVisible());
        QVERIFY(!zone("btReessayer")->isVisible());
        QCOMPARE(globaux().interface->echecCatalogue(), TLogicielsJson::TEchec::Aucun);
        QVERIFY(passees(vDistribution + QStringLiteral("/logiciel/zelvoSoftwareHub/json/live_")) >= 1);
        QVERIFY(globaux().loginUser->logicielLocal()->Valide);
        QVERIFY2(FHub.boites.isEmpty(), qPrintable(FHub.boites.join('\n')));
        QCOMPARE(dialoguesproxy::ouverts(), 0);
        capture(lesFenetres().frmMain, QStringLiteral("identifiants-donnes"));
        return;
    }

    QTest::mouseClick(vDialogue->findChild<QPushButton *>(QStringLiteral("btAnnuler")), Qt::LeftButton);
    QTRY_VERIFY(!dialoguesproxy::ouvert());
    // Declined: a refresh meanwhile fails as quietly; the page keeps its one message.
    QSignalSpy vRafraichi(globaux().interface, &TInterface::rafraichi);
    globaux().interface->refresh();
    QVERIFY(vRafraichi.wait(20000));
    QCOMPARE(dialoguesproxy::ouverts(), 0);
    QVERIFY2(FHub.boites.isEmpty(), qPrintable(FHub.boites.join('\n')));
    QCOMPARE(texte("lbAucunLogiciel"), lb_catalogueNonCharge.arg(lb_echecIdentifiantsProxy));
    QVERIFY(zone("btReessayer")->isVisible());
    capture(lesFenetres().frmMain, QStringLiteral("annule"));

    // Trying again asks again.
    QTest::mouseClick(zone("btReessayer"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(dialoguesproxy::ouvert(), 20000);
    QCOMPARE(dialoguesproxy::ouverts(), 1);
    QVERIFY2(FHub.boites.isEmpty(), qPrintable(FHub.boites.join('\n')));
}

QTEST_MAIN(TestIdentifiantsSquid)
#include "tst_identifiantssquid.moc"
