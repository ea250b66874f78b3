/*
 * Cuts each line of a notification body to notifications::LONGUEUR_MAX_LIGNE characters, ellipsis
 * included, so every program line keeps its own limit.
 */
#include "PresentateurNotifications.h"

namespace {

QString ligneLimitee(const QString &pLigne)
{
    if (pLigne.size() <= notifications::LONGUEUR_MAX_LIGNE)
        return pLigne;
    // One place is kept for the ellipsis: a 401-character line becomes 399 characters plus the
    // ellipsis.
    qsizetype vLongueur = notifications::LONGUEUR_MAX_LIGNE - 1;
    if (pLigne.at(vLongueur - 1).isHighSurrogate())
        --vLongueur;
    return pLigne.left(vLongueur) + QChar(0x2026);
}

} // namespace

QString notifications::corpsLimite(const QString &pCorps)
{
    QStringList vLignes = pCorps.split(QLatin1Char('\n'));
    for (QString &vLigne : vLignes)
        vLigne = ligneLimitee(vLigne);
    return vLignes.join(QLatin1Char('\n'));
}
