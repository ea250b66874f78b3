/*
 * Maps a trade or job-function label to its row in one of two fixed tables, each row pairing a
 * French label with its English one. Both public functions hand their table to one template that
 * scans the French column, then the English, ignoring letter case, so a label gives the same row
 * number whichever language it was stored in.
 */
#include "MetiersFonctions.h"

#include <QStringView>

#include <array>
#include <utility>

namespace {

using TLibelleTraduit = std::pair<const char16_t *, const char16_t *>; // French, English

// The row order is the index returned: moving or inserting a row changes the numbers callers
// receive.
constexpr std::array<TLibelleTraduit, 14> FONCTIONS = {{
    {u"Acheteur", u"Buyer"},
    {u"Acousticien", u"Acoustic technician"},
    {u"Architecte", u"Architect"},
    {u"Chargé d'affaire", u"Business manager"},
    {u"Chargé d'études", u"Analyst"},
    {u"Commercial", u"Sales representative"},
    {u"Conducteur de travaux", u"Works foreman"},
    {u"Directeur", u"Director"},
    {u"Ingénieur", u"Engineer"},
    {u"Métreur", u"Quantity surveyor"},
    {u"Technicien", u"Technician"},
    {u"Thermicien", u"Thermal technician"},
    {u"Vendeur de comptoir", u"OTC vendor"},
    {u"Autre", u"Other"},
}};

constexpr std::array<TLibelleTraduit, 13> METIERS = {{
    {u"Architecte", u"Architect"},
    {u"Bureau d'études", u"Design office"},
    {u"Collectivité", u"Local authority"},
    {u"Constructeur", u"Builder"},
    {u"Distributeur", u"Distributor"},
    {u"Economiste", u"Economist"},
    {u"Entreprise Générale", u"General contractor"},
    {u"Hôpital", u"Hospital"},
    {u"Installateur", u"Fitter"},
    {u"Maître d'œuvre", u"Project manager"},
    {u"Maître d'ouvrage", u"Client"},
    {u"Organisme de contrôle", u"Control body"},
    {u"Autre", u"Other"},
}};

// Example with FONCTIONS: "engineer" misses every French label, then matches the English of row 8
// and returns 8.
template <std::size_t N> int indexDansTable(const std::array<TLibelleTraduit, N> &pTable, const QString &pLibelle)
{
    // An empty label would match nothing, so it is refused before either scan.
    if (pLibelle.isEmpty())
        return -1;
    // French column first, then English: no label appears at two positions, so the order only
    // saves work.
    for (bool vFrancais : {true, false}) {
        for (std::size_t i = 0; i < N; ++i) {
            const QStringView vLibelle(vFrancais ? pTable[i].first : pTable[i].second);
            if (QStringView(pLibelle).compare(vLibelle, Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

int getIndexMetier(const QString &pLibelle)
{
    return indexDansTable(METIERS, pLibelle);
}

int getIndexFonction(const QString &pLibelle)
{
    return indexDansTable(FONCTIONS, pLibelle);
}
