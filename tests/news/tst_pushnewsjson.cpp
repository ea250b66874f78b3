/*
 * Tests the push-news feed reader: turning feed JSON into items, picking the item to show, looking
 * items up by id, and fetching the feed over HTTP with plain and conditional requests. Each test
 * runs against a fixed clock and fresh settings, which init installs into shared global hooks and
 * cleanup removes in reverse order. The item and fichier helpers build feeds whose items are
 * active from the day before the fixed clock to the day after. Network tests start a local server
 * and point the reader at it through an environment variable that they set and then unset. They
 * run each load inside surUnFil and check the results once it returns.
 */
#include "Globaux.h"
#include "LibelleMultilangue.h"
#include "Parametres.h"
#include "PushNewsJson.h"
#include "ServeurDistributionDemo.h"
#include "ServeurHttpTest.h"
#include "SurUnFil.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The push-news feed: reading the file, the choice of the item to show, the fetch.
class TestPushNewsJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void lectureComplete();
    void lienParDefaut_data();
    void lienParDefaut();
    void fichiersRefuses_data();
    void fichiersRefuses();
    void elementsInattendus();
    void choix_data();
    void choix();
    void parIdentifiant();
    void telechargement();
    void echecsDeTelechargement_data();
    void echecsDeTelechargement();
    void horsConnexionRienNEstDemande();
    void fluxDeDemonstration();
    void dateIllisibleSignalee();
    void relectureSeulementSiLeFluxAChange();
    void fluxDeDemonstrationDansToutesLesLocales_data();
    void fluxDeDemonstrationDansToutesLesLocales();

private:
    // The fixed moment, 18 June 2025 at 10:00, that init installs as the news clock; item dates
    // are set relative to it.
    static QDateTime maintenant() { return QDateTime(QDate(2025, 6, 18), QTime(10, 0)); }
    static QString jour(int pDecalage)
    {
        // Formats the fixed date moved by pDecalage days in the system locale's short form, so
        // generated items carry dates in that form; jour(-1) is 17 June 2025 and jour(1) is 19
        // June 2025.
        return QLocale::system().toString(maintenant().date().addDays(pDecalage), QLocale::ShortFormat);
    }
    // An item visible at the test's time to everyone, as JSON.
    static QByteArray item(const QByteArray &pId, const QByteArray &pAutres = {});
    // Joins the items, separated by commas, into the top-level object under listeNewsJson; an
    // empty list gives an object with an empty array.
    static QByteArray fichier(const QList<QByteArray> &pItems);

    // Kept for the whole test object and shared by every test as the user data folder.
    QTemporaryDir FDossier;
    // Rebuilt by init for each test; the global settings pointer and the language source both
    // reach it.
    std::unique_ptr<TParametres> FParametres;
};

QByteArray TestPushNewsJson::item(const QByteArray &pId, const QByteArray &pAutres)
{
    // The defaults come first and pAutres is added after them, so a key given again in pAutres
    // appears later in the object; the tests expect that later value to be the one read, as with a
    // dateDebut in the future or an unreadable one.
    return "{\"uniqueId\":\"" + pId + "\",\"actif\":\"1\",\"dateDebut\":\"" + jour(-1).toUtf8() + "\",\"dateFin\":\"" +
           jour(1).toUtf8() + "\"" + (pAutres.isEmpty() ? QByteArray() : "," + pAutres) + "}";
}

QByteArray TestPushNewsJson::fichier(const QList<QByteArray> &pItems)
{
    QByteArray vItems;
    for (const QByteArray &vItem : pItems)
        vItems += (vItems.isEmpty() ? "" : ",") + vItem;
    return "{\"listeNewsJson\":[" + vItems + "]}";
}

void TestPushNewsJson::init()
{
    // Points the user data folder at the temporary folder before the settings are built, so
    // nothing written there reaches the real user folder.
    qputenv("XDG_DATA_HOME", FDossier.path().toUtf8());
    news::definitHorloge([] { return maintenant(); });
    FParametres = std::make_unique<TParametres>();
    // Language 1 gives the FR labels and language 2 the EN ones, as lectureComplete checks.
    FParametres->setLangue(1);
    globaux().parametres = FParametres.get();
    // The lambda reads FParametres each time it is called, so a later setLangue takes effect on
    // labels already loaded.
    definitSourceCodeLangue([this] { return FParametres->getLangueForDescription(); });
}

void TestPushNewsJson::cleanup()
{
    // Undoes init in reverse order: the language source captures this and reads FParametres, so it
    // is cleared before the settings are freed.
    definitSourceCodeLangue({});
    globaux().parametres = nullptr;
    FParametres.reset();
    news::definitHorloge({});
}

void TestPushNewsJson::lectureComplete()
{
    TPushNewsJson vFlux(false);
    // Unknown keys ("autre", "inconnue") must be ignored, and the activity list mixes a string and
    // a number.
    const QByteArray vJson = R"({"autre":1,"listeNewsJson":[{
        "uniqueId":"N1","icone":"ico","couleur":"1F53B7","actif":"oui","dateDebut":"01/06/2025","dateFin":"30/06/2025",
        "listeImagesJson":[{"url":"https://zelvo.example/a.png","legende":[{"langue":"FR","libelle":"Première"}]},
                           {"url":"https://zelvo.example/b.png"}],
        "titre":[{"langue":"EN","libelle":"Title"},{"langue":"FR","libelle":"Titre"}],
        "sousTitre":[{"langue":"FR","libelle":"Sous-titre"}],
        "description":[{"langue":"FR","libelle":"Ligne 1\\nLigne 2\\NLigne 3"}],
        "url":{"url":"https://zelvo.example/news","action":"OPEN","titreAction":[{"langue":"FR","libelle":"Voir"}]},
        "activiteUtilisateur":["1",13],"metierUtilisateur":[4],"paysActifs":["FR","es"],"inconnue":"x"}]})";
    QVERIFY(vFlux.chargeDepuisJson(vJson));
    QCOMPARE(vFlux.listeNewsJson.size(), 1u);
    const TNewsJson &vNews = *vFlux.listeNewsJson.front();
    QCOMPARE(vNews.uniqueId(), QStringLiteral("N1"));
    QCOMPARE(vNews.icone(), QStringLiteral("ico"));
    QCOMPARE(vNews.couleur(), QStringLiteral("1F53B7"));
    QCOMPARE(vNews.actif(), QStringLiteral("oui"));
    QCOMPARE(vNews.dateDebut(), QStringLiteral("01/06/2025"));
    QCOMPARE(vNews.dateFin(), QStringLiteral("30/06/2025"));
    QCOMPARE(vNews.listeImagesJson.size(), 2u);
    QCOMPARE(vNews.listeImagesJson[0].url(), QStringLiteral("https://zelvo.example/a.png"));
    QCOMPARE(vNews.listeImagesJson[0].legende(), QStringLiteral("Première"));
    // The FR label is chosen under language 1 even though the EN entry comes first in the array.
    QCOMPARE(vNews.titre(), QStringLiteral("Titre"));
    QCOMPARE(vNews.sousTitre(), QStringLiteral("Sous-titre"));
    // The JSON text holds a literal backslash followed by n or N; both forms come out as CRLF line
    // breaks.
    QCOMPARE(vNews.description(), QStringLiteral("Ligne 1\r\nLigne 2\r\nLigne 3"));
    QCOMPARE(vNews.url().url(), QStringLiteral("https://zelvo.example/news"));
    QCOMPARE(vNews.url().action(), QStringLiteral("OPEN"));
    QCOMPARE(vNews.url().titreAction(), QStringLiteral("Voir"));
    // Numbers in these lists come out as strings: 13 becomes "13".
    QCOMPARE(vNews.activiteUtilisateur(), (QStringList{"1", "13"}));
    QCOMPARE(vNews.metierUtilisateur(), QStringList{"4"});
    QCOMPARE(vNews.paysActifs(), (QStringList{"FR", "es"}));
    // Switching language without reloading changes the label returned.
    FParametres->setLangue(2);
    QCOMPARE(vNews.titre(), QStringLiteral("Title"));
}

void TestPushNewsJson::lienParDefaut_data()
{
    QTest::addColumn<QByteArray>("lien");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("action");
    // With no url object, or with a url that is a string rather than an object, the link is empty
    // and the action falls back to OPEN.
    QTest::newRow("sans url") << QByteArray() << ""
                              << "OPEN";
    QTest::newRow("url sans action") << QByteArray(R"("url":{"url":"https://a.example"})") << "https://a.example"
                                     << "OPEN";
    QTest::newRow("autre action") << QByteArray(R"("url":{"url":"https://a.example","action":"MAIL"})")
                                  << "https://a.example"
                                  << "MAIL";
    QTest::newRow("url qui n'est pas un objet") << QByteArray(R"("url":"https://a.example")") << ""
                                                << "OPEN";
}

void TestPushNewsJson::lienParDefaut()
{
    QFETCH(QByteArray, lien);
    QFETCH(QString, url);
    QFETCH(QString, action);
    TPushNewsJson vFlux(false);
    QVERIFY(vFlux.chargeDepuisJson(fichier({item("A", lien)})));
    QCOMPARE(vFlux.listeNewsJson.size(), 1u);
    QCOMPARE(vFlux.listeNewsJson.front()->url().url(), url);
    QCOMPARE(vFlux.listeNewsJson.front()->url().action(), action);
    // A link can be opened only when its action is OPEN and its url is not empty.
    QCOMPARE(vFlux.listeNewsJson.front()->url().estOuvrable(), action == "OPEN" && !url.isEmpty());
}

void TestPushNewsJson::fichiersRefuses_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("lu");
    // Input that is empty, not JSON, an array at the top level or cut short is refused; a valid
    // object without a usable list is accepted but yields no items.
    QTest::newRow("vide") << QByteArray() << false;
    QTest::newRow("pas du JSON") << QByteArray("<html>") << false;
    QTest::newRow("tableau") << QByteArray(R"([{"uniqueId":"A"}])") << false;
    QTest::newRow("coupe") << QByteArray(R"({"listeNewsJson":[{"uniqueId":"A"})") << false;
    QTest::newRow("sans liste") << QByteArray(R"({"news":[]})") << true;
    QTest::newRow("liste qui n'est pas un tableau") << QByteArray(R"({"listeNewsJson":{"uniqueId":"A"}})") << true;
}

void TestPushNewsJson::fichiersRefuses()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, lu);
    TPushNewsJson vFlux(false);
    // The item added beforehand shows that every load, refused or not, drops the items held
    // before.
    vFlux.ajouteNewsJson(std::make_unique<TNewsJson>());
    QCOMPARE(vFlux.chargeDepuisJson(json), lu);
    QVERIFY(vFlux.listeNewsJson.empty());
    QVERIFY(!vFlux.estCeQuIlYAUneNewsAAfficher());
}

void TestPushNewsJson::elementsInattendus()
{
    TPushNewsJson vFlux(false);
    // Of the four list entries only the object becomes an item. Scalar values are read as strings,
    // a titre that is not an array gives no titles, image entries that are not objects are
    // skipped, and country entries that are objects or booleans are dropped.
    const QByteArray vJson = R"({"listeNewsJson":[1,"x",null,{"uniqueId":7,"titre":"pas un tableau",
        "listeImagesJson":["pas un objet",{"url":5}],"paysActifs":["FR",{"x":1},true,2],"couleur":{"r":1},
        "description":[{"langue":"FR"}]}]})";
    QVERIFY(vFlux.chargeDepuisJson(vJson));
    QCOMPARE(vFlux.listeNewsJson.size(), 1u);
    const TNewsJson &vNews = *vFlux.listeNewsJson.front();
    QCOMPARE(vNews.uniqueId(), QStringLiteral("7"));
    QVERIFY(vNews.titres().empty());
    QCOMPARE(vNews.listeImagesJson.size(), 1u);
    QCOMPARE(vNews.listeImagesJson.front().url(), QStringLiteral("5"));
    QCOMPARE(vNews.paysActifs(), (QStringList{"FR", "2"}));
    // An object given as the colour is not used; the item gets this fixed value instead.
    QCOMPARE(vNews.couleur(), QStringLiteral("38d1b0"));
    QCOMPARE(vNews.description(), QString());
}

void TestPushNewsJson::choix_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("afficherNews");
    QTest::addColumn<QStringList>("lues");
    QTest::addColumn<QString>("attendue");

    // Starts two days after the fixed clock, so an item carrying it has not begun yet.
    const QByteArray vFutur = "\"dateDebut\":\"" + jour(2).toUtf8() + "\"";
    // Both items are visible, and B wins because it comes first in the file, not because of its
    // id.
    QTest::newRow("deux visibles: la premiere du fichier")
        << fichier({item("B"), item("A")}) << true << QStringList() << "B";
    // When news display is off in the settings, nothing is chosen even though both items are
    // visible.
    QTest::newRow("news desactivees") << fichier({item("B"), item("A")}) << false << QStringList() << "";
    QTest::newRow("la premiere deja lue") << fichier({item("B"), item("A")}) << true << QStringList{"B"} << "A";
    QTest::newRow("toutes lues") << fichier({item("B"), item("A")}) << true << QStringList{"A", "B"} << "";
    QTest::newRow("la premiere pas encore commencee")
        << fichier({item("B", "\"actif\":\"1\"," + vFutur), item("A")}) << true << QStringList() << "A";
    QTest::newRow("vide") << fichier({}) << true << QStringList() << "";
}

void TestPushNewsJson::choix()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, afficherNews);
    QFETCH(QStringList, lues);
    QFETCH(QString, attendue);
    TPushNewsJson vFlux(false);
    QVERIFY(vFlux.chargeDepuisJson(json));
    FParametres->setAfficherNews(afficherNews);
    for (const QString &vLue : lues)
        FParametres->ajouteParametreNews(std::make_unique<TParametresDeLaNews>(vLue, false));
    const TNewsJson *vNews = vFlux.estCeQuIlYAUneNewsAAfficher();
    QCOMPARE(vNews ? vNews->uniqueId() : QString(), attendue);
}

void TestPushNewsJson::parIdentifiant()
{
    TPushNewsJson vFlux(false);
    // Two items share the id X: the lookup returns the first, matches case-sensitively and gives
    // null for an unknown id.
    QVERIFY(vFlux.chargeDepuisJson(
        fichier({item("X", R"("icone":"premier")"), item("X", R"("icone":"second")"), item("Y")})));
    QCOMPARE(vFlux.getNewsByUniqueId(QStringLiteral("X"))->icone(), QStringLiteral("premier"));
    QVERIFY(!vFlux.getNewsByUniqueId(QStringLiteral("x")));
    QVERIFY(!vFlux.getNewsByUniqueId(QStringLiteral("Z")));
    // The pointer returned is the item the feed owns, not a copy.
    QCOMPARE(vFlux.getNewsByUniqueId(QStringLiteral("Y")), vFlux.listeNewsJson[2].get());
}

void TestPushNewsJson::telechargement()
{
    TServeurHttpTest vServeur;
    QVERIFY(vServeur.demarre());
    // The feed's base address comes from this variable; it is set before the load and unset at the
    // end so that later tests are unaffected.
    qputenv("ZELVO_DISTRIBUTION_URL", vServeur.url("").toString(QUrl::StripTrailingSlash).toUtf8());
    vServeur.ajoute(TPushNewsJson::CHEMIN.toUtf8(), TServeurHttpTest::reponse(200, fichier({item("A"), item("B")})));
    TPushNewsJson vFlux(false);
    // A true first argument lets loadAndParse fetch; the single request counted just below
    // confirms it.
    surUnFil([&vFlux] { vFlux.loadAndParse(true); });
    QCOMPARE(vFlux.listeNewsJson.size(), 2u);
    QCOMPARE(vServeur.requetes(TPushNewsJson::CHEMIN.toUtf8()), 1);
    // A reload replaces the items.
    vServeur.ajoute(TPushNewsJson::CHEMIN.toUtf8(), TServeurHttpTest::reponse(200, fichier({item("C")})));
    surUnFil([&vFlux] { vFlux.loadAndParse(true); });
    // The second load replaces the list rather than adding to it.
    QCOMPARE(vFlux.listeNewsJson.size(), 1u);
    QCOMPARE(vFlux.listeNewsJson.front()->uniqueId(), QStringLiteral("C"));
    qunsetenv("ZELVO_DISTRIBUTION_URL");
}

void TestPushNewsJson::echecsDeTelechargement_data()
{
    QTest::addColumn<int>("statut");
    QTest::addColumn<QByteArray>("corps");
    QTest::addColumn<int>("delaiServeurMs");

    QTest::newRow("404") << 404 << fichier({item("A")}) << 0;
    QTest::newRow("500") << 500 << fichier({item("A")}) << 0;
    // The body is padded with spaces so that its size exceeds TAILLE_MAX.
    QTest::newRow("trop gros") << 200 << (fichier({item("A")}) + QByteArray(TPushNewsJson::TAILLE_MAX, ' ')) << 0;
    // The server waits 30 s before answering, far longer than the timeouts set below.
    QTest::newRow("serveur muet") << 200 << fichier({item("A")}) << 30000;
}

void TestPushNewsJson::echecsDeTelechargement()
{
    QFETCH(int, statut);
    QFETCH(QByteArray, corps);
    QFETCH(int, delaiServeurMs);
    TServeurHttpTest vServeur;
    QVERIFY(vServeur.demarre());
    qputenv("ZELVO_DISTRIBUTION_URL", vServeur.url("").toString(QUrl::StripTrailingSlash).toUtf8());
    TServeurHttpTest::TReponse vReponse = TServeurHttpTest::reponse(statut, corps);
    vReponse.delaiMs = delaiServeurMs;
    vServeur.ajoute(TPushNewsJson::CHEMIN.toUtf8(), vReponse);
    TPushNewsJson vFlux(false);
    // This item must be gone after every failed fetch, so a failure leaves the feed empty.
    vFlux.ajouteNewsJson(std::make_unique<TNewsJson>());
    http::TOptions vOptions = TPushNewsJson::optionsTelechargement();
    // Lowers the two timeouts from the download defaults so that the silent server case ends
    // within seconds; the 20 s bound below shows that the 30 s wait was cut short.
    vOptions.delaiMs = 500;
    vOptions.delaiTotalMs = 2000;
    QElapsedTimer vChrono;
    vChrono.start();
    surUnFil([&vFlux, vOptions] { vFlux.loadAndParse(true, vOptions); });
    QVERIFY(vFlux.listeNewsJson.empty());
    QVERIFY(vChrono.elapsed() < 20000);
    qunsetenv("ZELVO_DISTRIBUTION_URL");
}

void TestPushNewsJson::horsConnexionRienNEstDemande()
{
    TServeurHttpTest vServeur;
    QVERIFY(vServeur.demarre());
    qputenv("ZELVO_DISTRIBUTION_URL", vServeur.url("").toString(QUrl::StripTrailingSlash).toUtf8());
    vServeur.ajoute(TPushNewsJson::CHEMIN.toUtf8(), TServeurHttpTest::reponse(200, fichier({item("A")})));
    TPushNewsJson vFlux(false);
    // With false, loadAndParse neither fetches nor fills anything, and the server records no
    // request.
    surUnFil([&vFlux] { vFlux.loadAndParse(false); });
    QVERIFY(vFlux.listeNewsJson.empty());
    QCOMPARE(vServeur.requetes(TPushNewsJson::CHEMIN.toUtf8()), 0);
    qunsetenv("ZELVO_DISTRIBUTION_URL");
}

void TestPushNewsJson::fluxDeDemonstration()
{
    // The demo server writes its dates from the real day: the real clock here.
    news::definitHorloge({});
    TServeurDistributionDemo vServeur;
    QVERIFY(vServeur.demarre());
    // From here on loadAndParse reads the demo server's feed, which holds the six items counted
    // below.
    vServeur.devientLeServeurDuHub();
    TPushNewsJson vFlux(false);
    surUnFil([&vFlux] { vFlux.loadAndParse(true); });
    QCOMPARE(vFlux.listeNewsJson.size(), 6u);
    // Visibility depends on the user zone: with FR three of the six demo items show; with EN the
    // EN show item shows and the selector item does not.
    FParametres->setZoneUser(QStringLiteral("FR"));
    QStringList vVisibles;
    for (const auto &vNews : vFlux.listeNewsJson) {
        if (vNews->canBeVisible())
            vVisibles.append(vNews->uniqueId());
    }
    QCOMPARE(vVisibles, (QStringList{"demo-bienvenue", "demo-selector-21", "demo-webinaire-acousticiens"}));
    QCOMPARE(vFlux.estCeQuIlYAUneNewsAAfficher()->listeImagesJson.size(), 3u);
    // The demo server serves image addresses under its own URL.
    QVERIFY(vFlux.estCeQuIlYAUneNewsAAfficher()->listeImagesJson.front().url().startsWith(vServeur.url()));
    FParametres->setZoneUser(QStringLiteral("EN"));
    QVERIFY(vFlux.getNewsByUniqueId(QStringLiteral("demo-salon-en"))->canBeVisible());
    QVERIFY(!vFlux.getNewsByUniqueId(QStringLiteral("demo-selector-21"))->canBeVisible());
}

void TestPushNewsJson::relectureSeulementSiLeFluxAChange()
{
    TServeurHttpTest vServeur;
    QVERIFY(vServeur.demarre());
    qputenv("ZELVO_DISTRIBUTION_URL", vServeur.url("").toString(QUrl::StripTrailingSlash).toUtf8());
    const QByteArray vChemin = TPushNewsJson::CHEMIN.toUtf8();
    // The Last-Modified value is expected back unchanged from validateurs.
    const QByteArray vDate = "Wed, 18 Jun 2025 08:00:00 GMT";
    TServeurHttpTest::TReponse vV1 = TServeurHttpTest::reponse(200, fichier({item("A")}));
    vV1.entetes = {{"ETag", "\"v1\""}, {"Last-Modified", vDate}};
    vServeur.ajoute(vChemin, vV1);
    TPushNewsJson vFlux(false);
    surUnFil([&vFlux] { vFlux.loadAndParse(true); });
    // After a plain load the reader keeps the response's ETag and Last-Modified as its validators.
    QCOMPARE(vFlux.validateurs().etag, QByteArray("\"v1\""));
    QCOMPARE(vFlux.validateurs().derniereModification, vDate);

    // Unchanged: the request names the version held, the answer is a bodiless 304.
    vServeur.ajoute(vChemin, TServeurHttpTest::reponse(304, QByteArray()));
    // A second reader that holds no items: the conditional headers come from the validators passed
    // in, and on a 304 it takes those validators as its own.
    TPushNewsJson vRelu(false);
    // Starts at Echec, so the comparison fails if the call never assigns a result.
    TPushNewsJson::TRelecture vRelecture = TPushNewsJson::TRelecture::Echec;
    surUnFil([&] { vRelecture = vRelu.rechargeSiModifie(vFlux.validateurs()); });
    QCOMPARE(vRelecture, TPushNewsJson::TRelecture::NonModifie);
    QCOMPARE(vServeur.requetesRecues().last().entete("If-None-Match"), QByteArray("\"v1\""));
    QCOMPARE(vServeur.requetesRecues().last().entete("If-Modified-Since"), vDate);
    QCOMPARE(vRelu.validateurs().etag, QByteArray("\"v1\""));

    // Changed: read, with its new version.
    TServeurHttpTest::TReponse vV2 = TServeurHttpTest::reponse(200, fichier({item("B"), item("A")}));
    vV2.entetes = {{"ETag", "\"v2\""}};
    vServeur.ajoute(vChemin, vV2);
    // The same v1 validators are sent again, but the server answers 200, so the new items and the
    // v2 ETag are taken.
    surUnFil([&] { vRelecture = vRelu.rechargeSiModifie(vFlux.validateurs()); });
    QCOMPARE(vRelecture, TPushNewsJson::TRelecture::Lu);
    QCOMPARE(vRelu.listeNewsJson.size(), 2u);
    QCOMPARE(vRelu.validateurs().etag, QByteArray("\"v2\""));

    // A failure is told apart, so that the items held are kept.
    vServeur.ajoute(vChemin, TServeurHttpTest::reponse(500, QByteArray()));
    // A server error gives Echec, distinct from NonModifie, so that a caller can keep its current
    // items.
    surUnFil([&] { vRelecture = vRelu.rechargeSiModifie(vFlux.validateurs()); });
    QCOMPARE(vRelecture, TPushNewsJson::TRelecture::Echec);
    qunsetenv("ZELVO_DISTRIBUTION_URL");
}

void TestPushNewsJson::dateIllisibleSignalee()
{
    TPushNewsJson vFlux(false);
    // A warning naming the item's id and the unreadable date must be logged; QTest fails the test
    // if it never arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\"B\".*\"bientot\"")));
    // The dateDebut given to B comes after the default one, so B carries the unreadable date.
    QVERIFY(vFlux.chargeDepuisJson(fichier({item("B", R"("dateDebut":"bientot")"), item("A")})));
    QCOMPARE(vFlux.listeNewsJson.size(), 2u);
    // Kept from everyone: the next item is the one shown.
    QCOMPARE(vFlux.estCeQuIlYAUneNewsAAfficher()->uniqueId(), QStringLiteral("A"));
}

void TestPushNewsJson::fluxDeDemonstrationDansToutesLesLocales_data()
{
    QTest::addColumn<QByteArray>("localeServeur");
    QTest::addColumn<QString>("localeUtilisateur");
    QTest::newRow("serveur en_US, utilisateur fr_FR") << QByteArray("en_US.UTF-8") << "fr_FR";
    QTest::newRow("serveur de_DE, utilisateur en_US") << QByteArray("de_DE.UTF-8") << "en_US";
    QTest::newRow("serveur fr_CA, utilisateur de_DE") << QByteArray("fr_CA.UTF-8") << "de_DE";
    QTest::newRow("serveur fr_FR, utilisateur fr_CA") << QByteArray("fr_FR.UTF-8") << "fr_CA";
}

void TestPushNewsJson::fluxDeDemonstrationDansToutesLesLocales()
{
    QFETCH(QByteArray, localeServeur);
    QFETCH(QString, localeUtilisateur);
    // The maker's one feed is read by users of every locale, whatever the server's own.
    news::definitHorloge({});
    // LC_ALL is saved and set only while the demo server starts, so its dates are written in that
    // server locale.
    const bool vDefinie = qEnvironmentVariableIsSet("LC_ALL");
    const QByteArray vAncienne = qgetenv("LC_ALL");
    qputenv("LC_ALL", localeServeur);
    TServeurDistributionDemo vServeur;
    const bool vDemarre = vServeur.demarre();
    // The old value is restored, or the variable removed if it was not set, before the QVERIFY, so
    // that a failed start cannot leave the server locale behind.
    if (vDefinie)
        qputenv("LC_ALL", vAncienne);
    else
        qunsetenv("LC_ALL");
    QVERIFY(vDemarre);
    vServeur.devientLeServeurDuHub();
    TPushNewsJson vFlux(false);
    surUnFil([&vFlux] { vFlux.loadAndParse(true); });
    QCOMPARE(vFlux.listeNewsJson.size(), 6u);
    FParametres->setZoneUser(QStringLiteral("FR"));
    // Visibility is judged with the current context but in the user's locale; the same three items
    // must be visible whichever server locale wrote the dates.
    TContexteNews vContexte = TContexteNews::courant();
    vContexte.locale = QLocale(localeUtilisateur);
    QStringList vVisibles;
    for (const auto &vNews : vFlux.listeNewsJson) {
        if (vNews->canBeVisible(vContexte))
            vVisibles.append(vNews->uniqueId());
    }
    QCOMPARE(vVisibles, (QStringList{"demo-bienvenue", "demo-selector-21", "demo-webinaire-acousticiens"}));
}

QTEST_GUILESS_MAIN(TestPushNewsJson)
#include "tst_pushnewsjson.moc"
