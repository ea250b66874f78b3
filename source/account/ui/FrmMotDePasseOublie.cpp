/*
 * The forgotten-password page, built on the one-field page. Its title, placeholder and explanation
 * come from message keys. Valider hands a well-formed e-mail to the sign-in controller; any other
 * text brings an error box and leaves the page as it is.
 */
#include "FrmMotDePasseOublie.h"

#include "ListesReference.h"
#include "LoginUser.h"

#include "BoiteMessage.h"

#include <QLineEdit>

// The e-mail field is capped at 100 characters through pLongueurMax.
TfrmMotDePasseOublie::TfrmMotDePasseOublie(TLoginUser &pLogin)
    : TPageUnChamp(pLogin, QStringLiteral("frmMotDePasseOublie"), QStringLiteral("lyFondFenetreDeMotDePasseOublie"),
                   QStringLiteral("lbMotDePasseOublie"), QStringLiteral("Mot de passe oublié ?"),
                   QStringLiteral("edMail"), 100)
{
}

void TfrmMotDePasseOublie::initForm()
{
    habille(QStringLiteral("lb_userLogin_Motdepasseoublié"), QStringLiteral("lb_userLogin_Votreadressemail"),
            {QStringLiteral("lb_userLogin_Votremotdepasseestindispensablepourvo"), QStringLiteral("\n\r"),
             QStringLiteral("lb_userLogin_Sivouslavezoubliévoicicommentleréinit"), QStringLiteral("\n\r"),
             QStringLiteral("lb_userLogin_1Saisissezvotreemailetvalidezleformul"), QStringLiteral("\r"),
             QStringLiteral("lb_userLogin_2Consultezvosemailsafindesuivrelaproc")});
}

void TfrmMotDePasseOublie::setMail(const QString &pMail)
{
    FChamp.edit->setText(pMail);
}

void TfrmMotDePasseOublie::btValiderClick()
{
    const QString vMail = FChamp.edit->text();
    // Empty text is refused before estUnMailValide is asked. On refusal the controller is not
    // called, so the typed text stays in the field for correction.
    if (!vMail.isEmpty() && estUnMailValide(vMail))
        FLogin.motDePasseDuClientOublie(vMail);
    else
        boiteMessage::affiche(boiteMessage::TGenre::Erreur,
                              texteMessage(QStringLiteral("lb_userLogin_Adressemailinvalide")));
}
