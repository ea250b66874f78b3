/*
 * Tests the translation store: loading the message, control and library tables from a folder,
 * looking up message and control texts by language, merging controls collected from live windows
 * into the file rows, filling the catalogue's global message strings, keeping the list of windows
 * left untranslated, and writing the tables back. Qt Test calls init before each test function and
 * cleanup after it, so every test gets its own temporary folder and a fresh TTranslationDonnees.
 * The message-box displayer is swapped for one that records each text in FBoites, so a test can
 * check which boxes would have appeared. The last tests load the shipped tables and check them
 * against the catalogue.
 */
#include "BoiteMessage.h"
#include "CsvTraduction.h"
#include "Langues.h"
#include "MessagesCatalogue.h"
#include "TranslationDonnees.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Message table header: Id plus fourteen language codes, fifteen columns in all, each line ended
// by CRLF as the engine writes it.
const QByteArray ENTETE_MESSAGES = "Id;FR;EN;DE;NL;ES;IT;CA;BE;RU;DK;NO;SE;FI;PL\r\n";
// Control table header: Id, the Native column, then the same fourteen languages, sixteen columns
// in all.
const QByteArray ENTETE_CONTROLS = "Id;Native;FR;EN;DE;NL;ES;IT;CA;BE;RU;DK;NO;SE;FI;PL\r\n";

// A message row: key, FR, EN, then ES in its column.
QByteArray ligneMessage(const QByteArray &pCle, const QByteArray &pFr, const QByteArray &pEn,
                        const QByteArray &pEs = {})
{
    // After EN, the two empty fields are DE and NL, so pEs lands in the sixth field as in
    // ENTETE_MESSAGES; the nine trailing separators add IT through PL, giving fifteen fields.
    return pCle + ';' + pFr + ';' + pEn + ";;;" + pEs + ";;;;;;;;;\r\n";
}

// A control row: key, native text, FR and EN, then twelve empty fields for DE through PL, sixteen
// fields in all to match ENTETE_CONTROLS.
QByteArray ligneControl(const QByteArray &pCle, const QByteArray &pNatif, const QByteArray &pFr, const QByteArray &pEn)
{
    return pCle + ';' + pNatif + ';' + pFr + ';' + pEn + ";;;;;;;;;;;;\r\n";
}

} // namespace

// Slots run in the order declared, so messagesVidesAvantLePremierRemplissage runs before any test
// fills the global message strings.
class TestTranslationDonnees : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fresh folder, fresh store and a recording message-box displayer for each test function.
    void init();
    // Restores the displayer, then frees the store and the folder.
    void cleanup();

    // First: nothing has filled the catalogue yet in this process.
    void messagesVidesAvantLePremierRemplissage();

    void catalogue();
    void chargementDesMessages_data();
    void chargementDesMessages();
    void chargementDesControls_data();
    void chargementDesControls();
    void fichierVideNArretePasLeChargement();
    void fichierNonUtf8();
    void chargementAjouteSansVider();
    void rechercheDeMessage_data();
    void rechercheDeMessage();
    void rechercheDeControl_data();
    void rechercheDeControl();
    void synchronisation();
    void synchronisationPlaceLesNouveaux_data();
    void synchronisationPlaceLesNouveaux();
    void remplissageDesMessages_data();
    void remplissageDesMessages();
    void remplissageDeuxFois();
    void formesExclues();
    void vingtEtUniemeFormeExclue();
    void sauvegardeAllerRetour();
    void sauvegardeDeListesVides();
    void sauvegardeSansDossierCreable();
    void sauvegardeSansChargement();
    void sauvegardeGardeUneTableNonLue_data();
    void sauvegardeGardeUneTableNonLue();
    void tablesLivrees();
    void messagesLivresComplets();
    void controlsLivresComplets();

private:
    // Writes raw bytes under the test folder; a failed open or short write fails the test from
    // inside this helper.
    void ecrit(const QString &pNom, const QByteArray &pContenu);
    // Reads a file from the test folder; a missing or unreadable file gives an empty array.
    QByteArray lit(const QString &pNom) const;
    // Ends with a slash; chargementDesMessages checks that pathcsv takes this form even when
    // LoadCsv gets the path without one.
    QString dossier() const { return FDossier->path() + '/'; }
    // Fails on a language of the hub's tables left empty in the row, or whose placeholders,
    // markup, accelerators or line breaks differ from the French text's.
    static void verifieLesLangues(const TTranslationLigne &pLigne);

    // Removed with its contents in cleanup, so files never carry over from one test to the next.
    std::unique_ptr<QTemporaryDir> FDossier;
    std::unique_ptr<TTranslationDonnees> FTranslation;
    // Texts the recording displayer received, in order; empty means no message box was raised.
    QStringList FBoites;
    // Displayer that was active before init, put back in cleanup.
    boiteMessage::TAfficheur FAfficheurPrecedent;
};

void TestTranslationDonnees::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    FTranslation = std::make_unique<TTranslationDonnees>();
    FBoites.clear();
    // installe returns the displayer it replaces; keeping it lets cleanup put it back.
    FAfficheurPrecedent =
        boiteMessage::installe([this](boiteMessage::TGenre, const QString &pTexte) { FBoites.append(pTexte); });
}

void TestTranslationDonnees::cleanup()
{
    boiteMessage::installe(FAfficheurPrecedent);
    // The store goes before the folder it was reading and writing.
    FTranslation.reset();
    FDossier.reset();
}

void TestTranslationDonnees::ecrit(const QString &pNom, const QByteArray &pContenu)
{
    QFile vFichier(dossier() + pNom);
    QVERIFY(vFichier.open(QIODevice::WriteOnly));
    // write returns the number of bytes written, so a short write fails here rather than in a
    // later comparison.
    QCOMPARE(vFichier.write(pContenu), pContenu.size());
}

QByteArray TestTranslationDonnees::lit(const QString &pNom) const
{
    QFile vFichier(dossier() + pNom);
    // An empty result stands for a missing file as well as an empty one.
    return vFichier.open(QIODevice::ReadOnly) ? vFichier.readAll() : QByteArray();
}

// Each catalogue entry points at a global string through texte; before any TranslateLesMessages
// call all of them must still be empty.
void TestTranslationDonnees::messagesVidesAvantLePremierRemplissage()
{
    for (const TMessageDuCatalogue &vMessage : catalogueDesMessages())
        QVERIFY2(vMessage.texte->isEmpty(), qPrintable(vMessage.cle));
    QVERIFY(lb_telechargementenattente.isEmpty());
}

void TestTranslationDonnees::catalogue()
{
    const auto vCatalogue = catalogueDesMessages();
    // The group sizes add up: 89 hub messages + 227 countries + 105 other login messages = 421.
    QCOMPARE(vCatalogue.size(), std::size_t(NB_MESSAGES));
    QCOMPARE(NB_MESSAGES_HUB, 89);
    QCOMPARE(NB_MESSAGES, 421);
    QCOMPARE(NB_MESSAGES_PAYS, 227);
    QCOMPARE(NB_MESSAGES_LOGIN, 105);

    QSet<QString> vCles;
    int vCinquante = 0;
    for (std::size_t vIndex = 0; vIndex < vCatalogue.size(); ++vIndex) {
        const QString &vCle = vCatalogue[vIndex].cle;
        // The first 89 entries are hub keys; every later one, countries included, carries the
        // login prefix.
        QVERIFY2(vCle.startsWith(vIndex < NB_MESSAGES_HUB ? "lb_" : "lb_userLogin_"), qPrintable(vCle));
        // Keys are capped at 50 characters, and 23 of them reach that length exactly.
        QVERIFY2(vCle.size() <= 50, qPrintable(vCle));
        vCinquante += vCle.size() == 50 ? 1 : 0;
        vCles.insert(vCle);
    }
    // Set size equal to the entry count means no key appears twice.
    QCOMPARE(vCles.size(), NB_MESSAGES);
    QCOMPARE(vCinquante, 23);

    // The variables are those of the keys, in the order of the groups.
    QCOMPARE(vCatalogue[0].cle, QString("lb_telechargementenattente"));
    // texte holds the address of the global, so comparing pointers checks that each key is bound
    // to its own variable.
    QCOMPARE(vCatalogue[0].texte, &lb_telechargementenattente);
    QCOMPARE(vCatalogue[18].texte, &lb_outilDeChiffrage);
    QCOMPARE(vCatalogue[19].texte, &lb_telechargementechoue);
    // Entry 89, the first after the hub group, opens the countries.
    QCOMPARE(vCatalogue[NB_MESSAGES_HUB].texte, &lb_userLogin_Afghanistan);
    QCOMPARE(vCatalogue[NB_MESSAGES - 1].cle, QString("lb_userLogin_userInconnu"));

    // The country list is a view on the catalogue's country group; indexes 61, 69 and 76 are also
    // used by messagesLivresComplets.
    const auto vPays = messagesDesPays();
    QCOMPARE(vPays.size(), std::size_t(227));
    QCOMPARE(vPays[61].cle, QString("lb_userLogin_Espagne"));
    QCOMPARE(vPays[69].texte, &lb_userLogin_France);
    QCOMPARE(vPays[76].cle, QString("lb_userLogin_GrandeBretagne"));
    // The key holds non-ASCII letters, so the expected string is decoded from UTF-8 rather than
    // built from Latin-1.
    QCOMPARE(vPays[224].cle, QString::fromUtf8("lb_userLogin_ZaïreRépubliqueDémocratiqueduCongo"));
    QCOMPARE(vPays[226].cle, QString("lb_userLogin_Zimbabwe"));
}

// Each row gives a Messages.csv content, the keys expected in file order, and the EN and ES texts
// of the first row.
void TestTranslationDonnees::chargementDesMessages_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QStringList>("cles");
    QTest::addColumn<QString>("anglaisDuPremier");
    QTest::addColumn<QString>("espagnolDuPremier");

    const QByteArray vLignes = ligneMessage("lb_a", "A fr", "A en", "A es") + ligneMessage("lb_b", "B fr", "B en");
    QTest::newRow("15 colonnes") << ENTETE_MESSAGES + vLignes << QStringList{"lb_a", "lb_b"} << "A en"
                                 << "A es";
    // A leading UTF-8 byte order mark is skipped and not read into the first header name.
    QTest::newRow("avec marque d'ordre") << "\xEF\xBB\xBF" + ENTETE_MESSAGES + vLignes << QStringList{"lb_a", "lb_b"}
                                         << "A en"
                                         << "A es";
    // Header names are not checked; only the count of fifteen columns decides that the table is
    // taken.
    QTest::newRow("en-tête aux noms quelconques")
        << "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15\r\n" + vLignes << QStringList{"lb_a", "lb_b"} << "A en"
        << "A es";
    // Missing trailing fields read as empty, and a line holding only a key still becomes a row.
    QTest::newRow("lignes courtes") << ENTETE_MESSAGES + "lb_a;A fr;A en\r\nlb_b\r\n"
                                    << QStringList{"lb_a", "lb_b"} << "A en"
                                    << "";
    QTest::newRow("lignes finissant par ;") << ENTETE_MESSAGES + "lb_a;A fr;A en;\r\n"
                                            << QStringList{"lb_a"} << "A en"
                                            << "";
    // A column count other than fifteen rejects the whole table, not just the extra column.
    QTest::newRow("16 colonnes: rien") << "Id;FR;EN;DE;NL;ES;IT;CA;BE;RU;DK;NO;SE;FI;PL;XX\r\n" + vLignes
                                       << QStringList{} << ""
                                       << "";
    // One line with sixteen fields is enough to reject every row, the good ones before it
    // included.
    QTest::newRow("16 champs sur une ligne: rien") << ENTETE_MESSAGES + vLignes + "lb_c;;;;;;;;;;;;;;;x\r\n"
                                                   << QStringList{} << ""
                                                   << "";
    QTest::newRow("14 colonnes: rien") << QByteArray("Id;FR;EN;DE;NL;ES;IT;CA;BE;RU;DK;NO;SE;FI\r\nlb_a;A fr;A en\r\n")
                                       << QStringList{} << ""
                                       << "";
    // A header with no rows gives an empty list and no error.
    QTest::newRow("en-tête seul") << ENTETE_MESSAGES << QStringList{} << ""
                                  << "";
}

void TestTranslationDonnees::chargementDesMessages()
{
    QFETCH(QByteArray, contenu);
    QFETCH(QStringList, cles);
    QFETCH(QString, anglaisDuPremier);
    QFETCH(QString, espagnolDuPremier);

    ecrit("Messages.csv", contenu);
    // The path is given without its trailing slash here.
    FTranslation->LoadCsv(FDossier->path());
    QCOMPARE(FTranslation->pathcsv(), dossier());
    QStringList vCles;
    for (const auto &vLigne : FTranslation->Messages()) {
        vCles.append(vLigne->id);
        // Rows read from the file are marked as coming from it, valid, and with no old key.
        QVERIFY(vLigne->isCsv && vLigne->isOk && vLigne->oldid.isEmpty());
    }
    QCOMPARE(vCles, cles);
    if (!cles.isEmpty()) {
        const TTranslationLigne &vPremier = *FTranslation->Messages().front();
        QCOMPARE(vPremier.texte(LANGUE_EN), anglaisDuPremier);
        QCOMPARE(vPremier.texte(LANGUE_ES), espagnolDuPremier);
        QCOMPARE(vPremier.texte(LANGUE_PL), QString());
    }
    // No Controls.csv was written, and a missing table leaves its list empty without stopping the
    // load.
    QVERIFY(FTranslation->Controls().empty());
}

void TestTranslationDonnees::chargementDesControls_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<int>("lignes");

    // A control table is taken only with exactly sixteen columns; a fifteen-column file is
    // rejected even though its line fits that layout.
    QTest::newRow("16 colonnes") << ENTETE_CONTROLS + ligneControl("frmA.btOk.Text", "Valider", "Valider", "Confirm")
                                 << 1;
    QTest::newRow("15 colonnes: rien") << ENTETE_MESSAGES + ligneMessage("frmA.btOk.Text", "a", "b") << 0;
    // chopped(2) drops the CRLF so ";XX" extends the header itself to seventeen names.
    QTest::newRow("17 colonnes: rien") << ENTETE_CONTROLS.chopped(2) + ";XX\r\n" << 0;
}

void TestTranslationDonnees::chargementDesControls()
{
    QFETCH(QByteArray, contenu);
    QFETCH(int, lignes);

    ecrit("Controls.csv", contenu);
    FTranslation->LoadCsv(dossier());
    QCOMPARE(int(FTranslation->Controls().size()), lignes);
    if (lignes > 0) {
        const TTranslationLigne &vLigne = *FTranslation->Controls().front();
        QCOMPARE(vLigne.id, QString("frmA.btOk.Text"));
        // textefiche holds the Native column, kept apart from the FR translation even when both
        // read the same.
        QCOMPARE(vLigne.textefiche, QString("Valider"));
        QCOMPARE(vLigne.texte(LANGUE_FR), QString("Valider"));
        QCOMPARE(vLigne.texte(LANGUE_EN), QString("Confirm"));
        QVERIFY(vLigne.isCsv);
    }
}

// An empty Messages.csv leaves no messages, yet Controls.csv and Library.csv are still read.
void TestTranslationDonnees::fichierVideNArretePasLeChargement()
{
    ecrit("Messages.csv", {});
    ecrit("Controls.csv", ENTETE_CONTROLS + ligneControl("frmA.lb.Text", "x", "x", "x"));
    ecrit("Library.csv", "une ligne\r\n");
    FTranslation->LoadCsv(dossier());
    QVERIFY(FTranslation->Messages().empty());
    QCOMPARE(FTranslation->Controls().size(), std::size_t(1));
    // Library.csv is read line by line, each line one entry with its CRLF removed.
    QCOMPARE(FTranslation->ListeLibrary(), QStringList{"une ligne"});
}

// The text bytes are not valid UTF-8; the row is still loaded, with replacement characters where
// decoding fails.
void TestTranslationDonnees::fichierNonUtf8()
{
    ecrit("Messages.csv", ENTETE_MESSAGES + ligneMessage("lb_a", "caf\xE9", "\xFF\xFE\xFD"));
    FTranslation->LoadCsv(dossier());
    QCOMPARE(FTranslation->Messages().size(), std::size_t(1));
    QVERIFY(FTranslation->Messages().front()->texte(LANGUE_FR).contains(QChar::ReplacementCharacter));
}

// LoadCsv appends to what is already held: loading the same one-row file twice gives two rows, and
// only videLesListes empties the lists.
void TestTranslationDonnees::chargementAjouteSansVider()
{
    ecrit("Messages.csv", ENTETE_MESSAGES + ligneMessage("lb_a", "a", "a"));
    FTranslation->LoadCsv(dossier());
    FTranslation->LoadCsv(dossier());
    QCOMPARE(FTranslation->Messages().size(), std::size_t(2));
    FTranslation->videLesListes();
    QVERIFY(FTranslation->Messages().empty());
}

// Each row gives the message rows, the language set, the key looked up and the text
// TranslateMessage must return.
void TestTranslationDonnees::rechercheDeMessage_data()
{
    QTest::addColumn<QByteArray>("lignes");
    QTest::addColumn<int>("langue");
    QTest::addColumn<QString>("cle");
    QTest::addColumn<QString>("texte");

    const QByteArray vAnnuler = ligneMessage("LB_ANNULER", "Annuler", "Cancel", "Cancelar");
    QTest::newRow("langue choisie") << vAnnuler << int(LANGUE_ES) << "LB_ANNULER"
                                    << "Cancelar";
    // Key matching ignores ASCII case: "lb_annuler" finds the row keyed "LB_ANNULER".
    QTest::newRow("casse ASCII ignorée") << vAnnuler << int(LANGUE_FR) << "lb_annuler"
                                         << "Annuler";
    // Case folding covers ASCII letters only, so the lowercase accented key misses and the lookup
    // returns the key itself.
    QTest::newRow("casse des accents gardée") << ligneMessage("lb_É", "oui", "yes") << int(LANGUE_FR) << "lb_é"
                                              << "lb_é";
    QTest::newRow("accent de même casse") << ligneMessage("lb_É", "oui", "yes") << int(LANGUE_FR) << "lb_É"
                                          << "oui";
    // Two rows whose keys differ only in ASCII case: the first one read answers.
    QTest::newRow("première ligne gagne")
        << ligneMessage("lb_x", "premier", "first") + ligneMessage("LB_X", "second", "second") << int(LANGUE_FR)
        << "lb_x"
        << "premier";
    // DE is empty in the row, so the EN text is returned.
    QTest::newRow("anglais si la langue est vide") << vAnnuler << int(LANGUE_DE) << "lb_annuler"
                                                   << "Cancel";
    // With both the chosen language and EN empty, the key comes back as the text.
    QTest::newRow("la clé si tout est vide") << ligneMessage("lb_vide", "", "") << int(LANGUE_FR) << "lb_vide"
                                             << "lb_vide";
    QTest::newRow("la clé sans ligne") << vAnnuler << int(LANGUE_FR) << "lb_inconnu"
                                       << "lb_inconnu";
    // Language 0 has no column in the table and falls back to EN like an empty column.
    QTest::newRow("langue hors table: anglais") << vAnnuler << 0 << "lb_annuler"
                                                << "Cancel";
    // An empty key returns an empty string rather than matching a row.
    QTest::newRow("sans ligne vide pour la clé vide") << vAnnuler << int(LANGUE_FR) << ""
                                                      << "";
}

void TestTranslationDonnees::rechercheDeMessage()
{
    QFETCH(QByteArray, lignes);
    QFETCH(int, langue);
    QFETCH(QString, cle);
    QFETCH(QString, texte);

    ecrit("Messages.csv", ENTETE_MESSAGES + lignes);
    FTranslation->LoadCsv(dossier());
    // setLanguage must come before TranslateMessage; the lookup reads the stored language.
    FTranslation->setLanguage(langue);
    QCOMPARE(FTranslation->TranslateMessage(cle), texte);
}

// Each row adds a found flag: TranslateControl reports through its bool whether a row matched the
// key.
void TestTranslationDonnees::rechercheDeControl_data()
{
    QTest::addColumn<QByteArray>("lignes");
    QTest::addColumn<int>("langue");
    QTest::addColumn<QString>("cle");
    QTest::addColumn<bool>("trouve");
    QTest::addColumn<QString>("texte");

    const QByteArray vBouton = ligneControl("frmA.btOk.Text", "Valider", "Valider", "Confirm");
    QTest::newRow("langue choisie") << vBouton << int(LANGUE_FR) << "frmA.btOk.Text" << true << "Valider";
    QTest::newRow("anglais si la langue est vide")
        << vBouton << int(LANGUE_IT) << "frmA.btOk.Text" << true << "Confirm";
    // A control falls back to EN but never to its native text: with FR and EN empty the result is
    // empty, though the row is found.
    QTest::newRow("vide sans anglais, pas de texte natif")
        << ligneControl("frmA.btOk.Text", "Valider", "", "") << int(LANGUE_FR) << "frmA.btOk.Text" << true << "";
    // An empty native text gives an empty result even when FR has a translation.
    QTest::newRow("vide quand le natif est vide")
        << ligneControl("frmA.btOk.Text", "", "Valider", "Confirm") << int(LANGUE_FR) << "frmA.btOk.Text" << true << "";
    // Unlike messages, control keys are matched with case kept.
    QTest::newRow("casse respectée") << vBouton << int(LANGUE_FR) << "frma.btok.text" << false << "";
    QTest::newRow("sans ligne") << vBouton << int(LANGUE_FR) << "frmA.btAutre.Text" << false << "";
    // Before any synchronisation, duplicate keys are not merged and the first row read answers the
    // lookup.
    QTest::newRow("première ligne du fichier") << vBouton + ligneControl("frmA.btOk.Text", "x", "Autre", "Other")
                                               << int(LANGUE_FR) << "frmA.btOk.Text" << true << "Valider";
}

void TestTranslationDonnees::rechercheDeControl()
{
    QFETCH(QByteArray, lignes);
    QFETCH(int, langue);
    QFETCH(QString, cle);
    QFETCH(bool, trouve);
    QFETCH(QString, texte);

    ecrit("Controls.csv", ENTETE_CONTROLS + lignes);
    FTranslation->LoadCsv(dossier());
    FTranslation->setLanguage(langue);
    // The flag starts opposite to the expected value, so the check proves TranslateControl sets it
    // both to true and to false.
    bool vOk = !trouve;
    QCOMPARE(FTranslation->TranslateControl(cle, vOk), texte);
    QCOMPARE(vOk, trouve);
}

void TestTranslationDonnees::synchronisation()
{
    // Seven file rows: a duplicated btOk key, lbAncien which no live control will claim, lbRenomme
    // which a live control renames, and two rows of frmC.
    ecrit("Controls.csv", ENTETE_CONTROLS + ligneControl("frmA.lbTitre.Text", "Titre", "Titre", "Title") +
                              ligneControl("frmA.btOk.Text", "OK", "Valider", "Confirm") +
                              ligneControl("frmC.lbJamaisOuverte.Text", "Gardé", "Gardé", "Kept") +
                              ligneControl("frmA.btOk.Text", "Bouton OK", "D'accord", "Okay") +
                              ligneControl("frmA.lbAncien.Text", "Ancien", "Ancien", "Old") +
                              ligneControl("frmA.lbRenomme.Text", "Nom", "Nom", "Name") +
                              ligneControl("frmC.lbVide.Text", "", "", ""));
    FTranslation->LoadCsv(dossier());
    // Collected from the live windows: a control whose key changed since it was collected is
    // found by its old key first. The window frmC has not been made.
    FTranslation->AddLigneControl("frmA.btOk.Text", "frmA.btOk.Text", "OK", false);
    FTranslation->AddLigneControl("frmA.lbRenomme.Text", "frmA.lbNom.Text", "Nom", false);
    FTranslation->AddLigneControl("frmA.lbNouveau.Text", "frmA.lbNouveau.Text", "Nouveau", false);
    // The old key frmB.x.Text matches no row, so this control is paired with the lbTitre row
    // through its current key.
    FTranslation->AddLigneControl("frmB.x.Text", "frmA.lbTitre.Text", "Titre en direct", false);
    // Merges the collected controls into the file rows and empties the collection.
    FTranslation->SynchroniseControls();

    const TListeTranslation &vControls = FTranslation->Controls();
    QStringList vCles;
    for (const auto &vLigne : vControls) {
        vCles.append(vLigne->id);
        // Every row left after the merge is marked as a file row, the new lbNouveau row included.
        QVERIFY(vLigne->isCsv);
    }
    // In the file's order, one row per live control, the new one after the control collected
    // before it; the vanished control of a live window is dropped; the rows of the window not
    // made stay as read.
    QCOMPARE(vCles, (QStringList{"frmA.lbTitre.Text", "frmA.btOk.Text", "frmC.lbJamaisOuverte.Text", "frmA.lbNom.Text",
                                 "frmA.lbNouveau.Text", "frmC.lbVide.Text"}));
    // Found by its key when no old key matches; the native text is the file's, not what the
    // control shows now.
    QCOMPARE(vControls[0]->texte(LANGUE_EN), QString("Title"));
    QCOMPARE(vControls[0]->textefiche, QString("Titre"));
    // Two file rows with one key: the later one wins.
    QCOMPARE(vControls[1]->texte(LANGUE_FR), QString("D'accord"));
    QCOMPARE(vControls[1]->texte(LANGUE_EN), QString("Okay"));
    QCOMPARE(vControls[1]->textefiche, QString("Bouton OK"));
    QCOMPARE(vControls[2]->texte(LANGUE_EN), QString("Kept"));
    QCOMPARE(vControls[2]->textefiche, QString::fromUtf8("Gardé"));
    // Rows of a window that was not collected get no old key.
    QVERIFY(vControls[2]->oldid.isEmpty());
    QCOMPARE(vControls[3]->texte(LANGUE_EN), QString("Name"));
    // The renamed row keeps the key it was found under as oldid.
    QCOMPARE(vControls[3]->oldid, QString("frmA.lbRenomme.Text"));
    // A control without a row: no translation, its live text as native text.
    QCOMPARE(vControls[4]->texte(LANGUE_FR), QString());
    QCOMPARE(vControls[4]->texte(LANGUE_EN), QString());
    QCOMPARE(vControls[4]->textefiche, QString("Nouveau"));

    FTranslation->setLanguage(LANGUE_ES);
    bool vOk = false;
    // A row with no translation is still found: empty text with the flag set to true.
    QCOMPARE(FTranslation->TranslateControl("frmA.lbNouveau.Text", vOk), QString());
    QVERIFY(vOk);
    // The old key still finds the renamed row; ES is empty, so EN answers.
    QCOMPARE(FTranslation->TranslateControl("frmA.lbRenomme.Text", vOk), QString("Name"));
    QCOMPARE(FTranslation->TranslateControl("frmC.lbJamaisOuverte.Text", vOk), QString("Kept"));
    QVERIFY(vOk);

    // The next synchronisation starts afresh: with nothing collected, every row is kept.
    FTranslation->SynchroniseControls();
    // The six rows from the first merge all survive.
    QCOMPARE(FTranslation->Controls().size(), std::size_t(6));
}

// Each row gives the file keys, the keys collected from live windows, and the order expected after
// the merge.
void TestTranslationDonnees::synchronisationPlaceLesNouveaux_data()
{
    QTest::addColumn<QStringList>("fichier");
    QTest::addColumn<QStringList>("collectes");
    QTest::addColumn<QStringList>("attendus");

    QTest::newRow("sans fichier: l'ordre de la collecte")
        << QStringList{} << QStringList{"frmA.a", "frmA.b", "frmB.c"} << QStringList{"frmA.a", "frmA.b", "frmB.c"};
    // frmZ was not collected and keeps its place; the new frmA.a and frmA.b go just before frmA.c,
    // the first collected key already in the file.
    QTest::newRow("nouveaux en tête: avant le premier connu")
        << QStringList{"frmZ.z", "frmA.c"} << QStringList{"frmA.a", "frmA.b", "frmA.c"}
        << QStringList{"frmZ.z", "frmA.a", "frmA.b", "frmA.c"};
    // frmA.b goes right after frmA.a, the control collected before it, and so ahead of frmZ.z.
    QTest::newRow("nouveau au milieu: après le précédent")
        << QStringList{"frmA.a", "frmZ.z", "frmA.c"} << QStringList{"frmA.a", "frmA.b", "frmA.c"}
        << QStringList{"frmA.a", "frmA.b", "frmZ.z", "frmA.c"};
    // frmB.b goes right after frmA.a, the last known control collected before it, with frmZ.z
    // pushed after.
    QTest::newRow("nouveaux en fin: après le dernier connu")
        << QStringList{"frmA.a", "frmZ.z"} << QStringList{"frmA.a", "frmB.b"}
        << QStringList{"frmA.a", "frmB.b", "frmZ.z"};
    // When every collected key is already in the file, the file order wins over the collection
    // order.
    QTest::newRow("ordre du fichier gardé")
        << QStringList{"frmB.b", "frmA.a"} << QStringList{"frmA.a", "frmB.b"} << QStringList{"frmB.b", "frmA.a"};
    // frmA was collected without frmA.x, so that row goes; frmZ was not collected and stays.
    QTest::newRow("fenêtre collectée: les disparus partent")
        << QStringList{"frmA.x", "frmA.a", "frmZ.z"} << QStringList{"frmA.a"} << QStringList{"frmA.a", "frmZ.z"};
}

void TestTranslationDonnees::synchronisationPlaceLesNouveaux()
{
    QFETCH(QStringList, fichier);
    QFETCH(QStringList, collectes);
    QFETCH(QStringList, attendus);

    for (const QString &vCle : fichier)
        FTranslation->AddLigneControl({}, vCle, "natif", true);
    for (const QString &vCle : collectes)
        FTranslation->AddLigneControl(vCle, vCle, "direct", false);
    FTranslation->SynchroniseControls();
    QStringList vCles;
    for (const auto &vLigne : FTranslation->Controls())
        vCles.append(vLigne->id);
    QCOMPARE(vCles, attendus);
}

// Each row says whether Messages.csv exists, the language to fill with, and the value expected in
// lb_telechargementenattente.
void TestTranslationDonnees::remplissageDesMessages_data()
{
    QTest::addColumn<bool>("avecFichier");
    QTest::addColumn<int>("langue");
    QTest::addColumn<QString>("attendu");

    QTest::newRow("sans fichier: la clé") << false << int(LANGUE_FR) << "lb_telechargementenattente";
    QTest::newRow("français") << true << int(LANGUE_FR) << "En attente";
    QTest::newRow("espagnol") << true << int(LANGUE_ES) << "En espera";
    QTest::newRow("anglais pour une langue vide") << true << int(LANGUE_NL) << "Waiting";
}

void TestTranslationDonnees::remplissageDesMessages()
{
    QFETCH(bool, avecFichier);
    QFETCH(int, langue);
    QFETCH(QString, attendu);

    // The key is written in upper case, so the fill relies on the same ASCII-insensitive match as
    // TranslateMessage.
    if (avecFichier)
        ecrit("Messages.csv",
              ENTETE_MESSAGES + ligneMessage("LB_TELECHARGEMENTENATTENTE", "En attente", "Waiting", "En espera"));
    FTranslation->LoadCsv(dossier());
    // TranslateLesMessages stores the language and writes every global string of the catalogue.
    FTranslation->TranslateLesMessages(langue);
    QCOMPARE(FTranslation->language(), langue);
    QCOMPARE(lb_telechargementenattente, attendu);
    // Keys with no row, here or when no table exists at all, receive their key as text.
    QCOMPARE(lb_userLogin_France, QString("lb_userLogin_France"));
    // A variable named with non-ASCII letters is filled like any other.
    QCOMPARE(lb_userLogin_Maîtredœuvre, QString::fromUtf8("lb_userLogin_Maîtredœuvre"));
}

// A second fill overwrites every value set by the first, in the new language.
void TestTranslationDonnees::remplissageDeuxFois()
{
    ecrit("Messages.csv", ENTETE_MESSAGES + ligneMessage("lb_annuler", "Annuler", "Cancel", "Cancelar") +
                              ligneMessage("lb_fermer", "Fermer", "Close", "Cerrar"));
    FTranslation->LoadCsv(dossier());
    FTranslation->TranslateLesMessages(LANGUE_FR);
    QCOMPARE(lb_annuler, QString("Annuler"));
    FTranslation->TranslateLesMessages(LANGUE_ES);
    QCOMPARE(lb_annuler, QString("Cancelar"));
    QCOMPARE(lb_fermer, QString("Cerrar"));
}

void TestTranslationDonnees::formesExclues()
{
    FTranslation->AddFormToNoTranslate("Frm_Translation");
    // Window names are compared ignoring case.
    QVERIFY(FTranslation->estFormeExclue("FRM_TRANSLATION"));
    QVERIFY(FTranslation->estFormeExclue("frm_translation"));
    QVERIFY(!FTranslation->estFormeExclue("frmMain"));

    FTranslation->AddFormToNoTranslate("frmÉté");
    // Only ASCII letters are folded: the accented letters must match exactly, so "FRMÉté" matches
    // and the other two spellings do not.
    QVERIFY(FTranslation->estFormeExclue("FRMÉté"));
    QVERIFY(!FTranslation->estFormeExclue("FRMÉTÉ"));
    QVERIFY(!FTranslation->estFormeExclue("frmété"));

    // The main window names the editor at every show: it stays one entry, and no message comes
    // after twenty shows.
    for (int vFois = 0; vFois < 30; ++vFois)
        FTranslation->AddFormToNoTranslate("Frm_Translation");
    // Adding a name already held changes nothing, so thirty repeats still leave two entries.
    QCOMPARE(FTranslation->formesExclues().size(), 2);
    QVERIFY(FBoites.isEmpty());
}

// The list holds at most twenty windows.
void TestTranslationDonnees::vingtEtUniemeFormeExclue()
{
    for (int vNumero = 1; vNumero <= 20; ++vNumero)
        FTranslation->AddFormToNoTranslate(QString("frm%1").arg(vNumero));
    QVERIFY(FBoites.isEmpty());
    // The twenty-first name raises the message box and is not added.
    FTranslation->AddFormToNoTranslate("frm21");
    QCOMPARE(FBoites, QStringList{"ca dépend, ca depasse"});
    QCOMPARE(FTranslation->formesExclues().size(), 20);
    QVERIFY(!FTranslation->estFormeExclue("frm21"));
}

void TestTranslationDonnees::sauvegardeAllerRetour()
{
    // The three fields use CSV quoting: a ';' inside quotes, doubled quotes for a literal quote,
    // and a vertical tab that reads as a line break.
    const QByteArray vMessages = "\xEF\xBB\xBF" + ENTETE_MESSAGES +
                                 ligneMessage("lb_a", "\"a;b\"", "\"\"\"c\"\"\"",
                                              "\"d\x0B"
                                              "e\"") +
                                 ligneMessage("lb_b", "", "x");
    const QByteArray vControls =
        "\xEF\xBB\xBF" + ENTETE_CONTROLS + ligneControl("frmA.b.Text", "Natif", "Texte", "Text");
    const QByteArray vLibrary = "unit1.pas\r\n\r\nunit2.pas\r\n";
    ecrit("Messages.csv", vMessages);
    ecrit("Controls.csv", vControls);
    ecrit("Library.csv", vLibrary);
    FTranslation->LoadCsv(dossier());
    const TTranslationLigne &vPremier = *FTranslation->Messages().front();
    QCOMPARE(vPremier.texte(LANGUE_FR), QString("a;b"));
    QCOMPARE(vPremier.texte(LANGUE_EN), QString("\"c\""));
    // The vertical tab in the file becomes CRLF in memory; the save turns it back, as the byte
    // comparisons below require.
    QCOMPARE(vPremier.texte(LANGUE_ES), QString("d\r\ne"));

    // Saving writes back the loaded content byte for byte: byte order mark, quoting, CRLF and the
    // blank Library line included.
    QVERIFY(FTranslation->SaveCsv());
    QCOMPARE(lit("Messages.csv"), vMessages);
    QCOMPARE(lit("Controls.csv"), vControls);
    QCOMPARE(lit("Library.csv"), vLibrary);
    // Only the three tables are in the folder: every file was replaced in one step.
    QCOMPARE(QDir(dossier()).entryList(QDir::Files).size(), 3);
}

// Saving after emptying every list removes the tables instead of writing empty ones, and raises no
// message box.
void TestTranslationDonnees::sauvegardeDeListesVides()
{
    ecrit("Messages.csv", ENTETE_MESSAGES + ligneMessage("lb_a", "a", "a"));
    ecrit("Controls.csv", ENTETE_CONTROLS + ligneControl("frmA.b.Text", "b", "b", "b"));
    ecrit("Library.csv", "x\r\n");
    FTranslation->LoadCsv(dossier());
    FTranslation->videLesListes();
    QVERIFY(FTranslation->SaveCsv());
    QVERIFY(QDir(dossier()).entryList(QDir::Files).isEmpty());
    QVERIFY(FBoites.isEmpty());
}

void TestTranslationDonnees::sauvegardeSansDossierCreable()
{
    // A file where a folder should be: the folder can never be created, not even by root.
    ecrit("fichier", "x");
    // LoadCsv keeps the path though it does not exist, so SaveCsv tries to create it.
    FTranslation->LoadCsv(dossier() + "fichier/traductions/");
    // A row is added so the save has something to write.
    FTranslation->AddLigneControl("k", "k", "t", true);
    QVERIFY(!FTranslation->SaveCsv());
    // The box names the full folder it could not create, and the blocking file is left untouched.
    QCOMPARE(FBoites, QStringList{"problème création " + dossier() + "fichier/traductions/"});
    QCOMPARE(lit("fichier"), QByteArray("x"));
}

// Without a folder from LoadCsv, SaveCsv fails; LoadCsv on an empty path keeps the path empty and
// the save fails again.
void TestTranslationDonnees::sauvegardeSansChargement()
{
    FTranslation->AddLigneControl("k", "k", "t", true);
    QVERIFY(!FTranslation->SaveCsv());
    FTranslation->LoadCsv(QString());
    QVERIFY(FTranslation->pathcsv().isEmpty());
    QVERIFY(!FTranslation->SaveCsv());
}

// Each row gives both tables, one of them with a column count the loader rejects, and the name of
// the table that must survive the save.
void TestTranslationDonnees::sauvegardeGardeUneTableNonLue_data()
{
    QTest::addColumn<QByteArray>("messages");
    QTest::addColumn<QByteArray>("controls");
    QTest::addColumn<QString>("gardee");

    const QByteArray vMessages = "\xEF\xBB\xBF" + ENTETE_MESSAGES + ligneMessage("lb_a", "Un", "One");
    const QByteArray vControls =
        "\xEF\xBB\xBF" + ENTETE_CONTROLS + ligneControl("frmA.b.Text", "Natif", "Texte", "Text");
    // A text typed with a bare ";" adds a column to its line, and the whole table is not taken.
    QTest::newRow("messages: une colonne de trop")
        << QByteArray(vMessages + "lb_b;Deux;Two;;;;;;;;;;;;;;en trop\r\n") << vControls << "Messages.csv";
    QTest::newRow("controls: une colonne de trop")
        << vMessages << QByteArray(vControls + "frmA.c.Text;c;c;c;;;;;;;;;;;;;en trop\r\n") << "Controls.csv";
    // Three header names where sixteen are needed.
    QTest::newRow("controls: une colonne de moins")
        << vMessages << QByteArray("\xEF\xBB\xBFId;Native;FR\r\nfrmA.b.Text;Natif;Texte\r\n") << "Controls.csv";
}

// A table the engine could not take keeps its rows through a save; the others are written.
void TestTranslationDonnees::sauvegardeGardeUneTableNonLue()
{
    QFETCH(QByteArray, messages);
    QFETCH(QByteArray, controls);
    QFETCH(QString, gardee);

    ecrit("Messages.csv", messages);
    ecrit("Controls.csv", controls);
    FTranslation->LoadCsv(dossier());
    // A live control matching the control row, so the control table has a merge to write when it
    // was taken.
    FTranslation->AddLigneControl("frmA.b.Text", "frmA.b.Text", "Natif", false);
    FTranslation->SynchroniseControls();
    if (!FTranslation->Messages().empty())
        FTranslation->Messages().front()->texte(LANGUE_DE) = "Eins";
    // SaveCsv reports failure while a table it could not take is kept, yet raises no message box.
    QVERIFY(!FTranslation->SaveCsv());
    QVERIFY(FBoites.isEmpty());
    // Messages.csv keeps its bytes only in the case where it was the table rejected; otherwise it
    // was rewritten.
    QCOMPARE(lit("Messages.csv") == messages, gardee == "Messages.csv");
    // Controls.csv comes out unchanged in every case: kept as is when rejected, and written back
    // identically after the merge otherwise.
    QCOMPARE(lit("Controls.csv"), controls);
    if (gardee != "Messages.csv") {
        TTranslationDonnees vRelues;
        vRelues.LoadCsv(dossier());
        // Reloading from disk shows the in-memory DE change was saved.
        QCOMPARE(vRelues.Messages().front()->texte(LANGUE_DE), QString("Eins"));
    }

    // Once the table can be read again, saves write it.
    FTranslation->videLesListes();
    // Replaces the rejected table with a valid one, a header alone for the control table.
    ecrit(gardee, gardee == "Messages.csv"
                      ? QByteArray("\xEF\xBB\xBF" + ENTETE_MESSAGES + ligneMessage("lb_a", "Un", "One"))
                      : QByteArray("\xEF\xBB\xBF" + ENTETE_CONTROLS));
    FTranslation->LoadCsv(dossier());
    // With every table taken again, the save succeeds.
    QVERIFY(FTranslation->SaveCsv());
}

void TestTranslationDonnees::tablesLivrees()
{
    // The shipped tables are in the very form the engine writes: loading and saving them changes
    // no byte, so an edit through the translation editor shows only what was edited.
    const QDir vLivrees(QStringLiteral(ZELVO_TABLES_LIVREES));
    for (const QString &vNom : {TTranslationDonnees::FICHIER_MESSAGES, TTranslationDonnees::FICHIER_CONTROLS}) {
        QVERIFY(QFile::copy(vLivrees.filePath(vNom), dossier() + vNom));
        // Makes the copies writable by their owner so SaveCsv can replace them.
        QFile::setPermissions(dossier() + vNom, QFile::ReadOwner | QFile::WriteOwner);
    }
    const QByteArray vMessages = lit("Messages.csv");
    const QByteArray vControls = lit("Controls.csv");
    FTranslation->LoadCsv(dossier());
    // The shipped message table has exactly one row per catalogue key.
    QCOMPARE(FTranslation->Messages().size(), std::size_t(NB_MESSAGES));
    QVERIFY(FTranslation->SaveCsv());
    QCOMPARE(lit("Messages.csv"), vMessages);
    // The control comparison is skipped when no control row was taken.
    if (!FTranslation->Controls().empty())
        QCOMPARE(lit("Controls.csv"), vControls);
    // The shipped control table has the column count the engine expects.
    QCOMPARE(csvTraduction::lis(vControls).nbColonnes, TTranslationDonnees::NB_COLONNES_CONTROLS);
}

// Loads straight from the shipped folder and only reads it.
void TestTranslationDonnees::messagesLivresComplets()
{
    FTranslation->LoadCsv(QStringLiteral(ZELVO_TABLES_LIVREES));
    QSet<QString> vCatalogue;
    for (const TMessageDuCatalogue &vMessage : catalogueDesMessages())
        vCatalogue.insert(vMessage.cle);

    // Every key of the catalogue has its own row, in each language the hub has tables for.
    QHash<QString, const TTranslationLigne *> vParCle;
    for (const auto &vLigne : FTranslation->Messages()) {
        QVERIFY2(vCatalogue.contains(vLigne->id), qPrintable("row for no key: " + vLigne->id));
        QVERIFY2(!vParCle.contains(vLigne->id), qPrintable("key twice: " + vLigne->id));
        vParCle.insert(vLigne->id, vLigne.get());
    }
    for (const TMessageDuCatalogue &vMessage : catalogueDesMessages()) {
        const TTranslationLigne *vLigne = vParCle.value(vMessage.cle);
        QVERIFY2(vLigne, qPrintable("no row: " + vMessage.cle));
        verifieLesLangues(*vLigne);
        // A failed check inside verifieLesLangues returns only from that helper, so the loop is
        // stopped here at the first bad row.
        if (QTest::currentTestFailed())
            return;
    }

    FTranslation->TranslateLesMessages(LANGUE_FR);
    QCOMPARE(lb_userLogin_France, QString("France"));
    // Compares UTF-8 bytes; entry 76 is the GrandeBretagne key pinned in catalogue.
    QCOMPARE(messagesDesPays()[76].texte->toUtf8(), QByteArray("Grande-Bretagne"));
    FTranslation->TranslateLesMessages(LANGUE_EN);
    QCOMPARE(lb_userLogin_Allemagne, QString("Germany"));
    FTranslation->TranslateLesMessages(LANGUE_ES);
    // Compared as UTF-8 bytes, like the other non-ASCII country.
    QCOMPARE(lb_userLogin_Espagne.toUtf8(), QByteArray("España"));
}

void TestTranslationDonnees::controlsLivresComplets()
{
    FTranslation->LoadCsv(QStringLiteral(ZELVO_TABLES_LIVREES));
    QVERIFY(!FTranslation->Controls().empty());
    int vTraduits = 0;
    for (const auto &vLigne : FTranslation->Controls()) {
        // The labels the feeds or the account fill have no text in any language.
        const bool vSansTexte = std::all_of(vLigne->tabtexte.cbegin(), vLigne->tabtexte.cend(),
                                            [](const QString &pTexte) { return pTexte.isEmpty(); });
        if (vSansTexte)
            continue;
        verifieLesLangues(*vLigne);
        if (QTest::currentTestFailed())
            return;
        ++vTraduits;
    }
    // At least 101 control rows must carry translations that pass every language check.
    QVERIFY(vTraduits > 100);
}

// Collects the marks of a text, sorts them and requires the same list in every language with
// tables as in FR; sorting lets marks move within a sentence. Example: FR "Fichier %1 <b>" gives
// ["%1", "<b>"], so "<b> file %1" passes and "file %2" fails.
void TestTranslationDonnees::verifieLesLangues(const TTranslationLigne &pLigne)
{
    // Marks are %digit, anything between angle brackets, '&' before a letter, a line feed and a
    // vertical tab.
    static const QRegularExpression MARQUES(QStringLiteral("%\\d|<[^>]*>|&[A-Za-z]|\\n|\\x{0B}"));
    const auto marques = [](const QString &pTexte) {
        QStringList vMarques;
        for (QRegularExpressionMatchIterator vIt = MARQUES.globalMatch(pTexte); vIt.hasNext();)
            vMarques.append(vIt.next().captured());
        vMarques.sort();
        return vMarques;
    };
    const QStringList vMarquesFr = marques(pLigne.texte(LANGUE_FR));
    for (const int vLangue : LANGUES_AVEC_TABLES) {
        const QString &vTexte = pLigne.texte(vLangue);
        // A text made only of whitespace counts as missing.
        QVERIFY2(!vTexte.trimmed().isEmpty(), qPrintable(getCodeLangue(vLangue) + " missing: " + pLigne.id));
        // Placeholders, markup, accelerators and line breaks are the program's, not the translator's.
        QVERIFY2(marques(vTexte) == vMarquesFr,
                 qPrintable(getCodeLangue(vLangue) + " changes the marks of " + pLigne.id + ": " + vTexte));
    }
}

// Builds a main around a QCoreApplication, without a GUI application; the moc include is needed
// because the Q_OBJECT class is defined in this file.
QTEST_GUILESS_MAIN(TestTranslationDonnees)
#include "tst_translationdonnees.moc"
