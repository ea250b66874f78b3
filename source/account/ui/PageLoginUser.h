#pragma once

#include "Controles.h"
#include "Fenetre.h"

#include <QColor>
#include <QString>

#include <initializer_list>

class QLineEdit;
class QVBoxLayout;
class QPropertyAnimation;
class TLoginUser;

// What the sign-in pages draw in the colours the host program gave the controller, and the
// texts they join. The controls themselves are the hub's (Controles.h), in Arial.
namespace pagesLogin {

QColor couleurPrincipale();
QColor couleurSecondaire();
// The user and password icons of the icon set; empty for a set without icons.
QString iconeUtilisateur();
QString iconeMotDePasse();

void themePrincipal(const TBouton &pBouton);
void themeSecondaire(const TBouton &pBouton);
void contourPrincipal(TRectangle *pCadre);

// A page's white frame ("Rectangle1") filling pParent, with its title band ("Rectangle2") at the
// top; the content goes in the frame's column, below the band.
struct TCadrePage {
    TRectangle *cadre = nullptr;
    QVBoxLayout *colonne = nullptr;
};
TCadrePage nouveauCadrePage(QWidget *pParent, const QString &pNomTitre, const QString &pTexte, TTexte **pTitre);

// The messages of the keys, joined by the separators given between them ("\n\r", "\r").
QString messages(std::initializer_list<QString> pParties);
// A text of several lines as a label shows it: every kind of line end becomes one line feed.
QString lignes(QString pTexte);

// Fades a widget in: a veil of the window's background over it clears in pDureeMs.
QPropertyAnimation *nouveauFondu(QWidget *pControle, int pDureeMs);

} // namespace pagesLogin

// Paints the sign-in window's background over its parent at an opacity: the parent's content
// then looks drawn at (1 - opacity) over that background. The fades and the header's
// translucency are drawn this way rather than with graphics effects: Qt cannot nest those, and
// on a real display the line edits drawn through one stop repainting.
class TVoile : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double opacite READ opacite WRITE setOpacite)

public:
    TVoile(QWidget *pParent, double pOpacite);
    double opacite() const { return FOpacite; }
    // Hidden at 0, so that a cleared veil costs nothing.
    void setOpacite(double pOpacite);

protected:
    bool eventFilter(QObject *pObjet, QEvent *pEvent) override;
    void paintEvent(QPaintEvent *pEvent) override;

private:
    double FOpacite = 0;
};

// Holds one widget of its own size and shows it moved right by a design distance: the wizard's
// steps slide in with it. The content is clipped to the holder, so it comes in from the side.
class TGlissiere : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double decalage READ decalage WRITE setDecalage)

public:
    TGlissiere(QWidget *pParent, QWidget *pContenu);
    double decalage() const { return FDecalage; }
    void setDecalage(double pDecalage);

protected:
    void resizeEvent(QResizeEvent *pEvent) override;

private:
    void place();
    QWidget *FContenu;
    double FDecalage = 0;
};

// A page of the sign-in window: a hidden window whose root layout the host window's body
// borrows while the page is shown.
class TPageLoginUser : public TFenetre
{
    Q_OBJECT

public:
    TPageLoginUser(TLoginUser &pLogin, const QString &pNom, const QString &pNomFond, const QSize &pTaille);

    // Where the root layout sits: centred in the body, moved by this design margin (negative:
    // higher up).
    virtual int margeHaute() const = 0;
    // The control that has the focus once the page is shown; none by default.
    virtual QWidget *focusInitial() const { return nullptr; }
    // The button Escape presses on this page: its cancel or back button, if it has one.
    virtual const TBouton *boutonEchap() const { return nullptr; }
    // The page's entrance: the root layout fades in unless the page animates otherwise.
    virtual void demarreAnimations();

protected:
    TLoginUser &FLogin;
    QPropertyAnimation *FloatAnimation1 = nullptr;
};

// A page that asks for one thing: an explanation, one field, and the buttons Annuler, which goes
// back to the sign-in page, and Valider.
class TPageUnChamp : public TPageLoginUser
{
    Q_OBJECT

public:
    TPageUnChamp(TLoginUser &pLogin, const QString &pNom, const QString &pNomFond, const QString &pNomTitre,
                 const QString &pTitre, const QString &pNomEdit, int pLongueurMax);

    int margeHaute() const override { return -120; }
    QWidget *focusInitial() const override;
    const TBouton *boutonEchap() const override { return &FBtAnnuler; }

    virtual void btValiderClick() = 0;
    void btAnnulerClick();

protected:
    // The page in the host's colours, with the texts of these keys; the explanation joins
    // pExplication as pagesLogin::messages() does.
    void habille(const QString &pCleTitre, const QString &pCleChamp, std::initializer_list<QString> pExplication);

    TChamp FChamp;
    TBouton FBtValider;
    TBouton FBtAnnuler;
    TRectangle *FRectangle1 = nullptr;
    TTexte *FLbTitre = nullptr;
    TTexte *FMemo = nullptr;
};
