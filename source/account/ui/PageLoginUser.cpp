/*
 * Shared pieces of the sign-in pages: colours and icons read from the sign-in theme, the white
 * frame with its title band, the joining of message keys, and the fade. A fade is a TVoile, a
 * child that repaints the host window's background over its parent, driven from opacity 1 to 0 by
 * a QPropertyAnimation on its opacite property. TGlissiere shifts its content sideways by a scaled
 * offset. TPageLoginUser gives each page its fixed size, font and fade. TPageUnChamp builds the
 * one-field layout in its constructor, and habille(), called from each page's initForm(), then
 * applies the theme and the texts.
 */
#include "PageLoginUser.h"

#include "ListesReference.h"
#include "LoginUser.h"

#include "Design.h"
#include "Disposition.h"
#include "FrmLoginUser.h"
#include "PanneauEchelle.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include <cmath>

namespace pagesLogin {

QColor couleurPrincipale()
{
    return QColor::fromRgba(themeLoginUser().couleurPrincipale);
}

QColor couleurSecondaire()
{
    return QColor::fromRgba(themeLoginUser().couleurSecondaire);
}

namespace {

// Set 1 and set 2 pick the icon of that name with a colour suffix. Any other value gives an empty
// string.
QString iconeDuJeu(const QString &pNom)
{
    switch (themeLoginUser().couleurIcones) {
    case 1: return design::icone(pNom + QStringLiteral("bleu"));
    case 2: return design::icone(pNom + QStringLiteral("orange"));
    default: return QString();
    }
}

} // namespace

QString iconeUtilisateur()
{
    return iconeDuJeu(QStringLiteral("loginutilisateur"));
}

QString iconeMotDePasse()
{
    return iconeDuJeu(QStringLiteral("loginmotdepasse"));
}

// Fill and 1-pixel outline take the same colour, so the button shows no border of another tone.
void themePrincipal(const TBouton &pBouton)
{
    pBouton.fond->setRemplissage(couleurPrincipale());
    pBouton.fond->setContour(couleurPrincipale(), 1);
}

void themeSecondaire(const TBouton &pBouton)
{
    pBouton.fond->setRemplissage(couleurSecondaire());
    pBouton.fond->setContour(couleurSecondaire(), 1);
}

void contourPrincipal(TRectangle *pCadre)
{
    pCadre->setContour(couleurPrincipale(), 2);
}

// The parent's grid is reused if it has one, otherwise a grid is made. The column's 2-pixel
// margins match the 2-pixel outline contourPrincipal later draws on the frame.
TCadrePage nouveauCadrePage(QWidget *pParent, const QString &pNomTitre, const QString &pTexte, TTexte **pTitre)
{
    TCadrePage vPage;
    vPage.cadre = nouveauRectangle(pParent, QStringLiteral("Rectangle1"), design::BLANC);
    auto *vGrille = qobject_cast<QGridLayout *>(pParent->layout());
    if (!vGrille)
        vGrille = nouvelleGrille(pParent);
    vGrille->addWidget(vPage.cadre, 0, 0);
    vPage.colonne = nouvelleColonne(vPage.cadre, 0);
    vPage.colonne->setContentsMargins(2, 2, 2, 2);
    vPage.colonne->addWidget(
        nouveauBandeau(vPage.cadre, QStringLiteral("Rectangle2"), pNomTitre, pTexte, design::policeArial(18), pTitre));
    return vPage;
}

// Parts starting with "lb_" are looked up as message keys; any other part, such as a separator, is
// copied unchanged. Example: {key A, "\n\r", key B} gives A's text, then "\n\r", then B's text.
QString messages(std::initializer_list<QString> pParties)
{
    QString vTexte;
    for (const QString &vPartie : pParties)
        vTexte += vPartie.startsWith(QLatin1String("lb_")) ? texteMessage(vPartie) : vPartie;
    return vTexte;
}

// The two-character pairs are collapsed before a lone '\r' becomes '\n'. In the other order,
// "\n\r" would turn into two line feeds, an empty line. Example: "a\n\rb\rc" becomes "a\nb\nc".
QString lignes(QString pTexte)
{
    pTexte.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    pTexte.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    pTexte.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return pTexte;
}

// The veil starts at 0, so it stays hidden until the animation sets it to 1 and clears it over
// pDureeMs. Both the veil and the animation are children of pControle and go with it.
QPropertyAnimation *nouveauFondu(QWidget *pControle, int pDureeMs)
{
    auto *vVoile = new TVoile(pControle, 0);
    auto *vAnimation = new QPropertyAnimation(vVoile, "opacite", pControle);
    vAnimation->setStartValue(1.0);
    vAnimation->setEndValue(0.0);
    vAnimation->setDuration(pDureeMs);
    return vAnimation;
}

} // namespace pagesLogin

TVoile::TVoile(QWidget *pParent, double pOpacite) : QWidget(pParent)
{
    setObjectName(QStringLiteral("zelvoVoile"));
    // The clicks and the keyboard go to the controls under it, even while it clears.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(pParent->rect());
    // Through this filter the veil follows the parent's later resizes as well as its size now.
    pParent->installEventFilter(this);
    FOpacite = pOpacite;
    setVisible(pOpacite > 0);
    raise();
}

// Show and hide happen only on a change of visibility. A hidden veil is not asked to repaint.
void TVoile::setOpacite(double pOpacite)
{
    FOpacite = pOpacite;
    const bool vVisible = pOpacite > 0;
    if (vVisible && isHidden()) {
        // Over everything the parent received since.
        raise();
        show();
    } else if (!vVisible && !isHidden()) {
        hide();
    }
    if (vVisible)
        update();
}

bool TVoile::eventFilter(QObject *pObjet, QEvent *pEvent)
{
    // The event is passed on unchanged, so the parent still handles its own resize.
    if (pObjet == parent() && pEvent->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(pObjet, pEvent);
}

// The background piece is taken at the veil's place in the host window's coordinates, so it lines
// up with what the window draws there. Opacities above 1 are clamped.
void TVoile::paintEvent(QPaintEvent *)
{
    // Outside the sign-in window nothing is known of the background: the content shows plain.
    auto *vHote = qobject_cast<TfrmLoginUser *>(window());
    if (!vHote || FOpacite <= 0)
        return;
    QPainter vPeintre(this);
    vPeintre.setOpacity(std::min(1.0, FOpacite));
    vHote->peintFond(vPeintre, QRect(mapTo(vHote, QPoint(0, 0)), size()));
}

TGlissiere::TGlissiere(QWidget *pParent, QWidget *pContenu) : QWidget(pParent), FContenu(pContenu)
{
    // Reparenting makes the holder own the content, and child widgets are clipped to it.
    FContenu->setParent(this);
}

void TGlissiere::setDecalage(double pDecalage)
{
    FDecalage = pDecalage;
    place();
}

void TGlissiere::resizeEvent(QResizeEvent *pEvent)
{
    QWidget::resizeEvent(pEvent);
    place();
}

void TGlissiere::place()
{
    const int vX = int(std::lround(FDecalage * TPanneauEchelle::echelleDe(this)));
    FContenu->setGeometry(vX, 0, width(), height());
}

TPageLoginUser::TPageLoginUser(TLoginUser &pLogin, const QString &pNom, const QString &pNomFond, const QSize &pTaille)
    : TFenetre(pNom, pNomFond), FLogin(pLogin)
{
    fond()->setFixedSize(pTaille);
    fond()->setFont(design::policeArial(14));
    FloatAnimation1 = pagesLogin::nouveauFondu(fond(), 200);
    FloatAnimation1->setObjectName(QStringLiteral("FloatAnimation1"));
}

void TPageLoginUser::demarreAnimations()
{
    // start() does nothing on a running animation. Stopping first makes a second call restart the
    // fade from full veil.
    FloatAnimation1->stop();
    FloatAnimation1->start();
}

TPageUnChamp::TPageUnChamp(TLoginUser &pLogin, const QString &pNom, const QString &pNomFond, const QString &pNomTitre,
                           const QString &pTitre, const QString &pNomEdit, int pLongueurMax)
    : TPageLoginUser(pLogin, pNom, pNomFond, QSize(400, 400))
{
    using namespace disposition;
    const pagesLogin::TCadrePage vCadre = pagesLogin::nouveauCadrePage(fond(), pNomTitre, pTitre, &FLbTitre);
    FRectangle1 = vCadre.cadre;
    FMemo = nouveauTexte(FRectangle1, QStringLiteral("memo"), QStringLiteral("memo"), design::policeArial(14),
                         design::GRIS_FONCE);
    FMemo->setWordWrap(true);
    FMemo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FMemo->setFixedHeight(150);
    FChamp = nouveauChamp(FRectangle1, QStringLiteral("Rectangle3"), pNomEdit, pLongueurMax, design::policeArial(16));
    FBtAnnuler = nouveauBouton(FRectangle1, QStringLiteral("Rectangle7"), QStringLiteral("btAnnuler"),
                               QStringLiteral("Annuler"), design::policeArial(16, true));
    FBtValider = nouveauBouton(FRectangle1, QStringLiteral("Rectangle5"), QStringLiteral("btValider"),
                               QStringLiteral("Valider"), design::policeArial(16, true));
    // Margins 23/20/23/24 and 14-pixel gaps; the stretch after the field keeps the buttons at the
    // bottom, and the two buttons share the row equally. The column's stretch 1 fills the frame
    // below the band.
    vCadre.colonne->addLayout(Colonne{Marges{23, 20, 23, 24}, Espacement{14}, FMemo, FChamp.cadre, Etirement{1},
                                      Ligne{Espacement{14}, Place{FBtAnnuler.fond, 1}, Place{FBtValider.fond, 1}}}
                                  .cree(),
                              1);

    surClic(FBtValider, this, [this] { btValiderClick(); });
    surClic(FBtAnnuler, this, [this] { btAnnulerClick(); });
    // Enter in the field does what Valider does. btValiderClick is pure virtual, so the page's own
    // handler runs.
    connect(FChamp.edit, &QLineEdit::returnPressed, this, [this] { btValiderClick(); });
}

QWidget *TPageUnChamp::focusInitial() const
{
    return FChamp.edit;
}

void TPageUnChamp::btAnnulerClick()
{
    FLogin.connexion();
}

// The texts from the keys replace the French defaults given in the constructor. The colours are
// read from the theme at each call.
void TPageUnChamp::habille(const QString &pCleTitre, const QString &pCleChamp,
                           std::initializer_list<QString> pExplication)
{
    pagesLogin::contourPrincipal(FRectangle1);
    pagesLogin::contourPrincipal(FChamp.cadre);
    pagesLogin::themePrincipal(FBtValider);
    pagesLogin::themeSecondaire(FBtAnnuler);
    FLbTitre->setText(texteMessage(pCleTitre));
    FChamp.edit->setPlaceholderText(texteMessage(pCleChamp));
    FBtValider.texte->setText(texteMessage(QStringLiteral("lb_userLogin_Valider")));
    FBtAnnuler.texte->setText(texteMessage(QStringLiteral("lb_userLogin_Annuler")));
    FMemo->setText(pagesLogin::lignes(pagesLogin::messages(pExplication)));
}
