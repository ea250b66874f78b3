#include "Applications.h"
#include "BoiteMessage.h"
#include "Controles.h"
#include "Fenetres.h"
#include "FenetresDuProgramme.h"
#include "FenetresLoginUser.h"
#include "GardeFenetres.h"
#include "Globaux.h"
#include "HubDemo.h"
#include "Interface.h"
#include "Langues.h"
#include "LogicielsJson.h"
#include "LoginUser.h"
#include "MainWindow.h"
#include "MessagesCatalogue.h"
#include "News.h"
#include "NewsJson.h"
#include "PageApplications.h"
#include "PageLoginUser.h"
#include "Parametres.h"
#include "PopupBurger.h"
#include "PopupUser.h"
#include "PushNewsJson.h"
#include "Settings.h"
#include "Translation.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>

namespace {

void clique(QWidget *pControle)
{
    QVERIFY(pControle);
    QVERIFY2(pControle->isVisible(), qPrintable(pControle->objectName()));
    QTest::mouseClick(pControle, Qt::LeftButton, {}, pControle->rect().center());
}

// The texts a user reads in a window: labels, buttons, check boxes and the choice of combo boxes
// that are visible, a filter's count left out.
QStringList textesVisibles(const QWidget *pRacine)
{
    static const QRegularExpression COMPTE(QStringLiteral(" \\(\\d+\\)$"));
    QStringList vTextes;
    for (const QWidget *vWidget : pRacine->findChildren<QWidget *>()) {
        if (!vWidget->isVisible())
            continue;
        QString vTexte;
        if (const auto *vLabel = qobject_cast<const QLabel *>(vWidget))
            vTexte = vLabel->text();
        else if (const auto *vBouton = qobject_cast<const QAbstractButton *>(vWidget))
            vTexte = vBouton->text();
        else if (const auto *vListe = qobject_cast<const QComboBox *>(vWidget))
            vTexte = vListe->currentText();
        vTexte.remove(COMPTE);
        if (!vTexte.isEmpty())
            vTextes.append(vTexte);
    }
    return vTextes;
}

// Every text the translation tables give in a language of the hub but never in pLangue, and
// every text the catalogue and the news give in a language but never in the one of code
// pCodeDesFlux: one of them on screen is a text of another language.
QSet<QString> textesDesAutresLangues(int pLangue, const QString &pCodeDesFlux)
{
    QSet<QString> vAutres;
    QSet<QString> vDeLaLangue;
    const auto ajouteLigne = [&](const TTranslationLigne &pLigne) {
        // An empty translation shows the English one.
        const QString &vTexte = pLigne.texte(pLangue).isEmpty() ? pLigne.texte(LANGUE_EN) : pLigne.texte(pLangue);
        vDeLaLangue.insert(vTexte);
        for (int vAutre : LANGUES_AVEC_TABLES)
            vAutres.insert(pLigne.texte(vAutre));
    };
    for (const auto &vLigne : globaux().translation->Messages())
        ajouteLigne(*vLigne);
    for (const auto &vLigne : globaux().translation->Controls())
        ajouteLigne(*vLigne);
    const QString &vCode = pCodeDesFlux;
    const auto ajouteValeur = [&](const TListeLibellesMultilangues &pValeur) {
        for (const TLibelleMultilangue &vLibelle : pValeur)
            (estCeQueLaLangueEstCourante(vLibelle.langue(), vCode) ? vDeLaLangue : vAutres).insert(vLibelle.libelle());
    };
    for (const auto &vLogiciel : globaux().logicielsJson->listeLogicielsJson) {
        for (const auto *vValeur :
             {&vLogiciel->familles(), &vLogiciel->listeMarches(), &vLogiciel->descriptions(), &vLogiciel->sousTitres()})
            ajouteValeur(*vValeur);
    }
    for (const auto &vNews : globaux().pushNewsJson->listeNewsJson) {
        for (const auto *vValeur :
             {&vNews->titres(), &vNews->sousTitres(), &vNews->descriptions(), &vNews->url().titresAction()})
            ajouteValeur(*vValeur);
    }
    vAutres.subtract(vDeLaLangue);
    vAutres.remove(QString());
    return vAutres;
}

} // namespace

// The language of everything on screen when it changes: after a sign-in, the account's; after a
// choice on the settings page, the one chosen. Both driven as a user does, over the demo feeds
// and the demo cloud service.
class TestLangues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void connexionDansLaLangueDuCompte_data();
    void connexionDansLaLangueDuCompte();
    void changementDeLangueAvecUnFiltre();
    void langueDeLaSession_data();
    void langueDeLaSession();

private:
    TfrmApplications *page() const { return lesFenetres().frmApplications; }
    QWidget *zone(const char *pNom) const { return page()->fond()->findChild<QWidget *>(pNom); }
    TBoutonFiltre *bouton(const QString &pFiltre) const { return boutonDuFiltre(*page(), pFiltre); }
    QStringList textesDesBoutons(const char *pZone) const;
    QStringList listes() const { return logicielsListes(*page()); }
    // The hub starts with these settings and the demo account of the country pPays, signed in or out.
    void demarre(const QByteArray &pParametres, const QString &pPays, bool pSessionOuverte);
    void attendLesFlux() const;
    // Every text of pRacine, and of the cards, in pLangue; the feeds' texts in the language of
    // code pCodeDesFlux, pLangue's by default.
    void verifieLaLangue(const QWidget *pRacine, int pLangue, QString pCodeDesFlux = {}) const;
    void capture(const QString &pNom) const;
    // The settings page opened through the menu, its language box read, and closed again.
    QString langueDeLaBoite();

    THubDemo FHub;
};

void TestLangues::init()
{
    gardeFenetres();
    FHub.demarre();
}

void TestLangues::cleanup()
{
    FHub.arrete();
    qunsetenv("LC_ALL");
}

void TestLangues::demarre(const QByteArray &pParametres, const QString &pPays, bool pSessionOuverte)
{
    FHub.ecritParametres(pParametres);
    FHub.enregistreCompte(pPays, pSessionOuverte);
    FHub.ouvreLesFenetres();
}

void TestLangues::attendLesFlux() const
{
    QTRY_VERIFY_WITH_TIMEOUT(!globaux().loginUser->busyFlux(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(globaux().interface->newsChargees(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!globaux().interface->chargementEnCours() && page()->modele().rowCount() > 0, 10000);
}

QStringList TestLangues::textesDesBoutons(const char *pZone) const
{
    QStringList vTextes;
    for (TBoutonFiltre *vBouton : page()->boutons(zone(pZone)))
        vTextes.append(vBouton->texte()->text());
    return vTextes;
}

void TestLangues::verifieLaLangue(const QWidget *pRacine, int pLangue, QString pCodeDesFlux) const
{
    if (pCodeDesFlux.isEmpty())
        pCodeDesFlux = TParametres::getLangueForDescription(pLangue);
    const QSet<QString> vAutres = textesDesAutresLangues(pLangue, pCodeDesFlux);
    QStringList vTextes = textesVisibles(pRacine);
    if (page()->estPrete()) {
        for (int vLigne = 0; vLigne < page()->modele().rowCount(); ++vLigne)
            vTextes << page()->modele().carte(vLigne).description << page()->modele().carte(vLigne).texteBouton;
    }
    QStringList vEtrangers;
    for (const QString &vTexte : std::as_const(vTextes)) {
        if (vAutres.contains(vTexte))
            vEtrangers.append(vTexte);
    }
    QVERIFY2(vEtrangers.isEmpty(), qPrintable(vEtrangers.join(QStringLiteral(" | "))));
}

void TestLangues::capture(const QString &pNom) const
{
    // ZELVO_DOSSIER_CAPTURES=<folder> keeps a picture of the window, to look at it.
    const QString vCaptures = qEnvironmentVariable("ZELVO_DOSSIER_CAPTURES");
    if (vCaptures.isEmpty())
        return;
    // The pictures of the cards arrive from the server meanwhile.
    QTest::qWait(800);
    lesFenetres().frmMain->grab().save(QStringLiteral("%1/langues-%2.png").arg(vCaptures, pNom));
}

void TestLangues::connexionDansLaLangueDuCompte_data()
{
    QTest::addColumn<QString>("pays");
    QTest::addColumn<int>("langue");
    QTest::addColumn<QString>("titreNews");
    QTest::addColumn<QString>("famille");

    QTest::newRow("French account") << "69" << int(LANGUE_FR) << "Bienvenue dans le Hub"
                                    << "Calcul";
    QTest::newRow("Spanish account") << "61" << int(LANGUE_ES) << "Bienvenido al Hub"
                                     << "Cálculo";
}

// Signed out, in English: the sign-in window opens over the hub, and once through it, the news
// and the catalogue show in the account's language.
void TestLangues::connexionDansLaLangueDuCompte()
{
    QFETCH(QString, pays);
    QFETCH(int, langue);
    QFETCH(QString, titreNews);
    QFETCH(QString, famille);

    demarre(R"({"langue":2,"statusFermer":1,"afficherNews":true})", pays, false);
    auto *vVue = static_cast<TFenetresLoginUser *>(globaux().loginUser->vue());
    QVERIFY(vVue->estOuverte());
    QTRY_VERIFY_WITH_TIMEOUT(!globaux().loginUser->busyFlux(), 10000);
    // Nothing is chosen for an account not known yet: the news wait behind the sign-in window.
    QTRY_VERIFY_WITH_TIMEOUT(globaux().interface->newsChargees(), 10000);
    QVERIFY(!lesFenetres().frmNews->estPrete());
    QWidget *vConnexion = vVue->page(TPageLogin::Connexion)->fond();
    QCOMPARE(vConnexion->findChild<QLineEdit *>(QStringLiteral("edLogin"))->text(), THubDemo::MAIL);
    auto *edMdp = vConnexion->findChild<QLineEdit *>(QStringLiteral("edMdp"));
    QTest::keyClicks(edMdp, TServiceCloudTest::MOT_DE_PASSE);
    QTest::keyClick(edMdp, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!vVue->estOuverte(), 10000);
    QVERIFY2(FHub.boites.isEmpty(), qPrintable(FHub.boites.join('\n')));
    QCOMPARE(globaux().parametres->langue(), langue);
    attendLesFlux();

    // The news meant for the account, in its language, over the software page.
    TfrmNews *vNews = lesFenetres().frmNews;
    QTRY_VERIFY(vNews->estPrete());
    QTRY_COMPARE(vNews->fond()->findChild<QLabel *>(QStringLiteral("lbTitreNews"))->text(), titreNews);
    verifieLaLangue(vNews->fond(), langue);
    capture(QStringLiteral("connexion-news-%1").arg(pays));

    clique(vNews->imgClose());
    QTRY_VERIFY(page()->estPrete() && !vNews->estPrete());
    QTRY_VERIFY(!globaux().interface->chargementEnCours());
    QVERIFY2(textesDesBoutons("lyBoutons").value(0).startsWith(famille + " ("),
             qPrintable(textesDesBoutons("lyBoutons").join(" | ")));
    verifieLaLangue(lesFenetres().frmMain, langue);
    capture(QStringLiteral("connexion-page-%1").arg(pays));
}

// A filter chosen on the software page, then another language on the settings page: back on the
// page, the same programs with the same filters, renamed, the counts, and the account's name.
void TestLangues::changementDeLangueAvecUnFiltre()
{
    demarre(R"({"langue":1,"statusFermer":1,"afficherNews":false})", QStringLiteral("69"), true);
    attendLesFlux();
    TfrmMain *vMain = lesFenetres().frmMain;
    QVERIFY(page()->estPrete());
    clique(bouton(QStringLiteral("Calcul")));
    clique(bouton(QStringLiteral("Tertiaire")));
    const QStringList vFiltres = listes();
    QVERIFY(!vFiltres.isEmpty());
    QCOMPARE(textesDesBoutons("lyBoutonsAppliques"), (QStringList{"Calcul", "Tertiaire"}));
    const QStringList vFamilles = textesDesBoutons("lyBoutons");
    const QStringList vMarches = textesDesBoutons("lyBoutonsMarches");
    const QString vNom = vMain->findChild<TTexte *>(QStringLiteral("lbInitiales"))->text();
    const QString vSociete = vMain->findChild<TTexte *>(QStringLiteral("lbSociete"))->text();
    QCOMPARE(vSociete, QStringLiteral("Ventilation martin"));
    const TfrmPopupUser *vPopupUser = lesFenetres().frmPopupUser;
    QCOMPARE(vPopupUser->lbInitiales()->text(), vNom);
    QCOMPARE(vPopupUser->lbEmail()->text(), THubDemo::MAIL);

    // The settings through the menu, the page staying behind.
    clique(vMain->findChild<QWidget *>(QStringLiteral("imgHome")));
    clique(lesFenetres().frmPopupBurger->fond()->findChild<QWidget *>(QStringLiteral("lyParametre")));
    TfrmSettings *vSettings = lesFenetres().frmSettings;
    QVERIFY(vSettings->estPrete());
    auto *cbPays = vSettings->fond()->findChild<QComboBox *>(QStringLiteral("cbPays"));
    QCOMPARE(cbPays->currentText(), QStringLiteral("Français"));
    // The list opens at a click; the arrow and Enter choose in it.
    clique(cbPays);
    QTRY_VERIFY(cbPays->view()->isVisible());
    QTest::keyClick(cbPays->view(), Qt::Key_Down);
    QTest::keyClick(cbPays->view(), Qt::Key_Return);
    QTRY_VERIFY(!cbPays->view()->isVisible());
    QCOMPARE(cbPays->currentText(), QStringLiteral("English"));
    clique(vSettings->fond()->findChild<QWidget *>(QStringLiteral("btEnregistrer")));
    QCOMPARE(globaux().parametres->langue(), int(LANGUE_EN));
    clique(vSettings->fond()->findChild<QWidget *>(QStringLiteral("imgClose")));
    QTRY_VERIFY(!vSettings->estPrete());
    QTRY_VERIFY_WITH_TIMEOUT(!globaux().interface->chargementEnCours(), 10000);

    // The same selections, named in English, the same programs and the same counts.
    QVERIFY(page()->estPrete());
    QCOMPARE(globaux().interface->filtresApplications(), (QStringList{"Calculation"}));
    QCOMPARE(globaux().interface->filtresMarches(), (QStringList{"Commercial"}));
    QCOMPARE(textesDesBoutons("lyBoutonsAppliques"), (QStringList{"Calculation", "Commercial"}));
    QCOMPARE(listes(), vFiltres);
    QVERIFY(!zone("lbAucunLogiciel")->isVisible());
    const auto compte = [](const QStringList &pTextes) {
        QStringList vComptes;
        for (const QString &vTexte : pTextes)
            vComptes.append(vTexte.section(QLatin1Char('('), -1));
        return vComptes;
    };
    QCOMPARE(compte(textesDesBoutons("lyBoutons")), compte(vFamilles));
    QCOMPARE(compte(textesDesBoutons("lyBoutonsMarches")), compte(vMarches));
    QVERIFY(textesDesBoutons("lyBoutons").contains(QStringLiteral("Design (0)")));
    // The account's texts stay.
    QCOMPARE(vMain->findChild<TTexte *>(QStringLiteral("lbInitiales"))->text(), vNom);
    QCOMPARE(vMain->findChild<TTexte *>(QStringLiteral("lbSociete"))->text(), vSociete);
    QCOMPARE(vPopupUser->lbInitiales()->text(), vNom);
    QCOMPARE(vPopupUser->lbEmail()->text(), THubDemo::MAIL);
    verifieLaLangue(vMain, LANGUE_EN);
    QVERIFY2(FHub.boites.isEmpty(), qPrintable(FHub.boites.join('\n')));
    capture(QStringLiteral("filtre-apres-changement"));
}

QString TestLangues::langueDeLaBoite()
{
    clique(lesFenetres().frmMain->findChild<QWidget *>(QStringLiteral("imgHome")));
    clique(lesFenetres().frmPopupBurger->fond()->findChild<QWidget *>(QStringLiteral("lyParametre")));
    TfrmSettings *vSettings = lesFenetres().frmSettings;
    if (!vSettings->estPrete())
        return {};
    const QString vLangue = vSettings->fond()->findChild<QComboBox *>(QStringLiteral("cbPays"))->currentText();
    capture(QStringLiteral("parametres-") +
            QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(','), 0, 0));
    clique(vSettings->fond()->findChild<QWidget *>(QStringLiteral("imgClose")));
    return vLangue;
}

void TestLangues::langueDeLaSession_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("pays");
    QTest::addColumn<int>("langue");
    QTest::addColumn<QString>("boite");
    QTest::addColumn<QString>("codeDesFlux");

    // The German account reads the English feed, which has no German texts: they show in English.
    QTest::newRow("de_DE, German account") << QByteArray("de_DE.UTF-8") << "4" << int(LANGUE_DE) << "Deutsch"
                                           << "EN";
    QTest::newRow("pt_BR, Brazilian account") << QByteArray("pt_BR.UTF-8") << "30" << int(LANGUE_EN) << "English"
                                              << "EN";
    QTest::newRow("ja_JP, Japanese account") << QByteArray("ja_JP.UTF-8") << "111" << int(LANGUE_EN) << "English"
                                             << "EN";
    QTest::newRow("it_IT, Italian account") << QByteArray("it_IT.UTF-8") << "109" << int(LANGUE_IT) << "Italiano"
                                            << "EN";
}

// A user whose session speaks another language than French, English or Spanish, with an account of
// that country, at the first start: the interface, the language box, the filters and the catalogue
// all in one language, the one the hub shows, and the filters filled.
void TestLangues::langueDeLaSession()
{
    QFETCH(QByteArray, locale);
    QFETCH(QString, pays);
    QFETCH(int, langue);
    QFETCH(QString, boite);
    QFETCH(QString, codeDesFlux);

    qputenv("LC_ALL", locale);
    // No language in the file yet: the session's is taken, then the account's country's.
    demarre(R"({"statusFermer":1,"afficherNews":false,"premierLancement":false})", pays, true);
    attendLesFlux();
    QCOMPARE(globaux().parametres->langue(), langue);
    QCOMPARE(getCodeLangueCourante(), codeDesFlux);
    QVERIFY(page()->estPrete());

    // The filters are filled, in the catalogue's language.
    const auto sansCompte = [](QStringList pTextes) {
        for (QString &vTexte : pTextes)
            vTexte = vTexte.section(QStringLiteral(" ("), 0, 0);
        return pTextes;
    };
    const QStringList vFamilles = sansCompte(textesDesBoutons("lyBoutons"));
    const QStringList vMarches = sansCompte(textesDesBoutons("lyBoutonsMarches"));
    QVERIFY(!vFamilles.isEmpty());
    QVERIFY2(!vMarches.isEmpty(), "no market to filter by");
    QSet<QString> vDuCatalogue;
    for (const auto &vLogiciel : globaux().logicielsJson->listeLogicielsJson) {
        for (const QString &vTexte : getLibellesDeLaLangue(vLogiciel->familles(), codeDesFlux) +
                                         getLibellesDeLaLangue(vLogiciel->listeMarches(), codeDesFlux))
            vDuCatalogue.insert(vTexte);
    }
    // The state filters (updates, new programs) sit among the families, with the messages' texts.
    vDuCatalogue << lb_maj << lb_new;
    for (const QString &vTexte : vFamilles + vMarches)
        QVERIFY2(vDuCatalogue.contains(vTexte), qPrintable(vTexte));
    // The interface's own texts are the tables' of the language.
    const auto &vControls = globaux().translation->Controls();
    const auto vActualites = std::find_if(vControls.cbegin(), vControls.cend(), [](const auto &pLigne) {
        return pLigne->id == QLatin1String("frmMain.btActualites.Text");
    });
    QVERIFY(vActualites != vControls.cend());
    QCOMPARE(lesFenetres().frmMain->findChild<TTexte *>(QStringLiteral("btActualites"))->text(),
             (*vActualites)->texte(langue));
    verifieLaLangue(lesFenetres().frmMain, langue, codeDesFlux);
    capture(QStringLiteral("session-") + QString::fromLatin1(locale.left(5)));

    QCOMPARE(langueDeLaBoite(), boite);
    QVERIFY2(FHub.boites.isEmpty(), qPrintable(FHub.boites.join('\n')));
}

QTEST_MAIN(TestLangues)
#include "tst_langues.moc"
