/*
 * Provides the sign-in page: a card with a mail field, a password field, a hidden warning line and
 * three buttons, each of which hands its action to the shared TLoginUser controller. The
 * constructor builds and wires the widgets once. initForm reapplies themes, icons and message
 * texts each time it runs, and fills the mail from the local client only when the field is empty.
 * preRemplit, mailSaisi and afficheAvertissement let the controller set or read the fields and
 * show a warning. btLoginClick checks the input before it asks the controller to sign in.
 */
#include "FrmLoginUserConnexion.h"

#include "ListesReference.h"
#include "LoginUser.h"

#include "BoiteMessage.h"
#include "Design.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace pagesLogin;

TfrmLoginUserConnexion::TfrmLoginUserConnexion(TLoginUser &pLogin)
    : TPageLoginUser(pLogin, QStringLiteral("frmLoginUserConnexion"), QStringLiteral("lyFondFenetreDeConnexion"),
                     QSize(400, 410))
{
    const TCadrePage vCadre = nouveauCadrePage(fond(), QStringLiteral("lbFenetreDeConnexion"),
                                               QStringLiteral("Fenêtre de connexion"), &FLbFenetreDeConnexion);
    FRectangle1 = vCadre.cadre;
    QVBoxLayout *vColonne = vCadre.colonne;

    auto *vContenu = new QVBoxLayout;
    vContenu->setContentsMargins(23, 28, 23, 28);
    vContenu->setSpacing(14);
    FChampLogin = nouveauChamp(FRectangle1, QStringLiteral("Rectangle3"), QStringLiteral("edLogin"), 100,
                               design::policeArial(16), false, QStringLiteral("imgUser"));
    FChampMdp = nouveauChamp(FRectangle1, QStringLiteral("Rectangle4"), QStringLiteral("edMdp"), 100,
                             design::policeArial(16), true, QStringLiteral("imgMdp"));
    vContenu->addWidget(FChampLogin.cadre);
    vContenu->addWidget(FChampMdp.cadre);
    // The warning starts empty and hidden; afficheAvertissement is the only method here that shows
    // it.
    FLbAvertissement = nouveauTexte(FRectangle1, QStringLiteral("lbAvertissement"), QString(), design::policeArial(13),
                                    design::ROUGE_ERREUR);
    FLbAvertissement->setWordWrap(true);
    FLbAvertissement->setAlignment(Qt::AlignCenter);
    FLbAvertissement->hide();
    // Shown, it takes the room between the fields and the buttons: two lines, within the frame.
    vContenu->addWidget(FLbAvertissement);
    // The stretch takes up the spare height, so the three buttons stay together at the bottom of
    // the card.
    vContenu->addStretch(1);
    FBtLogin = nouveauBouton(FRectangle1, QStringLiteral("Rectangle5"), QStringLiteral("btLogin"),
                             QStringLiteral("Login"), design::policeArial(16, true));
    FBtOublie = nouveauBouton(FRectangle1, QStringLiteral("Rectangle6"), QStringLiteral("btOublie"),
                              QStringLiteral("Mot de passe oublié ?"), design::policeArial(16, true));
    FBtCreer = nouveauBouton(FRectangle1, QStringLiteral("Rectangle7"), QStringLiteral("btCreer"),
                             QStringLiteral("Créer votre compte"), design::policeArial(16, true));
    vContenu->addWidget(FBtLogin.fond);
    vContenu->addWidget(FBtOublie.fond);
    vContenu->addWidget(FBtCreer.fond);
    vColonne->addLayout(vContenu, 1);

    surClic(FBtLogin, this, [this] { btLoginClick(); });
    surClic(FBtOublie, this, [this] { btOublieClick(); });
    surClic(FBtCreer, this, [this] { btCreerClick(); });
    // Enter in either field signs in, as the button does.
    connect(FChampLogin.edit, &QLineEdit::returnPressed, this, &TfrmLoginUserConnexion::btLoginClick);
    connect(FChampMdp.edit, &QLineEdit::returnPressed, this, &TfrmLoginUserConnexion::btLoginClick);
}

QWidget *TfrmLoginUserConnexion::focusInitial() const
{
    // Typing starts in the mail field, even when initForm has already filled it.
    return FChampLogin.edit;
}

void TfrmLoginUserConnexion::initForm()
{
    contourPrincipal(FRectangle1);
    contourPrincipal(FChampLogin.cadre);
    contourPrincipal(FChampMdp.cadre);
    themePrincipal(FBtLogin);
    themeSecondaire(FBtOublie);
    themeSecondaire(FBtCreer);
    FChampLogin.icone->setSource(iconeUtilisateur());
    FChampMdp.icone->setSource(iconeMotDePasse());
    // Both icons are cleared whenever the user icon is empty, so the two fields stay alike. The
    // password icon's own value is not checked.
    if (iconeUtilisateur().isEmpty()) {
        FChampLogin.icone->clear();
        FChampMdp.icone->clear();
    }

    FLbFenetreDeConnexion->setText(texteMessage(QStringLiteral("lb_userLogin_Fenêtredeconnexion")));
    FChampLogin.edit->setPlaceholderText(texteMessage(QStringLiteral("lb_userLogin_Courrieldeconnexion")));
    FChampMdp.edit->setPlaceholderText(texteMessage(QStringLiteral("lb_userLogin_Motdepasse")));
    FBtLogin.texte->setText(texteMessage(QStringLiteral("lb_userLogin_LOGIN")));
    FBtOublie.texte->setText(texteMessage(QStringLiteral("lb_userLogin_Motdepasseoublié")));
    FBtCreer.texte->setText(texteMessage(QStringLiteral("lb_userLogin_Créervotrecompte")));

    // What the user already typed stays.
    if (FChampLogin.edit->text().isEmpty())
        FChampLogin.edit->setText(FLogin.clientLocal()->Mail);
}

void TfrmLoginUserConnexion::preRemplit(const QString &pMail, const QString &pMotDePasse)
{
    // Unlike initForm, this overwrites both fields whatever they hold. An empty pMail leaves
    // initForm free to fill in the stored mail the next time it runs.
    FChampLogin.edit->setText(pMail);
    FChampMdp.edit->setText(pMotDePasse);
}

QString TfrmLoginUserConnexion::mailSaisi() const
{
    return FChampLogin.edit->text();
}

void TfrmLoginUserConnexion::afficheAvertissement(const QString &pTexte)
{
    FLbAvertissement->setText(pTexte);
    // An empty text hides the line, which gives its room back to the stretch.
    FLbAvertissement->setVisible(!pTexte.isEmpty());
}

void TfrmLoginUserConnexion::btLoginClick()
{
    const QString vLogin = FChampLogin.edit->text();
    const QString vMdp = FChampMdp.edit->text();
    // Sent as typed: a password may begin or end with a space.
    if (!vLogin.isEmpty() && !vMdp.isEmpty() && estUnMailValide(vLogin))
        FLogin.connexionDuClient(vLogin, vMdp);
    else
        boiteMessage::affiche(boiteMessage::TGenre::Erreur,
                              texteMessage(QStringLiteral("lb_userLogin_Informationsmanquantes")));
}

void TfrmLoginUserConnexion::btOublieClick()
{
    // Neither field is read or checked before the request is handed over.
    FLogin.motDePasseOublie();
}

void TfrmLoginUserConnexion::btCreerClick()
{
    FLogin.inscriptionEtape1();
}
