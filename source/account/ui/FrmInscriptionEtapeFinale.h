#pragma once

#include "PageLoginUser.h"

// The wizard's result page: it sends the sign-up when it is shown, then shows the success or the
// failure block that the answer calls for.
class TfrmInscriptionEtapeFinale : public TPageLoginUser
{
    Q_OBJECT

public:
    explicit TfrmInscriptionEtapeFinale(TLoginUser &pLogin);

    void initForm() override;
    int margeHaute() const override { return -40; }
    const TBouton *boutonEchap() const override { return &FBtAnnuler; }

    void succes();
    void echec();
    bool succesAffiche() const;
    bool echecAffiche() const;

    void btAnnulerClick();

private:
    TRectangle *FRectangle1 = nullptr;
    TTexte *FLbFenetreInsciptionEtape1 = nullptr;
    QWidget *FLyOk = nullptr;
    QWidget *FLyKO = nullptr;
    QWidget *FLayout7 = nullptr;
    TTexte *FLabel1 = nullptr;
    TTexte *FLabel2 = nullptr;
    TBouton FBtAnnuler;
};
