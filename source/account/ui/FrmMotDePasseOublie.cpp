#include "FrmMotDePasseOublie.h"

#include "ListesReference.h"
#include "LoginUser.h"

#include "BoiteMessage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace pagesLogin;

TfrmMotDePasseOublie::TfrmMotDePasseOublie(TLoginUser &pLogin)
    : TPageLoginUser(pLogin, QStringLiteral("frmMotDePasseOublie"), QStringLiteral("lyFondFenetreDeMotDePasseOublie"),
                     QSize(400, 400))
{
    FRectangle1 = nouveauCadre(fond(), QStringLiteral("Rectangle1"));
    dispositionFond()->addWidget(FRectangle1, 0, 0);
    auto *vColonne = nouvelleColonne(FRectangle1, 0);
    vColonne->setContentsMargins(2, 2, 2, 2);
    vColonne->addWidget(nouveauBandeau(FRectangle1, QStringLiteral("Rectangle2"), QStringLiteral("lbMotDePasseOublie"),
                                       QStringLiteral("Mot de passe oublié ?"), &FLbMotDePasseOublie));

    auto *vContenu = new QVBoxLayout;
    vContenu->setContentsMargins(23, 20, 23, 24);
    vContenu->setSpacing(14);
    FMemo = nouveauLibelle(FRectangle1, QStringLiteral("memo"), QStringLiteral("memo"), 14, false, GRIS_TITRE);
    FMemo->setWordWrap(true);
    FMemo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FMemo->setFixedHeight(150);
    vContenu->addWidget(FMemo);
    FChampMail = nouveauChamp(FRectangle1, QStringLiteral("Rectangle3"), QStringLiteral("edMail"), 100);
    vContenu->addWidget(FChampMail.cadre);
    vContenu->addStretch(1);
    auto *vBoutons = new QHBoxLayout;
    vBoutons->setSpacing(14);
    FBtAnnuler = nouveauBouton(FRectangle1, QStringLiteral("Rectangle7"), QStringLiteral("btAnnuler"),
                               QStringLiteral("Annuler"));
    FBtValider = nouveauBouton(FRectangle1, QStringLiteral("Rectangle5"), QStringLiteral("btValider"),
                               QStringLiteral("Valider"));
    vBoutons->addWidget(FBtAnnuler.fond, 1);
    vBoutons->addWidget(FBtValider.fond, 1);
    vContenu->addLayout(vBoutons);
    vColonne->addLayout(vContenu, 1);

    surClic(FBtValider, this, [this] { btValiderClick(); });
    surClic(FBtAnnuler, this, [this] { btAnnulerClick(); });
    connect(FChampMail.edit, &QLineEdit::returnPressed, this, &TfrmMotDePasseOublie::btValiderClick);
}

QWidget *TfrmMotDePasseOublie::focusInitial() const
{
    return FChampMail.edit;
}

void TfrmMotDePasseOublie::initForm()
{
    contourPrincipal(FRectangle1);
    contourPrincipal(FChampMail.cadre);
    themePrincipal(FBtValider);
    themeSecondaire(FBtAnnuler);

    FLbMotDePasseOublie->setText(texteMessage(QStringLiteral("lb_userLogin_Motdepasseoublié")));
    FChampMail.edit->setPlaceholderText(texteMessage(QStringLiteral("lb_userLogin_Votreadressemail")));
    FBtValider.texte->setText(texteMessage(QStringLiteral("lb_userLogin_Valider")));
    FBtAnnuler.texte->setText(texteMessage(QStringLiteral("lb_userLogin_Annuler")));
    FMemo->setText(
        lignes(messages({QStringLiteral("lb_userLogin_Votremotdepasseestindispensablepourvo"), QStringLiteral("\n\r"),
                         QStringLiteral("lb_userLogin_Sivouslavezoubliévoicicommentleréinit"), QStringLiteral("\n\r"),
                         QStringLiteral("lb_userLogin_1Saisissezvotreemailetvalidezleformul"), QStringLiteral("\r"),
                         QStringLiteral("lb_userLogin_2Consultezvosemailsafindesuivrelaproc")})));

    // Always the stored account's e-mail, whatever was typed on the sign-in page.
    FChampMail.edit->setText(FLogin.clientLocal()->Mail);
}

void TfrmMotDePasseOublie::btValiderClick()
{
    const QString vMail = FChampMail.edit->text();
    if (!vMail.isEmpty() && estUnMailValide(vMail))
        FLogin.motDePasseDuClientOublie(vMail);
    else
        boiteMessage::affiche(boiteMessage::TGenre::Erreur,
                              texteMessage(QStringLiteral("lb_userLogin_Adressemailinvalide")));
}

void TfrmMotDePasseOublie::btAnnulerClick()
{
    FLogin.connexion();
}
