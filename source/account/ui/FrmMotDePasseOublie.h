#pragma once

#include "PageLoginUser.h"

class QLineEdit;

// The forgotten-password page: the e-mail the reset link is sent to.
class TfrmMotDePasseOublie : public TPageLoginUser
{
    Q_OBJECT

public:
    explicit TfrmMotDePasseOublie(TLoginUser &pLogin);

    void initForm() override;
    int margeHaute() const override { return -120; }
    QWidget *focusInitial() const override;
    const pagesLogin::TBouton *boutonEchap() const override { return &FBtAnnuler; }

    void btValiderClick();
    void btAnnulerClick();

private:
    pagesLogin::TChamp FChampMail;
    pagesLogin::TBouton FBtValider;
    pagesLogin::TBouton FBtAnnuler;
    TRectangle *FRectangle1 = nullptr;
    TTexte *FLbMotDePasseOublie = nullptr;
    TTexte *FMemo = nullptr;
};
