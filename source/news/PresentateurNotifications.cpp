#include "PresentateurNotifications.h"

QString notifications::corpsLimite(const QString &pCorps)
{
    if (pCorps.size() <= LONGUEUR_MAX_CORPS)
        return pCorps;
    qsizetype vLongueur = LONGUEUR_MAX_CORPS - 1;
    if (pCorps.at(vLongueur - 1).isHighSurrogate())
        --vLongueur;
    return pCorps.left(vLongueur) + QChar(0x2026);
}
