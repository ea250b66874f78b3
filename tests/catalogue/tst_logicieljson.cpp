/*
 * Checks TLogicielJson, the catalogue entry for one program, along with TImageJson, TAvantageJson
 * and TTutorielJson. It covers default values, how the destination and novelty strings are read,
 * per-language resolution of texts, Assign and AssignForDownload, and extracting a video code from
 * a tutorial URL. logicielComplet builds a fully filled entry that several tests start from. init
 * opens the catalogue environment in French. Several tests switch language through FParametres
 * only after the object is built, which shows the texts are resolved when read and not when
 * stored.
 */
#include "EnvironnementCatalogue.h"
#include "LogicielJson.h"
#include "Parametres.h"
#include "TutorielJson.h"
#include "Utilitaires.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A program with texts, values in three languages, two pictures and four advantages.
TLogicielJson logicielComplet()
{
    TLogicielJson vLogiciel;
    vLogiciel.setNom(QStringLiteral("Selector"));
    vLogiciel.setXiocd(QStringLiteral("ZSELECTOR"));
    vLogiciel.setDerniereVersion(QStringLiteral("2.1.0.3"));
    vLogiciel.setDateDeMiseAJour(QStringLiteral("2024-04-02"));
    vLogiciel.setUrlDeTelechargement(QStringLiteral("https://d/setup.sh"));
    vLogiciel.setIcone(QStringLiteral("https://d/i.png"));
    vLogiciel.setRepertoireProgramFiles(QStringLiteral("Zelvo\\Selector\\Selector"));
    vLogiciel.setDestination(QStringLiteral("desktop"));
    vLogiciel.setStoreAndroid(QStringLiteral("https://a"));
    vLogiciel.setStoreApple(QStringLiteral("https://b"));
    vLogiciel.setCouleurHexa(QStringLiteral("C0392B"));
    vLogiciel.setJaquette(QStringLiteral("https://d/j.png"));
    vLogiciel.setNouveaute(QStringLiteral("new"));
    vLogiciel.setEnCoursDInstallation(true);
    // Each language gets the same texts suffixed with its own code, so a test can check the pick
    // against the language, for example "description EN" under LANGUE_EN.
    for (const char *vLangue : {"FR", "EN", "ES"}) {
        const QString vCode = QLatin1String(vLangue);
        vLogiciel.ajouteDescription(TLibelleMultilangue(vCode, QStringLiteral("description ") + vCode));
        vLogiciel.ajouteSousTitre(TLibelleMultilangue(vCode, QStringLiteral("sous-titre ") + vCode));
        vLogiciel.ajouteDescriptionFull(TLibelleMultilangue(vCode, QStringLiteral("complète ") + vCode));
        vLogiciel.ajouteFamille(TLibelleMultilangue(vCode, QStringLiteral("famille ") + vCode));
        vLogiciel.ajouteMarche(TLibelleMultilangue(vCode, QStringLiteral("marché 1 ") + vCode));
        vLogiciel.ajouteMarche(TLibelleMultilangue(vCode, QStringLiteral("marché 2 ") + vCode));
    }
    // Two images captioned only in FR and EN, so their captions have no Spanish entry.
    for (int i = 0; i < 2; ++i) {
        TImageJson vImage;
        vImage.setUrl(QStringLiteral("https://d/ecran%1.png").arg(i));
        vImage.ajouteLegende(TLibelleMultilangue(QStringLiteral("FR"), QStringLiteral("Écran %1").arg(i)));
        vImage.ajouteLegende(TLibelleMultilangue(QStringLiteral("EN"), QStringLiteral("Screen %1").arg(i)));
        vLogiciel.ajouteImageLogiciel(vImage);
    }
    // The advantages alternate FR and EN, so the getters must keep their order within one
    // language: "Rapide" before "Fiable".
    vLogiciel.ajouteAvantageLogiciel(
        TAvantageJson(QStringLiteral("FR"), QStringLiteral("Rapide"), QStringLiteral("En minutes.")));
    // The lower-case "en" still counts as English in avantagesSansRepli, so advantage codes are
    // also compared without regard to case.
    vLogiciel.ajouteAvantageLogiciel(
        TAvantageJson(QStringLiteral("en"), QStringLiteral("Fast"), QStringLiteral("In minutes.")));
    vLogiciel.ajouteAvantageLogiciel(
        TAvantageJson(QStringLiteral("FR"), QStringLiteral("Fiable"), QStringLiteral("À jour.")));
    vLogiciel.ajouteAvantageLogiciel(
        TAvantageJson(QStringLiteral("EN"), QStringLiteral("Reliable"), QStringLiteral("Up to date.")));
    return vLogiciel;
}

} // namespace

class TestLogicielJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void valeursParDefaut();
    void destinations_data();
    void destinations();
    void textesDansLaLangue_data();
    void textesDansLaLangue();
    void avantagesSansRepli();
    void assignCopieEnProfondeur();
    void assignRemplaceTout();
    void assignForDownloadNeChangeQueLaVersion();
    void codeYoutube_data();
    void codeYoutube();
    void tutorielAssign();

private:
    std::unique_ptr<TEnvironnementCatalogue> FEnvironnement;
    TParametres *FParametres = nullptr;
};

void TestLogicielJson::init()
{
    FEnvironnement = std::make_unique<TEnvironnementCatalogue>(LANGUE_FR);
    QVERIFY(FEnvironnement->valide());
    FParametres = &FEnvironnement->parametres();
}

void TestLogicielJson::cleanup()
{
    FEnvironnement.reset();
}

void TestLogicielJson::valeursParDefaut()
{
    const TLogicielJson vLogiciel;
    // The colour is the only text with a non-empty default, and assignRemplaceTout expects it back
    // after Assign from a default object.
    QCOMPARE(vLogiciel.couleurHexa(), QStringLiteral("1F53B7"));
    QVERIFY(!vLogiciel.enCoursDInstallation());
    // The list also holds the multilingual getters, which resolve to an empty text when they have
    // no entries.
    for (const QString &vTexte :
         {vLogiciel.nom(), vLogiciel.xiocd(), vLogiciel.derniereVersion(), vLogiciel.dateDeMiseAJour(),
          vLogiciel.urlDeTelechargement(), vLogiciel.icone(), vLogiciel.repertoireProgramFiles(),
          vLogiciel.destination(), vLogiciel.storeAndroid(), vLogiciel.storeApple(), vLogiciel.jaquette(),
          vLogiciel.nouveaute(), vLogiciel.description(), vLogiciel.sousTitreLogiciel(), vLogiciel.descriptionFull(),
          vLogiciel.famille()})
        QVERIFY(vTexte.isEmpty());
    QVERIFY(vLogiciel.marches().isEmpty());
    QVERIFY(vLogiciel.titresAvantages().isEmpty());
    QVERIFY(vLogiciel.imagesLogiciel().empty());
    QVERIFY(!vLogiciel.destinationDesktop());
    QVERIFY(!vLogiciel.familleNew());
}

void TestLogicielJson::destinations_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("desktop");
    QTest::addColumn<bool>("mobile");
    QTest::addColumn<bool>("web");

    // The rows show each flag is set when its lower-case word appears anywhere in the string, so
    // one string can set two flags.
    QTest::newRow("vide") << "" << false << false << false;
    QTest::newRow("desktop") << "desktop" << true << false << false;
    // "Desktop" sets no flag, so the match is case-sensitive.
    QTest::newRow("Desktop majuscule") << "Desktop" << false << false << false;
    // "desktop-web" and "mobileweb" each set two flags because no separator is required.
    QTest::newRow("desktop-web") << "desktop-web" << true << false << true;
    QTest::newRow("desktop mobile") << "desktop mobile" << true << true << false;
    QTest::newRow("mobileweb") << "mobileweb" << false << true << true;
}

void TestLogicielJson::destinations()
{
    QFETCH(QString, destination);
    QFETCH(bool, desktop);
    QFETCH(bool, mobile);
    QFETCH(bool, web);
    TLogicielJson vLogiciel;
    vLogiciel.setDestination(destination);
    QCOMPARE(vLogiciel.destinationDesktop(), desktop);
    QCOMPARE(vLogiciel.destinationMobile(), mobile);
    QCOMPARE(vLogiciel.destinationWeb(), web);
    // None of these destination strings turns the novelty flag on.
    vLogiciel.setNouveaute(destination);
    QVERIFY(!vLogiciel.familleNew());
    // "renewed" turns it on, so the check finds "new" inside a longer word.
    vLogiciel.setNouveaute(QStringLiteral("renewed"));
    QVERIFY(vLogiciel.familleNew());
}

void TestLogicielJson::textesDansLaLangue_data()
{
    QTest::addColumn<int>("langue");
    QTest::addColumn<QString>("code");

    QTest::newRow("français") << int(LANGUE_FR) << "FR";
    QTest::newRow("anglais") << int(LANGUE_EN) << "EN";
    QTest::newRow("espagnol") << int(LANGUE_ES) << "ES";
}

void TestLogicielJson::textesDansLaLangue()
{
    QFETCH(int, langue);
    QFETCH(QString, code);
    FParametres->setLangue(langue);
    // Built after the language is set, so this row checks the picks for that language only;
    // avantagesSansRepli covers the later switch.
    const TLogicielJson vLogiciel = logicielComplet();
    QCOMPARE(vLogiciel.description(), QStringLiteral("description ") + code);
    QCOMPARE(vLogiciel.sousTitreLogiciel(), QStringLiteral("sous-titre ") + code);
    QCOMPARE(vLogiciel.descriptionFull(), QStringLiteral("complète ") + code);
    QCOMPARE(vLogiciel.famille(), QStringLiteral("famille ") + code);
    // marches() returns every market of the current language in insertion order, not one resolved
    // text.
    QCOMPARE(vLogiciel.marches(),
             (QStringList{QStringLiteral("marché 1 ") + code, QStringLiteral("marché 2 ") + code}));
}

void TestLogicielJson::avantagesSansRepli()
{
    // Built while the environment is still in French, and read after the language changes below.
    const TLogicielJson vLogiciel = logicielComplet();
    // The first English advantage was stored as "en" and is still returned here.
    FParametres->setLangue(LANGUE_EN);
    QCOMPARE(vLogiciel.titresAvantages(), (QStringList{"Fast", "Reliable"}));
    QCOMPARE(vLogiciel.commentairesAvantages(), (QStringList{"In minutes.", "Up to date."}));
    FParametres->setLangue(LANGUE_FR);
    QCOMPARE(vLogiciel.titresAvantages(), (QStringList{"Rapide", "Fiable"}));
    QCOMPARE(vLogiciel.commentairesAvantages(), (QStringList{"En minutes.", "À jour."}));
    // No Spanish advantage: nothing, unlike the descriptions which fall back to the first entry.
    FParametres->setLangue(LANGUE_ES);
    QVERIFY(vLogiciel.titresAvantages().isEmpty());
    QVERIFY(vLogiciel.commentairesAvantages().isEmpty());
    // German has no entries. The descriptions fall back to the first entry, in FR.
    FParametres->setLangue(LANGUE_DE);
    QCOMPARE(vLogiciel.description(), QStringLiteral("description FR"));
    // The markets, like the advantages, give nothing instead of a fallback.
    QVERIFY(vLogiciel.marches().isEmpty());
}

void TestLogicielJson::assignCopieEnProfondeur()
{
    // On the heap so the source can be destroyed while the copy is still being read.
    auto vSource = std::make_unique<TLogicielJson>(logicielComplet());
    TLogicielJson vCopie;
    vCopie.Assign(*vSource);
    // The language changes after the copy, so the copy must hold every language's entries and not
    // one resolved text.
    FParametres->setLangue(LANGUE_EN);
    QCOMPARE(vCopie.nom(), QStringLiteral("Selector"));
    QCOMPARE(vCopie.couleurHexa(), QStringLiteral("C0392B"));
    QVERIFY(vCopie.enCoursDInstallation());
    QCOMPARE(vCopie.imagesLogiciel().size(), std::size_t(2));
    QCOMPARE(vCopie.imagesLogiciel().at(1).legende(), QStringLiteral("Screen 1"));
    QCOMPARE(vCopie.titresAvantages(), (QStringList{"Fast", "Reliable"}));
    QCOMPARE(vCopie.marches().size(), 2);

    // Changing, then destroying, the source leaves the copy whole.
    vSource->setNom(QStringLiteral("autre"));
    vSource->ajouteImageLogiciel(TImageJson());
    vSource->ajouteMarche(TLibelleMultilangue(QStringLiteral("EN"), QStringLiteral("marché 3")));
    // After the source is destroyed, the copy's texts, images and markets still read back, so the
    // copy owns its data.
    vSource.reset();
    QCOMPARE(vCopie.nom(), QStringLiteral("Selector"));
    QCOMPARE(vCopie.imagesLogiciel().size(), std::size_t(2));
    QCOMPARE(vCopie.marches().size(), 2);
    QCOMPARE(vCopie.descriptionFull(), QStringLiteral("complète EN"));
}

void TestLogicielJson::assignRemplaceTout()
{
    TLogicielJson vCible = logicielComplet();
    // Assigning a default object empties the lists instead of merging, and also brings the colour
    // and the installing flag back to their defaults.
    vCible.Assign(TLogicielJson());
    QVERIFY(vCible.imagesLogiciel().empty());
    QVERIFY(vCible.avantages().empty());
    QVERIFY(vCible.description().isEmpty());
    QCOMPARE(vCible.couleurHexa(), QStringLiteral("1F53B7"));
    QVERIFY(!vCible.enCoursDInstallation());
}

void TestLogicielJson::assignForDownloadNeChangeQueLaVersion()
{
    TLogicielJson vLogiciel = logicielComplet();
    // Only name, code, version, date and download URL are passed. The checks below show the other
    // fields are left as they were.
    vLogiciel.AssignForDownload(QStringLiteral("Hub"), QStringLiteral("ZELVOORLIMO"), QStringLiteral("1.2.0.0"),
                                QStringLiteral("2024-05-01"), QStringLiteral("https://d/hub.sh"));
    QCOMPARE(vLogiciel.nom(), QStringLiteral("Hub"));
    QCOMPARE(vLogiciel.xiocd(), QStringLiteral("ZELVOORLIMO"));
    QCOMPARE(vLogiciel.derniereVersion(), QStringLiteral("1.2.0.0"));
    QCOMPARE(vLogiciel.dateDeMiseAJour(), QStringLiteral("2024-05-01"));
    QCOMPARE(vLogiciel.urlDeTelechargement(), QStringLiteral("https://d/hub.sh"));
    // Images, icon and install directory come from logicielComplet and survive the call.
    QCOMPARE(vLogiciel.imagesLogiciel().size(), std::size_t(2));
    QCOMPARE(vLogiciel.icone(), QStringLiteral("https://d/i.png"));
    QCOMPARE(vLogiciel.repertoireProgramFiles(), QStringLiteral("Zelvo\\Selector\\Selector"));
}

void TestLogicielJson::codeYoutube_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("code");

    // The code is everything after "watch?v=" in the URL of the current language.
    QTest::newRow("simple") << "https://www.youtube.com/watch?v=abc123"
                            << "abc123";
    // Later query parameters are not stripped: "abc123&t=30s" is returned whole.
    QTest::newRow("avec paramètres") << "https://www.youtube.com/watch?v=abc123&t=30s"
                                     << "abc123&t=30s";
    // The short-link form has no "watch?v=", so it gives an empty code.
    QTest::newRow("forme courte") << "https://youtu.be/abc123"
                                  << "";
    // "WATCH?V=" does not match, so the marker is searched with case taken into account.
    QTest::newRow("casse différente") << "https://www.youtube.com/WATCH?V=abc123"
                                      << "";
    QTest::newRow("vide") << ""
                          << "";
    // The marker with nothing after it gives an empty code.
    QTest::newRow("code vide") << "https://www.youtube.com/watch?v="
                               << "";
}

void TestLogicielJson::codeYoutube()
{
    QFETCH(QString, url);
    QFETCH(QString, code);
    TTutorielJson vTutoriel;
    // The URL is stored under FR, the language init set, so codeYoutube finds it as the current
    // language's URL.
    vTutoriel.ajouteUrl(TLibelleMultilangue(QStringLiteral("FR"), url));
    QCOMPARE(vTutoriel.codeYoutube(), code);
}

void TestLogicielJson::tutorielAssign()
{
    auto vSource = std::make_unique<TTutorielJson>();
    vSource->setXiocd(QStringLiteral("ZSELECTOR"));
    vSource->ajouteNom(TLibelleMultilangue(QStringLiteral("FR"), QStringLiteral("Prise en main")));
    vSource->ajouteNom(TLibelleMultilangue(QStringLiteral("EN"), QStringLiteral("Getting started")));
    vSource->ajouteUrl(TLibelleMultilangue(QStringLiteral("FR"), QStringLiteral("https://y/watch?v=fr1")));
    vSource->ajouteUrl(TLibelleMultilangue(QStringLiteral("EN"), QStringLiteral("https://y/watch?v=en1")));
    vSource->ajouteVignette(TLibelleMultilangue(QStringLiteral("FR"), QStringLiteral("https://d/v.png")));

    TTutorielJson vCopie;
    // This DE name must be dropped by Assign: the copy ends with the source's two names, not
    // three.
    vCopie.ajouteNom(TLibelleMultilangue(QStringLiteral("DE"), QStringLiteral("alt")));
    vCopie.Assign(*vSource);
    vSource.reset();
    QCOMPARE(vCopie.xiocd(), QStringLiteral("ZSELECTOR"));
    QCOMPARE(vCopie.noms().size(), std::size_t(2));
    QCOMPARE(vCopie.nom(), QStringLiteral("Prise en main"));
    QCOMPARE(vCopie.codeYoutube(), QStringLiteral("fr1"));
    FParametres->setLangue(LANGUE_EN);
    QCOMPARE(vCopie.nom(), QStringLiteral("Getting started"));
    QCOMPARE(vCopie.codeYoutube(), QStringLiteral("en1"));
    // The thumbnail has only a French entry and is still returned under EN, so it falls back to
    // the first entry.
    QCOMPARE(vCopie.vignette(), QStringLiteral("https://d/v.png"));
}

// One test executable per file, with a QCoreApplication; the .moc include supplies the meta-object
// code for the class above.
QTEST_GUILESS_MAIN(TestLogicielJson)
#include "tst_logicieljson.moc"
