#pragma once

#include "PageLoginUser.h"

// The SIREN page: after a sign-in, the company number the account still lacks.
class TfrmSaisieSiren : public TPageLoginUser
{
    Q_OBJECT

public:
    explicit TfrmSaisieSiren(TLoginUser &pLogin);

    void initForm() override;
    int margeHaute() const override { return -120; }
    QWidget *focusInitial() const override;
    const pagesLogin::TBouton *boutonEchap() const override { return &FBtAnnuler; }

    QString siren() const;

    void btValiderClick();
    void btAnnulerClick();

private:
    pagesLogin::TChamp FChampSiren;
    pagesLogin::TBouton FBtValider;
    pagesLogin::TBouton FBtAnnuler;
    TRectangle *FRectangle1 = nullptr;
    TTexte *FLbDonneesManquantes = nullptr;
    TTexte *FMemo = nullptr;
};
