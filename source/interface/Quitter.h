#pragma once

#include "Fenetre.h"

// The quit dialog: cancel, hide in the notification area, or end the hub.
class TfrmQuitter : public TFenetre
{
    Q_OBJECT

public:
    TfrmQuitter();

private:
    void btAnnulerClick();
    void btMasquerClick();
    void btQuitterClick();
};
