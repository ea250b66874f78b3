/*
 * Turns the account's country text into a country position: decimal digits are read directly as
 * the index, and anything else goes to the caller's name lookup.
 */
#include "PositionPays.h"

namespace positionpays {

std::optional<int> indexEnChiffres(QStringView pPays)
{
    const QStringView vTexte = pPays.trimmed();
    const qsizetype vDebut = (vTexte.startsWith(u'-') || vTexte.startsWith(u'+')) ? 1 : 0;
    // A lone "-" or "+", or an empty text, leaves no digits, so it is not a number.
    if (vTexte.size() == vDebut)
        return std::nullopt;
    for (qsizetype i = vDebut; i < vTexte.size(); ++i) {
        if (vTexte.at(i) < u'0' || vTexte.at(i) > u'9')
            return std::nullopt;
    }
    bool vOk = false;
    // Only digits reached here, so toInt fails only on overflow, such as "99999999999".
    const int vNombre = vTexte.toInt(&vOk, 10);
    if (!vOk)
        return std::nullopt;
    return vNombre;
}

int positionDuPays(const QString &pPays, const std::function<int(const QString &)> &pIndexDuNom)
{
    if (const std::optional<int> vNombre = indexEnChiffres(pPays))
        return *vNombre;
    const int vIndex = pIndexDuNom ? pIndexDuNom(pPays.trimmed()) : -1;
    return vIndex >= 0 ? vIndex : POSITION_PAR_DEFAUT;
}

} // namespace positionpays
