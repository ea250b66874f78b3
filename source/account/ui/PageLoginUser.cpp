#include "PageLoginUser.h"

#include "ListesReference.h"
#include "LoginUser.h"

#include "Design.h"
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

QFont police(int pPixels, bool pGras)
{
    // Arial where the desktop has it or a metric twin of it; the hub's font otherwise.
    QFont vPolice = design::police(pPixels, pGras);
    vPolice.setFamilies({QStringLiteral("Arial"), vPolice.family()});
    return vPolice;
}

QColor couleurPrincipale()
{
    return QColor::fromRgba(themeLoginUser().couleurPrincipale);
}

QColor couleurSecondaire()
{
    return QColor::fromRgba(themeLoginUser().couleurSecondaire);
}

namespace {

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

TTexte *nouveauLibelle(QWidget *pParent, const QString &pNom, const QString &pTexte, int pPixels, bool pGras,
                       const QColor &pCouleur)
{
    TTexte *vTexte = nouveauTexte(pParent, pNom, pTexte, pPixels, pGras, pCouleur);
    vTexte->setFont(police(pPixels, pGras));
    return vTexte;
}

TChamp nouveauChamp(QWidget *pParent, const QString &pNomCadre, const QString &pNomEdit, int pLongueurMax,
                    bool pMotDePasse, const QString &pNomIcone)
{
    TChamp vChamp;
    vChamp.cadre = new TRectangle(pParent);
    vChamp.cadre->setObjectName(pNomCadre);
    vChamp.cadre->setRemplissage(Qt::white);
    vChamp.cadre->setFixedHeight(40);
    auto *vLigne = nouvelleLigne(vChamp.cadre, 6);
    vLigne->setContentsMargins(4, 4, 8, 4);
    if (!pNomIcone.isEmpty()) {
        vChamp.icone = new TImage(vChamp.cadre);
        vChamp.icone->setObjectName(pNomIcone);
        vChamp.icone->setFixedSize(32, 32);
        vLigne->addWidget(vChamp.icone);
    } else {
        vLigne->setContentsMargins(10, 4, 8, 4);
    }
    vChamp.edit = new QLineEdit(vChamp.cadre);
    vChamp.edit->setObjectName(pNomEdit);
    vChamp.edit->setFrame(false);
    vChamp.edit->setMaxLength(pLongueurMax);
    vChamp.edit->setFont(police(16));
    vChamp.edit->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;color:#2A2A2A}"));
    if (pMotDePasse)
        vChamp.edit->setEchoMode(QLineEdit::Password);
    vLigne->addWidget(vChamp.edit, 1);
    return vChamp;
}

TBouton nouveauBouton(QWidget *pParent, const QString &pNomFond, const QString &pNomTexte, const QString &pTexte,
                      int pHauteur)
{
    TBouton vBouton;
    vBouton.fond = new TRectangle(pParent);
    vBouton.fond->setObjectName(pNomFond);
    vBouton.fond->setRayon(3);
    vBouton.fond->setFixedHeight(pHauteur);
    vBouton.fond->setCursor(Qt::PointingHandCursor);
    vBouton.texte = nouveauLibelle(vBouton.fond, pNomTexte, pTexte, 16, true, Qt::white);
    vBouton.texte->setAlignment(Qt::AlignCenter);
    vBouton.texte->setElision(true);
    nouvelleGrille(vBouton.fond)->addWidget(vBouton.texte, 0, 0);
    return vBouton;
}

void surClic(const TBouton &pBouton, QObject *pContexte, std::function<void()> pAction)
{
    TTexte *vTexte = pBouton.texte;
    const auto vSurClic = [vTexte, pAction] {
        if (vTexte->isEnabled())
            pAction();
    };
    QObject::connect(clics(pBouton.texte), &TSurveillantClic::clicked, pContexte, vSurClic);
    QObject::connect(clics(pBouton.fond), &TSurveillantClic::clicked, pContexte, vSurClic);
    // One stop for the keyboard: the background, named by its text.
    clics(pBouton.texte)->setActivable(false);
}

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

TRectangle *nouveauCadre(QWidget *pParent, const QString &pNom)
{
    auto *vCadre = new TRectangle(pParent);
    vCadre->setObjectName(pNom);
    vCadre->setRemplissage(Qt::white);
    return vCadre;
}

TRectangle *nouveauBandeau(QWidget *pParent, const QString &pNomBandeau, const QString &pNomTitre,
                           const QString &pTexte, TTexte **pTitre)
{
    auto *vBandeau = new TRectangle(pParent);
    vBandeau->setObjectName(pNomBandeau);
    vBandeau->setRemplissage(GRIS_BANDEAU);
    vBandeau->setFixedHeight(50);
    auto *vTitre = nouveauLibelle(vBandeau, pNomTitre, pTexte, 18, false, GRIS_TITRE);
    vTitre->setAlignment(Qt::AlignCenter);
    vTitre->setElision(true);
    auto *vGrille = nouvelleGrille(vBandeau);
    vGrille->setContentsMargins(2, 2, 2, 0);
    vGrille->addWidget(vTitre, 0, 0);
    if (pTitre)
        *pTitre = vTitre;
    return vBandeau;
}

QString messages(std::initializer_list<QString> pParties)
{
    QString vTexte;
    for (const QString &vPartie : pParties)
        vTexte += vPartie.startsWith(QLatin1String("lb_")) ? texteMessage(vPartie) : vPartie;
    return vTexte;
}

QString lignes(QString pTexte)
{
    pTexte.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    pTexte.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    pTexte.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return pTexte;
}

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
    pParent->installEventFilter(this);
    FOpacite = pOpacite;
    setVisible(pOpacite > 0);
    raise();
}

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
    if (pObjet == parent() && pEvent->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(pObjet, pEvent);
}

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
    fond()->setFont(pagesLogin::police(14));
    FloatAnimation1 = pagesLogin::nouveauFondu(fond(), 200);
    FloatAnimation1->setObjectName(QStringLiteral("FloatAnimation1"));
}

void TPageLoginUser::demarreAnimations()
{
    FloatAnimation1->stop();
    FloatAnimation1->start();
}
