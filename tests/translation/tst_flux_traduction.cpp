// A translator's session driven as the translator drives it: the hub's "Traductions" button, one
// cell of the control table typed in, the window closed, the save accepted. The sign-in windows
// are never opened (no network: the hub goes on with the stored account).
#include "BoiteMessage.h"
#include "CsvTraduction.h"
#include "FenetresDuProgramme.h"
#include "Fenetres.h"
#include "Frm_Translation.h"
#include "GardeFenetres.h"
#include "GrilleColonneFixe.h"
#include "Globaux.h"
#include "MainWindow.h"
#include "TablesDEssai.h"
#include "Translation.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

using tablesDEssai::contenu;

// The records of a table, each as its fields, the header included.
QList<QStringList> lignes(const QByteArray &pContenu)
{
    return csvTraduction::lis(pContenu).lignes;
}

const QString CLE_MODIFIEE = QStringLiteral("frmMain.btApplications.Text");
// The Spanish column of the control grid: the key, the native text, then the languages.
constexpr int COLONNE_ES = 2 + LANGUE_ES - 1;
const QString TEXTE_TAPE = QStringLiteral("Aplicaciones");

} // namespace

class TestFluxTraduction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void sauvegardeDeLEditeurSansFenetresDeConnexion();

private:
    QTemporaryDir FDossierUtilisateur;
    std::unique_ptr<QTemporaryDir> FTables;
    QStringList FQuestions;
};

void TestFluxTraduction::initTestCase()
{
    QVERIFY(FDossierUtilisateur.isValid());
    for (const char *vVariable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(vVariable, FDossierUtilisateur.filePath(QString::fromLatin1(vVariable)).toUtf8());
    qputenv("ZELVO_NETWORK", "offline");
    qputenv("ZELVO_TRADUCTEUR", "1");
}

void TestFluxTraduction::init()
{
    gardeFenetres();
    // A copy of the shipped tables: the save writes there, never beside the program.
    FTables = std::make_unique<QTemporaryDir>();
    QVERIFY(FTables->isValid());
    QVERIFY(tablesDEssai::copieLesTablesLivrees(FTables->path() + QLatin1Char('/')));
    FQuestions.clear();
    // The translator answers "Oui".
    boiteMessage::installeQuestion([this](const QString &pTexte, const std::function<void(bool)> &pSuite) {
        FQuestions.append(pTexte);
        pSuite(true);
    });
}

void TestFluxTraduction::cleanup()
{
    boiteMessage::installeQuestion({});
    FTables.reset();
}

void TestFluxTraduction::sauvegardeDeLEditeurSansFenetresDeConnexion()
{
    const QByteArray vMessagesAvant = contenu(FTables->filePath(TTranslation::FICHIER_MESSAGES));
    const QByteArray vControlsAvant = contenu(FTables->filePath(TTranslation::FICHIER_CONTROLS));

    TFenetresDuProgramme vFenetres({});
    vFenetres.frmMain->resize(1280, 720);
    vFenetres.frmMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(vFenetres.frmMain));
    for (const QWidget *vFenetre : QApplication::topLevelWidgets())
        QVERIFY2(!tablesDEssai::FENETRES_DE_CONNEXION.contains(vFenetre->objectName()),
                 qPrintable(vFenetre->objectName()));
    // What the main window does with the tables beside the program at each show, with the copy.
    globaux().translation->rechargeLesTables(FTables->path());

    auto *btTrads = vFenetres.frmMain->findChild<QPushButton *>(QStringLiteral("btTrads"));
    QVERIFY(btTrads && btTrads->isVisible());
    QTest::mouseClick(btTrads, Qt::LeftButton);
    TFrm_Translation *vEditeur = lesFenetres().Frm_Translation;
    QVERIFY(vEditeur);
    QVERIFY(QTest::qWaitForWindowExposed(vEditeur));

    // The "Controls" tab.
    auto *vOnglets = vEditeur->findChild<QTabWidget *>(QStringLiteral("PageControl"));
    QVERIFY(vOnglets);
    QTabBar *vBarre = vOnglets->tabBar();
    QTest::mouseClick(vBarre, Qt::LeftButton, {}, vBarre->tabRect(1).center());
    auto *sgControls = vEditeur->findChild<TGrilleColonneFixe *>(QStringLiteral("sgControls"));
    QVERIFY(sgControls);
    QTRY_VERIFY(sgControls->isVisible());

    // The Spanish cell of the software button: clicked, then typed in.
    const QList<QTableWidgetItem *> vCles = sgControls->findItems(CLE_MODIFIEE, Qt::MatchExactly);
    QCOMPARE(vCles.size(), 1);
    const int vLigne = vCles.constFirst()->row();
    const QModelIndex vCellule = sgControls->model()->index(vLigne, COLONNE_ES);
    sgControls->scrollTo(vCellule);
    const QPoint vCentre = sgControls->visualRect(vCellule).center();
    QVERIFY(sgControls->viewport()->rect().contains(vCentre));
    QTest::mouseClick(sgControls->viewport(), Qt::LeftButton, {}, vCentre);
    QTRY_COMPARE(sgControls->currentIndex(), vCellule);
    // The first key opens the cell's editor with that letter; the others go to the editor.
    QTest::keyClick(sgControls, TEXTE_TAPE.at(0).toLatin1());
    QLineEdit *vEdition = nullptr;
    QTRY_VERIFY((vEdition = qobject_cast<QLineEdit *>(QApplication::focusWidget())) != nullptr);
    QTest::keyClicks(vEdition, TEXTE_TAPE.mid(1));
    QTest::keyClick(vEdition, Qt::Key_Return);
    QTRY_COMPARE(sgControls->item(vLigne, COLONNE_ES)->text(), TEXTE_TAPE);

    if (const QString vCaptures = qEnvironmentVariable("ZELVO_CAPTURES"); !vCaptures.isEmpty()) {
        QVERIFY(QDir().mkpath(vCaptures));
        QVERIFY(vEditeur->grab().save(vCaptures + QStringLiteral("/editeur-traductions.png")));
    }

    QTest::mouseClick(vEditeur->findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
    QCOMPARE(FQuestions, QStringList{QStringLiteral("Sauvegarder les modifications ?")});
    QTRY_VERIFY(!vEditeur->isVisible());

    // Row by row, the table is the one before with the one cell typed in.
    QCOMPARE(contenu(FTables->filePath(TTranslation::FICHIER_MESSAGES)), vMessagesAvant);
    const QList<QStringList> vAvant = lignes(vControlsAvant);
    const QList<QStringList> vApres = lignes(contenu(FTables->filePath(TTranslation::FICHIER_CONTROLS)));
    QCOMPARE(vApres.size(), vAvant.size());
    for (qsizetype vIndex = 0; vIndex < vAvant.size(); ++vIndex) {
        QStringList vAttendue = vAvant[vIndex];
        if (vAttendue.value(0) == CLE_MODIFIEE)
            vAttendue[COLONNE_ES] = TEXTE_TAPE;
        QCOMPARE(vApres[vIndex], vAttendue);
    }
    // And byte for byte outside that row: encoding, quotes and line ends as they were.
    const auto vModifiee = std::find_if(vAvant.cbegin(), vAvant.cend(),
                                        [](const QStringList &pChamps) { return pChamps.value(0) == CLE_MODIFIEE; });
    QVERIFY(vModifiee != vAvant.cend());
    QStringList vChamps = *vModifiee;
    vChamps[COLONNE_ES] = TEXTE_TAPE;
    const qsizetype vLongueurBom = 3;
    QByteArray vAttendu = vControlsAvant;
    const QByteArray vLigneAvant = '\n' + csvTraduction::ecris({*vModifiee}).mid(vLongueurBom);
    QCOMPARE(vAttendu.count(vLigneAvant), 1);
    vAttendu.replace(vLigneAvant, '\n' + csvTraduction::ecris({vChamps}).mid(vLongueurBom));
    QCOMPARE(contenu(FTables->filePath(TTranslation::FICHIER_CONTROLS)), vAttendu);
}

QTEST_MAIN(TestFluxTraduction)
#include "tst_flux_traduction.moc"
