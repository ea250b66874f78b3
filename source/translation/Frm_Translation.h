#pragma once

#include "TachesDeFond.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QAction;
class TGrilleColonneFixe;
class TIndicateurActivite;
class TTranslationDonnees;
struct TTranslationLigne;

// The translation editor: the message table and the control table of the translation engine in
// two editable grids, with searches, a window filter, the keys the sources name, adding and
// deleting messages, importing one language column from another copy of a table, and, on
// closing, the choice of writing the tables back. The engine leaves this window out of its
// walks, so it always shows its own texts.
class TFrm_Translation : public QWidget
{
    Q_OBJECT

public:
    static constexpr int LARGEUR_COLONNE = 150;
    static constexpr int LARGEUR_COLONNE_FIXE = 300;

    // The file chooser of the imports: pSuite gets the chosen path, empty when none was chosen.
    // pFiltre is the file name the dialog shows.
    using TChoixFichier = std::function<void(QWidget *pParent, const QString &pFiltre,
                                             const std::function<void(const QString &pChemin)> &pSuite)>;
    // Tests give the path through here; returns the chooser it replaces (empty: the file dialog).
    static TChoixFichier installeChoixFichier(TChoixFichier pChoix);

    // The translators' switch: the main window shows its button to this window only when the
    // environment variable ZELVO_TRADUCTEUR is 1.
    static bool estModeTraducteur();

    explicit TFrm_Translation(QWidget *pParent = nullptr);
    ~TFrm_Translation() override;

    // Shows the window modally over the program, its grids filled from the tables' lists. The
    // tables must outlive the window's showing.
    void affiche(TTranslationDonnees &pTables);
    // Where the source scan looks: the program's folder unless set.
    void setDossierSources(const QString &pDossier) { FDossierSources = pDossier; }

    // Asks whether to save, then hides the window (Button1 and the window's close).
    void demandeFermeture();

Q_SIGNALS:
    // After the window has hidden, once the save question is answered (and the tables written).
    void ferme();
    // After a source scan has ended, whether or not it succeeded.
    void scanTermine();

protected:
    void closeEvent(QCloseEvent *pEvent) override;
    // Escape that no control took (a cell's editor cancels its edit first) closes the window.
    void keyPressEvent(QKeyEvent *pEvent) override;

private:
    void construitFenetre();
    QWidget *construitOngletMessages();
    QWidget *construitOngletControls();
    void remplisLesGrilles();
    void remplisLaGrilleMessages();
    void remplisLaLigneMessage(int pLigne, const TTranslationLigne &pMessage);
    void remplisLaLigneControl(int pLigne, const TTranslationLigne &pControl);

    void EditSearchMessageChange();
    void EditSearchControlChange();
    void ComboFiltreChange(int pIndex);
    void reconstruisLeFiltreDesFenetres();
    void retireLesFiltres(QTableWidget *pGrille);
    void appliqueLesFiltres();

    void Button2Click();
    void arreteLeScan();
    void termineLeScan(const QStringList &pCles, const QString &pErreur);
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void ajouteMessage(const QString &pId);
    void Button6Click();
    void MenuItem1Click();
    void importe(QTableWidget *pGrille, const QString &pFichier);
    void copieLesGrillesDansLesListes();
    void enregistre();

    TTranslationDonnees *FTables = nullptr;
    QString FDossierSources;

    QTabWidget *FPageControl = nullptr;
    QWidget *FTsMessage = nullptr;
    QWidget *FTsControls = nullptr;
    QTableWidget *FSgMessage = nullptr;
    TGrilleColonneFixe *FSgControls = nullptr;
    QLineEdit *FEditSearchMessage = nullptr;
    QLineEdit *FEditSearchControl = nullptr;
    QComboBox *FComboFiltre = nullptr;
    QListWidget *FListBox = nullptr;
    QPushButton *FButton2 = nullptr;
    TIndicateurActivite *FIndicateurScan = nullptr;
    QMenu *FPopupMenuControls = nullptr;
    QMenu *FPopupMenuMessages = nullptr;

    // The last cell clicked in either grid.
    int FColonneCliquee = 0;
    int FLigneCliquee = 0;
    // The rows each grid shows, kept so they outlive a filling of the grids.
    std::function<bool(int pLigne)> FFiltreMessages;
    std::function<bool(int pLigne)> FFiltreControls;

    TArret FArretScan;
    bool FScanEnCours = false;
    bool FQuestionFermetureEnCours = false;
};
