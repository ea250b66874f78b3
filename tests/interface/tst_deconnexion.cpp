#include "Applications.h"
#include "FenetresDuProgramme.h"
#include "FenetresLoginUser.h"
#include "FrmLoginUser.h"
#include "GardeFenetres.h"
#include "Globaux.h"
#include "Interface.h"
#include "LoginUser.h"
#include "MainWindow.h"
#include "PageLoginUser.h"
#include "PopupBurger.h"
#include "PopupUser.h"
#include "HubDemo.h"

#include "BoiteMessage.h"
#include "Controles.h"
#include "Fenetres.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString MAIL_DEMO = THubDemo::MAIL;
const QString MOT_DE_PASSE = TServiceCloudTest::MOT_DE_PASSE;
} // namespace

// Signing out from the hub's menus, as a returning user does: the sign-in window opens over the
// hub, and once the user is through, the feeds are loaded again for the account.
class TestDeconnexion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void deconnexionDepuisLeMenu_data();
    void deconnexionDepuisLeMenu();

private:
    int requetesCatalogue() const;

    THubDemo FHub;
};

void TestDeconnexion::init()
{
    gardeFenetres();
    FHub.demarre();
    FHub.ecritParametres(R"({"langue":1,"statusFermer":1,"afficherNews":false})");
    // A returning user: the account and this installation's session are stored.
    FHub.enregistreCompte(QStringLiteral("69"), true);
}

void TestDeconnexion::cleanup()
{
    FHub.arrete();
}

int TestDeconnexion::requetesCatalogue() const
{
    const QStringList vRequetes = FHub.serveur->requetes();
    return int(std::count_if(vRequetes.cbegin(), vRequetes.cend(),
                             [](const QString &pChemin) { return pChemin.contains(QLatin1String("/json/live_")); }));
}

void TestDeconnexion::deconnexionDepuisLeMenu_data()
{
    QTest::addColumn<QString>("entree"); // the menu entry the user clicks
    QTest::newRow("user pop-up") << "lbDeconnexion";
    QTest::newRow("menu pop-up") << "lyDeco";
}

void TestDeconnexion::deconnexionDepuisLeMenu()
{
    QFETCH(QString, entree);
    FHub.ouvreLesFenetres();
    TLoginUser *vLogin = globaux().loginUser;
    auto *vVue = static_cast<TFenetresLoginUser *>(vLogin->vue());
    // The stored session signs in directly: no window.
    QTRY_VERIFY(!vLogin->busyFlux());
    QVERIFY(!vVue->estOuverte());
    QTRY_VERIFY_WITH_TIMEOUT(requetesCatalogue() >= 1, 10000);
    QTRY_VERIFY(!globaux().interface->chargementEnCours());
    const int vAvant = requetesCatalogue();

    if (entree == QLatin1String("lbDeconnexion")) {
        globaux().interface->afficheFormPopupUser();
        QWidget *vEntree = lesFenetres().frmPopupUser->fond()->findChild<QWidget *>(entree);
        QVERIFY(vEntree);
        QTest::mouseClick(vEntree, Qt::LeftButton, {}, vEntree->rect().center());
    } else {
        globaux().interface->afficheFormPopupBurger();
        auto *vEntree = lesFenetres().frmPopupBurger->fond()->findChild<QWidget *>(entree);
        QVERIFY(vEntree);
        QTest::mouseClick(vEntree, Qt::LeftButton, {}, vEntree->rect().center());
    }
    QVERIFY(vVue->estOuverte());
    QVERIFY(vLogin->deconnexionAPartirDeLInterface());
    QVERIFY(vVue->frmLoginUser()->isVisible());
    QTRY_VERIFY(!vLogin->busyFlux());
    // Nothing reloads while the user signs in.
    QCOMPARE(requetesCatalogue(), vAvant);

    QWidget *vConnexion = vVue->page(TPageLogin::Connexion)->fond();
    auto *edMdp = vConnexion->findChild<QLineEdit *>(QStringLiteral("edMdp"));
    QCOMPARE(vConnexion->findChild<QLineEdit *>(QStringLiteral("edLogin"))->text(), MAIL_DEMO);
    edMdp->insert(MOT_DE_PASSE);
    QTest::keyClick(edMdp, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!vVue->estOuverte(), 10000);
    QVERIFY2(FHub.boites.isEmpty(), qPrintable(FHub.boites.join('\n')));
    // The window closed: the hub reloaded the feeds for the account and went on.
    QVERIFY(!vLogin->deconnexionAPartirDeLInterface());
    QVERIFY(vLogin->logicielLocal()->Valide);
    QTRY_VERIFY_WITH_TIMEOUT(requetesCatalogue() > vAvant, 10000);
    QVERIFY(lesFenetres().frmApplications->estPrete());
}

QTEST_MAIN(TestDeconnexion)
#include "tst_deconnexion.moc"
