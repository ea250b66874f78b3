/*
 * Unit tests of the client and software records and of their two JSON forms: the one-line cache
 * form and the typed wire form. Field-by-field helpers walk the champsClient() table through
 * member pointers, so new text fields are covered without editing the tests. Data-driven slots
 * pair each *_data table with a body that fetches its columns. Each test builds its own records,
 * so the slots share no state and need no order.
 */
#include "ClientLogiciel.h"
#include "JsonCompte.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Gives each text field a distinct value, "<field name>-<n>" with n counting 1, 2, 3… over text
// fields only. The second text field, named X, gets "X-2", so any mix-up of two fields shows as a
// mismatch.
TClient clientComplet()
{
    TClient vClient;
    int vNumero = 0;
    for (const TChampClient &vChamp : champsClient()) {
        // Table entries with a null text member are not QString fields and are skipped here and in
        // memesValeurs.
        if (vChamp.texte)
            vClient.*vChamp.texte = QStringLiteral("%1-%2").arg(QLatin1String(vChamp.nom)).arg(++vNumero);
    }
    vClient.Valide = true;
    return vClient;
}

// Equality over every text field of the table plus Valide; used instead of a record operator so
// that Valide is compared too.
bool memesValeurs(const TClient &pA, const TClient &pB)
{
    for (const TChampClient &vChamp : champsClient()) {
        if (vChamp.texte && pA.*vChamp.texte != pB.*vChamp.texte)
            return false;
    }
    return pA.Valide == pB.Valide;
}

} // namespace

class TestClientLogiciel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nouveauxRecordsVides();
    void assignCopieToutDansLesDeuxSens();
    void assignLogiciel();
    void memeClient_data();
    void memeClient();
    void memeCompte_data();
    void memeCompte();
    void initiales_data();
    void initiales();
    void ligneCacheExacte();
    void cacheAllerRetourAccentsEtBarres();
    void cacheNomsSansRegardALaCasse();
    void cacheIllisible_data();
    void cacheIllisible();
    void enregistrementSurLeFil();
    void recordsDuFil_data();
    void recordsDuFil();
};

void TestClientLogiciel::nouveauxRecordsVides()
{
    const TClient vClient;
    QVERIFY(memesValeurs(vClient, TClient()));
    QVERIFY(vClient.Nom.isEmpty() && !vClient.Valide);
    const TLogiciel vLogiciel;
    QVERIFY(vLogiciel.Serie.isEmpty() && vLogiciel.CT1 == 0 && vLogiciel.NbHotel == 0 && !vLogiciel.Valide);
}

// Goes client → interface → interface → client, so assign is checked from each record type to the
// other and between interfaces, then once client to client.
void TestClientLogiciel::assignCopieToutDansLesDeuxSens()
{
    const TClient vSource = clientComplet();
    TInterfaceClient vInterface;
    vInterface.assign(vSource);
    TInterfaceClient vCopieInterface;
    vCopieInterface.assign(vInterface);
    TClient vRetour;
    vRetour.assign(vCopieInterface);
    QVERIFY(memesValeurs(vRetour, vSource));
    TClient vCopie;
    vCopie.assign(vSource);
    QVERIFY(memesValeurs(vCopie, vSource));
}

void TestClientLogiciel::assignLogiciel()
{
    TLogiciel vSource;
    vSource.Nom = QStringLiteral("ZELVOORLIMO");
    vSource.Serie = QStringLiteral("s");
    vSource.CT2 = 7;
    vSource.NbHotel = 3;
    vSource.Valide = true;
    TLogiciel vCopie;
    vCopie.assign(vSource);
    QCOMPARE(vCopie.Nom, vSource.Nom);
    QCOMPARE(vCopie.Serie, vSource.Serie);
    QCOMPARE(vCopie.CT2, 7);
    QCOMPARE(vCopie.NbHotel, 3);
    QVERIFY(vCopie.Valide);
}

// Rows of the first loop must make estCeQueCEstLeMemeClient fail when that one field changes; rows
// of the second loop name fields it ignores. A field added to the table and to neither list is not
// tested.
void TestClientLogiciel::memeClient_data()
{
    QTest::addColumn<QString>("champ");
    QTest::addColumn<bool>("meme");
    for (const char *vCompare : {"Civilite", "Nom", "Prenom", "Societe", "Adresse", "CodePostal", "Ville", "Pays",
                                 "Telephone", "Fonction", "Metier"})
        QTest::newRow(vCompare) << QString::fromLatin1(vCompare) << false;
    for (const char *vIgnore : {"Siren", "Mail", "Agence", "Province", "Activite", "Correspondant", "SiteWeb"})
        QTest::newRow(vIgnore) << QString::fromLatin1(vIgnore) << true;
}

void TestClientLogiciel::memeClient()
{
    QFETCH(QString, champ);
    QFETCH(bool, meme);
    const TClient vA = clientComplet();
    TClient vB = vA;
    // Validity alone must not make two records different clients.
    vB.Valide = false;
    QVERIFY(vA.estCeQueCEstLeMemeClient(vB));
    for (const TChampClient &vChamp : champsClient()) {
        // A change of letter case is a change.
        if (vChamp.texte && champ == QLatin1String(vChamp.nom))
            vB.*vChamp.texte = (vB.*vChamp.texte).toUpper();
    }
    QCOMPARE(vA.estCeQueCEstLeMemeClient(vB), meme);
}

void TestClientLogiciel::memeCompte_data()
{
    QTest::addColumn<QString>("mailA");
    QTest::addColumn<QString>("mailB");
    QTest::addColumn<bool>("meme");
    QTest::newRow("same e-mail") << "demo@zelvo.example"
                                 << "demo@zelvo.example" << true;
    QTest::newRow("letter case and blanks aside") << " Demo@Zelvo.example"
                                                  << "demo@zelvo.EXAMPLE " << true;
    QTest::newRow("another e-mail") << "demo@zelvo.example"
                                    << "demo2@zelvo.example" << false;
    // Two empty e-mails never match, and neither does an empty one against a filled one.
    QTest::newRow("no e-mail is no one's") << ""
                                           << "" << false;
    QTest::newRow("one side without") << "demo@zelvo.example"
                                      << "" << false;
}

// The account's identity is its e-mail, whatever else the two records hold.
void TestClientLogiciel::memeCompte()
{
    QFETCH(QString, mailA);
    QFETCH(QString, mailB);
    QFETCH(bool, meme);
    TClient vA;
    vA.Mail = mailA;
    vA.Nom = QStringLiteral("Martin");
    TClient vB;
    vB.Mail = mailB;
    vB.Nom = QStringLiteral("García");
    // Both directions are checked, so the comparison must stay symmetric.
    QCOMPARE(vA.estLeMemeCompte(vB), meme);
    QCOMPARE(vB.estLeMemeCompte(vA), meme);
}

void TestClientLogiciel::initiales_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("prenom");
    QTest::addColumn<QString>("initiales");
    QTest::newRow("both") << "Dupont"
                          << "Jean"
                          << "D.J.";
    // Each part is trimmed and keeps its case: "  dupont " and " Élise" give "d.É.".
    QTest::newRow("spaces around") << "  dupont "
                                   << " Élise"
                                   << "d.É.";
    QTest::newRow("no first name") << "Dupont"
                                   << ""
                                   << "D.";
    QTest::newRow("no last name") << ""
                                  << "Jean"
                                  << "J.";
    // A name of blanks trims to empty and, like an empty first name, adds nothing, not even the
    // dot.
    QTest::newRow("none") << " "
                          << ""
                          << "";
}

void TestClientLogiciel::initiales()
{
    QFETCH(QString, nom);
    QFETCH(QString, prenom);
    QFETCH(QString, initiales);
    TClient vClient;
    vClient.Nom = nom;
    vClient.Prenom = prenom;
    QCOMPARE(vClient.GetInitiales(), initiales);
}

// Pins the cache line byte for byte: the keys in this order with lower-camel names, every empty
// field written as "", valide as a JSON boolean, and slashes escaped as \/.
void TestClientLogiciel::ligneCacheExacte()
{
    TClient vClient;
    vClient.Nom = QStringLiteral("Dupont");
    vClient.SiteWeb = QStringLiteral("https://a.fr/b");
    vClient.Valide = true;
    QCOMPARE(jsoncompte::clientVersLigneCache(vClient),
             QByteArray(R"({"civilite":"","nom":"Dupont","prenom":"","societe":"","siren":"","adresse":"",)"
                        R"("codePostal":"","ville":"","mail":"","agence":"","pays":"","valide":true,"province":"",)"
                        R"("activite":"","telephone":"","fonction":"","metier":"","correspondant":"",)"
                        R"("siteWeb":"https:\/\/a.fr\/b"})"));
}

void TestClientLogiciel::cacheAllerRetourAccentsEtBarres()
{
    TClient vClient = clientComplet();
    vClient.Nom = QStringLiteral("Müller-Lüdenscheidt / \"Zoé\" \\ ½");
    vClient.Adresse = QStringLiteral("1 rue\tdes Écoles\r\nBât. B\b\f\x01");
    vClient.Ville = QStringLiteral("Besançon 😀");
    const QByteArray vLigne = jsoncompte::clientVersLigneCache(vClient);
    // The line must be printable ASCII only: no byte under 0x20 and none from 0x80 up.
    for (const char vOctet : vLigne)
        QVERIFY2(static_cast<unsigned char>(vOctet) >= 0x20 && static_cast<unsigned char>(vOctet) < 0x80,
                 vLigne.constData());
    QVERIFY(vLigne.contains(R"(M\u00FCller-L\u00FCdenscheidt \/ \"Zo\u00E9\" \\ \u00BD)"));
    QVERIFY(vLigne.contains(R"(1 rue\tdes \u00C9coles\r\nB\u00E2t. B\b\f\u0001)"));
    QVERIFY(vLigne.contains(R"(Besan\u00E7on \uD83D\uDE00)"));
    const auto vRelu = jsoncompte::clientDepuisLigneCache(vLigne);
    QVERIFY(vRelu);
    // The escaped line must read back to exactly the record that produced it.
    QVERIFY(memesValeurs(*vRelu, vClient));
}

void TestClientLogiciel::cacheNomsSansRegardALaCasse()
{
    // Reading matches keys regardless of case ("NOM", "CodePostal"), drops unknown keys such as
    // "x", and leaves absent fields empty.
    const auto vClient =
        jsoncompte::clientDepuisLigneCache(R"({"NOM":"Dupont","CodePostal":"75001","valide":true,"x":1})");
    QVERIFY(vClient);
    QCOMPARE(vClient->Nom, QStringLiteral("Dupont"));
    QCOMPARE(vClient->CodePostal, QStringLiteral("75001"));
    QVERIFY(vClient->Valide);
    QVERIFY(vClient->Mail.isEmpty());
}

void TestClientLogiciel::cacheIllisible_data()
{
    QTest::addColumn<QByteArray>("ligne");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("array") << QByteArray("[1,2]");
    QTest::newRow("cut short") << QByteArray(R"({"nom":"Dup)");
    QTest::newRow("text") << QByteArray("hello");
}

// Each row must give no client: empty input, a JSON array, a truncated object, or text that is not
// JSON.
void TestClientLogiciel::cacheIllisible()
{
    QFETCH(QByteArray, ligne);
    QVERIFY(!jsoncompte::clientDepuisLigneCache(ligne));
}

void TestClientLogiciel::enregistrementSurLeFil()
{
    TClient vClient;
    vClient.Nom = QStringLiteral("Zoé/");
    vClient.Valide = true;
    const QByteArray vJson = jsoncompte::clientVersJson(&vClient);
    QVERIFY(
        vJson.startsWith(R"({"type":"u_clientLogiciel.TClient","id":1,"fields":{"Civilite":"","Nom":"Zo\u00E9/",)"));
    QVERIFY(vJson.contains(R"("Pays":"","Valide":true,"Province":"")"));
    QVERIFY(vJson.endsWith(R"("SiteWeb":""}})"));
    // A null record is written as the JSON literal null.
    QCOMPARE(jsoncompte::clientVersJson(nullptr), QByteArray("null"));

    TLogiciel vLogiciel;
    vLogiciel.Nom = QStringLiteral("ZELVOORLIMO");
    vLogiciel.CT1 = 12;
    // Numeric software fields are JSON numbers, zero when unset; Valide stays false.
    QCOMPARE(jsoncompte::logicielVersJson(&vLogiciel),
             QByteArray(R"({"type":"u_clientLogiciel.TLogiciel","id":1,"fields":{"Nom":"ZELVOORLIMO","Serie":"",)"
                        R"("Version":"","DateInstal":"","Repertoire":"","Compilation":"","CT1":12,"CT2":0,)"
                        R"("NbNouveauProjet":0,"Valide":false,"NbPasInteresseParNews":0,"NbInteresseParNews":0,)"
                        R"("NbCollectif":0,"NbTertiaire":0,"NbIndividuel":0,"NbHybride":0,"NbHotel":0}})"));

    std::unique_ptr<TClient> vRelu;
    // The wire form must read back into an equal client.
    QVERIFY(jsoncompte::clientDepuisJson(QJsonDocument::fromJson(vJson).object(), vRelu));
    QVERIFY(vRelu);
    QVERIFY(memesValeurs(*vRelu, vClient));
}

void TestClientLogiciel::recordsDuFil_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("lisible");
    QTest::addColumn<bool>("record");
    // A null value is readable yet yields no record; an envelope and a bare object of fields both
    // yield one; a string or a non-object "fields" is unreadable.
    QTest::newRow("null") << QByteArray("[null]") << true << false;
    QTest::newRow("marshalled") << QByteArray(R"([{"type":"x","id":1,"fields":{"Nom":"A"}}])") << true << true;
    QTest::newRow("plain object") << QByteArray(R"([{"Nom":"A"}])") << true << true;
    QTest::newRow("text") << QByteArray(R"(["A"])") << false << false;
    QTest::newRow("fields not an object") << QByteArray(R"([{"fields":3}])") << false << false;
}

void TestClientLogiciel::recordsDuFil()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, lisible);
    QFETCH(bool, record);
    const QJsonValue vValeur = QJsonDocument::fromJson(json).array().at(0);
    // The pointer starts filled, so the record column shows that the read clears it for null and
    // for unreadable values rather than leaving the old record.
    std::unique_ptr<TClient> vClient = std::make_unique<TClient>();
    QCOMPARE(jsoncompte::clientDepuisJson(vValeur, vClient), lisible);
    QCOMPARE(bool(vClient), record);
    if (record)
        QCOMPARE(vClient->Nom, QStringLiteral("A"));
    std::unique_ptr<TLogiciel> vLogiciel;
    // The software reader must accept and refuse exactly the same values as the client reader.
    QCOMPARE(jsoncompte::logicielDepuisJson(vValeur, vLogiciel), lisible);
}

QTEST_GUILESS_MAIN(TestClientLogiciel)
#include "tst_clientlogiciel.moc"
