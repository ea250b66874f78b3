#pragma once

#include "Fenetre.h"

// The projects page: a placeholder until the projects space opens.
class TfrmProjets : public TFenetre
{
    Q_OBJECT

public:
    TfrmProjets();
};
