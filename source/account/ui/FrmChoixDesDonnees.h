#pragma once

#include "PageLoginUser.h"

class TClient;

// The data-choice page: the account stored here and the one the service holds, side by side,
// when they differ; the user keeps one of them.
class TfrmChoixDesDonnees : public TPageLoginUser
{
    Q_OBJECT

public:
    // The columns, as the labels' tags name them.
    enum : int { AUCUN_CHOIX = -1, CHOIX_LOCAL = 0, CHOIX_CLOUD = 1 };

    explicit TfrmChoixDesDonnees(TLoginUser &pLogin);

    void initForm() override;
    int margeHaute() const override { return -50; }
    const TBouton *boutonEchap() const override { return &FBtAnnuler; }

    int choix() const { return FChoix; }

    void labelClick(int pTag);
    void btValiderClick();
    void btAnnulerClick();

private:
    // One column: its explanatory text, its frame, a caption and a value label per field.
    struct TColonne {
        TTexte *explication = nullptr;
        TRectangle *cadre = nullptr;
        QList<TTexte *> legendes;
        QList<TTexte *> valeurs;
    };
    TColonne nouvelleColonneDeDonnees(QWidget *pParent, const QString &pPrefixe, const QString &pNomExplication,
                                      const QString &pNomCadre, int pTag);
    void remplit(const TColonne &pColonne, const TClient &pClient);
    void marqueLeChoix();

    int FChoix = AUCUN_CHOIX;
    TRectangle *FRectangle1 = nullptr;
    TTexte *FLbChoix = nullptr;
    TColonne FLocale;
    TColonne FCloud;
    TBouton FBtValider;
    TBouton FBtAnnuler;
};
