#pragma once

#include "FiltresLogiciels.h"

#include <QAbstractListModel>
#include <QColor>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

class QPainter;
class TCacheImages;

// Painting helpers shared by the delegates of the software and tutorial pages, in design units.
namespace peinture {
// One of the hub's icons; its renderer is kept for the whole run.
void icone(QPainter &pPeintre, const QString &pNom, const QRectF &pRect);
// A text in Roboto; with Qt::TextWordWrap, whole lines only, the last one ending with "…" when cut.
void texte(QPainter &pPeintre, const QRect &pRect, const QString &pTexte, int pPixels, bool pGras,
           const QColor &pCouleur, int pDrapeaux = Qt::AlignLeft | Qt::AlignVCenter);
// The destination icons (desktop, smartphone, web), from pDroite leftwards, 22 wide each.
void destinations(QPainter &pPeintre, bool pDesktop, bool pMobile, bool pWeb, QPoint pDroite);
} // namespace peinture

// What a card or a line shows of one entry, copied when the page is drawn: a reload of the
// catalogue frees the entries, and a paint may come before the page is drawn again.
struct TCarteLogiciel {
    QString xiocd;
    QString nom;
    QString version;
    QString description;
    QString jaquette;
    QColor couleur;
    bool desktop = false;
    bool mobile = false;
    bool web = false;
    TEtatBoutonLogiciel bouton = TEtatBoutonLogiciel::Ouvrir;
    QString texteBouton;
};

// The listed entries of the software page, shared by the card grid and the list of lines.
class TModeleLogiciels : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    enum : int { RoleXiocd = Qt::UserRole + 1 };

    int rowCount(const QModelIndex &pParent = {}) const override;
    QVariant data(const QModelIndex &pIndex, int pRole) const override;

    void remplace(std::vector<TCarteLogiciel> pCartes);
    const TCarteLogiciel &carte(int pLigne) const { return FCartes[static_cast<std::size_t>(pLigne)]; }
    bool estCeQueUneInstallationEstVisible() const;

private:
    std::vector<TCarteLogiciel> FCartes;
};

// The two views of the page, by their design sizes (the cells include their margins).
enum class TVueLogiciels : int { Cartes = 0, Lignes = 1 };

// A button painted on a cell, as assistive tools see it: its name and description (translated
// texts), where it lies in the cell in design units, and what pressing it does (what a click does).
struct TBoutonDeCellule {
    QString nom;
    QString description;
    QRect rect;
    bool actif = true;
    std::function<void()> presse;
};

// A delegate whose cells carry painted buttons. Assistive tools see each cell as an item named by
// the model's text and described by its tooltip, whose press does what Enter does on it, with the
// buttons inside it.
class TDelegueCartes : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    virtual std::vector<TBoutonDeCellule> boutonsDe(const QModelIndex &pIndex) = 0;
};

// Paints a card (320 x 290) or a line (990 x 80) and turns clicks into the page's actions:
// the action button, and anywhere else on the card (the "more" icon included) the detail page.
class TDelegueLogiciels : public TDelegueCartes
{
    Q_OBJECT

public:
    TDelegueLogiciels(TVueLogiciels pVue, TCacheImages &pImages, QObject *pParent = nullptr);

    static QSize tailleCellule(TVueLogiciels pVue);
    // Where the action button, the "more" icon and the white card lie in a cell, in design units.
    static QRect rectBouton(TVueLogiciels pVue);
    static QRect rectPlus(TVueLogiciels pVue);
    static QRect rectCarte(TVueLogiciels pVue);

    void paint(QPainter *pPeintre, const QStyleOptionViewItem &pOption, const QModelIndex &pIndex) const override;
    QSize sizeHint(const QStyleOptionViewItem &pOption, const QModelIndex &pIndex) const override;
    bool editorEvent(QEvent *pEvent, QAbstractItemModel *pModele, const QStyleOptionViewItem &pOption,
                     const QModelIndex &pIndex) override;

    // The action button (its text, or the download under way) and the "more" icon.
    std::vector<TBoutonDeCellule> boutonsDe(const QModelIndex &pIndex) override;

    // Angle of the installing spinners, turned by the page's timer.
    void setAngle(int pAngle) { FAngle = pAngle; }

Q_SIGNALS:
    void boutonClique(const QString &pXiocd);
    void carteCliquee(const QString &pXiocd);

private:
    void peintCarte(QPainter &pPeintre, const TCarteLogiciel &pCarte) const;
    void peintLigne(QPainter &pPeintre, const TCarteLogiciel &pCarte) const;
    void peintJaquette(QPainter &pPeintre, const TCarteLogiciel &pCarte, const QRect &pBloc, int pCote) const;
    void peintBouton(QPainter &pPeintre, const TCarteLogiciel &pCarte, const QRect &pRect, int pPixels) const;

    TVueLogiciels FVue;
    TCacheImages &FImages;
    int FAngle = 0;
};

// A grid or a list of the page: cells follow the scale of the window that shows them.
class TListeLogiciels : public QListView
{
    Q_OBJECT

public:
    TListeLogiciels(TVueLogiciels pVue, QWidget *pParent = nullptr);
    // Cells of another design size (the tutorial page's).
    TListeLogiciels(TVueLogiciels pVue, QSize pCellule, QWidget *pParent = nullptr);
    void ajusteALEchelle();
    void scrollTo(const QModelIndex &pIndex, ScrollHint pIndice = EnsureVisible) override;

    // Draws the keyboard's ring around the current cell's card, in design units.
    static void peintFocus(QPainter &pPeintre, const QStyleOptionViewItem &pOption, const QRect &pCarte);

    // What Enter does on the cell pIndex (assistive tools press it too).
    void active(const QModelIndex &pIndex);
    // Where pRect of a cell (design units) lies in the viewport.
    QRect rectDansLaCellule(const QModelIndex &pIndex, const QRect &pRect) const;

Q_SIGNALS:
    // Enter, Return or Space on the current cell: what a click on its card does.
    void entree(const QModelIndex &pIndex);

protected:
    void resizeEvent(QResizeEvent *pEvent) override;
    void keyPressEvent(QKeyEvent *pEvent) override;
    void timerEvent(QTimerEvent *pEvent) override;

private:
    TVueLogiciels FVue;
    QSize FCellule;
    bool FDansUnMinuteur = false;
};
