#pragma once

#include "Fenetre.h"
#include "FiltresLogiciels.h"

class QPushButton;
class QScrollArea;
class TCalque;
class TImage;
class TIndicateurActivite;
class TRectangle;
class TTexte;

// The detail page of one program: its icon, destinations, version, texts, advantages, action
// button, tutorials button and screenshots.
class TfrmApplicationsDesktop : public TFenetre
{
    Q_OBJECT

public:
    TfrmApplicationsDesktop();

    // Fills the page for pLogiciel in its state; pTutoriel: it has tutorials; pDesinstallable:
    // the uninstall button is offered.
    void affiche(const TLogicielJson &pLogiciel, const TEtatLogiciel &pEtat, const QString &pTexteBouton,
                 bool pTutoriel, bool pDesinstallable = false);
    // Shows screenshot pIndex and marks its dot.
    void afficheImage(const TLogicielJson &pLogiciel, int pIndex);
    // Refreshes the state of the action button alone (an installation starts or ends).
    void redessine() override;

    const QString &xiocd() const { return FXiocd; }

    void backClick();
    void selectImageApplication(int pIndex);
    void btViewClick();
    void btDesinstallerClick();

private:
    QScrollArea *FScrollBox = nullptr;
    TImage *FImgCardLogiciel = nullptr;
    TImage *FImgDesktop = nullptr;
    TImage *FImgMobile = nullptr;
    TImage *FImgWeb = nullptr;
    TTexte *FLbCardNom = nullptr;
    TTexte *FLbCardVersion = nullptr;
    TTexte *FLbDescription = nullptr;
    TTexte *FLbDescriptionSmall = nullptr;
    TTexte *FLbDescriptionXL = nullptr;
    TCalque *FLyAvantages = nullptr;
    TCalque *FLyListeAvantages = nullptr;
    QPushButton *FBtView = nullptr;
    TIndicateurActivite *FIndicateur = nullptr;
    QPushButton *FBtDesinstaller = nullptr;
    QPushButton *FBtTutoriels = nullptr;
    TImage *FImgApplicationDesktop = nullptr;
    TTexte *FLbLegendeImg = nullptr;
    TCalque *FLyBoutonsImages = nullptr;
    QString FXiocd;
};
