#pragma once

#include "Controles.h"
#include "Fenetre.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>
#include <initializer_list>

class QLineEdit;
class QPropertyAnimation;
class TLoginUser;

// The pieces every page of the sign-in window is drawn with: Arial texts, white frames, input
// boxes and rounded buttons in the colours the host program gave the controller.
namespace pagesLogin {

QFont police(int pPixels, bool pGras = false);
inline const QColor GRIS_TITRE = QColor(0x2A, 0x2A, 0x2A);
inline const QColor GRIS_BANDEAU = QColor(0xF2, 0xF2, 0xF2);

QColor couleurPrincipale();
QColor couleurSecondaire();
// The user and password icons of the icon set; empty for a set without icons.
QString iconeUtilisateur();
QString iconeMotDePasse();

// A text in Arial.
TTexte *nouveauLibelle(QWidget *pParent, const QString &pNom, const QString &pTexte, int pPixels, bool pGras,
                       const QColor &pCouleur);

// An input box: an outlined frame holding an optional icon and a frameless edit.
struct TChamp {
    TRectangle *cadre = nullptr;
    TImage *icone = nullptr;
    QLineEdit *edit = nullptr;
};
TChamp nouveauChamp(QWidget *pParent, const QString &pNomCadre, const QString &pNomEdit, int pLongueurMax,
                    bool pMotDePasse = false, const QString &pNomIcone = QString());

// A button drawn as a rounded rectangle with a white text over it.
struct TBouton {
    TRectangle *fond = nullptr;
    TTexte *texte = nullptr;
};
TBouton nouveauBouton(QWidget *pParent, const QString &pNomFond, const QString &pNomTexte, const QString &pTexte,
                      int pHauteur = 40);
// pAction runs on a click anywhere on the button, while its text is enabled.
void surClic(const TBouton &pBouton, QObject *pContexte, std::function<void()> pAction);
void themePrincipal(const TBouton &pBouton);
void themeSecondaire(const TBouton &pBouton);
void contourPrincipal(TRectangle *pCadre);

// The white frame of a page, outlined 2 pixels.
TRectangle *nouveauCadre(QWidget *pParent, const QString &pNom);
// A title band: a light grey strip 50 high with a centred title.
TRectangle *nouveauBandeau(QWidget *pParent, const QString &pNomBandeau, const QString &pNomTitre,
                           const QString &pTexte, TTexte **pTitre);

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
    virtual const pagesLogin::TBouton *boutonEchap() const { return nullptr; }
    // The page's entrance: the root layout fades in unless the page animates otherwise.
    virtual void demarreAnimations();

protected:
    TLoginUser &FLogin;
    QPropertyAnimation *FloatAnimation1 = nullptr;
};
