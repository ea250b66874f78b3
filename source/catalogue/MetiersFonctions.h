#pragma once

#include <QString>

// News are targeted by trade and job function. The account stores them as labels, French or
// English; these give the label's position in the fixed tables (-1 when it is in neither column).
int getIndexMetier(const QString &pLibelle);
int getIndexFonction(const QString &pLibelle);
