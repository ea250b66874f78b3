/*
 * Qt Test suite for the hub's news pop-up and news page, run over the THubDemo server. Each test
 * builds a JSON news file with item and fichier, then calls demarre, which writes the settings and
 * that file before opening the windows and waits until the news are loaded. After that the test
 * clicks widgets and checks the state held in globaux(). FBureau is registered in initTestCase as
 * the https handler, so any web link the hub follows is recorded instead of reaching a browser.
 * cleanup stops the hub after each test, so every test starts from a fresh demarre.
 */
#include "Actualites.h"
#include "Applications.h"
#include "BandesNews.h"
#include "BoiteMessage.h"
#include "Controles.h"
#include "Fenetres.h"
#include "FenetresDuProgramme.h"
#include "GardeFenetres.h"
#include "Globaux.h"
#include "Interface.h"
#include "LoginUser.h"
#include "MainWindow.h"
#include "MessagesCatalogue.h"
#include "News.h"
#include "NewsJson.h"
#include "NotificationsZelvo.h"
#include "OuvreurSansNavigateur.h"
#include "Parametres.h"
#include "PushNewsJson.h"
#include "HubDemo.h"
#include "Settings.h"
#include "Translation.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Receives the addresses the hub asks the desktop to open.
class TBureauNews : public QObject
{
    Q_OBJECT

public:
    // Addresses in the order they were asked for; demarre clears the list, so each test sees only
    // its own.
    QList<QUrl> urls;

public Q_SLOTS:
    // QDesktopServices calls this slot by the name passed to setUrlHandler ("ouvre"), so renaming
    // it only here would silently stop the recording.
    void ouvre(const QUrl &pUrl) { urls.append(pUrl); }
};

// The news pop-up at start-up and from the news page, and the news page, over the demo server
// with news files written by each test.
class TestNews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs init before each test function and cleanup after it.
    void init() { gardeFenetres(); }
    // Stops the demo hub so the next test's demarre starts from scratch.
    void cleanup();

    void demarrageOuvreLaNewsDuFluxDeDemonstration();
    void diaporama();
    void fermerSansCocherRactiveLesNews();
    void fermerEnCochantAvertit();
    void premierLancement();
    void pageUneEtCartes();
    void pageMarqueDeNonLu();
    void actionDuLien_data();
    void actionDuLien();
    void lienQuAucunNavigateurNePrend();
    void fluxVide();
    void rechargementApresReconnexion();
    void fermerUneNewsARevoirLaMarqueLue();
    void lienSansLegende();
    void uneSansLegende();
    void lienQuiNEstPasUnePageWeb_data();
    void lienQuiNEstPasUnePageWeb();
    void leRafraichissementRelitLesNews();
    void laTraductionGardeLesTextesDuFlux();

private:
    // Starts the hub; pParametres is the settings file (none: a first launch), pNews the news
    // file served (empty: the demo's).
    void demarre(const QByteArray &pParametres, const QByteArray &pNews = {});
    // Valid only once demarre has opened the windows.
    TfrmNews *popup() const { return lesFenetres().frmNews; }
    TfrmActualites *page() const { return lesFenetres().frmActualites; }
    void clique(QWidget *pControle) const
    {
        // Clicks the middle of the widget; QTest delivers the press and release at once, so the
        // effects can be checked right after.
        QTest::mouseClick(pControle, Qt::LeftButton, {}, pControle->rect().center());
    }
    void capture(QWidget *pWidget, const QString &pNom) const;
    static QString jour(int pDecalage)
    {
        // A date in the system locale's short format, e.g. jour(-1) is yesterday and jour(1)
        // tomorrow, so an item's window always includes today.
        return QLocale::system().toString(QDate::currentDate().addDays(pDecalage), QLocale::ShortFormat);
    }
    // A news item visible to everyone today, as JSON.
    static QByteArray item(const QByteArray &pId, const QByteArray &pAutres = {});
    // Wraps the items in the listeNewsJson array; fichier({}) still gives a non-empty file with an
    // empty list.
    static QByteArray fichier(const QList<QByteArray> &pItems);

    // The demo hub: its server, its settings folder and its windows.
    THubDemo FHub;
    TBureauNews FBureau;
};

QByteArray TestNews::item(const QByteArray &pId, const QByteArray &pAutres)
{
    // Plain concatenation with no escaping, so pId and pAutres must already be valid JSON text.
    // pAutres is appended after the standard members, so item("B", "\"actif\":\"\"") gives B a
    // second actif key, which pageUneEtCartes expects the hub to refuse.
    return "{\"uniqueId\":\"" + pId + "\",\"actif\":\"1\",\"couleur\":\"B05320\",\"dateDebut\":\"" + jour(-1).toUtf8() +
           "\",\"dateFin\":\"" + jour(1).toUtf8() + "\",\"titre\":[{\"langue\":\"FR\",\"libelle\":\"Titre " + pId +
           "\"}],\"sousTitre\":[{\"langue\":\"FR\",\"libelle\":\"Sous-titre " + pId + "\"}]" +
           (pAutres.isEmpty() ? QByteArray() : "," + pAutres) + "}";
}

QByteArray TestNews::fichier(const QList<QByteArray> &pItems)
{
    QByteArray vItems;
    for (const QByteArray &vItem : pItems)
        vItems += (vItems.isEmpty() ? "" : ",") + vItem;
    return "{\"listeNewsJson\":[" + vItems + "]}";
}

void TestNews::initTestCase()
{
    // From here on, every https address the hub hands to the desktop goes to FBureau::ouvre.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &FBureau, "ouvre");
}

void TestNews::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void TestNews::cleanup()
{
    FHub.arrete();
}

void TestNews::demarre(const QByteArray &pParametres, const QByteArray &pNews)
{
    FHub.demarre();
    // With no settings written, the hub sees a first launch.
    if (!pParametres.isEmpty())
        FHub.ecritParametres(pParametres);
    // A returning user: the stored session signs in without a window, so the start goes on to its
    // first page at once (a newcomer's first page waits for the sign-in).
    FHub.enregistreCompte(QStringLiteral("69"), true);
    // QVERIFY in this helper returns only from demarre, so a failed write does not stop the
    // calling test by itself.
    if (!pNews.isEmpty())
        QVERIFY(FHub.serveur->ecrit(QStringLiteral("logiciel/zelvoSoftwareHub/json/push.json"), pNews));
    // Cleared before the windows open, since the start-up may itself open links.
    FBureau.urls.clear();
    FHub.ouvreLesFenetres();
    // Waits up to 10 s for the feed, so each test can then check the pop-up and the settings
    // straight away.
    QTRY_VERIFY_WITH_TIMEOUT(globaux().interface->newsChargees(), 10000);
}

void TestNews::capture(QWidget *pWidget, const QString &pNom) const
{
    // ZELVO_DOSSIER_CAPTURES=<folder> keeps a picture of each state, to look at the design.
    const QString vCaptures = qEnvironmentVariable("ZELVO_DOSSIER_CAPTURES");
    // Without the variable the tests take no picture and spend no time waiting.
    if (vCaptures.isEmpty())
        return;
    // Lets pending events and paints run before the grab, so the picture shows the finished state.
    QTest::qWait(800);
    pWidget->grab().save(QStringLiteral("%1/news-%2.png").arg(vCaptures, pNom));
}

void TestNews::demarrageOuvreLaNewsDuFluxDeDemonstration()
{
    // No news file is given, so the demo's own feed is served.
    demarre(R"({"langue":1,"statusFermer":1})");
    // The first item of the file that may be shown, over the software page.
    QTRY_VERIFY(popup()->estPrete());
    QVERIFY(popup()->newsAffichee());
    QCOMPARE(popup()->newsAffichee()->uniqueId(), QStringLiteral("demo-bienvenue"));
    QVERIFY(lesFenetres().frmApplications->estPrete());
    QCOMPARE(popup()->pointsImages().size(), 3u);
    QCOMPARE(popup()->checkNePlusAfficher()->text(), lb_nePlusAfficherCetteNews);
    QVERIFY(!popup()->checkNePlusAfficher()->isChecked());
    QCOMPARE(popup()->bandes()->couleur(), QColor(0x27, 0x34, 0x8B));
    capture(lesFenetres().frmMain, "popup");
    // A second picture at a larger window size.
    lesFenetres().frmMain->resize(1600, 900);
    capture(lesFenetres().frmMain, "popup-1600");
}

void TestNews::diaporama()
{
    demarre(R"({"langue":1,"statusFermer":1})");
    QTRY_VERIFY(popup()->estPrete());
    // The point widgets are read once and reused after the click.
    const auto vPoints = popup()->pointsImages();
    QCOMPARE(vPoints.size(), 3u);
    QCOMPARE(popup()->lbLegendeImg()->text(), QStringLiteral("Image 1"));
    const QColor vCouleur = popup()->bandes()->couleur();
    QCOMPARE(vPoints[0]->remplissage(), vCouleur);
    // Clicking the third point selects image index 2 and its caption "Image 3". Only the selected
    // point is filled with the band colour; the other two turn white.
    clique(vPoints[2]);
    QCOMPARE(globaux().interface->imageNewsEnCours(), 2);
    QCOMPARE(popup()->lbLegendeImg()->text(), QStringLiteral("Image 3"));
    QCOMPARE(vPoints[0]->remplissage(), QColor(Qt::white));
    QCOMPARE(vPoints[1]->remplissage(), QColor(Qt::white));
    QCOMPARE(vPoints[2]->remplissage(), vCouleur);
    // The image is loaded asynchronously, so this allows up to 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(!popup()->imgNewsEnCours()->pixmap().isNull(), 10000);
}

void TestNews::fermerSansCocherRactiveLesNews()
{
    demarre(R"({"langue":1,"statusFermer":1})", fichier({item("A")}));
    QTRY_VERIFY(popup()->estPrete());
    // News were off in the settings: the page opens the pop-up all the same.
    globaux().parametres->setAfficherNews(false);
    QStringList vMessages;
    const auto vAncien =
        boiteMessage::installe([&vMessages](boiteMessage::TGenre, const QString &pTexte) { vMessages.append(pTexte); });
    clique(popup()->imgClose());
    boiteMessage::installe(vAncien);
    QVERIFY(vMessages.isEmpty());
    QVERIFY(!popup()->estPrete());
    QVERIFY(lesFenetres().frmApplications->estPrete());
    QVERIFY(globaux().parametres->afficherNews());
    // Closing without ticking the box still leaves one record for A, marked not to show again.
    QCOMPARE(globaux().parametres->listeParametresDesNews().size(), 1u);
    QCOMPARE(globaux().parametres->listeParametresDesNews().front()->uniqueIdNews(), QStringLiteral("A"));
    QVERIFY(globaux().parametres->listeParametresDesNews().front()->nePlusAfficher());
    // Saved at once.
    QFile vFichier(FHub.dossier->filePath("ZelvoDigitalToolsHub/params.dat"));
    QVERIFY(vFichier.open(QIODevice::ReadOnly));
    // Only checks that the id in quotes appears somewhere in the saved file.
    QVERIFY(vFichier.readAll().contains("\"A\""));
}

void TestNews::fermerEnCochantAvertit()
{
    demarre(R"({"langue":1,"statusFermer":1})", fichier({item("A")}));
    QTRY_VERIFY(popup()->estPrete());
    // Ticked before closing, so the close warns once and turns the news off entirely.
    popup()->checkNePlusAfficher()->setChecked(true);
    QStringList vMessages;
    const auto vAncien =
        boiteMessage::installe([&vMessages](boiteMessage::TGenre, const QString &pTexte) { vMessages.append(pTexte); });
    clique(popup()->imgClose());
    boiteMessage::installe(vAncien);
    // Exactly one message, the warning and nothing else.
    QCOMPARE(vMessages, QStringList{lb_avertissementAfficherNews});
    QVERIFY(!globaux().parametres->afficherNews());
    // With the news turned off, the hub reports nothing left to show.
    QVERIFY(!globaux().pushNewsJson->estCeQuIlYAUneNewsAAfficher());
}

void TestNews::premierLancement()
{
    // An empty settings array means no settings file, i.e. a first launch.
    demarre(QByteArray(), fichier({item("A")}));
    QTRY_VERIFY(popup()->estPrete());
    // The pop-up takes care of the first launch when it closes.
    QVERIFY(globaux().parametres->premierLancement());
    clique(popup()->imgClose());
    // Closing the pop-up clears the first-launch flag.
    QVERIFY(!globaux().parametres->premierLancement());
    QVERIFY(!popup()->estPrete());
    // The settings page opens the first launch.
    QVERIFY(lesFenetres().frmSettings->estPrete());
}

void TestNews::pageUneEtCartes()
{
    // The placeholder text is written into the feed exactly as it stands here.
    const QByteArray vImage =
        R"("listeImagesJson":[{"url":"@URL_SERVEUR@/logiciel/zelvoSoftwareHub/images/zselector_ecran1.png"}])";
    // afficherNews false keeps the pop-up closed at start-up. B has an empty actif, while A and D
    // carry an image.
    demarre(R"({"langue":1,"statusFermer":1,"afficherNews":false})",
            fichier({item("A", vImage), item("B", "\"actif\":\"\""), item("C"), item("D", vImage)}));
    QVERIFY(!popup()->estPrete());
    // Opens the news page the way its menu button would.
    globaux().interface->selectLayoutFromMain(lesFenetres().frmMain->findChild<TTexte *>("btActualites"));
    QVERIFY(page()->estPrete());
    // The headline is the last item accepted; the cards are the others from the end.
    QCOMPARE(page()->newsEnUne()->uniqueId(), QStringLiteral("D"));
    QCOMPARE(page()->lbTitre()->text(), QStringLiteral("Titre D"));
    QCOMPARE(page()->lbSousTitre()->text(), QStringLiteral("Sous-titre D"));
    QStringList vCartes;
    for (const auto &vNews : page()->newsDesCartes())
        vCartes.append(vNews->uniqueId());
    // Accepted items are A, C and D. D is the headline, and the rest taken from the end give the
    // cards C, then A.
    QCOMPARE(vCartes, (QStringList{"C", "A"}));
    QVERIFY(page()->fond()->findChild<QWidget *>("carteActu0"));
    QVERIFY(page()->fond()->findChild<QWidget *>("carteActu1"));
    QVERIFY(!page()->fond()->findChild<QWidget *>("carteActu2"));
    // The buttons follow file order over the three accepted items: lbActu0 is A, lbActu2 is D, and
    // there is no fourth button.
    QCOMPARE(page()->fond()->findChild<TTexte *>("lbActu0")->text(), QStringLiteral("Titre A"));
    QCOMPARE(page()->fond()->findChild<TTexte *>("lbActu2")->text(), QStringLiteral("Titre D"));
    QVERIFY(!page()->fond()->findChild<QWidget *>("btActu3"));
    // Three buttons of 40 plus 10, i.e. 130.
    QCOMPARE(page()->lyBoutons()->height(), 3 * 40 + 10);
    QTRY_VERIFY_WITH_TIMEOUT(!page()->imgNews()->pixmap().isNull(), 10000);
    capture(lesFenetres().frmMain, "page");

    // A card opens the pop-up on its item; closing it comes back to the news page.
    clique(page()->fond()->findChild<QWidget *>("carteActu0"));
    QVERIFY(popup()->estPrete());
    QCOMPARE(popup()->newsAffichee()->uniqueId(), QStringLiteral("C"));
    // C has no image, so there are no points and no image widget.
    QVERIFY(popup()->pointsImages().empty());
    QVERIFY(!popup()->imgNewsEnCours());
    capture(lesFenetres().frmMain, "popup-sans-image");
    clique(popup()->imgClose());
    QVERIFY(page()->estPrete());
    // Closing clears the current item and leaves the news switched on.
    QVERIFY(!globaux().interface->newsEnCours());
    QVERIFY(globaux().parametres->afficherNews());
}

void TestNews::pageMarqueDeNonLu()
{
    // Both items are unread, so both get a marker.
    demarre(R"({"langue":1,"statusFermer":1,"afficherNews":false})", fichier({item("A"), item("B")}));
    globaux().interface->selectLayoutFromMain(lesFenetres().frmMain->findChild<TTexte *>("btActualites"));
    QVERIFY(page()->fond()->findChild<QWidget *>("marqueActu0"));
    QVERIFY(page()->fond()->findChild<QWidget *>("marqueActu1"));
    // btActu0 is A, the first item in file order.
    clique(page()->fond()->findChild<QWidget *>("btActu0"));
    QCOMPARE(popup()->newsAffichee()->uniqueId(), QStringLiteral("A"));
    clique(popup()->imgClose());
    QVERIFY(page()->estPrete());
    // Only A's marker goes; B's stays.
    QVERIFY(!page()->fond()->findChild<QWidget *>("marqueActu0"));
    QVERIFY(page()->fond()->findChild<QWidget *>("marqueActu1"));
    // Read, it stays on the page, and closing it again records nothing more.
    clique(page()->fond()->findChild<QWidget *>("btActu0"));
    clique(popup()->imgClose());
    // A second close of an item already read adds no second record.
    QCOMPARE(globaux().parametres->listeParametresDesNews().size(), 1u);
    QVERIFY(page()->fond()->findChild<QWidget *>("btActu1"));
}

void TestNews::actionDuLien_data()
{
    QTest::addColumn<QByteArray>("lien");
    QTest::addColumn<QString>("ouverte");
    // Only the exact, upper-case action "OPEN" with a non-empty address makes a working link; each
    // other row expects nothing to be opened.
    QTest::newRow("OPEN") << QByteArray(R"("url":{"url":"https://zelvo.example/a","action":"OPEN",)"
                                        R"("titreAction":[{"langue":"FR","libelle":"Voir"}]})")
                          << "https://zelvo.example/a";
    QTest::newRow("autre action") << QByteArray(R"("url":{"url":"https://zelvo.example/a","action":"open",)"
                                                R"("titreAction":[{"langue":"FR","libelle":"Voir"}]})")
                                  << "";
    QTest::newRow("adresse vide") << QByteArray(R"("url":{"url":"","action":"OPEN",)"
                                                R"("titreAction":[{"langue":"FR","libelle":"Voir"}]})")
                                  << "";
    // No url member at all, since item adds nothing for an empty pAutres.
    QTest::newRow("sans lien") << QByteArray() << "";
}

void TestNews::actionDuLien()
{
    QFETCH(QByteArray, lien);
    QFETCH(QString, ouverte);
    demarre(R"({"langue":1,"statusFermer":1})", fichier({item("A", lien)}));
    QTRY_VERIFY(popup()->estPrete());
    // Only a button that does something is offered.
    QCOMPARE(popup()->btAction()->isVisibleTo(popup()->fond()), !ouverte.isEmpty());
    // The button is clicked in every row, so the hidden rows also show that a click opens nothing.
    clique(popup()->btAction());
    QCOMPARE(FBureau.urls.size(), ouverte.isEmpty() ? 0 : 1);
    if (!ouverte.isEmpty())
        QCOMPARE(FBureau.urls.front(), QUrl(ouverte));
    // Following the link leaves the pop-up open.
    QVERIFY(popup()->estPrete());
}

void TestNews::lienQuAucunNavigateurNePrend()
{
    demarre(R"({"langue":1,"statusFermer":1})",
            fichier({item("A", R"("url":{"url":"https://zelvo.example/a","action":"OPEN",)"
                               R"("titreAction":[{"langue":"FR","libelle":"En savoir plus"}]})")}));
    QTRY_VERIFY(popup()->estPrete());
    // While vBureau exists, its adresses list records what the hub tried to open; the test expects
    // a message saying the address could not be opened.
    TOuvreurSansNavigateur vBureau;
    QStringList vMessages;
    const auto vAncien =
        boiteMessage::installe([&vMessages](boiteMessage::TGenre, const QString &pTexte) { vMessages.append(pTexte); });
    clique(popup()->btAction());
    // The message arrives asynchronously, hence the retrying compare.
    QTRY_COMPARE(vMessages.size(), 1);
    boiteMessage::installe(vAncien);
    QCOMPARE(vBureau.adresses, QStringList{"https://zelvo.example/a"});
    // The message is lb_adresseNonOuverte with the address put in its placeholder.
    QCOMPARE(vMessages.constFirst(), lb_adresseNonOuverte.arg("https://zelvo.example/a"));
    QVERIFY(popup()->estPrete());
}

void TestNews::fluxVide()
{
    // The empty list is still a non-empty file, so it replaces the demo feed.
    demarre(R"({"langue":1,"statusFermer":1})", fichier({}));
    QVERIFY(!popup()->estPrete());
    QVERIFY(lesFenetres().frmApplications->estPrete());
    // Opens the pop-up by hand even though it has nothing to show.
    globaux().interface->afficheFormNews();
    QVERIFY(!popup()->newsAffichee());
    QVERIFY(!popup()->fond()->findChild<QWidget *>("lyCelluleNews"));
    clique(popup()->imgClose());
    // Closing an empty pop-up records no item.
    QVERIFY(globaux().parametres->listeParametresDesNews().empty());
    globaux().interface->selectLayoutFromMain(lesFenetres().frmMain->findChild<TTexte *>("btActualites"));
    QVERIFY(!page()->fond()->findChild<QWidget *>("btActu0"));
    // With no items, the headline block is hidden and there are neither buttons nor cards.
    QVERIFY(!page()->lyNewsEnUne()->isVisible());
    QVERIFY(!page()->fond()->findChild<QWidget *>("carteActu0"));
}

void TestNews::rechargementApresReconnexion()
{
    demarre(R"({"langue":1,"statusFermer":1,"afficherNews":false})", fichier({item("A")}));
    QVERIFY(globaux().pushNewsJson->getNewsByUniqueId(QStringLiteral("A")));
    // The feed changes on the server, and the test expects the hub to read it again only through
    // the sign-in below.
    QVERIFY(FHub.serveur->ecrit(QStringLiteral("logiciel/zelvoSoftwareHub/json/push.json"), fichier({item("N")})));
    // The spy is set up before the trigger, so an early signal is not missed.
    QSignalSpy vRecharge(globaux().interface, &TInterface::newsRechargees);
    // A sign-in that follows a sign-out made from the hub's menus.
    globaux().loginUser->setDeconnexionAPartirDeLInterface(true);
    // With the flag set, this reload replaces A by N and then clears the flag.
    lesFenetres().frmMain->initAfterProtect();
    QVERIFY(vRecharge.wait(10000));
    QVERIFY(!globaux().pushNewsJson->getNewsByUniqueId(QStringLiteral("A")));
    QVERIFY(globaux().pushNewsJson->getNewsByUniqueId(QStringLiteral("N")));
    QVERIFY(!globaux().loginUser->deconnexionAPartirDeLInterface());
}

void TestNews::fermerUneNewsARevoirLaMarqueLue()
{
    // The settings hold the item with "show again" (written so by another program, or an older file).
    demarre(R"({"langue":1,"statusFermer":1,"afficherNews":false,)"
            R"("listeParametresDesNews":[{"uniqueIdNews":"A","nePlusAfficher":false}]})",
            fichier({item("A")}));
    QCOMPARE(globaux().parametres->listeParametresDesNews().size(), 1u);
    QVERIFY(!globaux().parametres->listeParametresDesNews().front()->nePlusAfficher());
    globaux().interface->selectLayoutFromMain(lesFenetres().frmMain->findChild<TTexte *>("btActualites"));
    clique(page()->fond()->findChild<QWidget *>("btActu0"));
    QCOMPARE(popup()->newsAffichee()->uniqueId(), QStringLiteral("A"));
    clique(popup()->imgClose());
    // Closed: one record still, now marked not to show again, and saved so.
    QCOMPARE(globaux().parametres->listeParametresDesNews().size(), 1u);
    QVERIFY(globaux().parametres->listeParametresDesNews().front()->nePlusAfficher());
    QFile vFichier(FHub.dossier->filePath("ZelvoDigitalToolsHub/params.dat"));
    QVERIFY(vFichier.open(QIODevice::ReadOnly));
    // An exact substring match, so it relies on compact output with uniqueIdNews written before
    // nePlusAfficher.
    QVERIFY(vFichier.readAll().contains(R"({"uniqueIdNews":"A","nePlusAfficher":true})"));
}

void TestNews::lienSansLegende()
{
    // An "OPEN" link the feed gives no caption: the button is there, says what such a link says, and opens.
    demarre(R"({"langue":1,"statusFermer":1})",
            fichier({item("A", R"("url":{"url":"https://zelvo.example/a","action":"OPEN"})")}));
    QTRY_VERIFY(popup()->estPrete());
    QVERIFY(popup()->btAction()->isVisibleTo(popup()->fond()));
    // With no caption in the feed, the button falls back to lb_enSavoirPlus.
    QCOMPARE(popup()->btAction()->findChild<TTexte *>("lbActionNews")->text(), lb_enSavoirPlus);
    capture(lesFenetres().frmMain, "popup-sans-legende");
    clique(popup()->btAction());
    // Exactly one address, the link's.
    QCOMPARE(FBureau.urls, QList<QUrl>{QUrl("https://zelvo.example/a")});
}

void TestNews::uneSansLegende()
{
    // The headline's button opens the item's pop-up, with a link or without, captioned or not.
    demarre(R"({"langue":1,"statusFermer":1,"afficherNews":false})", fichier({item("A")}));
    globaux().interface->selectLayoutFromMain(lesFenetres().frmMain->findChild<TTexte *>("btActualites"));
    QVERIFY(page()->estPrete());
    QVERIFY(page()->btAction()->isVisibleTo(page()->fond()));
    QCOMPARE(page()->fond()->findChild<TTexte *>("lbAction")->text(), lb_enSavoirPlus);
    capture(lesFenetres().frmMain, "une-sans-legende");
    clique(page()->btAction());
    QVERIFY(popup()->estPrete());
    QCOMPARE(popup()->newsAffichee()->uniqueId(), QStringLiteral("A"));
}

void TestNews::lienQuiNEstPasUnePageWeb_data()
{
    QTest::addColumn<QString>("adresse");
    // An absolute path, a file URL and an ftp URL, none of them https.
    QTest::newRow("programme") << "/usr/bin/xterm";
    QTest::newRow("lanceur") << "file:///usr/share/applications/xterm.desktop";
    QTest::newRow("autre schema") << "ftp://zelvo.example/a";
}

void TestNews::lienQuiNEstPasUnePageWeb()
{
    QFETCH(QString, adresse);
    // Whatever the desktop would do with them, such addresses never reach it.
    for (const char *vSchema : {"file", "ftp"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(vSchema), &FBureau, "ouvre");
    demarre(R"({"langue":1,"statusFermer":1})",
            fichier({item("A", R"("url":{"url":")" + adresse.toUtf8() +
                                   R"(","action":"OPEN","titreAction":[{"langue":"FR","libelle":"Voir"}]})")}));
    QTRY_VERIFY(popup()->estPrete());
    // No button for a link that cannot be followed; asked all the same, the link is refused.
    QVERIFY(!popup()->btAction()->isVisibleTo(popup()->fond()));
    QStringList vMessages;
    const auto vAncien =
        boiteMessage::installe([&vMessages](boiteMessage::TGenre, const QString &pTexte) { vMessages.append(pTexte); });
    // Qt Test fails the test unless a warning starting with "link refused" is logged, so the
    // refusal must keep that wording.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^link refused")));
    // Asks for the link directly, since its button is hidden.
    globaux().interface->viewNews(*popup()->newsAffichee());
    boiteMessage::installe(vAncien);
    for (const char *vSchema : {"file", "ftp"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(vSchema));
    QVERIFY(FBureau.urls.isEmpty());
    // The refusal is silent towards the user: no message box.
    QVERIFY(vMessages.isEmpty());
}

void TestNews::leRafraichissementRelitLesNews()
{
    demarre(R"({"langue":1,"statusFermer":1})", fichier({item("A")}));
    QTRY_VERIFY(popup()->estPrete());
    // With its leading slash, as the path appears in the server's response log.
    const QString vFeed = QStringLiteral("/logiciel/zelvoSoftwareHub/json/push.json");
    // QVERIFY inside the lambda returns only from the lambda; it still fails the test.
    const auto vRafraichit = [] {
        QSignalSpy vRafraichi(globaux().interface, &TInterface::rafraichi);
        globaux().interface->refresh();
        QVERIFY(vRafraichi.wait(10000));
    };
    const auto vDerniere = [&] {
        // The last logged response for the feed, written as the status, a space, then the path.
        const QStringList vReponses = FHub.serveur->reponses().filter(vFeed);
        return vReponses.isEmpty() ? QString() : vReponses.last();
    };
    const auto vAnnonces = [](const QString &pId) {
        int vNombre = 0;
        for (const auto &vNotification : globaux().notifications->listeNotifications)
            vNombre += vNotification->typeNotification() == TNotificationZelvo::TYPE_NEWS &&
                       vNotification->xiocd() == pId && vNotification->dejaNotifie();
        return vNombre;
    };
    // Unchanged since the start: asked again, answered in a few bytes, nothing lost.
    vRafraichit();
    // A 304 answer is HTTP's not modified: the feed is unchanged, and A is still loaded and
    // announced once.
    QCOMPARE(vDerniere(), QStringLiteral("304 ") + vFeed);
    QVERIFY(globaux().pushNewsJson->getNewsByUniqueId(QStringLiteral("A")));
    QCOMPARE(vAnnonces(QStringLiteral("A")), 1);

    // An item published while the hub runs: read at the next refresh, and announced once.
    QVERIFY(FHub.serveur->ecrit(QStringLiteral("logiciel/zelvoSoftwareHub/json/push.json"),
                                fichier({item("N"), item("A")})));
    vRafraichit();
    // A 200 answer means the full new file was read.
    QCOMPARE(vDerniere(), QStringLiteral("200 ") + vFeed);
    QVERIFY(globaux().pushNewsJson->getNewsByUniqueId(QStringLiteral("N")));
    QCOMPARE(vAnnonces(QStringLiteral("N")), 1);
    vRafraichit();
    // A third refresh gets 304 and does not announce N again, leaving two notifications, one for A
    // and one for N.
    QCOMPARE(vDerniere(), QStringLiteral("304 ") + vFeed);
    QCOMPARE(vAnnonces(QStringLiteral("N")), 1);
    QCOMPARE(globaux().notifications->listeNotifications.size(), 2u);
}

void TestNews::laTraductionGardeLesTextesDuFlux()
{
    // Two linked items with different captions, so the page's and the pop-up's texts can be told
    // apart.
    demarre(R"({"langue":1,"statusFermer":1,"afficherNews":false})",
            fichier({item("A", R"("url":{"url":"https://zelvo.example/a","action":"OPEN",)"
                               R"("titreAction":[{"langue":"FR","libelle":"Voir"}]})"),
                     item("B", R"("url":{"url":"https://zelvo.example/b","action":"OPEN",)"
                               R"("titreAction":[{"langue":"FR","libelle":"Lire"}]})")}));
    globaux().interface->selectLayoutFromMain(lesFenetres().frmMain->findChild<TTexte *>("btActualites"));
    // B is the headline, so the only card, carteActu0, is A, and the pop-up opens on A.
    clique(page()->fond()->findChild<QWidget *>("carteActu0"));
    QVERIFY(popup()->estPrete());
    const auto vTextes = [this] {
        QStringList vListe;
        for (const char *vNom :
             {"lbTitre", "lbSousTitre", "lbAction", "lbActu0", "lbActu1", "lbTitreActu0", "lbDateActu0"})
            vListe.append(page()->fond()->findChild<TTexte *>(QString::fromLatin1(vNom))->text());
        for (const char *vNom : {"lbTitreNews", "lbSousTitreNews", "lbActionNews"})
            vListe.append(popup()->fond()->findChild<TTexte *>(QString::fromLatin1(vNom))->text());
        return vListe;
    };
    const QStringList vAvant = vTextes();
    // Headline B with caption "Lire"; buttons A then B; card A. The date at index 6 depends on the
    // locale, so only checked non-empty; then the pop-up shows A with "Voir".
    QCOMPARE(vAvant.mid(0, 6), (QStringList{"Titre B", "Sous-titre B", "Lire", "Titre A", "Titre B", "Titre A"}));
    QVERIFY(!vAvant[6].isEmpty());
    QCOMPARE(vAvant.mid(7), (QStringList{"Titre A", "Sous-titre A", "Voir"}));
    // Hidden to the notification area and brought back (the tables are read again), then
    // another language: the feed's texts stay, the tables' texts follow.
    globaux().interface->fermePourMinimiser();
    // Minimised and brought back, then the test waits until the main window is visible again.
    globaux().interface->backToLife(lesFenetres().frmMain);
    QTRY_VERIFY(lesFenetres().frmMain->isVisible());
    // After switching to language 2, the texts from the feed are unchanged, while lbTitreOutils
    // from the tables now reads "All news".
    globaux().translation->TranslateLesControls(2);
    QCOMPARE(vTextes(), vAvant);
    capture(lesFenetres().frmMain, "apres-traduction");
    QCOMPARE(page()->fond()->findChild<TTexte *>("lbTitreOutils")->text(), QStringLiteral("All news"));
}

// QTEST_MAIN supplies main(); the moc include is needed because both Q_OBJECT classes are declared
// in this file.
QTEST_MAIN(TestNews)
#include "tst_news.moc"
