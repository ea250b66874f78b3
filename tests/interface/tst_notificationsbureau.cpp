#include "Applications.h"
#include "Fenetre.h"
#include "Fenetres.h"
#include "FenetresDuProgramme.h"
#include "Globaux.h"
#include "Interface.h"
#include "LogicielsJson.h"
#include "MainWindow.h"
#include "MessagesCatalogue.h"
#include "NewsJson.h"
#include "Parametres.h"
#include "News.h"
#include "NotificationsDBus.h"
#include "NotificationsZoneNotification.h"
#include "Controles.h"
#include "PopupBurger.h"
#include "PopupUser.h"
#include "Projets.h"
#include "PushNewsJson.h"
#include "ServeurNotificationsFactice.h"
#include "Settings.h"
#include "GardeFenetres.h"
#include "IconeZoneNotification.h"
#include "platform/Plateforme.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The hub's desktop notifications end to end: raised by the refresh, sent to a notification
// service on the test's private session bus, and the click that brings the hub back.
class TestNotificationsBureau : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void leRafraichissementAnnonceChaqueEvenementUneFois();
    void choixDeLaPremierePageAnnonceLeHub();
    void clicPendantQueLeHubEstCache_data();
    void clicPendantQueLeHubEstCache();
    void leFiltreDesMisesAJourResteChoisi();
    void sansServiceLeMessageDeLaZone();
    void lesVersionsInstalleesSontCellesDuDisque_data();
    void lesVersionsInstalleesSontCellesDuDisque();
    void clicSurUneNewsOuvreCelleAnnoncee();

private:
    TNotificationsDBus *centre() const
    {
        return qobject_cast<TNotificationsDBus *>(lesFenetres().frmMain->NotificationCenter());
    }
    // Installs pXiocd's main file and its version under the program-files folder.
    void installe(const QString &pXiocd, const QString &pVersion);
    void ajouteAuCatalogue(const QString &pXiocd, const QString &pVersion);
    void refreshTermine();
    void cache();
    bool pageAttendue(const QString &pNom) const;

    std::unique_ptr<QTemporaryDir> FDossier;
    std::unique_ptr<TServeurNotificationsFactice> FServeur;
    std::unique_ptr<TFenetresDuProgramme> FFenetres;
};

void TestNotificationsBureau::init()
{
    gardeFenetres();
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    qputenv("XDG_DATA_HOME", FDossier->filePath("data").toUtf8());
    qputenv("ZELVO_PROGRAM_FILES", FDossier->filePath("programmes").toUtf8());
    qputenv("ZELVO_NETWORK", "offline");
    // The notifications speak the interface's language: a French session's here.
    qputenv("LC_ALL", "fr_FR.UTF-8");
    FServeur = std::make_unique<TServeurNotificationsFactice>();
    QVERIFY2(FServeur->demarre(), "no session bus: run the test under dbus-run-session");
    FFenetres = std::make_unique<TFenetresDuProgramme>(QStringList{});
    QSignalSpy vDemarrage(globaux().interface, &TInterface::demarrageCharge);
    lesFenetres().frmMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(lesFenetres().frmMain));
    QVERIFY(vDemarrage.count() > 0 || vDemarrage.wait(10000));
    QVERIFY(centre());
}

void TestNotificationsBureau::cleanup()
{
    FFenetres.reset();
    FServeur.reset();
    FDossier.reset();
    qunsetenv("LC_ALL");
}

void TestNotificationsBureau::installe(const QString &pXiocd, const QString &pVersion)
{
    QVERIFY(QDir().mkpath(FDossier->filePath("programmes/Zelvo")));
    const QString vFichier = FDossier->filePath("programmes/Zelvo/" + pXiocd + ".exe");
    QFile vProgramme(vFichier);
    QVERIFY(vProgramme.open(QIODevice::WriteOnly));
    QFile vVersion(vFichier + ".version");
    QVERIFY(vVersion.open(QIODevice::WriteOnly));
    vVersion.write(pVersion.toUtf8() + "\n");
}

void TestNotificationsBureau::ajouteAuCatalogue(const QString &pXiocd, const QString &pVersion)
{
    auto vLogiciel = std::make_unique<TLogicielJson>();
    vLogiciel->setXiocd(pXiocd);
    vLogiciel->setNom(QStringLiteral("Zelvo ") + pXiocd);
    vLogiciel->setDerniereVersion(pVersion);
    vLogiciel->setDestination(QStringLiteral("desktop"));
    vLogiciel->setRepertoireProgramFiles(QStringLiteral("Zelvo\\") + pXiocd + QStringLiteral(".exe"));
    globaux().logicielsJson->ajouteLogicielJson(std::move(vLogiciel));
}

void TestNotificationsBureau::refreshTermine()
{
    QSignalSpy vRafraichi(globaux().interface, &TInterface::rafraichi);
    globaux().interface->refresh();
    QVERIFY(vRafraichi.count() > 0 || vRafraichi.wait(10000));
}

void TestNotificationsBureau::cache()
{
    globaux().interface->fermePourMinimiser();
    TfrmMain *vMain = lesFenetres().frmMain;
    QVERIFY(!vMain->isVisible() || vMain->isMinimized());
}

void TestNotificationsBureau::leRafraichissementAnnonceChaqueEvenementUneFois()
{
    // The catalogue as a reload would leave it: a newer hub, two installed programs with a newer release.
    globaux().logicielsJson->setDerniereVersion(QStringLiteral("99.0.0.0"));
    ajouteAuCatalogue(QStringLiteral("ZTHERMI"), QStringLiteral("3.0.0.0"));
    ajouteAuCatalogue(QStringLiteral("ZDUCT"), QStringLiteral("2.0.0.0"));
    globaux().logicielsJsonSnapshot->Assign(*globaux().logicielsJson);
    installe(QStringLiteral("ZTHERMI"), QStringLiteral("2.0.0.0"));
    installe(QStringLiteral("ZDUCT"), QStringLiteral("1.0.0.0"));
    QVERIFY(lesFenetres().frmPopupBurger->shapeMaj()->isHidden());

    refreshTermine();
    QTRY_COMPARE(FServeur->recues.size(), 1);
    QCOMPARE(FServeur->recues[0].nom(), TNotificationsZelvo::NOM_MISE_A_JOUR);
    QCOMPARE(FServeur->recues[0].titre, QStringLiteral("Zelvo Digital Tools Hub"));
    QCOMPARE(FServeur->recues[0].corps, QStringLiteral("Une mise à jour est disponible pour Zelvo Digital Tools Hub"));
    // The menu's dot tells of the hub's release too.
    QVERIFY(!lesFenetres().frmPopupBurger->shapeMaj()->isHidden());

    refreshTermine();
    QTRY_COMPARE(FServeur->recues.size(), 2);
    QCOMPARE(FServeur->recues[1].nom(), TNotificationsZelvo::NOM_LOGICIEL);
    QCOMPARE(FServeur->recues[1].corps,
             QStringLiteral("Une mise à jour est disponible pour les logiciels ZELVO suivants : \n"
                            "Zelvo ZTHERMI (v.3.0.0.0)\nZelvo ZDUCT (v.2.0.0.0)\n"));

    // Nothing new: the next refreshes announce nothing. The notification the test sends last
    // arrives after anything the refreshes would have sent.
    refreshTermine();
    refreshTermine();
    centre()->presente({QStringLiteral("temoin"), QString(), QString()});
    QTRY_COMPARE(FServeur->recues.size(), 3);
    QCOMPARE(FServeur->recues[2].nom(), QStringLiteral("temoin"));
}

void TestNotificationsBureau::choixDeLaPremierePageAnnonceLeHub()
{
    globaux().logicielsJson->setDerniereVersion(QStringLiteral("99.0.0.0"));
    QVERIFY(globaux().interface->estCeQueOrlimoDoitSeMettreAJour());
    // Each first-page choice (start-up, sign-in after a sign-out) announces the hub's release.
    for (int vChoix = 1; vChoix <= 2; ++vChoix) {
        lesFenetres().frmMain->preInitForm();
        QTRY_COMPARE(FServeur->recues.size(), vChoix);
        QCOMPARE(FServeur->recues.last().nom(), TNotificationsZelvo::NOM_MISE_A_JOUR);
        QVERIFY(!lesFenetres().frmPopupBurger->shapeMaj()->isHidden());
    }
    // The refresh finds it recorded: nothing more.
    refreshTermine();
    centre()->presente({QStringLiteral("temoin"), QString(), QString()});
    QTRY_COMPARE(FServeur->recues.size(), 3);
    QCOMPARE(FServeur->recues[2].nom(), QStringLiteral("temoin"));
}

void TestNotificationsBureau::clicPendantQueLeHubEstCache_data()
{
    QTest::addColumn<QString>("nom");
    QTest::newRow("hub update") << TNotificationsZelvo::NOM_MISE_A_JOUR;
    QTest::newRow("program updates") << TNotificationsZelvo::NOM_LOGICIEL;
    QTest::newRow("news") << TNotificationsZelvo::NOM_NEWS;
}

bool TestNotificationsBureau::pageAttendue(const QString &pNom) const
{
    const TFenetres &vFenetres = lesFenetres();
    if (pNom == TNotificationsZelvo::NOM_MISE_A_JOUR) {
        // The settings page, where the update is installed.
        return vFenetres.frmSettings->estPrete();
    }
    if (pNom == TNotificationsZelvo::NOM_LOGICIEL)
        return vFenetres.frmApplications->estPrete() && !vFenetres.frmNews->estPrete() &&
               globaux().interface->filtresApplications().contains(lb_maj);
    return vFenetres.frmNews->estPrete();
}

void TestNotificationsBureau::clicPendantQueLeHubEstCache()
{
    QFETCH(QString, nom);
    // Another page and a pop-up are open when the hub is hidden.
    TfrmMain *vMain = lesFenetres().frmMain;
    globaux().interface->selectLayoutFromMain(vMain->findChild<QObject *>(QStringLiteral("btProjets")));
    globaux().interface->afficheFormPopupUser();
    cache();

    centre()->presente({nom, QStringLiteral("Zelvo Digital Tools Hub"), QStringLiteral("corps")});
    QTRY_COMPARE(FServeur->recues.size(), 1);
    FServeur->emetAction(FServeur->recues[0].id);
    QTRY_VERIFY(vMain->isVisible() && !vMain->isMinimized());
    QVERIFY(pageAttendue(nom));
    // The news pop-up lies over the page that was open; the other two replace it.
    QCOMPARE(lesFenetres().frmProjets->estPrete(), nom == TNotificationsZelvo::NOM_NEWS);
    QVERIFY(!lesFenetres().frmPopupUser->estPrete());
    QVERIFY(!globaux().interface->backAppToLife());
}

void TestNotificationsBureau::leFiltreDesMisesAJourResteChoisi()
{
    // The page toggles the filter it is given: a second click must not undo the first.
    for (int vClic = 0; vClic < 2; ++vClic) {
        centre()->presente({TNotificationsZelvo::NOM_LOGICIEL, QStringLiteral("Zelvo Digital Tools Hub"), "x"});
        QTRY_COMPARE(FServeur->recues.size(), vClic + 1);
        // The hub follows the notification once the server's answer is in: only then is a click
        // on it its own, and only then does the count falling to nought mean the click was handled.
        QTRY_COMPARE(centre()->notificationsSuivies(), 1);
        FServeur->emetAction(FServeur->recues[vClic].id);
        QTRY_COMPARE(centre()->notificationsSuivies(), 0);
        QCOMPARE(globaux().interface->filtresApplications(), QStringList{lb_maj});
    }
}

void TestNotificationsBureau::sansServiceLeMessageDeLaZone()
{
    FServeur->arrete();
    auto *vZone = qobject_cast<TNotificationsZoneNotification *>(centre()->repli());
    QVERIFY(vZone);
    cache();
    centre()->presente({TNotificationsZelvo::NOM_NEWS, QStringLiteral("Zelvo Digital Tools Hub"), "<i>x</i>"});
    QTRY_VERIFY_WITH_TIMEOUT(vZone->dernierMessage().has_value(), 10000);
    QCOMPARE(vZone->dernierMessage()->nom, TNotificationsZelvo::NOM_NEWS);
    QCOMPARE(vZone->dernierMessage()->corps, QStringLiteral("<i>x</i>"));
    // The icon's message has no name of its own: its click is the last message's.
    Q_EMIT lesFenetres().frmMain->nTrayIcon1()->messageClicked();
    QTRY_VERIFY(lesFenetres().frmMain->isVisible() && !lesFenetres().frmMain->isMinimized());
    QVERIFY(lesFenetres().frmNews->estPrete());
}

void TestNotificationsBureau::lesVersionsInstalleesSontCellesDuDisque_data()
{
    QTest::addColumn<QString>("auDemarrage");
    QTest::addColumn<QString>("maintenant");
    QTest::addColumn<bool>("annoncee");
    QTest::newRow("mise a jour faite depuis le demarrage") << "1.0.0.0"
                                                           << "2.0.0.0" << false;
    QTest::newRow("installe depuis le demarrage") << ""
                                                  << "1.0.0.0" << true;
}

void TestNotificationsBureau::lesVersionsInstalleesSontCellesDuDisque()
{
    QFETCH(QString, auDemarrage);
    QFETCH(QString, maintenant);
    QFETCH(bool, annoncee);
    ajouteAuCatalogue(QStringLiteral("ZDUCT"), QStringLiteral("2.0.0.0"));
    if (!auDemarrage.isEmpty())
        installe(QStringLiteral("ZDUCT"), auDemarrage);
    // The snapshot as the start-up left it, with what was installed then.
    globaux().logicielsJsonSnapshot->Assign(*globaux().logicielsJson);
    globaux().logicielsJsonSnapshot->releveVersionsInstallees();
    // The catalogue now places the program elsewhere; what counts is the snapshot's folder, as it is now.
    globaux()
        .logicielsJson->getLogicielFromXiocd(QStringLiteral("ZDUCT"))
        ->setRepertoireProgramFiles(QStringLiteral("Zelvo\\ZDUCT-2.exe"));
    installe(QStringLiteral("ZDUCT"), maintenant);

    refreshTermine();
    centre()->presente({QStringLiteral("temoin"), QString(), QString()});
    QTRY_COMPARE(FServeur->recues.size(), annoncee ? 2 : 1);
    QCOMPARE(FServeur->recues.last().nom(), QStringLiteral("temoin"));
    if (annoncee) {
        QCOMPARE(FServeur->recues[0].nom(), TNotificationsZelvo::NOM_LOGICIEL);
        QVERIFY(FServeur->recues[0].corps.contains(QStringLiteral("Zelvo ZDUCT (v.2.0.0.0)")));
    }
}

void TestNotificationsBureau::clicSurUneNewsOuvreCelleAnnoncee()
{
    for (const char *vId : {"N1", "N2"}) {
        auto vNews = std::make_unique<TNewsJson>();
        vNews->setUniqueId(QString::fromLatin1(vId));
        vNews->setActif(QStringLiteral("1"));
        // Dates as the user's locale writes them, the one the hub reads them in.
        const QLocale vLocale = plateforme::localeUtilisateur();
        vNews->setDateDebut(vLocale.toString(QDate::currentDate().addDays(-1), QLocale::ShortFormat));
        vNews->setDateFin(vLocale.toString(QDate::currentDate().addDays(1), QLocale::ShortFormat));
        vNews->ajouteTitre({QStringLiteral("FR"), QStringLiteral("Titre ") + QString::fromLatin1(vId)});
        globaux().pushNewsJson->ajouteNewsJson(std::move(vNews));
    }
    // The first item is announced; once read, the second is announced in its turn.
    refreshTermine();
    QTRY_COMPARE(FServeur->recues.size(), 1);
    globaux().parametres->ajouteParametreNews(std::make_unique<TParametresDeLaNews>(QStringLiteral("N1"), true));
    refreshTermine();
    QTRY_COMPARE(FServeur->recues.size(), 2);
    QCOMPARE(FServeur->recues[1].nom(), TNotificationsZelvo::NOM_NEWS);

    // Each notification opens the item it announced, the one read already included.
    cache();
    FServeur->emetAction(FServeur->recues[0].id);
    QTRY_VERIFY(lesFenetres().frmNews->estPrete());
    QCOMPARE(lesFenetres().frmNews->newsAffichee()->uniqueId(), QStringLiteral("N1"));
    FServeur->emetAction(FServeur->recues[1].id);
    QTRY_COMPARE(lesFenetres().frmNews->newsAffichee()->uniqueId(), QStringLiteral("N2"));
    QVERIFY(lesFenetres().frmNews->estPrete());
}

QTEST_MAIN(TestNotificationsBureau)
#include "tst_notificationsbureau.moc"
