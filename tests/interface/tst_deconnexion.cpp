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
#include "Parametres.h"
#include "Translation.h"
#include "Utilitaires.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString MAIL_DEMO = THubDemo::MAIL;
const QString MOT_DE_PASSE = TServiceCloudTest::MOT_DE_PASSE;

template <typename T> T *controle(QWidget *pFenetre, const QString &pNom)
{
    T *vControle = pFenetre ? pFenetre->findChild<T *>(pNom) : nullptr;
    if (!vControle)
        qWarning() << "no control" << pNom;
    return vControle;
}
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
    void unAutreCompteApresLaDeconnexion_data();
    void unAutreCompteApresLaDeconnexion();

private:
    int requetesCatalogue() const;
    // Signs out from the user pop-up and waits for the sign-in window, its look-up done.
    void seDeconnecte();
    void capture(const QString &pNom) const;

    THubDemo FHub;
};

void TestDeconnexion::init()
{
    gardeFenetres();
    FHub.demarre();
    FHub.ecritParametres(R"({"langue":1,"statusFermer":1,"afficherNews":false})");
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
    // A returning user: the account and this installation's session are stored.
    FHub.enregistreCompte(QStringLiteral("69"), true);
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

void TestDeconnexion::seDeconnecte()
{
    TLoginUser *vLogin = globaux().loginUser;
    auto *vVue = static_cast<TFenetresLoginUser *>(vLogin->vue());
    globaux().interface->afficheFormPopupUser();
    QWidget *vEntree = controle<QWidget>(lesFenetres().frmPopupUser->fond(), QStringLiteral("lbDeconnexion"));
    QVERIFY(vEntree);
    QTest::mouseClick(vEntree, Qt::LeftButton, {}, vEntree->rect().center());
    QVERIFY(vVue->estOuverte());
    QTRY_VERIFY(vVue->frmLoginUser()->isVisible());
    QTRY_VERIFY(!vLogin->busyFlux());
}

void TestDeconnexion::capture(const QString &pNom) const
{
    // ZELVO_DOSSIER_CAPTURES=<folder> keeps a picture of the main window, to look at it.
    const QString vCaptures = qEnvironmentVariable("ZELVO_DOSSIER_CAPTURES");
    if (vCaptures.isEmpty())
        return;
    QVERIFY(lesFenetres().frmMain->grab().save(QStringLiteral("%1/deconnexion-%2.png").arg(vCaptures, pNom)));
}

void TestDeconnexion::unAutreCompteApresLaDeconnexion_data()
{
    QTest::addColumn<QString>("premier"); // the e-mails of the two accounts
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("langueSecond");
    QTest::newRow("martin-puis-garcia") << MAIL_DEMO << THubDemo::MAIL_2 << int(LANGUE_ES);
    QTest::newRow("garcia-puis-martin") << THubDemo::MAIL_2 << MAIL_DEMO << int(LANGUE_FR);
}

// One person signs out and another signs in on the same machine: the hub shows the second person,
// never the first one's name, e-mail, company or language, and nothing of either account changes
// on the service.
void TestDeconnexion::unAutreCompteApresLaDeconnexion()
{
    QFETCH(QString, premier);
    QFETCH(QString, second);
    QFETCH(int, langueSecond);
    const TClient vPremier = THubDemo::compteComplet(premier);
    const TClient vSecond = THubDemo::compteComplet(second);
    for (const TClient &vCompte : {vPremier, vSecond})
        QVERIFY(FHub.cloud->base().ajouteCompte(vCompte, MOT_DE_PASSE));
    // The first person signed in on an earlier run.
    TClient vStocke = vPremier;
    vStocke.Valide = true;
    QVERIFY(TServiceCloudTest::enregistreProfil(vStocke, FHub.cloud->base().nouvelleSession(vPremier.Mail)));
    FHub.ouvreLesFenetres();
    TLoginUser *vLogin = globaux().loginUser;
    auto *vVue = static_cast<TFenetresLoginUser *>(vLogin->vue());
    QTRY_VERIFY(!vLogin->busyFlux());
    QVERIFY(!vVue->estOuverte());
    QWidget *vBandeau = controle<QWidget>(lesFenetres().frmMain, QStringLiteral("lyUser"));
    QVERIFY(vBandeau);
    QCOMPARE(controle<QLabel>(vBandeau, QStringLiteral("lbSociete"))->text(),
             TfrmMain::texteCapitalise(vPremier.Societe));

    seDeconnecte();
    QWidget *vConnexion = vVue->page(TPageLogin::Connexion)->fond();
    auto *edLogin = controle<QLineEdit>(vConnexion, QStringLiteral("edLogin"));
    auto *edMdp = controle<QLineEdit>(vConnexion, QStringLiteral("edMdp"));
    QCOMPARE(edLogin->text(), vPremier.Mail);
    edLogin->selectAll();
    QTest::keyClicks(edLogin, vSecond.Mail);
    QTest::keyClicks(edMdp, MOT_DE_PASSE);
    QTest::keyClick(edMdp, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!vVue->estOuverte(), 10000);
    QVERIFY2(FHub.boites.isEmpty(), qPrintable(FHub.boites.join('\n')));
    // Nothing was asked: the second account is complete on the service.
    QVERIFY(!vVue->page(TPageLogin::SaisieSiren)->estPrete());
    QVERIFY(!vVue->page(TPageLogin::ChoixDesDonnees)->estPrete());

    // The header, the user pop-up and the language are the second person's.
    const QString vNomSecond = vSecond.Nom + QLatin1Char(' ') + vSecond.Prenom;
    QTRY_COMPARE(controle<QLabel>(vBandeau, QStringLiteral("lbInitiales"))->text(), vNomSecond);
    QCOMPARE(controle<QLabel>(vBandeau, QStringLiteral("lbSociete"))->text(),
             TfrmMain::texteCapitalise(vSecond.Societe));
    globaux().interface->afficheFormPopupUser();
    QWidget *vPopup = lesFenetres().frmPopupUser->fond();
    QCOMPARE(controle<QLabel>(vPopup, QStringLiteral("lbInitiales"))->text(), vNomSecond);
    QCOMPARE(controle<QLabel>(vPopup, QStringLiteral("lbEmail"))->text(), vSecond.Mail);
    globaux().interface->closePopupUser();
    QCOMPARE(globaux().parametres->langue(), langueSecond);
    QCOMPARE(globaux().translation->language(), langueSecond);
    capture(QString::fromLatin1(QTest::currentDataTag()));

    // Stored here as the second person, whole; the first one's data is gone from this machine.
    const TClient &vLocal = *vLogin->clientLocal();
    QCOMPARE(vLocal.Mail, vSecond.Mail);
    QVERIFY(vLocal.estCeQueCEstLeMemeClient(vSecond));
    QCOMPARE(vLocal.Siren, vSecond.Siren);
    for (const char *vFichier : {"Zelvo/Zelvo.dat", "Zelvo/ZelvoClientUnicode.json"}) {
        QFile vContenu(FHub.dossier->filePath(QString::fromLatin1(vFichier)));
        QVERIFY2(vContenu.open(QIODevice::ReadOnly), vFichier);
        const QByteArray vOctets = vContenu.readAll();
        QVERIFY2(!vOctets.contains(vPremier.Mail.toUtf8()), vFichier);
        QVERIFY2(!vOctets.contains(vPremier.Siren.toUtf8()), vFichier);
    }
    // Neither account was changed on the service by the other's data.
    for (const TClient &vCompte : {vPremier, vSecond}) {
        const auto vSurLeService = FHub.cloud->base().compte(vCompte.Mail);
        QVERIFY(vSurLeService);
        QVERIFY(vSurLeService->client.estCeQueCEstLeMemeClient(vCompte));
        QCOMPARE(vSurLeService->client.Siren, vCompte.Siren);
    }
}

QTEST_MAIN(TestDeconnexion)
#include "tst_deconnexion.moc"
