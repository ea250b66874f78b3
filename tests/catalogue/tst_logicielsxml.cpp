/*
 * Checks how an XML release list on a demo distribution server is applied to a JSON catalogue
 * loaded first. Each test gets a fresh catalogue environment and a started server from init. It
 * then writes or deletes the list at LISTE, loads the catalogue with chargeCatalogue, and applies
 * the list with chargeListe through a TLogicielsXml. Finally it checks versions, download URLs,
 * digests and the entry count. The list only changes entries the catalogue already holds, so the
 * catalogue must be loaded before the list is applied.
 */
#include "ChargeSurUnFil.h"
#include "EnvironnementCatalogue.h"
#include "LogicielsJson.h"
#include "LogicielsXml.h"
#include "Parametres.h"
#include "PaysDuCompte.h"
#include "ServeurDistributionDemo.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Server-relative path of the release list; file names in the list become URLs of the form
// FServeur->url() + "/logiciel/" + name, as regles checks.
const QString LISTE = QStringLiteral("logiciel/live.xml");

// Wraps program elements in the debut root and LOGICIELS container; the regles rows show that
// another root is refused, while a document without LOGICIELS loads and changes nothing.
QByteArray liste(const QByteArray &pLogiciels)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<debut><LOGICIELS>" + pLogiciels + "</LOGICIELS></debut>\n";
}

// Builds one program element named by its code; for example programme("X", "3.0") gives
// <X><version>3.0</version>, an update date, then
// <nom_fichier_a_telecharger>p.sh</nom_fichier_a_telecharger></X>.
QByteArray programme(const QByteArray &pCode, const QByteArray &pVersion, const QByteArray &pFichier = "p.sh")
{
    return "<" + pCode + "><version>" + pVersion +
           "</version><mis_a_jour>2024-06-01</mis_a_jour>"
           "<nom_fichier_a_telecharger>" +
           pFichier + "</nom_fichier_a_telecharger></" + pCode + ">";
}

} // namespace

class TestLogicielsXml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void listeDeDemoAppliquee();
    void regles_data();
    void regles();
    void sha256_data();
    void sha256();
    void codeDuHubPresentDansLeCatalogue();
    void empreinteDeLInstalleurDuHub();
    void listeAbsente();
    void horsConnexionRienNestLu();

private:
    // Recreated in init and released in cleanup, so no state carries over between test functions
    // or data rows.
    std::unique_ptr<TEnvironnementCatalogue> FEnvironnement;
    std::unique_ptr<TServeurDistributionDemo> FServeur;
};

// The environment is built before the server starts; after devientLeServeurDuHub, the URLs the
// tests expect are rooted at FServeur->url().
void TestLogicielsXml::init()
{
    FEnvironnement = std::make_unique<TEnvironnementCatalogue>();
    QVERIFY(FEnvironnement->valide());
    FServeur = std::make_unique<TServeurDistributionDemo>();
    QVERIFY(FServeur->demarre());
    FServeur->devientLeServeurDuHub();
}

void TestLogicielsXml::cleanup()
{
    // Teardown runs in the reverse order of init: the server goes first, then the environment.
    FServeur.reset();
    FEnvironnement.reset();
}

void TestLogicielsXml::listeDeDemoAppliquee()
{
    TLogicielsJson vCatalogue(false);
    chargeCatalogue(vCatalogue);
    TLogicielsXml vListe;
    (void)chargeListe(vListe, vCatalogue);
    QVERIFY2(vListe.erreur().isEmpty(), qPrintable(vListe.erreur()));

    const TLogicielJson *vSelector = vCatalogue.getLogicielFromXiocd(QStringLiteral("ZSELECTOR"));
    QVERIFY(vSelector);
    QCOMPARE(vSelector->derniereVersion(), QStringLiteral("2.1.0.3"));
    QCOMPARE(vSelector->dateDeMiseAJour(), QStringLiteral("2024-04-02"));
    QCOMPARE(vSelector->urlDeTelechargement(),
             FServeur->url() + QStringLiteral("/logiciel/installeurs/ZSELECTOR_setup.sh"));
    QCOMPARE(vSelector->icone(),
             FServeur->url() + QStringLiteral("/logiciel/zelvoSoftwareHub/images/zselector_icone.png"));

    // Absent from the list: the catalogue file's release data stays.
    const TLogicielJson *vQuote = vCatalogue.getLogicielFromXiocd(QStringLiteral("ZQUOTE"));
    QVERIFY(vQuote);
    QCOMPARE(vQuote->derniereVersion(), QStringLiteral("2.0.1.0"));
    QCOMPARE(vQuote->urlDeTelechargement(), FServeur->url() + QStringLiteral("/logiciel/installeurs/ZQUOTE_setup.sh"));

    QCOMPARE(vCatalogue.nom(), QStringLiteral("ZelvoDigitalToolsHub"));
    QCOMPARE(vCatalogue.xiocd(), QStringLiteral("ZELVOORLIMO"));
    QCOMPARE(vCatalogue.derniereVersion(), QStringLiteral("1.0.0.0"));
    QCOMPARE(vCatalogue.urlDeTelechargement(),
             FServeur->url() + QStringLiteral("/logiciel/installeurs/ZelvoDigitalToolsHub_setup.sh"));
    // The list never adds programs.
    QCOMPARE(vCatalogue.listeLogicielsJson.size(), std::size_t(13));

    // The installers it names are really there, with the digest it gives for them.
    const QByteArray vInstalleur = FServeur->lit(QStringLiteral("logiciel/installeurs/ZSELECTOR_setup.sh"));
    QVERIFY(vInstalleur.contains("2.1.0.3"));
    // QByteArray::toHex yields lowercase hex, so the stored digest must be lowercase to compare
    // equal.
    QCOMPARE(vSelector->sha256(),
             QString::fromLatin1(QCryptographicHash::hash(vInstalleur, QCryptographicHash::Sha256).toHex()));
    // A program absent from the list has no digest to check against.
    QVERIFY(vQuote->sha256().isEmpty());
}

void TestLogicielsXml::regles_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("versionSelector");
    QTest::addColumn<QString>("fichierSelector");
    QTest::addColumn<QString>("versionHub");

    // Before the list: ZSELECTOR 2.1.0.0 from the catalogue file, the hub's own version 0.0.0.1.
    const QString vAvant = QStringLiteral("2.1.0.0");
    const QString vUrlAvant = QStringLiteral("installeurs/ZSELECTOR_setup.sh");
    // When a program is named twice, the later element wins: the entry ends with 3.1 and b.sh.
    QTest::newRow("nommé deux fois: le dernier")
        << liste(programme("ZSELECTOR", "3.0") + programme("ZSELECTOR", "3.1", "b.sh")) << true << "3.1"
        << "b.sh"
        << "0.0.0.1";
    // A matching element without a version still applies: the version becomes empty and the URL
    // becomes FServeur->url() + "/logiciel/" with no file name.
    QTest::newRow("version absente") << liste("<ZSELECTOR><mis_a_jour>2024-06-01</mis_a_jour></ZSELECTOR>") << true
                                     << ""
                                     << ""
                                     << "0.0.0.1";
    // Codes are matched with case: a lowercase code loads fine but changes nothing.
    QTest::newRow("casse différente") << liste(programme("zselector", "9.0")) << true << vAvant << ""
                                      << "0.0.0.1";
    QTest::newRow("sans LOGICIELS") << QByteArray("<?xml version=\"1.0\"?><debut><AUTRE/></debut>") << true << vAvant
                                    << ""
                                    << "0.0.0.1";
    // A document that breaks after a valid first program applies none of it, including that first
    // program.
    QTest::newRow("XML cassé: rien d'appliqué")
        << QByteArray("<debut><LOGICIELS>" + programme("ZSELECTOR", "9.0") + "<ZDUCT><version>1</ZDUCT>") << false
        << vAvant << ""
        << "0.0.0.1";
    QTest::newRow("XML non terminé") << QByteArray("<debut><LOGICIELS>" + programme("ZSELECTOR", "9.0")) << false
                                     << vAvant << ""
                                     << "0.0.0.1";
    QTest::newRow("racine autre que debut")
        << QByteArray("<fin><LOGICIELS>" + programme("ZSELECTOR", "9.0") + "</LOGICIELS></fin>") << false << vAvant
        << ""
        << "0.0.0.1";
    QTest::newRow("document vide") << QByteArray() << false << vAvant << ""
                                   << "0.0.0.1";
    // The hub's code updates the catalogue's own derniereVersion, while the selector entry keeps
    // its catalogue data.
    QTest::newRow("le hub") << liste(programme("ZELVOORLIMO", "1.5.0.0", "hub.sh")) << true << vAvant << ""
                            << "1.5.0.0";
    // Only programs directly under LOGICIELS count, and attributes and unknown children are
    // skipped. Within one element the first version wins (4.0 over 5.0), unlike repeated program
    // elements, where the last wins.
    QTest::newRow("autres éléments et attributs ignorés")
        << QByteArray("<debut a=\"1\"><AUTRE><ZSELECTOR><version>8</version></ZSELECTOR></AUTRE><LOGICIELS n=\"2\">"
                      "<ZSELECTOR x=\"y\"><autre>z</autre><version>4.0</version><version>5.0</version>"
                      "<nom_fichier_a_telecharger>c.sh</nom_fichier_a_telecharger></ZSELECTOR></LOGICIELS></debut>")
        << true << "4.0"
        << "c.sh"
        << "0.0.0.1";
    // The SYSTEM entity pointing at a local file is not resolved: the version comes out empty, yet
    // loading succeeds.
    QTest::newRow("entité externe non lue")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE debut [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                      "<debut><LOGICIELS><ZSELECTOR><version>&x;</version></ZSELECTOR></LOGICIELS></debut>")
        << true << ""
        << ""
        << "0.0.0.1";
    // Each entity level repeats the one below 16 times, so &e; would expand to 40 × 16^4 =
    // 2,621,440 characters; loading fails and nothing is applied.
    QTest::newRow("entités en cascade refusées")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE debut [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
                      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                      "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                      "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
                      "<debut><LOGICIELS><ZSELECTOR><version>&e;</version></ZSELECTOR></LOGICIELS></debut>")
        << false << vAvant << ""
        << "0.0.0.1";
}

// Runs each regles_data row against a freshly loaded catalogue.
void TestLogicielsXml::regles()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, ok);
    QFETCH(QString, versionSelector);
    QFETCH(QString, fichierSelector);
    QFETCH(QString, versionHub);

    TLogicielsJson vCatalogue(false);

    chargeCatalogue(vCatalogue);
    // Gives the hub a known starting version, so that only the row naming the hub's code can
    // change it.
    vCatalogue.setDerniereVersion(QStringLiteral("0.0.0.1"));
    // Captured before the list is applied, so untouched rows can be checked against the URL from
    // the catalogue file.
    const QString vUrlAvant = vCatalogue.getLogicielFromXiocd(QStringLiteral("ZSELECTOR"))->urlDeTelechargement();
    QVERIFY(FServeur->ecrit(LISTE, xml));
    TLogicielsXml vListe(vCatalogue, false);
    QCOMPARE(chargeListe(vListe, vCatalogue), ok);
    QCOMPARE(vListe.erreur().isEmpty(), ok);

    const TLogicielJson *vSelector = vCatalogue.getLogicielFromXiocd(QStringLiteral("ZSELECTOR"));
    QCOMPARE(vSelector->derniereVersion(), versionSelector);
    if (versionSelector == QLatin1String("2.1.0.0"))
        QCOMPARE(vSelector->urlDeTelechargement(), vUrlAvant);
    else
        QCOMPARE(vSelector->urlDeTelechargement(), FServeur->url() + QStringLiteral("/logiciel/") + fichierSelector);
    QCOMPARE(vCatalogue.derniereVersion(), versionHub);
    QCOMPARE(vCatalogue.listeLogicielsJson.size(), std::size_t(13));
}

// Each row gives a sha256 element inserted into the selector entry after its file name, and the
// digest the entry should then hold.
void TestLogicielsXml::sha256_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("sha256");

    const QString vEmpreinte = QStringLiteral("c839ca3830adfb5bc3da447cbdc9a1a46545c1eea2bbdb85709522a5260fbf67");
    QTest::newRow("absent") << QByteArray() << QString();
    QTest::newRow("présent") << ("<sha256>" + vEmpreinte.toLatin1() + "</sha256>") << vEmpreinte;
    // Uppercase hex with surrounding whitespace is stored trimmed and in lowercase.
    QTest::newRow("majuscules et blancs")
        << ("<sha256> " + vEmpreinte.toUpper().toLatin1() + "\n</sha256>") << vEmpreinte;
    // When several sha256 elements appear, only the first is kept.
    QTest::newRow("le premier compte") << ("<sha256>" + vEmpreinte.toLatin1() + "</sha256><sha256>00</sha256>")
                                       << vEmpreinte;
}

void TestLogicielsXml::sha256()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, sha256);

    TLogicielsJson vCatalogue(false);

    chargeCatalogue(vCatalogue);
    QVERIFY(FServeur->ecrit(LISTE, liste("<ZSELECTOR><version>3.0</version><nom_fichier_a_telecharger>a.sh"
                                         "</nom_fichier_a_telecharger>" +
                                         element + "</ZSELECTOR>")));
    TLogicielsXml vListe;
    (void)chargeListe(vListe, vCatalogue);
    QVERIFY2(vListe.erreur().isEmpty(), qPrintable(vListe.erreur()));
    QCOMPARE(vCatalogue.getLogicielFromXiocd(QStringLiteral("ZSELECTOR"))->sha256(), sha256);
}

void TestLogicielsXml::codeDuHubPresentDansLeCatalogue()
{
    // Serves a catalogue whose only entry carries the hub's code, so the list's hub element meets
    // an ordinary entry.
    QVERIFY(FServeur->ecrit(
        QStringLiteral("logiciel/zelvoSoftwareHub/json/live_EN.json"),
        R"({"nom":"Catalogue","derniereVersion":"0.1","listeLogicielsJson":[{"xiocd":"ZELVOORLIMO","nom":"Hub"}]})"));
    QVERIFY(FServeur->ecrit(LISTE, liste(programme("ZELVOORLIMO", "2.0.0.0", "hub.sh"))));
    TLogicielsJson vCatalogue(false);
    chargeCatalogue(vCatalogue);
    TLogicielsXml vListe;
    (void)chargeListe(vListe, vCatalogue);
    QVERIFY(vListe.erreur().isEmpty());
    const TLogicielJson *vHub = vCatalogue.getLogicielFromXiocd(QStringLiteral("ZELVOORLIMO"));
    QVERIFY(vHub);
    // That entry takes the list's version, while the catalogue's own version stays 0.1 and its own
    // code stays empty.
    QCOMPARE(vHub->derniereVersion(), QStringLiteral("2.0.0.0"));
    QCOMPARE(vHub->nom(), QStringLiteral("Hub"));
    QCOMPARE(vCatalogue.nom(), QStringLiteral("Catalogue"));
    QCOMPARE(vCatalogue.derniereVersion(), QStringLiteral("0.1"));
    QVERIFY(vCatalogue.xiocd().isEmpty());
}

// The hub's own installer is checked like any other: its digest reaches the catalogue with its
// release, and a release without one leaves none from an earlier list.
void TestLogicielsXml::empreinteDeLInstalleurDuHub()
{
    // Supplied in uppercase inside the list; the catalogue must expose it in lowercase.
    const QByteArray vEmpreinte = "c839ca3830adfb5bc3da447cbdc9a1a46545c1eea2bbdb85709522a5260fbf67";
    QVERIFY(FServeur->ecrit(LISTE, liste("<ZELVOORLIMO><version>2.0.0.0</version><nom_fichier_a_telecharger>hub.sh"
                                         "</nom_fichier_a_telecharger><sha256>" +
                                         vEmpreinte.toUpper() + "</sha256></ZELVOORLIMO>")));
    TLogicielsJson vCatalogue(false);
    chargeCatalogue(vCatalogue);
    TLogicielsXml vListe;
    QVERIFY(chargeListe(vListe, vCatalogue));
    QCOMPARE(vCatalogue.derniereVersion(), QStringLiteral("2.0.0.0"));
    QCOMPARE(vCatalogue.sha256(), QString::fromLatin1(vEmpreinte));
    TLogicielsJson vCopie(false);
    // Assign carries the digest over to the copy.
    vCopie.Assign(vCatalogue);
    QCOMPARE(vCopie.sha256(), QString::fromLatin1(vEmpreinte));

    // The same TLogicielsXml is reused; the new release has no sha256 element, so the earlier
    // digest must be cleared rather than kept.
    QVERIFY(FServeur->ecrit(LISTE, liste(programme("ZELVOORLIMO", "2.0.0.1", "hub.sh"))));
    QVERIFY(chargeListe(vListe, vCatalogue));
    QVERIFY(vCatalogue.sha256().isEmpty());
}

void TestLogicielsXml::listeAbsente()
{
    TLogicielsJson vCatalogue(false);
    chargeCatalogue(vCatalogue);
    // Removing the list makes loading fail with an error, while the catalogue keeps its file's
    // release data.
    QVERIFY(FServeur->supprime(LISTE));
    TLogicielsXml vListe;
    (void)chargeListe(vListe, vCatalogue);
    QVERIFY(!vListe.erreur().isEmpty());
    QCOMPARE(vCatalogue.getLogicielFromXiocd(QStringLiteral("ZSELECTOR"))->derniereVersion(),
             QStringLiteral("2.1.0.0"));
    // A second attempt against the still-missing list also returns false.
    QVERIFY(!chargeListe(vListe, vCatalogue));
}

void TestLogicielsXml::horsConnexionRienNestLu()
{
    TLogicielsJson vCatalogue(false);
    chargeCatalogue(vCatalogue);
    vCatalogue.setDerniereVersion(QString());
    TLogicielsXml vListe(vCatalogue, false);
    QVERIFY(vListe.erreur().isEmpty());
    QVERIFY(vListe.loadAndParse(vCatalogue, false));
    QCOMPARE(vCatalogue.getLogicielFromXiocd(QStringLiteral("ZSELECTOR"))->derniereVersion(),
             QStringLiteral("2.1.0.0"));
    QVERIFY(vCatalogue.derniereVersion().isEmpty());
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application, and the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestLogicielsXml)
#include "tst_logicielsxml.moc"
