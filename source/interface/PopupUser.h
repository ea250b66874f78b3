#pragma once

#include "Fenetre.h"

class TTexte;

// The user pop-up: the account's name and e-mail under the header's user area.
class TfrmPopupUser : public TFenetre
{
    Q_OBJECT

public:
    TfrmPopupUser();

    TTexte *lbInitiales() const { return FInitiales; }
    TTexte *lbEmail() const { return FEmail; }

private:
    TTexte *FInitiales = nullptr;
    TTexte *FEmail = nullptr;
};
