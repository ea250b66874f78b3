/*
 * Runs the translation editor: it fills two grids, messages and controls, from the row lists of a
 * TTranslationDonnees, and grid row i always stands for list entry i, so adding, deleting,
 * scanning and saving all rely on that index match. Searches and the window filter are kept as row
 * predicates in FFiltreMessages and FFiltreControls, and appliqueLesFiltres runs them again after
 * every change or refill. A background scan of the sources colours each message key and lists the
 * keys no message has. An import copies one column from another CSV by key. Closing asks whether
 * to save, copies the cells back into the lists and calls SaveCsv.
 */
#include "Frm_Translation.h"

#include "BoiteMessage.h"
#include "CsvTraduction.h"
#include "GrilleColonneFixe.h"
#include "IndicateurActivite.h"
#include "ScanSources.h"
#include "Translation.h"
#include "TranslationDonnees.h"
#include "Utilitaires.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>
#include <set>

namespace {

// The window shows its own texts, in the translators' language: it is never translated.
const QString TEXTE_RECHERCHER = QStringLiteral("Rechercher");
// Shared by the import entries of both grids' context menus.
const QString TEXTE_IMPORTER =
    QStringLiteral("Importer d'un autre fichier (se mettre dans la colonne a importer ex DE ; importe la colonne "
                   "correspondante du new csv en se basant sur les ID)");
// Always entry 0 of the window filter; the code tests currentIndex() > 0, so this text never
// becomes a filter.
const QString TEXTE_TOUTES_LES_FENETRES = QStringLiteral("(Toutes les fenêtres)");
// Qt's AARRGGBB form: opaque green for keys the scan found, opaque red for keys it did not.
const QColor COULEUR_CLE_TROUVEE = QColor::fromRgba(0xFF008000);
const QColor COULEUR_CLE_ABSENTE = QColor::fromRgba(0xFFFF0000);

// The columns of the control grid: the key, the native text, then the languages.
constexpr int COLONNE_TEXTE_FICHE = 1;
// Language vLangue sits in column PREMIERE_LANGUE_CONTROLS + vLangue - 1, so language 1 is column
// 2 and language 3 is column 4. In the message grid, which has no native column, language vLangue
// is column vLangue.
constexpr int PREMIERE_LANGUE_CONTROLS = 2;

// A function-local static built on first use and shared by every window; it stays empty until
// installeChoixFichier sets a chooser.
TFrm_Translation::TChoixFichier &choixFichierCourant()
{
    static TFrm_Translation::TChoixFichier vChoix;
    return vChoix;
}

// pSuite always runs later, after the dialog closes, so callers must not expect the path before
// this function returns. An installed chooser takes the call in place of the dialog.
void choisisUnFichier(QWidget *pParent, const QString &pFiltre, const std::function<void(const QString &)> &pSuite)
{
    if (const TFrm_Translation::TChoixFichier &vChoix = choixFichierCourant()) {
        vChoix(pParent, pFiltre, pSuite);
        return;
    }
    // Modal without an event loop of its own: the answer comes when the dialog closes.
    auto *vDialogue = new QFileDialog(pParent, QString(), QString(), pFiltre + QStringLiteral(" (") + pFiltre + ')');
    vDialogue->setFileMode(QFileDialog::ExistingFile);
    // The dialog deletes itself once closed, so nothing has to keep it.
    vDialogue->setAttribute(Qt::WA_DeleteOnClose);
    vDialogue->setWindowModality(Qt::ApplicationModal);
    // The dialog is the connection's context, so the connection goes with it. A rejected dialog,
    // or one with no selection (value(0)), sends an empty path, which importe treats as no choice.
    QObject::connect(vDialogue, &QDialog::finished, vDialogue, [vDialogue, pSuite](int pResultat) {
        pSuite(pResultat == QDialog::Accepted ? vDialogue->selectedFiles().value(0) : QString());
    });
    vDialogue->show();
}

// The controls keep the names translators and tests know them by.
template <typename T> T *nomme(T *pControle, const char *pNom)
{
    // Returns the same pointer, so a control can be created and named in one expression.
    pControle->setObjectName(QString::fromLatin1(pNom));
    return pControle;
}

// A cell that never got an item reads as an empty string, so callers treat empty and absent cells
// alike.
QString texteDeLaCellule(const QTableWidget *pGrille, int pLigne, int pColonne)
{
    const QTableWidgetItem *vCellule = pGrille->item(pLigne, pColonne);
    return vCellule ? vCellule->text() : QString();
}

// Reusing the existing item keeps its flags, such as the read-only key. A new item is owned by the
// grid.
void changeLaCellule(QTableWidget *pGrille, int pLigne, int pColonne, const QString &pTexte)
{
    if (QTableWidgetItem *vCellule = pGrille->item(pLigne, pColonne))
        vCellule->setText(pTexte);
    else
        pGrille->setItem(pLigne, pColonne, new QTableWidgetItem(pTexte));
}

// The search's match: the text anywhere in a cell of the columns, ignoring case. The text is
// taken as it is: a star or a question mark typed in the box is searched for, not a wildcard.
bool uneColonneContient(const QTableWidget *pGrille, int pLigne, int pPremiere, int pDerniere, const QString &pTexte)
{
    // The range is inclusive: the message search passes 0 to columnCount() - 1, and the control
    // search starts at 1, which skips the key.
    for (int vColonne = pPremiere; vColonne <= pDerniere; ++vColonne) {
        if (texteDeLaCellule(pGrille, pLigne, vColonne).contains(pTexte, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The window filter keeps the rows of that window only (a bare name such as frmApplications
// must not also keep the rows of frmApplicationsDesktop).
bool estDeLaFenetre(const QTableWidget *pGrille, int pLigne, const QString &pFenetre)
{
    // Takes the window part of the key in column 0 and compares the whole name, ignoring case.
    return fenetreDeLaCle(texteDeLaCellule(pGrille, pLigne, 0)).compare(pFenetre, Qt::CaseInsensitive) == 0;
}

// selectedIndexes gives one index per selected cell; the set merges and sorts them, so three
// selected cells of row 4 give {4}.
std::set<int> lignesSelectionnees(const QTableWidget *pGrille)
{
    std::set<int> vLignes;
    for (const QModelIndex &vIndex : pGrille->selectionModel()->selectedIndexes())
        vLignes.insert(vIndex.row());
    return vLignes;
}

// Same merging by column: two cells of column 3 give {3}.
std::set<int> colonnesSelectionnees(const QTableWidget *pGrille)
{
    std::set<int> vColonnes;
    for (const QModelIndex &vIndex : pGrille->selectionModel()->selectedIndexes())
        vColonnes.insert(vIndex.column());
    return vColonnes;
}

// The window filter's entries are made again each time its list opens.
class TComboFiltre : public QComboBox
{
public:
    using QComboBox::QComboBox;
    // Empty unless set; construitOngletControls sets it to rebuild the window list.
    std::function<void()> avantOuverture;

    void showPopup() override
    {
        // Runs before the base class opens the list, so the list shows the windows of the controls
        // as they are now.
        if (avantOuverture)
            avantOuverture();
        QComboBox::showPopup();
    }
};

// Runs as importe's background task and touches no widget. It returns nullopt when the file cannot
// be opened; otherwise it returns what lisTableImportee makes of the bytes.
std::optional<csvTraduction::TTableCsv> lisLaTableImportee(const QString &pChemin)
{
    QFile vFichier(pChemin);
    if (!vFichier.open(QIODevice::ReadOnly))
        return std::nullopt;
    return csvTraduction::lisTableImportee(vFichier.readAll());
}

// Gives the grid's column the file's column of the same header, row by row by key.
void importeLaColonne(QTableWidget *pGrille, int pColonne, const QString &pEntete,
                      const csvTraduction::TTableCsv &pTable)
{
    // With no row at all there is no header to match.
    if (pTable.lignes.isEmpty())
        return;
    // The file's column of that header, among those after the key; the last one when several.
    const QStringList &vEntetes = pTable.lignes.constFirst();
    // -1 means the header is absent. Example: headers Id, FR, DE, DE give column 3 for DE.
    qsizetype vColonneFichier = -1;
    for (qsizetype vIndex = 1; vIndex < vEntetes.size(); ++vIndex) {
        if (vEntetes[vIndex] == pEntete)
            vColonneFichier = vIndex;
    }
    if (vColonneFichier < 0)
        return;
    // The file's rows by key; a later row of the same key wins.
    QHash<QString, QString> vValeurs;
    // Starts at 1 to skip the header row. value() turns a missing field into an empty string, so a
    // row too short for the column still gives an empty value, which then replaces the cell.
    for (qsizetype vLigne = 1; vLigne < pTable.lignes.size(); ++vLigne) {
        const QStringList &vChamps = pTable.lignes[vLigne];
        vValeurs.insert(vChamps.value(0), vChamps.value(vColonneFichier));
    }
    // Every grid row is checked, hidden ones too; rows whose key is not in the file stay as they
    // were.
    for (int vLigne = 0; vLigne < pGrille->rowCount(); ++vLigne) {
        const auto vValeur = vValeurs.constFind(texteDeLaCellule(pGrille, vLigne, 0));
        if (vValeur != vValeurs.constEnd())
            changeLaCellule(pGrille, vLigne, pColonne, *vValeur);
    }
}

} // namespace

// std::exchange stores the new chooser and hands back the old one, so a test can put it back
// afterwards.
TFrm_Translation::TChoixFichier TFrm_Translation::installeChoixFichier(TChoixFichier pChoix)
{
    return std::exchange(choixFichierCourant(), std::move(pChoix));
}

bool TFrm_Translation::estModeTraducteur()
{
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so only a
    // value that reads as 1 turns the mode on.
    return qEnvironmentVariableIntValue("ZELVO_TRADUCTEUR") == 1;
}

// Builds every widget at once; the grids stay empty until affiche brings the tables.
TFrm_Translation::TFrm_Translation(QWidget *pParent) : QWidget(pParent)
{
    setObjectName(TTranslation::FORME_EDITEUR);
    setWindowTitle(QStringLiteral("Traductions"));
    setWindowModality(Qt::ApplicationModal);
    construitFenetre();
    resize(1280, 720);
}

TFrm_Translation::~TFrm_Translation()
{
    // Asks any scan still running to stop, since the window its result would go to is being
    // destroyed.
    FArretScan.demande();
}

void TFrm_Translation::construitFenetre()
{
    auto *vColonne = new QVBoxLayout(this);
    FPageControl = nomme(new QTabWidget(this), "PageControl");
    // The translators' tool speaks French, as its other texts do.
    FPageControl->setAccessibleName(QStringLiteral("Traductions"));
    FTsMessage = construitOngletMessages();
    FTsControls = construitOngletControls();
    FPageControl->addTab(FTsMessage, QStringLiteral("Message"));
    FPageControl->addTab(FTsControls, QStringLiteral("Controls"));
    vColonne->addWidget(FPageControl, 1);

    auto *vBas = new QHBoxLayout;
    vBas->addStretch();
    // Fermer takes the same path as the window's close and Escape, so the save question is always
    // asked.
    auto *vButton1 = nomme(new QPushButton(QStringLiteral("Fermer"), this), "Button1");
    connect(vButton1, &QPushButton::clicked, this, &TFrm_Translation::demandeFermeture);
    vBas->addWidget(vButton1);
    vColonne->addLayout(vBas);
}

QWidget *TFrm_Translation::construitOngletMessages()
{
    auto *vOnglet = nomme(new QWidget, "TsMessage");
    auto *vColonne = new QVBoxLayout(vOnglet);

    auto *vRecherche = new QHBoxLayout;
    auto *vLibelleMessages = nomme(new QLabel(TEXTE_RECHERCHER, vOnglet), "Label1");
    vRecherche->addWidget(vLibelleMessages);
    FEditSearchMessage = nomme(new QLineEdit(vOnglet), "EditSearchMessage");
    vLibelleMessages->setBuddy(FEditSearchMessage);
    FEditSearchMessage->setClearButtonEnabled(true);
    connect(FEditSearchMessage, &QLineEdit::textChanged, this, &TFrm_Translation::EditSearchMessageChange);
    vRecherche->addWidget(FEditSearchMessage, 1);
    vColonne->addLayout(vRecherche);

    auto *vCorps = new QHBoxLayout;
    // The headers are Id plus one code per language, which puts language vLangue in column
    // vLangue.
    FSgMessage = nomme(new QTableWidget(0, TTranslationDonnees::NB_COLONNES_MESSAGES, vOnglet), "sgMessage");
    FSgMessage->setAccessibleName(QStringLiteral("Messages"));
    QStringList vEntetes = {QStringLiteral("Id")};
    for (int vLangue = LANGUE_MIN; vLangue <= LANGUE_MAX; ++vLangue)
        vEntetes.append(getCodeLangue(vLangue));
    FSgMessage->setHorizontalHeaderLabels(vEntetes);
    FSgMessage->horizontalHeader()->setDefaultSectionSize(LARGEUR_COLONNE);
    FSgMessage->verticalHeader()->hide();
    // Several rows can be selected, but Button6Click deletes only when the selection lies in
    // exactly one row.
    FSgMessage->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A custom menu, so the lambda below can record the clicked cell before the menu shows.
    FSgMessage->setContextMenuPolicy(Qt::CustomContextMenu);
    vCorps->addWidget(FSgMessage, 1);

    auto *vCote = new QVBoxLayout;
    FButton2 = nomme(new QPushButton(QStringLiteral("Scanner les nouveaux dans le .pas"), vOnglet), "Button2");
    FButton2->setToolTip(QStringLiteral("Lit les fichiers *.pas, *.cpp et *.h du dossier du programme"));
    connect(FButton2, &QPushButton::clicked, this, &TFrm_Translation::Button2Click);
    vCote->addWidget(FButton2);
    FListBox = nomme(new QListWidget(vOnglet), "ListBox");
    FListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FListBox->setAccessibleName(QStringLiteral("Nouveaux textes trouvés"));
    FListBox->setFixedWidth(300);
    // A child of the list, so it is drawn over the list; it stays hidden until a scan starts.
    FIndicateurScan = new TIndicateurActivite(FListBox);
    FIndicateurScan->hide();
    vCote->addWidget(FListBox, 1);
    auto *vButton3 = nomme(new QPushButton(QStringLiteral("Sélectionner tout"), vOnglet), "Button3");
    connect(vButton3, &QPushButton::clicked, this, &TFrm_Translation::Button3Click);
    vCote->addWidget(vButton3);
    auto *vButton4 = nomme(new QPushButton(QStringLiteral("Transférer dans la liste à traduire"), vOnglet), "Button4");
    connect(vButton4, &QPushButton::clicked, this, &TFrm_Translation::Button4Click);
    vCote->addWidget(vButton4);
    vCote->addSpacing(16);
    auto *vBoutonsListe = new QHBoxLayout;
    auto *vButton5 = nomme(new QPushButton(QStringLiteral("Add"), vOnglet), "Button5");
    connect(vButton5, &QPushButton::clicked, this, &TFrm_Translation::Button5Click);
    vBoutonsListe->addWidget(vButton5);
    auto *vButton6 = nomme(new QPushButton(QStringLiteral("Del"), vOnglet), "Button6");
    connect(vButton6, &QPushButton::clicked, this, &TFrm_Translation::Button6Click);
    vBoutonsListe->addWidget(vButton6);
    vCote->addLayout(vBoutonsListe);
    vCorps->addLayout(vCote);
    vColonne->addLayout(vCorps, 1);

    FPopupMenuMessages = nomme(new QMenu(this), "PopupMenuMessages");
    // Importe reads the column from FColonneCliquee, which the handlers below keep up to date.
    auto *vMenuItem3 = nomme(FPopupMenuMessages->addAction(TEXTE_IMPORTER), "MenuItem3");
    connect(vMenuItem3, &QAction::triggered, this,
            [this] { importe(FSgMessage, TTranslationDonnees::FICHIER_MESSAGES); });
    // A right click outside any cell keeps the previously recorded cell, and the menu still opens.
    connect(FSgMessage, &QWidget::customContextMenuRequested, this, [this](const QPoint &pPosition) {
        if (const QModelIndex vIndex = FSgMessage->indexAt(pPosition); vIndex.isValid()) {
            FLigneCliquee = vIndex.row();
            FColonneCliquee = vIndex.column();
        }
        FPopupMenuMessages->popup(FSgMessage->viewport()->mapToGlobal(pPosition));
    });
    // Left presses record the cell too, so the import targets the last cell touched in either way.
    connect(FSgMessage, &QTableWidget::cellPressed, this, [this](int pLigne, int pColonne) {
        FLigneCliquee = pLigne;
        FColonneCliquee = pColonne;
    });
    return vOnglet;
}

QWidget *TFrm_Translation::construitOngletControls()
{
    auto *vOnglet = nomme(new QWidget, "TsControls");
    auto *vColonne = new QVBoxLayout(vOnglet);

    auto *vRecherche = new QHBoxLayout;
    auto *vLibelleControles = nomme(new QLabel(TEXTE_RECHERCHER, vOnglet), "Label2");
    vRecherche->addWidget(vLibelleControles);
    FEditSearchControl = nomme(new QLineEdit(vOnglet), "EditSearchControl");
    vLibelleControles->setBuddy(FEditSearchControl);
    FEditSearchControl->setClearButtonEnabled(true);
    connect(FEditSearchControl, &QLineEdit::textChanged, this, &TFrm_Translation::EditSearchControlChange);
    vRecherche->addWidget(FEditSearchControl, 1);
    vRecherche->addSpacing(16);
    vRecherche->addWidget(nomme(new QLabel(QStringLiteral("Filtre"), vOnglet), "Label3"));
    auto *vCombo = nomme(new TComboFiltre(vOnglet), "ComboFiltre");
    // The list is rebuilt each time it opens, so windows added by a reload show up.
    vCombo->avantOuverture = [this] { reconstruisLeFiltreDesFenetres(); };
    vCombo->setMinimumWidth(250);
    vCombo->setAccessibleName(QStringLiteral("Filtre"));
    FComboFiltre = vCombo;
    // activated fires only on the user's choice, not on the changes made in
    // reconstruisLeFiltreDesFenetres.
    connect(FComboFiltre, &QComboBox::activated, this, &TFrm_Translation::ComboFiltreChange);
    vRecherche->addWidget(FComboFiltre);
    vColonne->addLayout(vRecherche);

    FSgControls = nomme(new TGrilleColonneFixe(TTranslationDonnees::NB_COLONNES_CONTROLS, vOnglet), "sgControls");
    FSgControls->setAccessibleName(QStringLiteral("Contrôles"));
    QStringList vEntetes = {QStringLiteral("Id"), QStringLiteral("Texte fiche")};
    for (int vLangue = LANGUE_MIN; vLangue <= LANGUE_MAX; ++vLangue)
        vEntetes.append(getCodeLangue(vLangue));
    FSgControls->setHorizontalHeaderLabels(vEntetes);
    FSgControls->horizontalHeader()->setDefaultSectionSize(LARGEUR_COLONNE);
    // Only the key column gets the wider width; the other columns keep LARGEUR_COLONNE.
    FSgControls->setColumnWidth(0, LARGEUR_COLONNE_FIXE);
    FSgControls->verticalHeader()->hide();
    FSgControls->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vColonne->addWidget(FSgControls, 1);

    FPopupMenuControls = nomme(new QMenu(this), "PopupMenuControls");
    auto *vMenuItem1 = nomme(FPopupMenuControls->addAction(QStringLiteral("Copier colonne native")), "MenuItem1");
    connect(vMenuItem1, &QAction::triggered, this, &TFrm_Translation::MenuItem1Click);
    auto *vMenuItem2 = nomme(FPopupMenuControls->addAction(TEXTE_IMPORTER), "MenuItem2");
    connect(vMenuItem2, &QAction::triggered, this,
            [this] { importe(FSgControls, TTranslationDonnees::FICHIER_CONTROLS); });
    // The fixed column lies over the grid: both views answer clicks and the context menu.
    for (QAbstractItemView *vVue : {static_cast<QAbstractItemView *>(FSgControls),
                                    static_cast<QAbstractItemView *>(FSgControls->colonneFixe())}) {
        // Both the grid and its fixed column need the custom policy, or a right click on the keys
        // would open no menu.
        vVue->setContextMenuPolicy(Qt::CustomContextMenu);
        // vVue is captured so that indexAt and mapToGlobal use the view that was clicked, with
        // that view's own coordinates.
        connect(vVue, &QWidget::customContextMenuRequested, this, [this, vVue](const QPoint &pPosition) {
            if (const QModelIndex vIndex = vVue->indexAt(pPosition); vIndex.isValid()) {
                FLigneCliquee = vIndex.row();
                FColonneCliquee = vIndex.column();
            }
            FPopupMenuControls->popup(vVue->viewport()->mapToGlobal(pPosition));
        });
        connect(vVue, &QAbstractItemView::pressed, this, [this](const QModelIndex &pIndex) {
            FLigneCliquee = pIndex.row();
            FColonneCliquee = pIndex.column();
        });
    }
    return vOnglet;
}

// Keeps a plain pointer to the tables and takes no ownership. The window always opens on the
// Message tab.
void TFrm_Translation::affiche(TTranslationDonnees &pTables)
{
    FTables = &pTables;
    FPageControl->setCurrentWidget(FTsMessage);
    remplisLesGrilles();
    show();
    raise();
    activateWindow();
}

void TFrm_Translation::remplisLesGrilles()
{
    // The messages have their own filling function, which ajouteMessage reuses for the first
    // message.
    remplisLaGrilleMessages();

    const TListeTranslation &vControls = FTables->Controls();
    // Updates stay off while the grid fills, so it repaints once instead of once per cell.
    FSgControls->setUpdatesEnabled(false);
    FSgControls->clearContents();
    FSgControls->setRowCount(static_cast<int>(vControls.size()));
    for (int vLigne = 0; vLigne < FSgControls->rowCount(); ++vLigne)
        remplisLaLigneControl(vLigne, *vControls[static_cast<std::size_t>(vLigne)]);
    FSgControls->setUpdatesEnabled(true);
    // Rebuilt from the new keys; the chosen window is kept when it still exists.
    reconstruisLeFiltreDesFenetres();

    // The kept predicates read the cells by row, so they now apply to the new content.
    appliqueLesFiltres();
    FSgMessage->scrollToTop();
    FSgControls->scrollToTop();
}

void TFrm_Translation::remplisLaGrilleMessages()
{
    const TListeTranslation &vMessages = FTables->Messages();
    FSgMessage->setUpdatesEnabled(false);
    FSgMessage->clearContents();
    FSgMessage->setRowCount(static_cast<int>(vMessages.size()));
    for (int vLigne = 0; vLigne < FSgMessage->rowCount(); ++vLigne)
        remplisLaLigneMessage(vLigne, *vMessages[static_cast<std::size_t>(vLigne)]);
    FSgMessage->setUpdatesEnabled(true);
    // An empty list hides the grid; ajouteMessage shows it again through a refill, and
    // Button6Click hides it after the last deletion.
    FSgMessage->setVisible(!vMessages.empty());
}

void TFrm_Translation::remplisLaLigneMessage(int pLigne, const TTranslationLigne &pMessage)
{
    // Message cells, the Id included, stay editable.
    FSgMessage->setItem(pLigne, 0, new QTableWidgetItem(pMessage.id));
    for (int vLangue = LANGUE_MIN; vLangue <= LANGUE_MAX; ++vLangue)
        FSgMessage->setItem(pLigne, vLangue, new QTableWidgetItem(pMessage.texte(vLangue)));
}

void TFrm_Translation::remplisLaLigneControl(int pLigne, const TTranslationLigne &pControl)
{
    // The keys are made from the windows' controls: the fixed column is not edited.
    auto *vCle = new QTableWidgetItem(pControl.id);
    // Clearing ItemIsEditable keeps the double click from opening an editor on the key.
    vCle->setFlags(vCle->flags() & ~Qt::ItemIsEditable);
    FSgControls->setItem(pLigne, 0, vCle);
    FSgControls->setItem(pLigne, COLONNE_TEXTE_FICHE, new QTableWidgetItem(pControl.textefiche));
    for (int vLangue = LANGUE_MIN; vLangue <= LANGUE_MAX; ++vLangue)
        FSgControls->setItem(pLigne, PREMIERE_LANGUE_CONTROLS + vLangue - 1,
                             new QTableWidgetItem(pControl.texte(vLangue)));
}

void TFrm_Translation::EditSearchMessageChange()
{
    // Each call to retireLesFiltres also runs appliqueLesFiltres, and both grids lose their
    // filter, the window filter included. Empty text leaves every message row shown.
    retireLesFiltres(FSgMessage);
    retireLesFiltres(FSgControls);
    const QString vTexte = FEditSearchMessage->text();
    if (!vTexte.isEmpty()) {
        // Captures the text by value and searches every column, the Id included.
        FFiltreMessages = [this, vTexte](int pLigne) {
            return uneColonneContient(FSgMessage, pLigne, 0, FSgMessage->columnCount() - 1, vTexte);
        };
    }
    appliqueLesFiltres();
}

void TFrm_Translation::EditSearchControlChange()
{
    retireLesFiltres(FSgMessage);
    retireLesFiltres(FSgControls);
    const QString vTexte = FEditSearchControl->text();
    // With empty text both grids stay unfiltered, whatever window the combo shows.
    if (vTexte.isEmpty())
        return;
    // Index 0 is "all windows", so only a real window name adds the window condition.
    const QString vFenetre = FComboFiltre->currentIndex() > 0 ? FComboFiltre->currentText() : QString();
    FFiltreControls = [this, vTexte, vFenetre](int pLigne) {
        // Starts at column 1, so the key column is not searched, and the window must match as
        // well.
        return uneColonneContient(FSgControls, pLigne, 1, FSgControls->columnCount() - 1, vTexte) &&
               (vFenetre.isEmpty() || estDeLaFenetre(FSgControls, pLigne, vFenetre));
    };
    appliqueLesFiltres();
}

void TFrm_Translation::ComboFiltreChange(int pIndex)
{
    // The new filter is the window alone: any control search in force is replaced.
    retireLesFiltres(FSgControls);
    if (pIndex > 0) {
        const QString vFenetre = FComboFiltre->itemText(pIndex);
        FFiltreControls = [this, vFenetre](int pLigne) { return estDeLaFenetre(FSgControls, pLigne, vFenetre); };
    }
    appliqueLesFiltres();
}

void TFrm_Translation::reconstruisLeFiltreDesFenetres()
{
    // Before affiche there are no tables, so the combo keeps its entries.
    if (!FTables)
        return;
    // The first entry keeps every window, so that each window's name can be chosen.
    QStringList vEntrees = {TEXTE_TOUTES_LES_FENETRES};
    // The set keeps the first appearance order: keys of windows A, B, A give the entries "all", A,
    // B.
    QSet<QString> vVues;
    for (const auto &vControl : FTables->Controls()) {
        const QString vFenetre = fenetreDeLaCle(vControl->id);
        if (!vVues.contains(vFenetre)) {
            vVues.insert(vFenetre);
            vEntrees.append(vFenetre);
        }
    }
    // The previous choice is kept by text, since clear() loses the index.
    const QString vChoix = FComboFiltre->currentIndex() > 0 ? FComboFiltre->currentText() : QString();
    // Signals are blocked while the list is rebuilt, so the choice does not jump through other
    // entries and run handlers.
    const QSignalBlocker vBloqueur(FComboFiltre);
    FComboFiltre->clear();
    FComboFiltre->addItems(vEntrees);
    // indexOf gives -1 when the window is gone; std::max then falls back to entry 0.
    FComboFiltre->setCurrentIndex(vChoix.isEmpty() ? 0 : std::max(0, static_cast<int>(vEntrees.indexOf(vChoix))));
}

void TFrm_Translation::retireLesFiltres(QTableWidget *pGrille)
{
    (pGrille == FSgMessage ? FFiltreMessages : FFiltreControls) = {};
    appliqueLesFiltres();
}

void TFrm_Translation::appliqueLesFiltres()
{
    for (int vLigne = 0; vLigne < FSgMessage->rowCount(); ++vLigne)
        FSgMessage->setRowHidden(vLigne, FFiltreMessages && !FFiltreMessages(vLigne));
    for (int vLigne = 0; vLigne < FSgControls->rowCount(); ++vLigne)
        FSgControls->masqueLigne(vLigne, FFiltreControls && !FFiltreControls(vLigne));
}

void TFrm_Translation::Button2Click()
{
    // A second click during a scan does nothing; the button is disabled as well.
    if (FScanEnCours)
        return;
    FScanEnCours = true;
    FButton2->setEnabled(false);
    // Sized to the list's current area, so it covers only the list.
    FIndicateurScan->setGeometry(FListBox->rect());
    FIndicateurScan->demarre();
    // With no folder set, the program's folder is scanned.
    const QString vDossier = FDossierSources.isEmpty() ? getRepertoireApplication() : FDossierSources;
    // Many files may be read: the window goes on meanwhile, with the indicator over the list.
    FArretScan = lanceEnFond(
        this, [vDossier] { return scanSources::scanneLeDossier(vDossier); },
        [this](const scanSources::TResultatScan &pResultat) { termineLeScan(pResultat.cles, pResultat.erreur); });
}

void TFrm_Translation::arreteLeScan()
{
    // Also called from termineLeScan and from the close answer, so the state is reset however the
    // scan ends.
    FArretScan.demande();
    FScanEnCours = false;
    FButton2->setEnabled(true);
    FIndicateurScan->arrete();
}

void TFrm_Translation::termineLeScan(const QStringList &pCles, const QString &pErreur)
{
    // Resets the button and indicator first, so they recover even when the tables are gone or the
    // scan failed.
    arreteLeScan();
    if (!FTables)
        return;
    TListeTranslation &vMessages = FTables->Messages();
    // Every message starts as not found, and the list and key colours are cleared; QVariant()
    // removes the foreground so the default colour returns.
    for (const auto &vMessage : vMessages)
        vMessage->isOk = false;
    FListBox->clear();
    for (int vLigne = 0; vLigne < FSgMessage->rowCount(); ++vLigne) {
        if (QTableWidgetItem *vCle = FSgMessage->item(vLigne, 0))
            vCle->setData(Qt::ForegroundRole, QVariant());
    }
    // On error the keys stay uncoloured and the list stays empty, but scanTermine is still
    // emitted.
    if (!pErreur.isEmpty()) {
        boiteMessage::affiche(boiteMessage::TGenre::Erreur,
                              QStringLiteral("Lecture des sources impossible : ") + pErreur);
        Q_EMIT scanTermine();
        return;
    }

    // Each id maps to every message with that id, so duplicate messages are all marked.
    QHash<QString, QList<TTranslationLigne *>> vParCle;
    for (const auto &vMessage : vMessages)
        vParCle[vMessage->id].append(vMessage.get());
    // A key no message has goes to the list, once for each time it appears in pCles.
    for (const QString &vCle : pCles) {
        const auto vTrouves = vParCle.constFind(vCle);
        if (vTrouves == vParCle.constEnd()) {
            FListBox->addItem(vCle);
            continue;
        }
        for (TTranslationLigne *vMessage : *vTrouves)
            vMessage->isOk = true;
    }
    // The smaller count keeps rows and list entries matched by index even when their sizes differ.
    const int vNbLignes = std::min(FSgMessage->rowCount(), static_cast<int>(vMessages.size()));
    for (int vLigne = 0; vLigne < vNbLignes; ++vLigne) {
        if (QTableWidgetItem *vCle = FSgMessage->item(vLigne, 0))
            vCle->setForeground(vMessages[static_cast<std::size_t>(vLigne)]->isOk ? COULEUR_CLE_TROUVEE
                                                                                  : COULEUR_CLE_ABSENTE);
    }
    Q_EMIT scanTermine();
}

void TFrm_Translation::Button3Click()
{
    // Prepares the list for Button4Click, which transfers only selected entries.
    FListBox->selectAll();
}

void TFrm_Translation::Button4Click()
{
    // Entries stay in the list, so a second transfer adds the same messages again.
    for (int vEntree = 0; vEntree < FListBox->count(); ++vEntree) {
        if (FListBox->item(vEntree)->isSelected())
            ajouteMessage(FListBox->item(vEntree)->text());
    }
}

void TFrm_Translation::Button5Click()
{
    // Adds a message with an empty id, to be typed in the grid.
    ajouteMessage(QString());
}

void TFrm_Translation::ajouteMessage(const QString &pId)
{
    if (!FTables)
        return;
    TListeTranslation &vMessages = FTables->Messages();
    auto vMessage = std::make_unique<TTranslationLigne>();
    vMessage->id = pId;
    vMessages.push_back(std::move(vMessage));
    // The first message refills the whole grid, which also shows it again; otherwise one row is
    // appended matching the list's last entry. The new row is not passed through the filters, so
    // it shows whatever the search.
    if (vMessages.size() == 1) {
        remplisLaGrilleMessages();
        return;
    }
    const int vLigne = FSgMessage->rowCount();
    FSgMessage->insertRow(vLigne);
    remplisLaLigneMessage(vLigne, *vMessages.back());
}

void TFrm_Translation::Button6Click()
{
    if (!FTables || FTables->Messages().empty())
        return;
    // Exactly one distinct row must be selected; cells from two rows delete nothing.
    const std::set<int> vLignes = lignesSelectionnees(FSgMessage);
    if (vLignes.size() != 1)
        return;
    const int vLigne = *vLignes.begin();
    TListeTranslation &vMessages = FTables->Messages();
    // Guards the index before erasing, since the grid and the list can differ in size.
    if (vLigne < 0 || vLigne >= static_cast<int>(vMessages.size()))
        return;
    // The row and the list entry go at the same index, keeping the row-to-entry match.
    FSgMessage->removeRow(vLigne);
    vMessages.erase(vMessages.begin() + vLigne);
    if (vMessages.empty())
        FSgMessage->hide();
}

void TFrm_Translation::MenuItem1Click()
{
    if (!FTables || FTables->Controls().empty())
        return;
    const std::set<int> vColonnes = colonnesSelectionnees(FSgControls);
    // Exactly one column must be selected, and never the key column 0.
    if (vColonnes.size() != 1 || *vColonnes.begin() == 0)
        return;
    const int vColonne = *vColonnes.begin();
    // Every row is copied, hidden ones too: with the DE column selected, each row's DE cell gets
    // its Texte fiche.
    for (int vLigne = 0; vLigne < FSgControls->rowCount(); ++vLigne)
        changeLaCellule(FSgControls, vLigne, vColonne, texteDeLaCellule(FSgControls, vLigne, COLONNE_TEXTE_FICHE));
}

void TFrm_Translation::importe(QTableWidget *pGrille, const QString &pFichier)
{
    // Takes the column of the last cell clicked, not the current selection.
    const int vColonne = FColonneCliquee;
    if (vColonne < 0 || vColonne >= pGrille->columnCount())
        return;
    // The header text, such as a language code, is what importeLaColonne looks for among the
    // file's headers.
    const QString vEntete = pGrille->horizontalHeaderItem(vColonne)->text();
    // The chooser, the background read and the question all answer later, when the window or the
    // grid may be gone.
    const QPointer<QTableWidget> vGrille(pGrille);
    const QPointer<TFrm_Translation> vGarde(this);
    choisisUnFichier(this, pFichier, [this, vGarde, vGrille, vColonne, vEntete](const QString &pChemin) {
        // A cancelled choice gives an empty path; a path that is not a file is ignored without a
        // message.
        if (!vGarde || pChemin.isEmpty() || !QFileInfo(pChemin).isFile())
            return;
        // The file is read in the background; the second function gets the table, or nullopt when
        // the read failed.
        lanceEnFond(
            this, [pChemin] { return lisLaTableImportee(pChemin); },
            [vGrille, vColonne, vEntete, pChemin](const std::optional<csvTraduction::TTableCsv> &pTable) {
                if (!pTable) {
                    boiteMessage::affiche(boiteMessage::TGenre::Erreur,
                                          QStringLiteral("Lecture impossible : ") + pChemin);
                    return;
                }
                boiteMessage::question(QStringLiteral("Importer la colonne ") + vEntete + QStringLiteral(" ?"),
                                       [vGrille, vColonne, vEntete, vTable = *pTable](bool pOui) {
                                           // The grid may have been destroyed while the question
                                           // was open.
                                           if (pOui && vGrille)
                                               importeLaColonne(vGrille, vColonne, vEntete, vTable);
                                       });
            });
    });
}

void TFrm_Translation::closeEvent(QCloseEvent *pEvent)
{
    // The window hides once the save question is answered.
    pEvent->ignore();
    demandeFermeture();
}

void TFrm_Translation::keyPressEvent(QKeyEvent *pEvent)
{
    // Only a bare Escape closes the window; with any modifier it goes on to the base class.
    if (pEvent->key() == Qt::Key_Escape && pEvent->modifiers() == Qt::NoModifier) {
        demandeFermeture();
        return;
    }
    QWidget::keyPressEvent(pEvent);
}

void TFrm_Translation::demandeFermeture()
{
    // One question at a time; a hidden window has nothing to close.
    if (FQuestionFermetureEnCours || !isVisible())
        return;
    FQuestionFermetureEnCours = true;
    // A cell being edited gives its text to the grid when it loses the focus.
    if (QWidget *vFocus = focusWidget())
        vFocus->clearFocus();
    // The answer comes later, so the guard stops it from using a destroyed window.
    const QPointer<TFrm_Translation> vGarde(this);
    boiteMessage::question(QStringLiteral("Sauvegarder les modifications ?"), [vGarde](bool pOui) {
        if (!vGarde)
            return;
        // The flag is reset and the scan stopped before saving, and the window hides before ferme
        // is emitted.
        vGarde->FQuestionFermetureEnCours = false;
        vGarde->arreteLeScan();
        if (pOui)
            vGarde->enregistre();
        vGarde->hide();
        Q_EMIT vGarde->ferme();
    });
}

void TFrm_Translation::copieLesGrillesDansLesListes()
{
    // The lists may have been loaded again while the window was open: only rows that still have
    // a counterpart are copied.
    TListeTranslation &vMessages = FTables->Messages();
    // With 10 grid rows and 8 messages, only rows 0 to 7 are copied back.
    const int vNbMessages = std::min(FSgMessage->rowCount(), static_cast<int>(vMessages.size()));
    for (int vLigne = 0; vLigne < vNbMessages; ++vLigne) {
        TTranslationLigne &vMessage = *vMessages[static_cast<std::size_t>(vLigne)];
        vMessage.id = texteDeLaCellule(FSgMessage, vLigne, 0);
        for (int vLangue = LANGUE_MIN; vLangue <= LANGUE_MAX; ++vLangue)
            vMessage.texte(vLangue) = texteDeLaCellule(FSgMessage, vLigne, vLangue);
    }
    TListeTranslation &vControls = FTables->Controls();
    const int vNbControls = std::min(FSgControls->rowCount(), static_cast<int>(vControls.size()));
    for (int vLigne = 0; vLigne < vNbControls; ++vLigne) {
        TTranslationLigne &vControl = *vControls[static_cast<std::size_t>(vLigne)];
        // The id is copied back too, though the key column cannot be edited.
        vControl.id = texteDeLaCellule(FSgControls, vLigne, 0);
        vControl.textefiche = texteDeLaCellule(FSgControls, vLigne, COLONNE_TEXTE_FICHE);
        for (int vLangue = LANGUE_MIN; vLangue <= LANGUE_MAX; ++vLangue)
            vControl.texte(vLangue) = texteDeLaCellule(FSgControls, vLigne, PREMIERE_LANGUE_CONTROLS + vLangue - 1);
    }
}

void TFrm_Translation::enregistre()
{
    if (!FTables)
        return;
    // The cells are copied first so SaveCsv writes the edited text; a failed write shows the CSV
    // path.
    copieLesGrillesDansLesListes();
    if (!FTables->SaveCsv())
        boiteMessage::affiche(boiteMessage::TGenre::Erreur,
                              QStringLiteral("Les tables de traduction n'ont pas pu être écrites dans ") +
                                  FTables->pathcsv());
}
