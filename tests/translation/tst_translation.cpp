/*
 * Drives TTranslation against real widgets. Test windows are registered with fenetres and their
 * texts collected as rows keyed Window.control.Text; those rows are matched with a Controls.csv
 * written in a per-test temporary folder and applied in one language. Other tests start the whole
 * program through TFenetresDuProgramme, check its saved language, excluded editor and global
 * messages, and compare the shipped tables with every window's controls. init must run first: it
 * gives each test a fresh folder and points the XDG data and config folders into it, so files
 * written there are removed by cleanup.
 */
#include "CsvTraduction.h"
#include "Fenetre.h"
#include "Fenetres.h"
#include "Frm_Translation.h"
#include "FenetresDuProgramme.h"
#include "Globaux.h"
#include "Interface.h"
#include "MainWindow.h"
#include "MessagesCatalogue.h"
#include "Parametres.h"
#include "RegistreFenetres.h"
#include "TablesDEssai.h"
#include "Translation.h"
#include "GardeFenetres.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// Header of Controls.csv: a UTF-8 byte order mark, then Id, Native and fourteen language columns,
// sixteen in all, ending in CR LF.
const QByteArray ENTETE_CONTROLS = "\xEF\xBB\xBFId;Native;FR;EN;DE;NL;ES;IT;CA;BE;RU;DK;NO;SE;FI;PL\r\n";

QByteArray ligneControl(const QByteArray &pCle, const QByteArray &pFr, const QByteArray &pEn, const QByteArray &pEs)
{
    // Builds one sixteen-column row with only French, English and Spanish filled:
    // ligneControl("k", "a", "b", "c") gives k;natif;a;b;;;c followed by nine empty columns.
    // German and Dutch stay empty, which the German row of traductionAppliquee relies on.
    return pCle + ";natif;" + pFr + ';' + pEn + ";;;" + pEs + ";;;;;;;;;\r\n";
}

// The requires clause lets one template build widgets without setText, such as QWidget or
// QSpinBox; an empty text leaves the widget's own text as it is.
template <typename T> T *ajoute(QWidget *pParent, const char *pNom, const QString &pTexte = {})
{
    auto *vControle = new T(pParent);
    vControle->setObjectName(QString::fromLatin1(pNom));
    if constexpr (requires { vControle->setText(pTexte); }) {
        if (!pTexte.isEmpty())
            vControle->setText(pTexte);
    }
    return vControle;
}

// A window holding one control of each kind, named, plus parts that bear no text.
std::unique_ptr<QWidget> fenetreDEssai(const QString &pNom)
{
    auto vFenetre = std::make_unique<QWidget>();
    vFenetre->setObjectName(pNom);
    QWidget *vPanneau = vFenetre.get();
    ajoute<QLabel>(vPanneau, "lbTitre", "Titre");
    ajoute<QPushButton>(vPanneau, "btValider", "Valider");
    auto *lyFond = ajoute<QWidget>(vPanneau, "lyFond");
    ajoute<QCheckBox>(lyFond, "checkNePlusAfficher", "Ne plus afficher");
    ajoute<QLineEdit>(lyFond, "edNom", "Dupont")->setClearButtonEnabled(true);
    ajoute<QLineEdit>(lyFond, "edMdp", "secret")->setEchoMode(QLineEdit::Password);
    ajoute<QLabel>(lyFond, "lbVide");
    ajoute<QLabel>(lyFond, "")->setText("sans nom");
    QPixmap vImage(4, 4);
    vImage.fill(Qt::red);
    ajoute<QLabel>(lyFond, "imgLogo")->setPixmap(vImage);
    auto *cbPays = ajoute<QComboBox>(lyFond, "cbPays");
    cbPays->setEditable(true);
    cbPays->addItem("France");
    ajoute<QListWidget>(lyFond, "lbxListe")->addItem("ligne");
    ajoute<QSpinBox>(lyFond, "spNombre");
    ajoute<QProgressBar>(lyFond, "pbProgression");
    auto *tabOnglets = ajoute<QTabWidget>(lyFond, "tabOnglets");
    for (const char *vPage : {"tabPremier", "tabSecond"}) {
        auto *vOnglet = new QWidget;
        vOnglet->setObjectName(vPage);
        tabOnglets->addTab(vOnglet, QString::fromLatin1(vPage).mid(3));
    }
    ajoute<QLabel>(tabOnglets->widget(1), "lbDansLOnglet", "Dans l'onglet");
    // Showing a page raises it, which moves it last among its siblings.
    tabOnglets->setCurrentIndex(1);
    auto *vMenu = ajoute<QMenu>(vPanneau, "PopupMenu1");
    vMenu->addAction("Quitter")->setObjectName("mnuQuitter");
    return vFenetre;
}

// Keys expected from fenetreDEssai, in collection order. The password field, unnamed label,
// picture, combo box, list, spin box, progress bar, containers and the menu itself give none,
// while each tab page and the menu's action do.
const QStringList CLES_DE_LA_FENETRE_DESSAI = {"lbTitre",    "btValider", "checkNePlusAfficher", "edNom",     "lbVide",
                                               "tabPremier", "tabSecond", "lbDansLOnglet",       "mnuQuitter"};

// Row ids in the order Controls() holds them, so comparisons check order as well as content.
QStringList cles(const TTranslation &pTranslation)
{
    QStringList vCles;
    for (const auto &vLigne : pTranslation.Controls())
        vCles.append(vLigne->id);
    return vCles;
}

// For example prefixees("frmA", {"lbTitre"}) gives {"frmA.lbTitre.Text"}, the key form the
// collection uses.
QStringList prefixees(const QString &pFenetre, const QStringList &pControles)
{
    QStringList vCles;
    for (const QString &vControle : pControles)
        vCles.append(pFenetre + '.' + vControle + ".Text");
    return vCles;
}

// The controls of the collected rows that the file rows do not cover: no row, or a native text
// shown without its French or English translation.
QStringList controlesSansTraduction(const TTranslation &pCollecte, const TTranslationDonnees &pFichier)
{
    // QHash::insert replaces, so a repeated id in the file keeps its last row. A collected control
    // with an empty design text only needs a row, not its texts.
    QHash<QString, const TTranslationLigne *> vParCle;
    for (const auto &vLigne : pFichier.Controls())
        vParCle.insert(vLigne->id, vLigne.get());
    QStringList vManquants;
    for (const auto &vLigne : pCollecte.Controls()) {
        const TTranslationLigne *vTraduction = vParCle.value(vLigne->id);
        if (!vTraduction || (!vLigne->textefiche.isEmpty() &&
                             (vTraduction->texte(LANGUE_FR).isEmpty() || vTraduction->texte(LANGUE_EN).isEmpty())))
            vManquants.append(vLigne->id);
    }
    return vManquants;
}

QString dossierDesTablesLivrees()
{
    // Ends with a slash because pathcsv() is compared with it as a string.
    return getRepertoireApplication() + "res/traductions/";
}

} // namespace

class TestTranslation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void collecteDesTextes();
    void fenetresDansLOrdreDeCreation();
    void fenetreExclue();
    void traductionAppliquee_data();
    void traductionAppliquee();
    void sansFichierLesTextesSontVides();
    void panneauPreteGardeSesCles();
    void demarrageTraduitDansLaLangueDesParametres();
    void retourDeLaZoneDeNotificationSansTraduction();
    void controleSansTraductionSignale();
    void tablesLivreesCouvrentLesFenetres();
    void sauvegardeSansLesFenetresDeConnexion_data();
    void sauvegardeSansLesFenetresDeConnexion();
    void boutonTraductions_data();
    void boutonTraductions();

private:
    void ecritControls(const QByteArray &pLignes);

    // Recreated by init and deleted with all it holds by cleanup, so no Controls.csv or saved
    // setting outlives a test.
    std::unique_ptr<QTemporaryDir> FDossier;
};

void TestTranslation::init()
{
    gardeFenetres();
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    qputenv("XDG_DATA_HOME", FDossier->filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", FDossier->filePath("config").toUtf8());
}

void TestTranslation::cleanup()
{
    FDossier.reset();
}

void TestTranslation::ecritControls(const QByteArray &pLignes)
{
    QFile vFichier(FDossier->filePath("Controls.csv"));
    QVERIFY(vFichier.open(QIODevice::WriteOnly));
    // Rows are appended after the header as given, so each must end its own line, as those of
    // ligneControl do.
    vFichier.write(ENTETE_CONTROLS + pLignes);
}

void TestTranslation::collecteDesTextes()
{
    auto vFenetre = fenetreDEssai("frmEssai");
    // Collection reads only the windows registered with fenetres, so each test registers its own.
    fenetres::enregistre(vFenetre.get());
    TTranslation vTranslation;
    vTranslation.GetTextesDesFiches();

    QCOMPARE(cles(vTranslation), prefixees("frmEssai", CLES_DE_LA_FENETRE_DESSAI));
    const TListeTranslation &vControls = vTranslation.Controls();
    // Indices follow CLES_DE_LA_FENETRE_DESSAI: 3 is edNom, whose content serves as design text; 5
    // is the first tab page, whose text is its tab label; 8 is the menu action.
    QCOMPARE(vControls[0]->textefiche, QString("Titre"));
    QCOMPARE(vControls[3]->textefiche, QString("Dupont"));
    QCOMPARE(vControls[4]->textefiche, QString());
    QCOMPARE(vControls[5]->textefiche, QString("Premier"));
    QCOMPARE(vControls[8]->textefiche, QString("Quitter"));
    for (const auto &vLigne : vControls) {
        // These rows come from the windows, not from a file, so isCsv is false and oldid equals
        // id.
        QVERIFY(!vLigne->isCsv);
        QCOMPARE(vLigne->oldid, vLigne->id);
    }
}

void TestTranslation::fenetresDansLOrdreDeCreation()
{
    auto vA = fenetreDEssai("frmA");
    auto vB = std::make_unique<QWidget>();
    vB->setObjectName("frmB");
    auto vC = fenetreDEssai("frmC");
    for (QWidget *vFenetre : {vA.get(), vB.get(), vC.get()})
        fenetres::enregistre(vFenetre);
    QCOMPARE(fenetres::liste(), (QList<QWidget *>{vA.get(), vB.get(), vC.get()}));

    // Destroying a registered window drops it from the list with no further call; frmB has no
    // controls and adds no keys.
    vB.reset();
    QCOMPARE(fenetres::liste(), (QList<QWidget *>{vA.get(), vC.get()}));
    TTranslation vTranslation;
    vTranslation.GetTextesDesFiches();
    QCOMPARE(cles(vTranslation),
             prefixees("frmA", CLES_DE_LA_FENETRE_DESSAI) + prefixees("frmC", CLES_DE_LA_FENETRE_DESSAI));
}

void TestTranslation::fenetreExclue()
{
    auto vEditeur = fenetreDEssai("Frm_Translation");
    auto vPage = fenetreDEssai("frmPage");
    fenetres::enregistre(vEditeur.get());
    fenetres::enregistre(vPage.get());
    ecritControls(ligneControl("Frm_Translation.lbTitre.Text", "Éditeur", "Editor", "Editor") +
                  ligneControl("frmPage.lbTitre.Text", "Page", "Page", "Página"));

    TTranslation vTranslation;
    vTranslation.rechargeLesTables(FDossier->path());
    // After the reload the editor's window is excluded, and the check matches its name in any
    // case.
    QVERIFY(vTranslation.estFormeExclue("FRM_TRANSLATION"));
    // The editor's row is neither collected nor dropped: it stays as read.
    QCOMPARE(cles(vTranslation),
             QStringList{"Frm_Translation.lbTitre.Text"} + prefixees("frmPage", CLES_DE_LA_FENETRE_DESSAI));
    vTranslation.TranslateLesControls(LANGUE_ES);
    // The excluded editor keeps its design text although its row holds a Spanish one.
    QCOMPARE(vEditeur->findChild<QLabel *>("lbTitre")->text(), QString("Titre"));
    QCOMPARE(vPage->findChild<QLabel *>("lbTitre")->text(), QString("Página"));
}

void TestTranslation::traductionAppliquee_data()
{
    QTest::addColumn<int>("langue");
    QTest::addColumn<QString>("titre");
    QTest::addColumn<QString>("onglet");
    QTest::addColumn<QString>("menu");

    QTest::newRow("français") << int(LANGUE_FR) << "Titre FR"
                              << "Onglet FR"
                              << "Quitter FR";
    QTest::newRow("anglais") << int(LANGUE_EN) << "Title"
                             << "Tab"
                             << "Quit";
    QTest::newRow("espagnol") << int(LANGUE_ES) << "Título"
                              << "Pestaña"
                              << "Salir";
    // German is empty in every row built by ligneControl, so the English text is shown.
    QTest::newRow("allemand vide: anglais") << int(LANGUE_DE) << "Title"
                                            << "Tab"
                                            << "Quit";
}

void TestTranslation::traductionAppliquee()
{
    QFETCH(int, langue);
    QFETCH(QString, titre);
    QFETCH(QString, onglet);
    QFETCH(QString, menu);

    auto vFenetre = fenetreDEssai("frmEssai");
    fenetres::enregistre(vFenetre.get());
    ecritControls(ligneControl("frmEssai.lbTitre.Text", "Titre FR", "Title", "Título") +
                  ligneControl("frmEssai.tabPremier.Text", "Onglet FR", "Tab", "Pestaña") +
                  ligneControl("frmEssai.mnuQuitter.Text", "Quitter FR", "Quit", "Salir") +
                  ligneControl("frmEssai.lbVide.Text", "Vide FR", "Empty", "Vacío") +
                  ligneControl("frmEssai.btValider.Text", "", "", ""));
    TTranslation vTranslation;
    vTranslation.rechargeLesTables(FDossier->path());
    vTranslation.TranslateLesControls(langue);

    QCOMPARE(vTranslation.language(), langue);
    QCOMPARE(vFenetre->findChild<QLabel *>("lbTitre")->text(), titre);
    auto *vOnglets = vFenetre->findChild<QTabWidget *>("tabOnglets");
    QCOMPARE(vOnglets->tabText(0), onglet);
    QCOMPARE(vFenetre->findChild<QAction *>("mnuQuitter")->text(), menu);
    // A control whose design text is empty stays empty; one whose row has no text is emptied.
    QCOMPARE(vFenetre->findChild<QLabel *>("lbVide")->text(), QString());
    QCOMPARE(vFenetre->findChild<QPushButton *>("btValider")->text(), QString());
    // A picture is no text-bearing control: it keeps its picture.
    QVERIFY(!vFenetre->findChild<QLabel *>("imgLogo")->pixmap().isNull());
    // The combo box is not translated either: its current text stays.
    QCOMPARE(vFenetre->findChild<QComboBox *>("cbPays")->currentText(), QString("France"));
}

void TestTranslation::sansFichierLesTextesSontVides()
{
    auto vFenetre = fenetreDEssai("frmEssai");
    fenetres::enregistre(vFenetre.get());
    TTranslation vTranslation;
    // The temporary folder holds no Controls.csv, so no row has any text.
    vTranslation.rechargeLesTables(FDossier->path());
    vTranslation.TranslateLesControls(LANGUE_FR);
    // No fallback to the design text: every text-bearing control is emptied.
    QCOMPARE(vFenetre->findChild<QLabel *>("lbTitre")->text(), QString());
    QCOMPARE(vFenetre->findChild<QLineEdit *>("edNom")->text(), QString());
    // The password field and the unnamed label are not collected, so their texts survive, while
    // the label inside the tab page is emptied like the rest.
    QCOMPARE(vFenetre->findChild<QLineEdit *>("edMdp")->text(), QString("secret"));
    QCOMPARE(vFenetre->findChild<QTabWidget *>("tabOnglets")->tabText(1), QString());
    QCOMPARE(vFenetre->findChild<QLabel *>("lbDansLOnglet")->text(), QString());
    QCOMPARE(vFenetre->findChild<QLabel *>("")->text(), QString("sans nom"));
}

void TestTranslation::panneauPreteGardeSesCles()
{
    auto vPrincipale = std::make_unique<QWidget>();
    vPrincipale->setObjectName("frmMain");
    auto *lyBody = ajoute<QWidget>(vPrincipale.get(), "lyBody");
    auto *lbCompte = ajoute<QLabel>(vPrincipale.get(), "lbCompte", "Compte");
    auto vPage = std::make_unique<TFenetre>("frmApplications", "lyFondApplications");
    // The label goes on the panel returned by fond(), not on the page itself, so moving that panel
    // moves it.
    auto *lbTitre = ajoute<QLabel>(vPage->fond(), "lbTitre", "Logiciels");
    fenetres::enregistre(vPrincipale.get());
    fenetres::enregistre(vPage.get());

    // The page's panel is shown in the main window: its controls keep the page's keys.
    vPage->fond()->setParent(lyBody);
    QVERIFY(vPage->estPrete());
    ecritControls(ligneControl("frmApplications.lbTitre.Text", "Logiciels FR", "Software", "Programas") +
                  ligneControl("frmMain.lbCompte.Text", "Compte FR", "Account", "Cuenta"));
    TTranslation vTranslation;
    vTranslation.rechargeLesTables(FDossier->path());
    // The expected keys follow the file's rows, frmApplications first, though frmMain was
    // registered first, and no frmMain key is made for the borrowed label.
    QCOMPARE(cles(vTranslation), (QStringList{"frmApplications.lbTitre.Text", "frmMain.lbCompte.Text"}));
    vTranslation.TranslateLesControls(LANGUE_EN);
    QCOMPARE(lbTitre->text(), QString("Software"));
    QCOMPARE(lbCompte->text(), QString("Account"));

    // Back in its window, nothing changes.
    vPage->fond()->setParent(vPage.get());
    vTranslation.rechargeLesTables(FDossier->path());
    // Reloading after the panel returns gives the same two keys, so moving it neither adds nor
    // drops a row.
    QCOMPARE(cles(vTranslation), (QStringList{"frmApplications.lbTitre.Text", "frmMain.lbCompte.Text"}));
}

void TestTranslation::demarrageTraduitDansLaLangueDesParametres()
{
    {
        // The first block only saves the language; the program built in the second reads it at
        // start.
        TParametres vParametres;
        vParametres.setLangue(LANGUE_ES);
        QVERIFY(vParametres.saveParametres());
    }
    {
        // Building the program windows creates globaux().translation; the later checks hold once
        // the main window has been shown.
        TFenetresDuProgramme vFenetres({});
        QVERIFY(globaux().translation);
        vFenetres.frmMain->show();
        QCOMPARE(globaux().translation->pathcsv(), dossierDesTablesLivrees());
        QCOMPARE(globaux().translation->language(), int(LANGUE_ES));
        QCOMPARE(globaux().translation->Messages().size(), std::size_t(NB_MESSAGES));
        QVERIFY(globaux().translation->estFormeExclue("Frm_Translation"));
        // Global message texts such as lb_annuler carry the saved language once the main window
        // shows.
        QCOMPARE(lb_annuler, QString("Cancelar"));
        QCOMPARE(lb_userLogin_Espagne, QString::fromUtf8("España"));
    }
    // Leaving the block destroys the program, which clears the global engine.
    QVERIFY(!globaux().translation);
}

void TestTranslation::retourDeLaZoneDeNotificationSansTraduction()
{
    {
        TParametres vParametres;
        vParametres.setLangue(LANGUE_FR);
        QVERIFY(vParametres.saveParametres());
    }
    TFenetresDuProgramme vFenetres({});
    vFenetres.frmMain->show();
    QCOMPARE(lb_fermer, QString("Fermer"));
    // Hidden to the notification area (without one, the window would only be minimised and
    // never shown again).
    vFenetres.frmMain->hide();

    // The tables are read again at every show, but the texts are not translated again.
    globaux().translation->videLesListes();
    // Switching the setting to English shows the texts are not translated again: the language and
    // lb_fermer stay French.
    globaux().parametres->setLangue(LANGUE_EN);
    globaux().interface->backToLife(vFenetres.frmMain);
    QVERIFY(vFenetres.frmMain->isVisible());
    QCOMPARE(globaux().translation->Messages().size(), std::size_t(NB_MESSAGES));
    QCOMPARE(globaux().translation->language(), int(LANGUE_FR));
    QCOMPARE(lb_fermer, QString("Fermer"));
    // Two shows still leave one excluded window, so the exclusion is not added twice.
    QCOMPARE(globaux().translation->formesExclues().size(), 1);
}

void TestTranslation::controleSansTraductionSignale()
{
    auto vFenetre = fenetreDEssai("frmEssai");
    fenetres::enregistre(vFenetre.get());
    // lbTitre has French and English, btValider lacks English, and lbVide has no texts but no
    // design text either; every other control has no row.
    ecritControls(ligneControl("frmEssai.lbTitre.Text", "Titre", "Title", "") +
                  ligneControl("frmEssai.btValider.Text", "Valider", "", "Validar") +
                  ligneControl("frmEssai.lbVide.Text", "", "", ""));
    TTranslation vCollecte;
    vCollecte.GetTextesDesFiches();
    TTranslationDonnees vFichier;
    vFichier.LoadCsv(FDossier->path());
    QStringList vAttendus = prefixees("frmEssai", CLES_DE_LA_FENETRE_DESSAI);
    vAttendus.removeOne("frmEssai.lbTitre.Text");
    vAttendus.removeOne("frmEssai.lbVide.Text");
    // So only lbTitre and lbVide count as covered, and the rest of CLES_DE_LA_FENETRE_DESSAI is
    // reported in collection order.
    QCOMPARE(controlesSansTraduction(vCollecte, vFichier), vAttendus);
}

void TestTranslation::tablesLivreesCouvrentLesFenetres()
{
    TFenetresDuProgramme vFenetres({});
    // Fifteen windows, the video window and the translators' editor made only the first time they open.
    QCOMPARE(fenetres::liste().size(), 13);
    QVERIFY(!lesFenetres().frmTutorielsVideo);
    QVERIFY(!lesFenetres().Frm_Translation);
    // The main window is registered first and frmActualites last.
    QCOMPARE(fenetres::liste().constFirst(), vFenetres.frmMain);
    QCOMPARE(fenetres::liste().constLast()->objectName(), QString("frmActualites"));

    // Every text-bearing control of every window the program translates has its row, with a
    // French and an English text when it shows one.
    TTranslation vCollecte;
    // This fresh engine has no exclusion of its own, so the editor is excluded before collecting,
    // as the started program's engine does.
    vCollecte.AddFormToNoTranslate(TTranslation::FORME_EDITEUR);
    vCollecte.GetTextesDesFiches();
    TTranslationDonnees vFichier;
    vFichier.LoadCsv(dossierDesTablesLivrees());
    // Checked on its own so that a missing file fails here rather than as a list of every control.
    QVERIFY(QFile::exists(dossierDesTablesLivrees() + "Controls.csv"));
    const QStringList vManquants = controlesSansTraduction(vCollecte, vFichier);
    QVERIFY2(vManquants.isEmpty(), qPrintable("no French and English row in Controls.csv: " + vManquants.join(", ")));
}

void TestTranslation::sauvegardeSansLesFenetresDeConnexion_data()
{
    QTest::addColumn<QString>("cle");
    QTest::addColumn<int>("langue");
    QTest::addColumn<QString>("texte");

    // With no key nothing is edited, and both files must come back unchanged.
    QTest::newRow("rien de modifié") << QString() << 0 << QString();
    QTest::newRow("contrôle d'une fenêtre du programme")
        << "frmMain.btApplications.Text" << int(LANGUE_ES) << "Aplicaciones";
    // This control's window is never created here, so its row exists only in the file and must
    // still be found, edited and saved.
    QTest::newRow("contrôle d'une fenêtre jamais ouverte")
        << "frmLoginUserConnexion.btCreer.Text" << int(LANGUE_DE) << "Konto erstellen";
}

// The program's windows are there, the sign-in windows have never been opened: saving the tables
// changes the one cell edited and nothing else, byte for byte.
void TestTranslation::sauvegardeSansLesFenetresDeConnexion()
{
    QFETCH(QString, cle);
    QFETCH(int, langue);
    QFETCH(QString, texte);

    using tablesDEssai::contenu;
    const QString vDossier = FDossier->filePath("traductions/");
    QVERIFY(QDir().mkpath(vDossier));
    // Works on a copy of the shipped tables, so the saved files can be compared with what was
    // copied.
    QVERIFY(tablesDEssai::copieLesTablesLivrees(vDossier));
    const QByteArray vMessagesAvant = contenu(vDossier + TTranslation::FICHIER_MESSAGES);
    const QByteArray vControlsAvant = contenu(vDossier + TTranslation::FICHIER_CONTROLS);

    TFenetresDuProgramme vFenetres({});
    // No sign-in window may exist here, or its controls would be collected and the third row would
    // not test a row known only from the file.
    for (const QWidget *vFenetre : QApplication::topLevelWidgets())
        QVERIFY2(!tablesDEssai::FENETRES_DE_CONNEXION.contains(vFenetre->objectName()),
                 qPrintable(vFenetre->objectName()));
    TTranslation vTranslation;
    vTranslation.rechargeLesTables(vDossier);
    if (!cle.isEmpty()) {
        const auto &vControls = vTranslation.Controls();
        const auto vLigne = std::find_if(vControls.cbegin(), vControls.cend(),
                                         [&cle](const auto &pLigne) { return pLigne->id == cle; });
        QVERIFY2(vLigne != vControls.cend(), qPrintable(cle));
        (*vLigne)->texte(langue) = texte;
    }
    QVERIFY(vTranslation.SaveCsv());

    QCOMPARE(contenu(vDossier + TTranslation::FICHIER_MESSAGES), vMessagesAvant);
    const QByteArray vControlsApres = contenu(vDossier + TTranslation::FICHIER_CONTROLS);
    // Splitting on LF leaves each line's CR at its end, and a file ending in a newline gives a
    // last empty piece in both lists.
    const QList<QByteArray> vLignesAvant = vControlsAvant.split('\n');
    const QList<QByteArray> vLignesApres = vControlsApres.split('\n');
    QCOMPARE(vLignesApres.size(), vLignesAvant.size());
    for (qsizetype vIndex = 0; vIndex < vLignesAvant.size(); ++vIndex) {
        const QString vAvant = QString::fromUtf8(vLignesAvant[vIndex]);
        const QString vApres = QString::fromUtf8(vLignesApres[vIndex]);
        // The CR is removed before parsing so the last field does not carry it.
        QStringList vAttendus = csvTraduction::lisLigne(vAvant.chopped(vAvant.endsWith('\r') ? 1 : 0));
        if (!cle.isEmpty() && vAttendus.value(0) == cle) {
            // The languages are the last columns, after the key and the native text.
            vAttendus[TTranslation::NB_COLONNES_CONTROLS - LANGUE_MAX + langue - 1] = texte;
            // The edited line is compared field by field, since its quoting may change, and it
            // must keep its CR.
            QCOMPARE(csvTraduction::lisLigne(vApres.chopped(1)), vAttendus);
            QVERIFY(vApres.endsWith('\r'));
        } else {
            // Every other line must come back byte for byte, CR included.
            QCOMPARE(vApres, vAvant);
        }
    }
}

void TestTranslation::boutonTraductions_data()
{
    QTest::addColumn<QByteArray>("interrupteur");
    QTest::addColumn<bool>("visible");

    QTest::newRow("usage normal") << QByteArray() << false;
    QTest::newRow("traducteur") << QByteArray("1") << true;
}

void TestTranslation::boutonTraductions()
{
    QFETCH(QByteArray, interrupteur);
    QFETCH(bool, visible);
    // A null value stands for an absent variable, while "1" sets it.
    if (interrupteur.isNull())
        qunsetenv("ZELVO_TRADUCTEUR");
    else
        qputenv("ZELVO_TRADUCTEUR", interrupteur);

    TFenetresDuProgramme vFenetres({});
    vFenetres.frmMain->show();
    // Unset right after the first show, so the next row and later tests start without it; the
    // button's visibility is already decided by then.
    qunsetenv("ZELVO_TRADUCTEUR");
    auto *btTrads = vFenetres.frmMain->findChild<QPushButton *>("btTrads");
    QVERIFY(btTrads);
    QCOMPARE(btTrads->isVisible(), visible);
    if (!visible)
        return;

    // The editor opens modally over the program with the engine's tables, and shows its own texts.
    QTest::mouseClick(btTrads, Qt::LeftButton);
    // The editor window is created by the click, not at start.
    TFrm_Translation *vEditeur = lesFenetres().Frm_Translation;
    QVERIFY(vEditeur && vEditeur->isVisible());
    QCOMPARE(vEditeur->windowModality(), Qt::ApplicationModal);
    auto *sgMessage = vEditeur->findChild<QTableWidget *>("sgMessage");
    // One grid row for each message of the engine's table.
    QCOMPARE(sgMessage->rowCount(), int(globaux().translation->Messages().size()));
    QCOMPARE(vEditeur->findChild<QPushButton *>("Button1")->text(), QString("Fermer"));
    // With no box to answer it, the save question is answered No: the shipped tables stay as they are.
    QTest::mouseClick(vEditeur->findChild<QPushButton *>("Button1"), Qt::LeftButton);
    QVERIFY(!vEditeur->isVisible());
}

// QTEST_MAIN makes a full QApplication, which these widgets and clicks need, unlike the GUI-less
// main of the other tests.
QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
