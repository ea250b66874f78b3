/*
 * Tests the translation editor window against two small CSV tables written into a new temporary
 * folder before each test. init writes Messages.csv and Controls.csv, loads them into FTables, and
 * installs two handlers. The question handler records each question and answers from FReponses.
 * The file chooser records the filter it was given and returns FFichierChoisi. init then shows a
 * fresh editor over FTables. Each slot drives the editor by clicks, keys or action triggers, then
 * compares the grids, the list, FTables, or the tables tablesDuDossier rereads from the folder.
 * cleanup destroys the editor, then the tables, then empties both handlers.
 */
#include "BoiteMessage.h"
#include "CsvTraduction.h"
#include "Frm_Translation.h"
#include "GardeFenetres.h"
#include "GrilleColonneFixe.h"
#include "TranslationDonnees.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A messages record: the key, then FR, EN and DE, padded with empty fields up to
// NB_COLONNES_MESSAGES so it is as wide as the header; if four fields already reach that count,
// nothing is added.
QStringList ligneMessage(const QString &pCle, const QString &pFr, const QString &pEn, const QString &pDe)
{
    QStringList vChamps = {pCle, pFr, pEn, pDe};
    while (vChamps.size() < TTranslationDonnees::NB_COLONNES_MESSAGES)
        vChamps.append(QString());
    return vChamps;
}

// A controls record: the key, the native text, FR and EN, padded with empty fields up to
// NB_COLONNES_CONTROLS.
QStringList ligneControl(const QString &pCle, const QString &pNatif, const QString &pFr, const QString &pEn)
{
    QStringList vChamps = {pCle, pNatif, pFr, pEn};
    while (vChamps.size() < TTranslationDonnees::NB_COLONNES_CONTROLS)
        vChamps.append(QString());
    return vChamps;
}

// The column order sets the indexes used below: FR is at 1 and DE at 3 in the messages; in the
// controls, the native text is at 1 and EN at 3.
const QStringList ENTETE_MESSAGES = {"Id", "FR", "EN", "DE", "NL", "ES", "IT", "CA",
                                     "BE", "RU", "DK", "NO", "SE", "FI", "PL"};
const QStringList ENTETE_CONTROLS = {"Id", "Native", "FR", "EN", "DE", "NL", "ES", "IT",
                                     "CA", "BE",     "RU", "DK", "NO", "SE", "FI", "PL"};
// The keys in the order init writes them; clesVisibles results are compared with these lists.
const QStringList CLES_MESSAGES = {"lb_un", "lb_deux", "lb_trois"};
// The third key starts with the second key's window name, so the window filter is checked against
// prefix matches.
const QStringList CLES_CONTROLS = {"frmMain.btA.Text", "frmApplications.lbX.Text", "frmApplicationsDesktop.lbY.Text"};
constexpr int COLONNE_FR = 1;
constexpr int COLONNE_DE = 3;

// A failed check here returns only from this helper; the calling test goes on, with the failure
// already recorded.
void ecrisFichier(const QString &pChemin, const QByteArray &pContenu)
{
    QFile vFichier(pChemin);
    QVERIFY(vFichier.open(QIODevice::WriteOnly));
    // Comparing the count written with the size catches a short write.
    QCOMPARE(vFichier.write(pContenu), pContenu.size());
}

// A cell with no item gives an empty string, so callers never read through a null item.
QString texte(const QTableWidget *pGrille, int pLigne, int pColonne)
{
    const QTableWidgetItem *vCellule = pGrille->item(pLigne, pColonne);
    return vCellule ? vCellule->text() : QString();
}

// Column 0 of the rows not hidden, top to bottom: what the search and window filters leave on
// screen.
QStringList clesVisibles(const QTableWidget *pGrille)
{
    QStringList vCles;
    for (int vLigne = 0; vLigne < pGrille->rowCount(); ++vLigne) {
        if (!pGrille->isRowHidden(vLigne))
            vCles.append(texte(pGrille, vLigne, 0));
    }
    return vCles;
}

QStringList entrees(const QListWidget *pListe)
{
    QStringList vEntrees;
    for (int vIndex = 0; vIndex < pListe->count(); ++vIndex)
        vEntrees.append(pListe->item(vIndex)->text());
    return vEntrees;
}

// visualRect is in viewport coordinates, so the click goes to the viewport; the check fails when
// the cell is scrolled out and the click would land elsewhere.
void cliqueCellule(QTableWidget *pGrille, int pLigne, int pColonne)
{
    const QRect vCellule = pGrille->visualRect(pGrille->model()->index(pLigne, pColonne));
    QVERIFY(pGrille->viewport()->rect().contains(vCellule.center()));
    QTest::mouseClick(pGrille->viewport(), Qt::LeftButton, {}, vCellule.center());
}

// Each QPoint is (column, row), so {4, 2} is column 4 of row 2. The old selection is cleared
// first; an empty list leaves nothing selected. The current cell does not move.
void selectionne(QTableWidget *pGrille, const QList<QPoint> &pCellules)
{
    pGrille->clearSelection();
    for (const QPoint &vCellule : pCellules)
        pGrille->selectionModel()->select(pGrille->model()->index(vCellule.y(), vCellule.x()),
                                          QItemSelectionModel::Select);
}

} // namespace

class TestFrmTranslation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void affichage();
    // Each _data slot fills the rows for the slot of the same name, which QtTest then runs once
    // per row.
    void scan_data();
    void scan();
    void transfert();
    void suppression_data();
    void suppression();
    void importDeLaColonneDE_data();
    void importDeLaColonneDE();
    void importSansFichier();
    void copieDeLaColonneNative_data();
    void copieDeLaColonneNative();
    void fermetureSansPuisAvecSauvegarde();
    void echap();
    void rechercheMessages_data();
    void rechercheMessages();
    void rechercheControls_data();
    void rechercheControls();
    void filtreDesFenetres_data();
    void filtreDesFenetres();
    void modeTraducteur_data();
    void modeTraducteur();
    void captures();

private:
    // QVERIFY2 returns without a value from the function it is in, which cannot compile in a
    // function returning T*; the immediately called lambda gives it a void function to return
    // from.
    template <typename T> T *controle(const char *pNom) const
    {
        T *vControle = FEditeur->findChild<T *>(QString::fromLatin1(pNom));
        [&] { QVERIFY2(vControle, pNom); }();
        return vControle;
    }
    QTableWidget *sgMessage() const { return controle<QTableWidget>("sgMessage"); }
    TGrilleColonneFixe *sgControls() const { return controle<TGrilleColonneFixe>("sgControls"); }
    // The message table as a later start would read it from the files.
    std::unique_ptr<TTranslationDonnees> tablesDuDossier() const;

    // Lives as long as the test object, so the XDG paths set once in initTestCase stay valid for
    // every test.
    QTemporaryDir FDossierUtilisateur;
    // Recreated in each init, so every test starts from the same three-row files.
    std::unique_ptr<QTemporaryDir> FDossier;
    // Loaded from FDossier; the editor changes these tables in memory.
    std::unique_ptr<TTranslationDonnees> FTables;
    std::unique_ptr<TFrm_Translation> FEditeur;
    // Every question text asked, in order.
    QStringList FQuestions;
    // Answers taken from the front, one per question; once the list is empty, every answer is
    // false.
    QList<bool> FReponses;
    // The filter given with each file request, so the count of entries is the count of requests.
    QStringList FFiltresDemandes;
    // The path every file request returns, empty in importSansFichier.
    QString FFichierChoisi;
};

void TestFrmTranslation::initTestCase()
{
    // Each XDG variable names a subfolder of FDossierUtilisateur, so standard locations resolved
    // from them during the run fall in the temporary folder.
    QVERIFY(FDossierUtilisateur.isValid());
    for (const char *vVariable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(vVariable, FDossierUtilisateur.filePath(QString::fromLatin1(vVariable)).toUtf8());
}

void TestFrmTranslation::init()
{
    gardeFenetres();
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    // Header plus three records in CLES_MESSAGES order; lb_deux, for example, is Deux / Two /
    // Zwei.
    ecrisFichier(FDossier->filePath("Messages.csv"),
                 csvTraduction::ecris({ENTETE_MESSAGES, ligneMessage("lb_un", "Un", "One", "Eins"),
                                       ligneMessage("lb_deux", "Deux", "Two", "Zwei"),
                                       ligneMessage("lb_trois", "Trois", "Three", "Drei")}));
    ecrisFichier(FDossier->filePath("Controls.csv"),
                 csvTraduction::ecris({ENTETE_CONTROLS, ligneControl(CLES_CONTROLS[0], "Natif A", "A fr", "A en"),
                                       ligneControl(CLES_CONTROLS[1], "Natif X", "X fr", "X en"),
                                       ligneControl(CLES_CONTROLS[2], "Natif Y", "Y fr", "Y en")}));
    FTables = std::make_unique<TTranslationDonnees>();
    // LoadCsv takes the folder, not a file. The size check counts the three records, header
    // excluded.
    FTables->LoadCsv(FDossier->path());
    QCOMPARE(FTables->Messages().size(), std::size_t(3));

    // The test object persists across tests, so the recordings of the previous test are dropped
    // here.
    FQuestions.clear();
    FReponses.clear();
    FFiltresDemandes.clear();
    FFichierChoisi.clear();
    // The answer is given through pSuite inside the call, so the editor goes on before its
    // question call returns.
    boiteMessage::installeQuestion([this](const QString &pTexte, const std::function<void(bool)> &pSuite) {
        FQuestions.append(pTexte);
        pSuite(!FReponses.isEmpty() && FReponses.takeFirst());
    });
    // The parent widget is ignored; the handler records the filter and returns FFichierChoisi.
    TFrm_Translation::installeChoixFichier(
        [this](QWidget *, const QString &pFiltre, const std::function<void(const QString &)> &pSuite) {
            FFiltresDemandes.append(pFiltre);
            pSuite(FFichierChoisi);
        });

    FEditeur = std::make_unique<TFrm_Translation>();
    FEditeur->affiche(*FTables);
    // Waiting for exposure gives the grids their geometry before any click computes cell centres.
    QVERIFY(QTest::qWaitForWindowExposed(FEditeur.get()));
}

void TestFrmTranslation::cleanup()
{
    FEditeur.reset();
    FTables.reset();
    // Emptied so that no later code calls lambdas that write into this object's lists.
    boiteMessage::installeQuestion({});
    TFrm_Translation::installeChoixFichier({});
}

// A separate load from the files, independent of FTables, so it shows only what was written to
// disk.
std::unique_ptr<TTranslationDonnees> TestFrmTranslation::tablesDuDossier() const
{
    auto vTables = std::make_unique<TTranslationDonnees>();
    vTables->LoadCsv(FDossier->path());
    return vTables;
}

void TestFrmTranslation::affichage()
{
    QVERIFY(FEditeur->isModal());
    QCOMPARE(controle<QTabWidget>("PageControl")->currentWidget()->objectName(), QString("TsMessage"));
    QCOMPARE(sgMessage()->columnCount(), 15);
    QCOMPARE(sgControls()->columnCount(), 16);
    QCOMPARE(sgMessage()->horizontalHeaderItem(COLONNE_DE)->text(), QString("DE"));
    // The grid shows its own title for column 1, not the file's "Native".
    QCOMPARE(sgControls()->horizontalHeaderItem(1)->text(), QString("Texte fiche"));
    QCOMPARE(sgMessage()->columnWidth(5), 150);
    QCOMPARE(sgControls()->columnWidth(0), 300);
    QCOMPARE(clesVisibles(sgMessage()), CLES_MESSAGES);
    QCOMPARE(clesVisibles(sgControls()), CLES_CONTROLS);
    QCOMPARE(texte(sgMessage(), 1, COLONNE_DE), QString("Zwei"));
    QCOMPARE(texte(sgControls(), 1, 1), QString("Natif X"));
    QCOMPARE(texte(sgControls(), 1, 3), QString("X en"));
    // The fixed column shows the keys over the grid's left edge, and is not edited.
    QVERIFY(sgControls()->colonneFixe()->isVisibleTo(sgControls()));
    QCOMPARE(sgControls()->colonneFixe()->width(), 300);
    // The key cell is read-only; the native text cell can be edited.
    QVERIFY(!(sgControls()->item(0, 0)->flags() & Qt::ItemIsEditable));
    QVERIFY(sgControls()->item(0, 1)->flags() & Qt::ItemIsEditable);
}

// listees are the keys the scan puts in ListBox, vertes the keys it marks as found.
void TestFrmTranslation::scan_data()
{
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QStringList>("listees");
    QTest::addColumn<QStringList>("vertes");

    // Only a call with a blank before the parenthesis is picked up, in Pascal with single quotes
    // and in C++ with double quotes.
    QTest::newRow("clé connue, blanc avant la parenthèse")
        << "Unit1.pas" << QByteArray("s := TranslateMessage ('lb_deux');\r\n") << QStringList{}
        << QStringList{"lb_deux"};
    // Without the blank, even a known key stays unmarked.
    QTest::newRow("clé connue, sans blanc")
        << "Unit1.pas" << QByteArray("s := TranslateMessage('lb_deux');\r\n") << QStringList{} << QStringList{};
    // An unknown key found twice appears once in the list; a known key is marked, not listed.
    QTest::newRow("clé inconnue listée une fois")
        << "Unit1.pas"
        << QByteArray("a := TranslateMessage ('lb_inconnu');\r\nb := TranslateMessage ('lb_inconnu');\r\n"
                      "c := TranslateMessage ('lb_un');\r\n")
        << QStringList{"lb_inconnu"} << QStringList{"lb_un"};
    QTest::newRow("C++, blanc avant la parenthèse")
        << "Page.cpp" << QByteArray("x = TranslateMessage (\"lb_trois\") + TranslateMessage (\"lb_cpp\");\n")
        << QStringList{"lb_cpp"} << QStringList{"lb_trois"};
    QTest::newRow("C++, sans blanc") << "Page.h" << QByteArray("x = TranslateMessage(\"lb_cpp\");\n") << QStringList{}
                                     << QStringList{};
    // A file with another extension is not read.
    QTest::newRow("ni .pas, ni .cpp, ni .h")
        << "notes.txt" << QByteArray("TranslateMessage ('lb_un')\n") << QStringList{} << QStringList{};
}

void TestFrmTranslation::scan()
{
    QFETCH(QString, fichier);
    QFETCH(QByteArray, source);
    QFETCH(QStringList, listees);
    QFETCH(QStringList, vertes);

    QTemporaryDir vSources;
    QVERIFY(vSources.isValid());
    ecrisFichier(vSources.filePath(fichier), source);
    FEditeur->setDossierSources(vSources.path());
    // A stale entry goes at the scan's start.
    controle<QListWidget>("ListBox")->addItem("lb_ancien");

    // The spy exists before the click, so a scanTermine emitted during the click is not missed;
    // wait() runs the event loop until it arrives or times out.
    QSignalSpy vFin(FEditeur.get(), &TFrm_Translation::scanTermine);
    QTest::mouseClick(controle<QPushButton>("Button2"), Qt::LeftButton);
    QVERIFY(vFin.wait());
    // The scan button is enabled again once the scan has finished.
    QVERIFY(controle<QPushButton>("Button2")->isEnabled());

    QCOMPARE(entrees(controle<QListWidget>("ListBox")), listees);
    // Grid rows and Messages() share their order, so row i is checked against message i. For each
    // key in vertes, isOk is set and the key cell takes one colour; every other key is unset and
    // takes the other colour.
    for (int vLigne = 0; vLigne < sgMessage()->rowCount(); ++vLigne) {
        const QString vCle = texte(sgMessage(), vLigne, 0);
        const bool vVerte = vertes.contains(vCle);
        QCOMPARE(FTables->Messages()[std::size_t(vLigne)]->isOk, vVerte);
        QCOMPARE(sgMessage()->item(vLigne, 0)->foreground().color(),
                 vVerte ? QColor::fromRgba(0xFF008000) : QColor::fromRgba(0xFFFF0000));
    }
}

void TestFrmTranslation::transfert()
{
    QTemporaryDir vSources;
    QVERIFY(vSources.isValid());
    ecrisFichier(vSources.filePath("Unit1.pas"), "TranslateMessage ('lb_a')\nTranslateMessage ('lb_b')\n");
    FEditeur->setDossierSources(vSources.path());
    QSignalSpy vFin(FEditeur.get(), &TFrm_Translation::scanTermine);
    QTest::mouseClick(controle<QPushButton>("Button2"), Qt::LeftButton);
    QVERIFY(vFin.wait());

    // Together, Button3 and Button4 append the two unknown keys after the existing rows, in the
    // order found: lb_b becomes message 4 of 5.
    QTest::mouseClick(controle<QPushButton>("Button3"), Qt::LeftButton);
    QTest::mouseClick(controle<QPushButton>("Button4"), Qt::LeftButton);
    QCOMPARE(clesVisibles(sgMessage()), CLES_MESSAGES + QStringList({"lb_a", "lb_b"}));
    QCOMPARE(FTables->Messages().size(), std::size_t(5));
    QCOMPARE(FTables->Messages()[4]->id, QString("lb_b"));
    // The entries stay in the list.
    QCOMPARE(controle<QListWidget>("ListBox")->count(), 2);
}

void TestFrmTranslation::suppression_data()
{
    QTest::addColumn<QList<QPoint>>("cellules");
    QTest::addColumn<QStringList>("restantes");

    // Selecting any cell of a row deletes that row; row 1 is lb_deux.
    QTest::newRow("une ligne") << QList<QPoint>{{0, 1}} << QStringList{"lb_un", "lb_trois"};
    QTest::newRow("plusieurs cellules d'une ligne") << QList<QPoint>{{0, 2}, {4, 2}} << QStringList{"lb_un", "lb_deux"};
    // Cells spread over two rows delete nothing.
    QTest::newRow("deux lignes") << QList<QPoint>{{0, 0}, {0, 1}} << CLES_MESSAGES;
    QTest::newRow("rien de sélectionné") << QList<QPoint>{} << CLES_MESSAGES;
}

void TestFrmTranslation::suppression()
{
    QFETCH(QList<QPoint>, cellules);
    QFETCH(QStringList, restantes);

    selectionne(sgMessage(), cellules);
    QTest::mouseClick(controle<QPushButton>("Button6"), Qt::LeftButton);
    QCOMPARE(clesVisibles(sgMessage()), restantes);
    QStringList vListe;
    for (const auto &vMessage : FTables->Messages())
        vListe.append(vMessage->id);
    // FTables loses the same record, so it stays in step with the grid.
    QCOMPARE(vListe, restantes);
}

void TestFrmTranslation::importDeLaColonneDE_data()
{
    QTest::addColumn<QString>("separateur");
    QTest::addColumn<bool>("oui");
    QTest::addColumn<QStringList>("colonneDE");

    const QStringList vImportee = {"Eins", "Zwei importé", "Drei dernier"};
    const QStringList vAvant = {"Eins", "Zwei", "Drei"};
    // The import reads files separated by semicolons, commas or tabs alike; answering no leaves
    // the DE column as it was.
    QTest::newRow(";") << ";" << true << vImportee;
    QTest::newRow(",") << "," << true << vImportee;
    QTest::newRow("tabulation") << "\t" << true << vImportee;
    QTest::newRow("réponse non") << ";" << false << vAvant;
}

void TestFrmTranslation::importDeLaColonneDE()
{
    QFETCH(QString, separateur);
    QFETCH(bool, oui);
    QFETCH(QStringList, colonneDE);

    // Two DE columns (the last one counts), a key the grid lacks, a key given twice (the last
    // row counts), and other columns that must not be taken.
    const QList<QStringList> vLignes = {{"Id", "FR", "DE", "EN", "DE"},
                                        {"lb_deux", "Deux fichier", "ignorée", "Two f", "Zwei importé"},
                                        {"lb_absent", "x", "x", "x", "Absent"},
                                        {"lb_trois", "Trois f", "", "", "Drei premier"},
                                        {"lb_trois", "Trois f", "", "", "Drei dernier"}};
    // UTF-8 records joined with the row's separator, each ended by CRLF.
    QByteArray vContenu;
    for (const QStringList &vLigne : vLignes)
        vContenu += vLigne.join(separateur).toUtf8() + "\r\n";
    QTemporaryDir vAutre;
    QVERIFY(vAutre.isValid());
    // Named Messages.csv but outside FDossier; the filter requested is that name.
    FFichierChoisi = vAutre.filePath("Messages.csv");
    ecrisFichier(FFichierChoisi, vContenu);
    FReponses = {oui};

    // The current cell is in the DE column; the question that follows names DE.
    cliqueCellule(sgMessage(), 0, COLONNE_DE);
    controle<QAction>("MenuItem3")->trigger();
    // QTRY polls the event loop, since the question may come after the file is read on other
    // threads.
    QTRY_COMPARE(FQuestions, QStringList{"Importer la colonne DE ?"});
    QCOMPARE(FFiltresDemandes, QStringList{"Messages.csv"});

    // lb_deux takes the last DE column's value, lb_trois its last record, and lb_absent adds no
    // row. FR is not taken from the file, and lb_un, missing from the file, keeps Eins.
    QStringList vColonne;
    QStringList vFrancais;
    for (int vLigne = 0; vLigne < sgMessage()->rowCount(); ++vLigne) {
        vColonne.append(texte(sgMessage(), vLigne, COLONNE_DE));
        vFrancais.append(texte(sgMessage(), vLigne, COLONNE_FR));
    }
    QCOMPARE(vColonne, colonneDE);
    QCOMPARE(vFrancais, (QStringList{"Un", "Deux", "Trois"}));
    QCOMPARE(sgMessage()->rowCount(), 3);
}

void TestFrmTranslation::importSansFichier()
{
    // A path to no file, then an empty choice; the final check of one question shows neither asked
    // anything.
    FFichierChoisi = FDossier->filePath("absent.csv");
    cliqueCellule(sgMessage(), 0, COLONNE_DE);
    controle<QAction>("MenuItem3")->trigger();
    FFichierChoisi.clear();
    controle<QAction>("MenuItem3")->trigger();
    QCOMPARE(FFiltresDemandes.size(), 2);
    // A file that is there, read on the same workers: its question comes after any the first two
    // choices raised. Answered no, the grid stays as it was.
    QTemporaryDir vAutre;
    QVERIFY(vAutre.isValid());
    FFichierChoisi = vAutre.filePath("Messages.csv");
    ecrisFichier(FFichierChoisi, "Id;FR;DE\r\nlb_deux;Deux;Zwei importé\r\n");
    FReponses = {false};
    controle<QAction>("MenuItem3")->trigger();
    QTRY_VERIFY(!FQuestions.isEmpty());
    QCOMPARE(FQuestions, QStringList{"Importer la colonne DE ?"});
    // Row 1 is lb_deux; after the no, its DE is still Zwei.
    QCOMPARE(texte(sgMessage(), 1, COLONNE_DE), QString("Zwei"));
}

void TestFrmTranslation::copieDeLaColonneNative_data()
{
    QTest::addColumn<QList<QPoint>>("cellules");
    QTest::addColumn<QStringList>("colonneEN");

    const QStringList vAvant = {"A en", "X en", "Y en"};
    // A selection within the EN column (3) copies the native text into EN for every row; two
    // columns, or the key column, change nothing.
    QTest::newRow("une colonne") << QList<QPoint>{{3, 1}} << QStringList{"Natif A", "Natif X", "Natif Y"};
    QTest::newRow("deux colonnes") << QList<QPoint>{{3, 1}, {4, 1}} << vAvant;
    QTest::newRow("la colonne des clés") << QList<QPoint>{{0, 1}} << vAvant;
}

void TestFrmTranslation::copieDeLaColonneNative()
{
    QFETCH(QList<QPoint>, cellules);
    QFETCH(QStringList, colonneEN);

    selectionne(sgControls(), cellules);
    controle<QAction>("MenuItem1")->trigger();
    QStringList vColonne;
    for (int vLigne = 0; vLigne < sgControls()->rowCount(); ++vLigne)
        vColonne.append(texte(sgControls(), vLigne, 3));
    QCOMPARE(vColonne, colonneEN);
}

void TestFrmTranslation::fermetureSansPuisAvecSauvegarde()
{
    QSignalSpy vFermetures(FEditeur.get(), &TFrm_Translation::ferme);
    // Button5 adds an empty fourth row.
    QTest::mouseClick(controle<QPushButton>("Button5"), Qt::LeftButton);
    QCOMPARE(sgMessage()->rowCount(), 4);
    sgMessage()->item(0, COLONNE_FR)->setText("Modifié");

    FReponses = {false};
    // Answering no still closes the window and emits ferme once.
    QTest::mouseClick(controle<QPushButton>("Button1"), Qt::LeftButton);
    QCOMPARE(FQuestions, QStringList{"Sauvegarder les modifications ?"});
    QVERIFY(!FEditeur->isVisible());
    QCOMPARE(vFermetures.size(), 1);
    // The added message stays in memory; the grid's edit is dropped; nothing is written.
    QCOMPARE(FTables->Messages().size(), std::size_t(4));
    QCOMPARE(FTables->Messages()[0]->texte(LANGUE_FR), QString("Un"));
    QCOMPARE(tablesDuDossier()->Messages().size(), std::size_t(3));

    // Shown again, the grid rebuilds from FTables: the added row is back and row 0 reads Un again.
    FEditeur->affiche(*FTables);
    QCOMPARE(sgMessage()->rowCount(), 4);
    sgMessage()->item(3, 0)->setText("lb_nouveau");
    sgMessage()->item(3, COLONNE_DE)->setText("Neu");
    FReponses = {true};
    // The window's own close asks the same question.
    FEditeur->close();
    QCOMPARE(FQuestions.size(), 2);
    QVERIFY(!FEditeur->isVisible());
    QCOMPARE(vFermetures.size(), 2);

    // The yes wrote both files: the new message with its key and DE, row 0 as saved before, and
    // the controls with their native text.
    const auto vRelues = tablesDuDossier();
    QCOMPARE(vRelues->Messages().size(), std::size_t(4));
    QCOMPARE(vRelues->Messages()[3]->id, QString("lb_nouveau"));
    QCOMPARE(vRelues->Messages()[3]->texte(LANGUE_DE), QString("Neu"));
    QCOMPARE(vRelues->Messages()[0]->texte(LANGUE_FR), QString("Un"));
    QCOMPARE(vRelues->Controls().size(), std::size_t(3));
    QCOMPARE(vRelues->Controls()[1]->textefiche, QString("Natif X"));
}

void TestFrmTranslation::echap()
{
    QSignalSpy vFermetures(FEditeur.get(), &TFrm_Translation::ferme);
    // Activation lets the keys sent below reach the focused widgets.
    FEditeur->activateWindow();

    // In a cell's editor, Escape cancels the edit and the window stays.
    QTableWidget *vGrille = sgMessage();
    vGrille->setFocus();
    vGrille->setCurrentCell(0, COLONNE_FR);
    // editItem opens the cell's line edit, found as the grid's QLineEdit child.
    vGrille->editItem(vGrille->item(0, COLONNE_FR));
    auto *vEditeur = vGrille->findChild<QLineEdit *>();
    QVERIFY(vEditeur);
    QTRY_VERIFY(vEditeur->hasFocus());
    QTest::keyClicks(vEditeur, "Abandon");
    QTest::keyClick(vEditeur, Qt::Key_Escape);
    QCOMPARE(vGrille->item(0, COLONNE_FR)->text(), QString("Un"));
    QVERIFY(FQuestions.isEmpty());
    QVERIFY(FEditeur->isVisible());

    // From a search field, Escape asks the closing question as the close button does.
    auto *vRecherche = controle<QLineEdit>("EditSearchMessage");
    // The single queued no closes the window without writing.
    vRecherche->setFocus();
    FReponses = {false};
    QTest::keyClick(vRecherche, Qt::Key_Escape);
    QCOMPARE(FQuestions, QStringList{"Sauvegarder les modifications ?"});
    QVERIFY(!FEditeur->isVisible());
    QCOMPARE(vFermetures.size(), 1);
}

void TestFrmTranslation::rechercheMessages_data()
{
    QTest::addColumn<QString>("recherche");
    QTest::addColumn<QStringList>("visibles");

    // The search matches part of the key or of any translation, ignoring case; a star is an
    // ordinary character, so nothing matches it.
    QTest::newRow("vide") << "" << CLES_MESSAGES;
    QTest::newRow("une clé") << "deux" << QStringList{"lb_deux"};
    QTest::newRow("une traduction, autre casse") << "ZWEI" << QStringList{"lb_deux"};
    QTest::newRow("milieu d'un texte") << "hree" << QStringList{"lb_trois"};
    QTest::newRow("toutes") << "lb_" << CLES_MESSAGES;
    QTest::newRow("aucune") << "rien" << QStringList{};
    QTest::newRow("étoile prise telle quelle") << "*" << QStringList{};
}

void TestFrmTranslation::rechercheMessages()
{
    QFETCH(QString, recherche);
    QFETCH(QStringList, visibles);

    // A search of the messages removes the filter of the controls.
    controle<QLineEdit>("EditSearchControl")->setText("Natif X");
    QCOMPARE(clesVisibles(sgControls()).size(), 1);
    // Setting "x" and erasing it changes the field even in the empty row, so the clearing of the
    // controls filter is checked in every row.
    controle<QLineEdit>("EditSearchMessage")->setText("x");
    QTest::keyClick(controle<QLineEdit>("EditSearchMessage"), Qt::Key_Backspace);
    QTest::keyClicks(controle<QLineEdit>("EditSearchMessage"), recherche);
    QCOMPARE(clesVisibles(sgMessage()), visibles);
    QCOMPARE(clesVisibles(sgControls()), CLES_CONTROLS);
    // The fixed column hides the same rows.
    for (int vLigne = 0; vLigne < sgControls()->rowCount(); ++vLigne)
        QCOMPARE(sgControls()->colonneFixe()->isRowHidden(vLigne), sgControls()->isRowHidden(vLigne));

    // The filter outlives a new showing of the window.
    FEditeur->hide();
    FEditeur->affiche(*FTables);
    QCOMPARE(clesVisibles(sgMessage()), visibles);
}

void TestFrmTranslation::rechercheControls_data()
{
    QTest::addColumn<QString>("fenetre");
    QTest::addColumn<QString>("recherche");
    QTest::addColumn<QStringList>("visibles");

    // The search looks in the texts, ignoring case, never in the key: frmMain matches no row
    // although every key of the first row starts with it.
    QTest::newRow("toutes les lignes") << ""
                                       << "natif" << CLES_CONTROLS;
    QTest::newRow("une traduction") << ""
                                    << "x FR" << QStringList{CLES_CONTROLS[1]};
    QTest::newRow("la clé n'est pas cherchée") << ""
                                               << "frmMain" << QStringList{};
    // With a window chosen, only that window's rows that match stay; with an empty search, all
    // rows show.
    QTest::newRow("avec la fenêtre choisie") << "frmApplications"
                                             << "natif" << QStringList{CLES_CONTROLS[1]};
    QTest::newRow("vide, fenêtre choisie") << "frmMain"
                                           << "" << CLES_CONTROLS;
}

void TestFrmTranslation::rechercheControls()
{
    QFETCH(QString, fenetre);
    QFETCH(QString, recherche);
    QFETCH(QStringList, visibles);

    auto *vCombo = controle<QComboBox>("ComboFiltre");
    // setCurrentIndex alone emits no activated, so the choice here only sets the combo.
    if (!fenetre.isEmpty())
        vCombo->setCurrentIndex(vCombo->findText(fenetre));
    // The messages filter left here must be removed by the controls search, as the last check
    // shows.
    controle<QLineEdit>("EditSearchMessage")->setText("deux");
    QCOMPARE(clesVisibles(sgMessage()).size(), 1);
    controle<QLineEdit>("EditSearchControl")->setText("x");
    QTest::keyClick(controle<QLineEdit>("EditSearchControl"), Qt::Key_Backspace);
    QTest::keyClicks(controle<QLineEdit>("EditSearchControl"), recherche);
    QCOMPARE(clesVisibles(sgControls()), visibles);
    QCOMPARE(clesVisibles(sgMessage()), CLES_MESSAGES);
}

void TestFrmTranslation::filtreDesFenetres_data()
{
    QTest::addColumn<QString>("fenetre");
    QTest::addColumn<QStringList>("visibles");

    QTest::newRow("toutes") << "(Toutes les fenêtres)" << CLES_CONTROLS;
    QTest::newRow("la première fenêtre") << "frmMain" << QStringList{CLES_CONTROLS[0]};
    QTest::newRow("un nom qui en préfixe un autre") << "frmApplications" << QStringList{CLES_CONTROLS[1]};
    QTest::newRow("la dernière") << "frmApplicationsDesktop" << QStringList{CLES_CONTROLS[2]};
}

void TestFrmTranslation::filtreDesFenetres()
{
    QFETCH(QString, fenetre);
    QFETCH(QStringList, visibles);

    auto *vCombo = controle<QComboBox>("ComboFiltre");
    QStringList vEntrees;
    for (int vIndex = 0; vIndex < vCombo->count(); ++vIndex)
        vEntrees.append(vCombo->itemText(vIndex));
    // The first entry shows every window, then the window names in the order of the keys.
    QCOMPARE(vEntrees, (QStringList{"(Toutes les fenêtres)", "frmMain", "frmApplications", "frmApplicationsDesktop"}));

    // Choosing a window removes the search's filter of the controls.
    controle<QLineEdit>("EditSearchControl")->setText("Natif Y");
    const int vIndex = vCombo->findText(fenetre);
    vCombo->setCurrentIndex(vIndex);
    // Qt emits activated only on a user choice, not on setCurrentIndex, so the test emits it as
    // the user's click would.
    Q_EMIT vCombo->activated(vIndex);
    QCOMPARE(clesVisibles(sgControls()), visibles);
}

void TestFrmTranslation::modeTraducteur_data()
{
    QTest::addColumn<QByteArray>("valeur");
    QTest::addColumn<bool>("traducteur");

    // Only the value 1 turns the mode on; an absent variable, 0 or any other text leaves it off.
    QTest::newRow("absente") << QByteArray() << false;
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("autre") << QByteArray("oui") << false;
}

void TestFrmTranslation::modeTraducteur()
{
    QFETCH(QByteArray, valeur);
    QFETCH(bool, traducteur);
    // QByteArray() is null, so that row unsets the variable; the other rows set it.
    if (valeur.isNull())
        qunsetenv("ZELVO_TRADUCTEUR");
    else
        qputenv("ZELVO_TRADUCTEUR", valeur);
    QCOMPARE(TFrm_Translation::estModeTraducteur(), traducteur);
    // Unset again so no later test inherits the value.
    qunsetenv("ZELVO_TRADUCTEUR");
}

void TestFrmTranslation::captures()
{
    // ZELVO_CAPTURES names a folder to keep the pictures of both tabs in, to look at them.
    const QString vDossier = qEnvironmentVariable("ZELVO_CAPTURES");
    auto *vOnglets = controle<QTabWidget>("PageControl");
    for (int vOnglet = 0; vOnglet < vOnglets->count(); ++vOnglet) {
        vOnglets->setCurrentIndex(vOnglet);
        const QImage vImage = FEditeur->grab().toImage();
        QVERIFY(!vImage.isNull());
        // The grab has the window's size times its pixel ratio: 800 × 600 at ratio 2 gives 1600 ×
        // 1200.
        QCOMPARE(vImage.size(), FEditeur->size() * FEditeur->devicePixelRatio());
        if (!vDossier.isEmpty())
            QVERIFY(vImage.save(vDossier + QStringLiteral("/editeur-traductions-%1.png").arg(vOnglet + 1)));
    }
}

// The class has Q_OBJECT and is declared in this .cpp, so the moc output is included here.
QTEST_MAIN(TestFrmTranslation)
#include "tst_frm_translation.moc"
