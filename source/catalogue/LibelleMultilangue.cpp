/*
 * Picks, from a value given in several languages, the text to show. The current language code
 * comes from a function the program plugs in, or from the system locale when none is plugged. That
 * function is kept in one function-local static shared by every caller and read again at each
 * lookup, so replacing it shows at the next read.
 */
#include "LibelleMultilangue.h"

#include "Utilitaires.h"

namespace {
// A function-local static is built on first use, so it exists before any caller reaches it,
// whatever order other files' statics start in.
std::function<QString()> &sourceCodeLangue()
{
    static std::function<QString()> vSource;
    return vSource;
}
} // namespace

void definitSourceCodeLangue(std::function<QString()> pSource)
{
    sourceCodeLangue() = std::move(pSource);
}

QString getCodeLangueCourante()
{
    if (const auto &vSource = sourceCodeLangue())
        return vSource();
    return getCodeLangue(getLangueSysteme());
}

bool estCeQueLaLangueEstCourante(const QString &pLangue, const QString &pCodeCourant)
{
    // Language codes are ASCII: a case-insensitive comparison is what upper-casing both sides
    // means, without the Turkish dotted capital I that a linguistic upper-casing would give "it".
    return pLangue.compare(pCodeCourant, Qt::CaseInsensitive) == 0;
}

QString getLibelleDansLaLangue(const TListeLibellesMultilangues &pListe)
{
    return pListe.empty() ? QString() : getLibelleDansLaLangue(pListe, getCodeLangueCourante());
}

QString getLibelleDansLaLangue(const TListeLibellesMultilangues &pListe, const QString &pCode)
{
    if (pListe.empty())
        return {};
    for (const TLibelleMultilangue &vLibelle : pListe) {
        if (estCeQueLaLangueEstCourante(vLibelle.langue(), pCode)) {
            if (!vLibelle.libelle().isEmpty())
                return vLibelle.libelle();
            // The current language's entry is found but empty: the search stops and falls back to
            // the first entry, e.g. {EN "Hello", FR ""} with code "fr" gives "Hello".
            break;
        }
    }
    return pListe.front().libelle();
}

QString TImageJson::legende() const
{
    return getLibelleDansLaLangue(fLegende);
}

void TImageJson::supprimeLegende(int pIndex)
{
    if (pIndex >= 0 && pIndex < static_cast<int>(fLegende.size()))
        fLegende.erase(fLegende.begin() + pIndex);
}
