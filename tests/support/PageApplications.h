#pragma once

#include "Applications.h"

#include <QStringList>

// What the tests read of the software page.

// The filter button of the software page whose filter is pFiltre, wherever it sits.
inline TBoutonFiltre *boutonDuFiltre(const TfrmApplications &pPage, const QString &pFiltre)
{
    const auto vBoutons = pPage.fond()->findChildren<TBoutonFiltre *>();
    for (TBoutonFiltre *vBouton : vBoutons) {
        if (vBouton->TagString() == pFiltre && vBouton->parentWidget())
            return vBouton;
    }
    return nullptr;
}

// The codes of the programs the software page lists, in its order.
inline QStringList logicielsListes(TfrmApplications &pPage)
{
    QStringList vCodes;
    for (int vLigne = 0; vLigne < pPage.modele().rowCount(); ++vLigne)
        vCodes.append(pPage.modele().carte(vLigne).xiocd);
    return vCodes;
}
