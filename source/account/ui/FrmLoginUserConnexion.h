#pragma once

#include "PageLoginUser.h"

class QLineEdit;

// The sign-in page: e-mail and password, and the ways to the forgotten-password page and to
// the sign-up wizard.
class TfrmLoginUserConnexion : public TPageLoginUser
{
    Q_OBJECT

public:
    explicit TfrmLoginUserConnexion(TLoginUser &pLogin);

    void initForm() override;
    int margeHaute() const override { return -120; }
    QWidget *focusInitial() const override;

    // The fields filled for the first sign-in of a new account.
    void preRemplit(const QString &pMail, const QString &pMotDePasse);
    // The e-mail in the field, as typed.
    QString mailSaisi() const;
    // A warning in red between the fields and the buttons.
    void afficheAvertissement(const QString &pTexte);

    void btLoginClick();
    void btOublieClick();
    void btCreerClick();

private:
    TChamp FChampLogin;
    TChamp FChampMdp;
    TBouton FBtLogin;
    TBouton FBtOublie;
    TBouton FBtCreer;
    TRectangle *FRectangle1 = nullptr;
    TTexte *FLbFenetreDeConnexion = nullptr;
    TTexte *FLbAvertissement = nullptr;
};
