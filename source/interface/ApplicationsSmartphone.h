#pragma once

#include "Fenetre.h"

class TImage;
class TLogicielJson;

// The pop-up that lets the user choose the store of a smartphone app.
class TfrmApplicationsSmartphone : public TFenetre
{
    Q_OBJECT

public:
    TfrmApplicationsSmartphone();

    // Both stores idle: no address, the default cursor.
    void initForm() override;
    // Each store whose address the app gives reacts to clicks.
    void prepare(const TLogicielJson &pLogiciel);

    TImage *imgAndroid() const { return FImgAndroid; }
    TImage *imgApple() const { return FImgApple; }

    void imgStoreClick(TImage *pImage);
    void imgCloseClick();

private:
    TImage *FImgAndroid = nullptr;
    TImage *FImgApple = nullptr;
};
