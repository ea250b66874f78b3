/*
 * Checks TLogicielsJson, the catalogue of programs and tutorials read from a JSON file. It covers
 * choosing the file and zone from the account country, loading a demo catalogue from a local
 * distribution server, reading malformed or unusual JSON, line-break handling, failed reloads,
 * offline loading, snapshots made with Assign, and lookups by code. init starts
 * TServeurDistributionDemo and makes it the hub's server, except for two tests that parse bytes
 * directly. cleanup stops the server before dropping the environment. Read tests either rewrite
 * the default file on the server and call chargeCatalogue, or pass bytes to chargeDepuisJson. Both
 * share their table columns through colonnesDeLecture and their checks through verifieLecture.
 */
#include "ChargeSurUnFil.h"
#include "EnvironnementCatalogue.h"
#include "LogicielsJson.h"
#include "Parametres.h"
#include "PaysDuCompte.h"
#include "ServeurDistributionDemo.h"
#include "Utilitaires.h"

#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Path of the catalogue files on the demo server, relative to its root.
const QString CHEMIN_JSON = QStringLiteral("logiciel/zelvoSoftwareHub/json/");
// With no account country, the catalogue reads the English file.
const QString FICHIER_PAR_DEFAUT = CHEMIN_JSON + QStringLiteral("live_EN.json");

// The language of the file that was loaded: each demo file puts its own language first.
QString langueDuFichierCharge(const TLogicielsJson &pCatalogue)
{
    // Gives an empty code when nothing was loaded or the first program has no descriptions, so a
    // failed load compares equal to an expected "".
    if (pCatalogue.listeLogicielsJson.empty() || pCatalogue.listeLogicielsJson.front()->descriptions().empty())
        return {};
    return pCatalogue.listeLogicielsJson.front()->descriptions().front().langue();
}

} // namespace

class TestLogicielsJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void fichierEtZoneSelonLePays_data();
    void fichierEtZoneSelonLePays();
    void nomsDePaysConnusSansLaTable_data();
    void nomsDePaysConnusSansLaTable();
    void catalogueDeDemo();
    void lectureDesCles_data();
    void lectureDesCles();
    void valeursInhabituelles_data();
    void valeursInhabituelles();
    void textesDecodesEtTextesBrutsMelanges();
    void sautsDeLigneSeulementDansCertainsTextes();
    void rechargementEchoueVideLesListes_data();
    void rechargementEchoueVideLesListes();
    void horsConnexionRienNestLu();
    void leSnapshotNeSuitPasLesRechargements();
    void ajoutsEtRecherches();

private:
    static void colonnesDeLecture();
    void verifieLecture(const TLogicielsJson &pCatalogue);
    // Reset in cleanup after FServeur, so the server goes first and the environment last.
    std::unique_ptr<TEnvironnementCatalogue> FEnvironnement;
    TParametres *FParametres = nullptr;
    // Stays null in the two tests that skip the server, where the reset in cleanup does nothing.
    std::unique_ptr<TServeurDistributionDemo> FServeur;
};

void TestLogicielsJson::init()
{
    FEnvironnement = std::make_unique<TEnvironnementCatalogue>(LANGUE_FR);
    QVERIFY(FEnvironnement->valide());
    FParametres = &FEnvironnement->parametres();
    // Reading a text needs no server.
    const QByteArray vTest = QTest::currentTestFunction();
    // Only these two slot names skip the server. Renaming either one starts an unused server, and
    // a new test that parses bytes directly must be added here to skip it.
    if (vTest == "valeursInhabituelles" || vTest == "textesDecodesEtTextesBrutsMelanges")
        return;
    FServeur = std::make_unique<TServeurDistributionDemo>();
    QVERIFY(FServeur->demarre());
    // From here chargeCatalogue reads from this server, as catalogueDeDemo's icon URL, built from
    // FServeur->url(), shows.
    FServeur->devientLeServeurDuHub();
}

void TestLogicielsJson::cleanup()
{
    FServeur.reset();
    FEnvironnement.reset();
}

void TestLogicielsJson::fichierEtZoneSelonLePays_data()
{
    // pays is the account country as text, index or name. zoneAvant is the user's zone before
    // loading. langueDuFichier is the language of the file loaded. zoneApres is the zone expected
    // afterwards.
    QTest::addColumn<QString>("pays");
    QTest::addColumn<bool>("tableDesPays");
    QTest::addColumn<QString>("zoneAvant");
    QTest::addColumn<QString>("langueDuFichier");
    QTest::addColumn<QString>("zoneApres");

    // tableDesPays: names are looked up in a country table plugged in as the reference lists will
    // (here a small one: France 69, Espagne 61, Portugal 169); otherwise in the built-in names.
    QTest::newRow("69") << "69" << false << ""
                        << "FR"
                        << "FR";
    QTest::newRow("France") << "France" << false << ""
                            << "FR"
                            << "FR";
    QTest::newRow("FRANCE, table") << "FRANCE" << true << "ES"
                                   << "FR"
                                   << "FR";
    QTest::newRow("61") << "61" << false << ""
                        << "ES"
                        << "ES";
    QTest::newRow("Espagne") << "Espagne" << false << ""
                             << "ES"
                             << "ES";
    // An empty country reads the English file and sets an EN zone.
    QTest::newRow("vide: Grande-Bretagne") << "" << false << ""
                                           << "EN"
                                           << "EN";
    QTest::newRow("vide, table") << "" << true << "FR"
                                 << "EN"
                                 << "EN";
    // Index 76 reads the English file and sets an EN zone, replacing the FR one.
    QTest::newRow("76") << "76" << false << "FR"
                        << "EN"
                        << "EN";
    QTest::newRow("Allemagne 4") << "4" << false << ""
                                 << "EN"
                                 << "EN";
    QTest::newRow("Suisse 197") << "197" << false << ""
                                << "EN"
                                << "EN";
    // Portugal reads the English file but gives no zone, so the user's zone is left as it was:
    // empty here, FR in the next row.
    QTest::newRow("Portugal, table, zone vide") << "Portugal" << true << ""
                                                << "EN"
                                                << "";
    QTest::newRow("Portugal, table, zone FR") << "Portugal" << true << "FR"
                                              << "EN"
                                              << "FR";
    // Without the table, index 169 behaves as Portugal does with it: English file, and the ES zone
    // is kept.
    QTest::newRow("Portugal 169") << "169" << false << "ES"
                                  << "EN"
                                  << "ES";
    QTest::newRow("nom inconnu: Grande-Bretagne") << "Atlantide" << true << "FR"
                                                  << "EN"
                                                  << "EN";
    // A leading zero is still index 69 and gives the French file.
    QTest::newRow("zéro devant") << "069" << false << ""
                                 << "FR"
                                 << "FR";
    // "-69" reads as a number that names no known country: English file, and an empty zone that
    // keeps ES.
    QTest::newRow("négatif") << "-69" << false << "ES"
                             << "EN"
                             << "ES";
    // An index with spaces around it is still the index, as the language reads it.
    QTest::newRow("espace devant") << " 69" << false << ""
                                   << "FR"
                                   << "FR";
    QTest::newRow("espace derrière") << "69 " << false << ""
                                     << "FR"
                                     << "FR";
    QTest::newRow("tabulation et espaces") << "\t61  " << false << ""
                                           << "ES"
                                           << "ES";
    QTest::newRow("nom entre espaces, table") << " France " << true << ""
                                              << "FR"
                                              << "FR";
    // "69a" does not parse as a number, so it is taken as an unknown name and gets the EN zone,
    // unlike "-69" above.
    QTest::newRow("chiffres et lettres: un nom inconnu") << "69a" << false << "ES"
                                                         << "EN"
                                                         << "EN";
    QTest::newRow("nombre trop grand: un nom inconnu") << "99999999999" << false << "ES"
                                                       << "EN"
                                                       << "EN";
}

void TestLogicielsJson::fichierEtZoneSelonLePays()
{
    QFETCH(QString, pays);
    QFETCH(bool, tableDesPays);
    QFETCH(QString, zoneAvant);
    QFETCH(QString, langueDuFichier);
    QFETCH(QString, zoneApres);

    // The country lambda captures pays by value, so it stays valid after this slot returns.
    paysducompte::definitSourcePaysCompte([pays] { return pays; });
    if (tableDesPays) {
        // Lower-casing the name makes "FRANCE" and "France" match. Names not in the table give -1.
        paysducompte::definitSourceIndexPays([](const QString &pNom) {
            static const QHash<QString, int> TABLE = {{"france", 69}, {"espagne", 61}, {"portugal", 169}};
            return TABLE.value(pNom.toLower(), -1);
        });
    }
    TLogicielsJson vCatalogue(false);
    chargeCatalogue(vCatalogue);
    QCOMPARE(langueDuFichierCharge(vCatalogue), langueDuFichier);
    // The zone goes with the file; an empty one leaves the user's zone as it was.
    const QString vZone = TLogicielsJson::getNomFichierJson(pays).zone;
    QCOMPARE(vZone.isEmpty() ? zoneAvant : vZone, zoneApres);
    // The choice of file does not depend on the interface language.
    FParametres->setLangue(LANGUE_ES);
    TLogicielsJson vAutre(false);
    chargeCatalogue(vAutre);
    QCOMPARE(langueDuFichierCharge(vAutre), langueDuFichier);
}

void TestLogicielsJson::nomsDePaysConnusSansLaTable_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<int>("index");

    // Without a table, built-in names in several languages match regardless of case, such as
    // "ESPAÑA" and "Großbritannien". Other countries give -1.
    QTest::newRow("France") << "France" << 69;
    QTest::newRow("france") << "france" << 69;
    QTest::newRow("España") << "ESPAÑA" << 61;
    QTest::newRow("Spain") << "Spain" << 61;
    QTest::newRow("Großbritannien") << "Großbritannien" << 76;
    QTest::newRow("Royaume-Uni") << "royaume-uni" << 76;
    QTest::newRow("vide") << "" << -1;
    QTest::newRow("autre pays") << "Portugal" << -1;
}

void TestLogicielsJson::nomsDePaysConnusSansLaTable()
{
    QFETCH(QString, nom);
    QFETCH(int, index);
    QCOMPARE(paysducompte::getIndexPays(nom), index);
    // Once a source is plugged in it answers every name, even "" and "France", so the built-in
    // names no longer apply.
    paysducompte::definitSourceIndexPays([](const QString &) { return 3; });
    QCOMPARE(paysducompte::getIndexPays(nom), 3);
}

void TestLogicielsJson::catalogueDeDemo()
{
    TLogicielsJson vCatalogue(false);
    chargeCatalogue(vCatalogue);
    // The demo file the server serves holds 13 programs and 5 tutorials, and later tests rely on
    // these counts.
    QCOMPARE(vCatalogue.listeLogicielsJson.size(), std::size_t(13));
    QCOMPARE(vCatalogue.listeTutorielsJson.size(), std::size_t(5));
    QCOMPARE(vCatalogue.nom(), QStringLiteral("ZelvoDigitalToolsHub"));
    QCOMPARE(vCatalogue.xiocd(), QStringLiteral("ZELVOORLIMO"));
    QCOMPARE(vCatalogue.derniereVersion(), QStringLiteral("1.0.0.0"));

    const TLogicielJson *vSelector = vCatalogue.getLogicielFromXiocd(QStringLiteral("ZSELECTOR"));
    QVERIFY(vSelector);
    QCOMPARE(vSelector->nom(), QStringLiteral("Zelvo Selector"));
    // The expected icon is built from the server's own URL, so it follows whichever address the
    // demo server got.
    QCOMPARE(vSelector->icone(),
             FServeur->url() + QStringLiteral("/logiciel/zelvoSoftwareHub/images/zselector_icone.png"));
    QCOMPARE(vSelector->repertoireProgramFiles(), QStringLiteral("Zelvo\\Selector\\Selector"));
    QVERIFY(vSelector->destinationDesktop());
    QCOMPARE(vSelector->imagesLogiciel().size(), std::size_t(2));
    QCOMPARE(vSelector->imagesLogiciel().front().legende(), QStringLiteral("Écran 1"));
    QCOMPARE(vSelector->titresAvantages(), (QStringList{"Rapide", "Fiable"}));
    // The full description holds CRLF breaks, as produced by the conversion
    // sautsDeLigneSeulementDansCertainsTextes checks.
    QVERIFY(vSelector->descriptionFull().contains(QLatin1String("\r\n")));
    QCOMPARE(vSelector->marches(), (QStringList{"Résidentiel", "Tertiaire"}));
    QVERIFY(vCatalogue.estCeQueLeLogicielAUnTutorial(*vSelector));

    const TLogicielJson *vWeb = vCatalogue.getLogicielFromXiocd(QStringLiteral("ZWEBCONF"));
    QVERIFY(vWeb && vWeb->destinationWeb() && !vWeb->destinationDesktop());
    QVERIFY(!vCatalogue.estCeQueLeLogicielAUnTutorial(*vWeb));
    // Lookup by code is case-sensitive: the lower-case code finds nothing.
    QCOMPARE(vCatalogue.getLogicielFromXiocd(QStringLiteral("zselector")), nullptr);

    const TTutorielJson &vTutoriel = *vCatalogue.listeTutorielsJson.front();
    // The tutorial leads to the very object the code lookup returned, so the two lookups match on
    // the same code.
    QCOMPARE(vCatalogue.getLogicielFromTutoriel(vTutoriel), vSelector);
    QVERIFY(!vTutoriel.codeYoutube().isEmpty());
}

void TestLogicielsJson::lectureDesCles_data()
{
    colonnesDeLecture();

    const QString D = QStringLiteral("1F53B7");
    // One empty program object still counts as a program, with the default colour and empty texts.
    QTest::newRow("entrée vide") << QByteArray(R"({"listeLogicielsJson":[{}]})") << 1 << 0 << "" << D << ""
                                 << "";
    // From here through "texte après l'objet", input that is empty, not an object at the top,
    // truncated or followed by extra text loads nothing at all, not even the catalogue name.
    QTest::newRow("texte vide") << QByteArray() << 0 << 0 << ""
                                << ""
                                << ""
                                << "";
    QTest::newRow("haut niveau tableau") << QByteArray(R"([{"nom":"A"}])") << 0 << 0 << ""
                                         << ""
                                         << ""
                                         << "";
    QTest::newRow("haut niveau texte") << QByteArray(R"("A")") << 0 << 0 << ""
                                       << ""
                                       << ""
                                       << "";
    QTest::newRow("JSON tronqué") << QByteArray(R"({"nom":"Hub","listeLogicielsJson":[{"nom":"A"})") << 0 << 0 << ""
                                  << ""
                                  << ""
                                  << "";
    QTest::newRow("texte après l'objet") << QByteArray(R"({"nom":"Hub","listeLogicielsJson":[{"nom":"A"}]} x)") << 0
                                         << 0 << ""
                                         << ""
                                         << ""
                                         << "";
    // A list given as a string is skipped, but the tutorials and the catalogue name are still
    // read.
    QTest::newRow("liste en texte")
        << QByteArray(R"({"nom":"Hub","listeLogicielsJson":"A","listeTutorielsJson":[{"xiocd":"A"}]})") << 0 << 1 << ""
        << ""
        << ""
        << "Hub";
    // Non-object items are skipped, but an empty object still counts: [true,{}] gives one
    // tutorial.
    QTest::newRow("éléments non objets sautés")
        << QByteArray(
               R"({"listeLogicielsJson":[1,"a",{"nom":"A"},null,[],{"nom":"B"}],"listeTutorielsJson":[true,{}]})")
        << 2 << 1 << "A" << D << ""
        << "";
    // Numbers in text fields keep their digits as written: 12.50 stays "12.50" and not "12.5".
    QTest::newRow("nombres en texte") << QByteArray(
                                             R"({"nom":7,"listeLogicielsJson":[{"nom":12.50,"couleurHexa":123456}]})")
                                      << 1 << 0 << "12.50"
                                      << "123456"
                                      << ""
                                      << "7";
    // An object, array, null or boolean in a text field leaves the default: empty name and default
    // colour.
    QTest::newRow("objet, null et booléen en texte")
        << QByteArray(R"({"nom":{"a":1},"listeLogicielsJson":[{"nom":[1],"couleurHexa":null,"xiocd":true}]})") << 1 << 0
        << "" << D << ""
        << "";
    // With a repeated key, the first value is kept.
    QTest::newRow("clé répétée: la première")
        << QByteArray(R"({"listeLogicielsJson":[{"nom":"A","nom":"B"}]})") << 1 << 0 << "A" << D << ""
        << "";
    // A leading UTF-8 byte order mark is skipped before parsing.
    QTest::newRow("marque d'ordre des octets")
        << QByteArray("\xEF\xBB\xBF{\"listeLogicielsJson\":[{\"nom\":\"A\"}]}") << 1 << 0 << "A" << D << ""
        << "";
    // An invalid UTF-8 byte inside a string becomes U+FFFD instead of failing the file.
    QTest::newRow("UTF-8 invalide remplacé") << QByteArray("{\"listeLogicielsJson\":[{\"nom\":\"A\xFF"
                                                           "B\"}]}")
                                             << 1 << 0 << QStringLiteral("A\uFFFDB") << D << ""
                                             << "";
    QTest::newRow("échappements") << QByteArray(R"({"listeLogicielsJson":[{"nom":"A\u00e9\"B\\n"}]})") << 1 << 0
                                  << "Aé\"B\\n"
                                  << D << ""
                                  << "";
    QTest::newRow("clés inconnues")
        << QByteArray(R"({"autre":{"x":[1,2]},"listeLogicielsJson":[{"inconnu":[{"a":1}],"nom":"A"}]})") << 1 << 0
        << "A" << D << ""
        << "";
    // A multilingual field given as a plain string is ignored, and the rest of the program is
    // still read.
    QTest::newRow("multilingue en texte")
        << QByteArray(R"({"listeLogicielsJson":[{"description":"x","nom":"A"}]})") << 1 << 0 << "A" << D << ""
        << "";
    // Non-object items in a label list are skipped, and the following label still resolves.
    QTest::newRow("libellé non objet sauté")
        << QByteArray(R"({"listeLogicielsJson":[{"description":["x",{"langue":"FR","libelle":"Bonjour"}]}]})") << 1 << 0
        << "" << D << "Bonjour"
        << "";
    // A label with no language is still used, through the fallback to the first entry.
    QTest::newRow("libellé sans langue") << QByteArray(
                                                R"({"listeLogicielsJson":[{"description":[{"libelle":"Hello"}]}]})")
                                         << 1 << 0 << "" << D << "Hello"
                                         << "";
    // Fifty opening brackets against forty-nine closing ones leave the JSON unbalanced, so nothing
    // loads.
    QTest::newRow("crochets déséquilibrés")
        << (QByteArray(R"({"listeLogicielsJson":[{"nom":"A","x":)") + QByteArray(50, '[') + QByteArray(49, ']') + "}]}")
        << 0 << 0 << ""
        << ""
        << ""
        << "";
}

void TestLogicielsJson::lectureDesCles()
{
    QFETCH(QByteArray, json);
    // No account country is set, so the catalogue reads this default file.
    QVERIFY(FServeur->ecrit(FICHIER_PAR_DEFAUT, json));
    TLogicielsJson vCatalogue(false);
    chargeCatalogue(vCatalogue);
    verifieLecture(vCatalogue);
}

// Valid JSON that a strict parser refuses, and invalid JSON hidden where nothing is read: read
// straight from the text (the download is the same as above).
void TestLogicielsJson::valeursInhabituelles_data()
{
    colonnesDeLecture();

    const QString D = QStringLiteral("1F53B7");
    // A value nobody reads is still checked, down to the nesting Qt's reader allows (1024 levels,
    // the top-level object being the first).
    const auto vImbrique = [](int pNiveaux) {
        // The value sits inside the top object, the list and the program object, so n arrays make
        // n+3 levels: 1021 gives 1024, the limit, and 1022 gives 1025.
        return QByteArray(R"({"listeLogicielsJson":[{"nom":"A","x":)") + QByteArray(pNiveaux, '[') +
               QByteArray(pNiveaux, ']') + "}]}";
    };
    QTest::newRow("valeur inconnue profonde") << vImbrique(1021) << 1 << 0 << "A" << D << ""
                                              << "";
    QTest::newRow("valeur inconnue trop profonde") << vImbrique(1022) << 0 << 0 << ""
                                                   << ""
                                                   << ""
                                                   << "";
    QTest::newRow("valeur inconnue très profonde") << vImbrique(5000) << 0 << 0 << ""
                                                   << ""
                                                   << ""
                                                   << "";
    // Valid JSON that simdjson alone refuses: one odd text must not cost the whole catalogue.
    QTest::newRow("substitut isolé remplacé")
        << QByteArray(R"({"nom":"H\ud800","listeLogicielsJson":[{"nom":"x\ud800y"},{"nom":"B"}]})") << 2 << 0
        << QStringLiteral("x\uFFFDy") << D << "" << QStringLiteral("H\uFFFD");
    // A lone low surrogate is replaced just as a lone high one is.
    QTest::newRow("substitut bas isolé remplacé") << QByteArray(R"({"listeLogicielsJson":[{"nom":"x\udc00y"}]})") << 1
                                                  << 0 << QStringLiteral("x\uFFFDy") << D << ""
                                                  << "";
    // The first high surrogate has no low partner and becomes U+FFFD. The second pairs with the
    // low one into the single character U+1F600.
    QTest::newRow("deux hauts de suite") << QByteArray(R"({"listeLogicielsJson":[{"nom":"\ud83d\ud83d\ude00z"}]})") << 1
                                         << 0 << QStringLiteral("\uFFFD\U0001F600z") << D << ""
                                         << "";
    QTest::newRow("haut suivi d'un autre échappement")
        << QByteArray(R"({"listeLogicielsJson":[{"nom":"\ud800\u0041\n"}]})") << 1 << 0 << QStringLiteral("\uFFFDA\n")
        << D << ""
        << "";
    // A proper pair decodes to one character with no replacement.
    QTest::newRow("paire de substituts") << QByteArray(R"({"listeLogicielsJson":[{"nom":"\ud83d\ude00"}]})") << 1 << 0
                                         << QStringLiteral("\U0001F600") << D << ""
                                         << "";
    // Lone surrogates in an unknown key and in a label value do not stop the load. The label keeps
    // its text with U+FFFD.
    QTest::newRow("substitut isolé dans un libellé et une clé inconnue")
        << QByteArray(
               R"({"listeLogicielsJson":[{"x\udfff":"\ud800","description":[{"langue":"FR","libelle":"a\ud800"}]}]})")
        << 1 << 0 << "" << D << QStringLiteral("a\uFFFD") << "";
    // Numbers outside the double range keep their digits as text, in either case of the exponent,
    // even for the catalogue name.
    QTest::newRow("nombre hors limites: ses chiffres")
        << QByteArray(R"({"nom":-1e999,"listeLogicielsJson":[{"nom":1e999,"couleurHexa":1E-999,"x":1e400}]})") << 1 << 0
        << "1e999"
        << "1E-999"
        << ""
        << "-1e999";
    // An integer too large for 64 bits keeps all its digits.
    QTest::newRow("grand entier: ses chiffres")
        << QByteArray(R"({"listeLogicielsJson":[{"nom":123456789012345678901234567890}]})") << 1 << 0
        << "123456789012345678901234567890" << D << ""
        << "";
    // Invalid JSON anywhere, even in a value nobody reads, gives an empty catalogue.
    const auto vInvalide = [](const char *pValeur) {
        // Puts the fragment under the unread key "x", so only validation of the whole document can
        // reject it.
        return QByteArray(R"({"nom":"Hub","listeLogicielsJson":[{"nom":"A","x":)") + pValeur + "}]}";
    };
    // Each fragment is invalid JSON, and each row expects no programs and an empty catalogue name.
    for (const char *vValeur : {R"([1 2])",
                                R"({"a" 1})",
                                R"({"a":1,})",
                                R"([1,])",
                                "tru",
                                "nul",
                                "fals",
                                "01",
                                "1.",
                                "-",
                                "1e",
                                "+1",
                                ".5",
                                R"("a\qb")",
                                R"("\u12G4")",
                                R"(["a",tru])",
                                R"({"a":[{"b":nulll}]})",
                                R"({"a\x":1})",
                                "NaN",
                                R"([1]])"}) {
        QTest::newRow(qPrintable(QStringLiteral("invalide dans une clé inconnue: ") + QLatin1String(vValeur)))
            << vInvalide(vValeur) << 0 << 0 << ""
            << ""
            << ""
            << "";
    }
    // An invalid literal in a field that is read also empties the catalogue.
    QTest::newRow("invalide dans un texte lu") << QByteArray(R"({"listeLogicielsJson":[{"nom":tru}]})") << 0 << 0 << ""
                                               << ""
                                               << ""
                                               << "";
    // Invalid content in an item that would be skipped as a non-object still rejects the whole
    // file.
    QTest::newRow("invalide dans un élément sauté")
        << QByteArray(R"({"listeLogicielsJson":[[1 2],{"nom":"A"}]})") << 0 << 0 << ""
        << ""
        << ""
        << "";
    // A list given as an object is skipped, but invalid content inside it still rejects the file.
    QTest::newRow("invalide dans une liste en texte")
        << QByteArray(R"({"listeLogicielsJson":{"a":[1 2]}})") << 0 << 0 << ""
        << ""
        << ""
        << "";
    // A repeated key whose ignored second value is invalid still rejects the file.
    QTest::newRow("invalide dans une clé répétée")
        << QByteArray(R"({"listeLogicielsJson":[{"nom":"A","nom":[1 2]}]})") << 0 << 0 << ""
        << ""
        << ""
        << "";
    // Valid values of every kind under an unread key, including a lone surrogate, are skipped
    // without harm.
    QTest::newRow("valeurs valides sautées")
        << QByteArray(
               R"({"x":[1,-0.5e+3,true,false,null,"\u00e9\ud800",{"a":{}},[]],"listeLogicielsJson":[{"nom":"A"}]})")
        << 1 << 0 << "A" << D << ""
        << "";
}

void TestLogicielsJson::valeursInhabituelles()
{
    QFETCH(QByteArray, json);
    QFETCH(int, logiciels);
    TLogicielsJson vCatalogue(false);
    // Each row of this table expects true when at least one program was read and false otherwise.
    QCOMPARE(vCatalogue.chargeDepuisJson(json), logiciels > 0);
    verifieLecture(vCatalogue);
}

// Short texts are shared during a parse; a text our own decoder produced (a lone surrogate) must
// not be remembered by a view of a buffer that is gone, which gave later entries wrong names.
void TestLogicielsJson::textesDecodesEtTextesBrutsMelanges()
{
    // Builds 200 programs whose texts repeat through 40 numbers, so the same short texts recur
    // many times in one parse.
    QByteArray vJson = R"({"listeLogicielsJson":[)";
    QStringList vAttendus;
    for (int i = 0; i < 200; ++i) {
        // i % 40 makes each numbered text come back every 40 entries, alternating between the
        // escaped form and the raw form.
        const QByteArray vNumero = QByteArray::number(i % 40);
        if (i > 0)
            vJson += ',';
        if (i % 2 == 0) {
            vJson += R"({"nom":"a)" + vNumero + R"(\ud800","couleurHexa":"b)" + vNumero + R"(\udc00"})";
        } else {
            // The same texts written out in UTF-8, and other short texts.
            vJson += R"({"nom":"a)" + vNumero + "\xEF\xBF\xBD" + R"(","couleurHexa":"c)" + vNumero + R"("})";
        }
        // Expected values are listed as name then colour for each entry, the same order the loop
        // below reads them.
        vAttendus << QStringLiteral("a%1\uFFFD").arg(i % 40)
                  << (i % 2 == 0 ? QStringLiteral("b%1\uFFFD").arg(i % 40) : QStringLiteral("c%1").arg(i % 40));
    }
    vJson += "]}";
    TLogicielsJson vCatalogue(false);
    QVERIFY(vCatalogue.chargeDepuisJson(vJson));
    QCOMPARE(vCatalogue.listeLogicielsJson.size(), std::size_t(200));
    QStringList vLus;
    // Reads each program's name and then its colour, matching the expected list.
    for (const auto &vLogiciel : vCatalogue.listeLogicielsJson)
        vLus << vLogiciel->nom() << vLogiciel->couleurHexa();
    QCOMPARE(vLus, vAttendus);
}

// The columns that verifieLecture checks, for the tables that read a catalogue text.
void TestLogicielsJson::colonnesDeLecture()
{
    // Static so both _data slots can call it; it must run before their first newRow.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("logiciels");
    QTest::addColumn<int>("tutoriels");
    QTest::addColumn<QString>("nomDuPremier");
    QTest::addColumn<QString>("couleurDuPremier");
    QTest::addColumn<QString>("descriptionDuPremier");
    QTest::addColumn<QString>("nomDuCatalogue");
}

// The columns of lectureDesCles_data against a loaded catalogue.
void TestLogicielsJson::verifieLecture(const TLogicielsJson &pCatalogue)
{
    // QFETCH reads the current data row of the calling test, so this helper only works when called
    // from a data-driven slot.
    QFETCH(int, logiciels);
    QFETCH(int, tutoriels);
    QFETCH(QString, nomDuPremier);
    QFETCH(QString, couleurDuPremier);
    QFETCH(QString, descriptionDuPremier);
    QFETCH(QString, nomDuCatalogue);

    QCOMPARE(static_cast<int>(pCatalogue.listeLogicielsJson.size()), logiciels);
    QCOMPARE(static_cast<int>(pCatalogue.listeTutorielsJson.size()), tutoriels);
    QCOMPARE(pCatalogue.nom(), nomDuCatalogue);
    // Skips the first-program checks when none is expected, so front() is never called on an empty
    // list.
    if (logiciels > 0) {
        const TLogicielJson &vPremier = *pCatalogue.listeLogicielsJson.front();
        QCOMPARE(vPremier.nom(), nomDuPremier);
        QCOMPARE(vPremier.couleurHexa(), couleurDuPremier);
        QCOMPARE(vPremier.description(), descriptionDuPremier);
    }
}

void TestLogicielsJson::sautsDeLigneSeulementDansCertainsTextes()
{
    // In JSON, \\n is a backslash followed by n, so the decoded text holds the literal pairs \n,
    // \N and \x.
    const QByteArray vValeur = R"([{"langue":"FR","libelle":"un\\ndeux\\Ntrois\\x"}])";
    QByteArray vJson = R"({"listeLogicielsJson":[{"description":V,"sousTitreLogiciel":V,"descriptionFull":V,
        "famille":V,"marches":V,"imagesLogiciel":[{"url":"u","legende":V}]}],
        "listeTutorielsJson":[{"nom":V,"url":V,"vignette":V}]})";
    // Every V is swapped for the label list. No key in the template contains an upper-case V, so
    // only the placeholders change.
    vJson.replace("V", vValeur);
    QVERIFY(FServeur->ecrit(FICHIER_PAR_DEFAUT, vJson));
    TLogicielsJson vCatalogue(false);
    chargeCatalogue(vCatalogue);
    QCOMPARE(vCatalogue.listeLogicielsJson.size(), std::size_t(1));
    const TLogicielJson &vLogiciel = *vCatalogue.listeLogicielsJson.front();
    const QString vTel = QStringLiteral("un\\ndeux\\Ntrois\\x");
    // Only \n and \N become CRLF; \x stays as is. descriptionFull, famille and marches convert the
    // pairs, and the other fields keep them.
    const QString vRemplace = QStringLiteral("un\r\ndeux\r\ntrois\\x");
    QCOMPARE(vLogiciel.descriptionFull(), vRemplace);
    QCOMPARE(vLogiciel.famille(), vRemplace);
    QCOMPARE(vLogiciel.marches(), QStringList{vRemplace});
    QCOMPARE(vLogiciel.description(), vTel);
    QCOMPARE(vLogiciel.sousTitreLogiciel(), vTel);
    QCOMPARE(vLogiciel.imagesLogiciel().front().legende(), vTel);
    QCOMPARE(vCatalogue.listeTutorielsJson.front()->nom(), vTel);
    QCOMPARE(vCatalogue.listeTutorielsJson.front()->url(), vTel);
}

void TestLogicielsJson::rechargementEchoueVideLesListes_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<bool>("fichierAbsent");

    // The three ways a reload can fail: the file is gone from the server, empty, or cut off.
    QTest::newRow("fichier absent (404)") << QByteArray() << true;
    QTest::newRow("fichier vide") << QByteArray() << false;
    QTest::newRow("JSON invalide") << QByteArray("{\"listeLogicielsJson\":[") << false;
}

void TestLogicielsJson::rechargementEchoueVideLesListes()
{
    QFETCH(QByteArray, contenu);
    QFETCH(bool, fichierAbsent);

    TLogicielsJson vCatalogue(false);

    // First load fills the lists from the intact demo file, so the empty lists below come from the
    // failed reload and not from a never-filled catalogue.
    chargeCatalogue(vCatalogue);
    QCOMPARE(vCatalogue.listeLogicielsJson.size(), std::size_t(13));
    if (fichierAbsent)
        QVERIFY(FServeur->supprime(FICHIER_PAR_DEFAUT));
    else
        QVERIFY(FServeur->ecrit(FICHIER_PAR_DEFAUT, contenu));
    // The failed reload clears both lists instead of keeping the previous load's entries.
    chargeCatalogue(vCatalogue);
    QVERIFY(vCatalogue.listeLogicielsJson.empty());
    QVERIFY(vCatalogue.listeTutorielsJson.empty());
    // The hub's own release texts are kept.
    QCOMPARE(vCatalogue.derniereVersion(), QStringLiteral("1.0.0.0"));
    QCOMPARE(vCatalogue.nom(), QStringLiteral("ZelvoDigitalToolsHub"));
}

void TestLogicielsJson::horsConnexionRienNestLu()
{
    paysducompte::definitSourcePaysCompte([] { return QStringLiteral("69"); });
    TLogicielsJson vCatalogue(false);
    QVERIFY(vCatalogue.listeLogicielsJson.empty());
    // The country is set, yet the zone is still empty after construction, so building the
    // catalogue loads nothing by itself.
    QVERIFY(FParametres->zoneUser().isEmpty());
    chargeCatalogue(vCatalogue);
    QCOMPARE(vCatalogue.listeLogicielsJson.size(), std::size_t(13));
    // loadAndParse(false) reads nothing and clears both lists that the previous load had filled.
    vCatalogue.loadAndParse(false);
    QVERIFY(vCatalogue.listeLogicielsJson.empty());
    QVERIFY(vCatalogue.listeTutorielsJson.empty());
}

void TestLogicielsJson::leSnapshotNeSuitPasLesRechargements()
{
    TLogicielsJson vCatalogue(false);
    chargeCatalogue(vCatalogue);
    TLogicielsJson vSnapshot(false);
    // Assign copies the whole catalogue, including the release fields and both lists.
    vSnapshot.Assign(vCatalogue);
    QCOMPARE(vSnapshot.listeLogicielsJson.size(), std::size_t(13));
    QCOMPARE(vSnapshot.derniereVersion(), QStringLiteral("1.0.0.0"));

    // A program added on the server after the snapshot: only the reloaded catalogue has it.
    QByteArray vJson = FServeur->lit(FICHIER_PAR_DEFAUT);
    // The program is inserted only if the demo file writes the key with exactly one space after
    // the colon; otherwise nothing changes and the count of 14 below fails.
    vJson.replace("\"listeLogicielsJson\": [",
                  "\"listeLogicielsJson\": [{\"xiocd\":\"ZNOUVEAU\",\"nom\":\"Nouveau\"},");
    QVERIFY(FServeur->ecrit(FICHIER_PAR_DEFAUT, vJson));
    chargeCatalogue(vCatalogue);
    QCOMPARE(vCatalogue.listeLogicielsJson.size(), std::size_t(14));
    QVERIFY(vCatalogue.getLogicielFromXiocd(QStringLiteral("ZNOUVEAU")));
    QCOMPARE(vSnapshot.listeLogicielsJson.size(), std::size_t(13));
    QCOMPARE(vSnapshot.getLogicielFromXiocd(QStringLiteral("ZNOUVEAU")), nullptr);

    // The snapshot's entries are its own: the reload freed the catalogue's old ones.
    const TLogicielJson *vSelector = vSnapshot.getLogicielFromXiocd(QStringLiteral("ZSELECTOR"));
    // The same code resolves to different objects, so the snapshot holds its own entries rather
    // than pointers into the catalogue.
    QVERIFY(vSelector && vSelector != vCatalogue.getLogicielFromXiocd(QStringLiteral("ZSELECTOR")));
    QCOMPARE(vSelector->imagesLogiciel().size(), std::size_t(2));
    QCOMPARE(vSnapshot.listeTutorielsJson.size(), std::size_t(5));

    // Assigning a catalogue to itself must keep its 13 entries, not empty the list before copying
    // it.
    vSnapshot.Assign(vSnapshot);
    QCOMPARE(vSnapshot.listeLogicielsJson.size(), std::size_t(13));
}

void TestLogicielsJson::ajoutsEtRecherches()
{
    TLogicielsJson vCatalogue(false);
    auto vPremier = std::make_unique<TLogicielJson>();
    vPremier->setXiocd(QStringLiteral("ZA"));
    vPremier->setNom(QStringLiteral("premier"));
    auto vSecond = std::make_unique<TLogicielJson>();
    vSecond->setXiocd(QStringLiteral("ZA"));
    const TLogicielJson *vAdressePremier = vPremier.get();
    vCatalogue.ajouteLogicielJson(std::move(vPremier));
    vCatalogue.ajouteLogicielJson(std::move(vSecond));
    vCatalogue.ajouteLogicielJson(std::make_unique<TLogicielJson>());
    // The null entry is ignored, while both programs with the duplicate code "ZA" are kept, giving
    // 3 entries.
    vCatalogue.ajouteLogicielJson(nullptr);
    QCOMPARE(vCatalogue.listeLogicielsJson.size(), std::size_t(3));
    // With duplicate codes, the lookup returns the first one added.
    QCOMPARE(vCatalogue.getLogicielFromXiocd(QStringLiteral("ZA")), vAdressePremier);
    QCOMPARE(vCatalogue.getLogicielFromXiocd(QStringLiteral("za")), nullptr);
    QVERIFY(!vCatalogue.estCeQueLeLogicielAUnTutorial(*vAdressePremier));

    auto vTutoriel = std::make_unique<TTutorielJson>();
    vTutoriel->setXiocd(QStringLiteral("ZA"));
    vCatalogue.ajouteTutorielJson(std::move(vTutoriel));
    QVERIFY(vCatalogue.estCeQueLeLogicielAUnTutorial(*vAdressePremier));
    // The tutorial is matched to a program by code, so it leads to the first "ZA".
    QCOMPARE(vCatalogue.getLogicielFromTutoriel(*vCatalogue.listeTutorielsJson.front()), vAdressePremier);
    TTutorielJson vOrphelin;
    vOrphelin.setXiocd(QStringLiteral("ZZ"));
    // A tutorial whose code matches no program gives nullptr.
    QCOMPARE(vCatalogue.getLogicielFromTutoriel(vOrphelin), nullptr);
}

// Needs only a QCoreApplication, since the demo server and the parsing run without a GUI.
QTEST_GUILESS_MAIN(TestLogicielsJson)
#include "tst_logicielsjson.moc"
