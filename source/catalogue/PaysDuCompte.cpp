/*
 * Holds two replaceable lookups behind function-local statics: one giving the account's country
 * text, one turning a country name into a table position. Each getter calls its plugged-in source
 * when one is set; otherwise the country is empty and names are matched against a small built-in
 * list. reinitialise clears both, so later calls fall back again.
 */
#include "PaysDuCompte.h"

#include <QStringView>

#include <array>

namespace paysducompte {

namespace {

// Built on first call, the static keeps the source from one definitSourcePaysCompte to the next;
// an empty std::function means none is plugged in.
std::function<QString()> &sourcePays()
{
    static std::function<QString()> vSource;
    return vSource;
}

std::function<int(const QString &)> &sourceIndex()
{
    static std::function<int(const QString &)> vSource;
    return vSource;
}

struct TNomDePays {
    const char16_t *nom;
    int index;
};

// Until the country table is here: the names of the countries that have a file of their own,
// in the table's languages.
constexpr std::array<TNomDePays, 17> NOMS_CONNUS = {{
    {u"France", INDEX_FRANCE},
    {u"Francia", INDEX_FRANCE},
    {u"Frankreich", INDEX_FRANCE},
    {u"Frankrijk", INDEX_FRANCE},
    {u"Espagne", INDEX_ESPAGNE},
    {u"Spain", INDEX_ESPAGNE},
    {u"España", INDEX_ESPAGNE},
    {u"Spanien", INDEX_ESPAGNE},
    {u"Spagna", INDEX_ESPAGNE},
    {u"Spanje", INDEX_ESPAGNE},
    {u"Grande-Bretagne", INDEX_GRANDE_BRETAGNE},
    {u"Great Britain", INDEX_GRANDE_BRETAGNE},
    {u"Gran Bretaña", INDEX_GRANDE_BRETAGNE},
    {u"Großbritannien", INDEX_GRANDE_BRETAGNE},
    {u"Gran Bretagna", INDEX_GRANDE_BRETAGNE},
    {u"Groot-Brittannië", INDEX_GRANDE_BRETAGNE},
    {u"Royaume-Uni", INDEX_GRANDE_BRETAGNE},
}};

// A linear scan ignoring letter case; several names share one index, and a name not listed, such
// as "Italia", gives -1.
int indexDesNomsConnus(const QString &pNom)
{
    for (const TNomDePays &vPays : NOMS_CONNUS) {
        if (QStringView(pNom).compare(QStringView(vPays.nom), Qt::CaseInsensitive) == 0)
            return vPays.index;
    }
    return -1;
}

} // namespace

QString getPaysCompte()
{
    return sourcePays() ? sourcePays()() : QString();
}

void definitSourcePaysCompte(std::function<QString()> pSource)
{
    sourcePays() = std::move(pSource);
}

int getIndexPays(const QString &pNom)
{
    return sourceIndex() ? sourceIndex()(pNom) : indexDesNomsConnus(pNom);
}

void definitSourceIndexPays(std::function<int(const QString &)> pSource)
{
    sourceIndex() = std::move(pSource);
}

void reinitialise()
{
    sourcePays() = nullptr;
    sourceIndex() = nullptr;
}

} // namespace paysducompte
