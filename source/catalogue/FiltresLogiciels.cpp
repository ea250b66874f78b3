/*
 * Works out each catalogue entry's state and filters the catalogue by family, update, new and
 * market. etatDuLogiciel derives the installed version, update flag and button. filtreLeCatalogue
 * runs every entry through it and the two filter tests, counting kept entries per family and per
 * market. famillesDuCatalogue and marchesDuCatalogue build the filter lists in the current
 * language without duplicates. The traduit functions carry chosen filters from one language code
 * to another.
 */
#include "FiltresLogiciels.h"

#include "LogicielsJson.h"
#include "Utilitaires.h"

#include <QSet>

namespace {

// ajouteOuSupprimeFiltre ignores this text, so it never enters a filter list.
const QString TOUS = QStringLiteral("ALL");

// A list of texts without two equal ones, letter case ignored, in the order of first occurrence.
// The texts seen are kept case-folded in a set: the catalogue's ten thousand entries are checked
// against it without comparing each with every text kept so far.
class TListeSansDoublon
{
public:
    // Two sets are kept: the exact texts, and their folded forms. Example: after "Santé", adding
    // "SANTÉ" inserts it into FTelsQuels, but its folded form is already in FVus, so it is not
    // listed. A later "SANTÉ" stops at the exact check. Empty texts are never listed.
    void ajoute(const QString &pTexte)
    {
        // Most entries repeat a text exactly: found as it is, without folding a copy of it.
        if (pTexte.isEmpty() || FTelsQuels.contains(pTexte))
            return;
        FTelsQuels.insert(pTexte);
        const qsizetype vAvant = FVus.size();
        FVus.insert(pTexte.toCaseFolded());
        if (FVus.size() != vAvant)
            FListe.append(pTexte);
    }
    // Returned by reference so callers can append to it and move it out.
    QStringList &liste() { return FListe; }

private:
    QStringList FListe;
    QSet<QString> FTelsQuels;
    QSet<QString> FVus;
};

// Each filter of the list through pTraduit, in order.
template <typename TTraduction> TListeDeFiltres traduitChacun(const TListeDeFiltres &pFiltres, TTraduction pTraduit)
{
    TListeDeFiltres vFiltres;
    vFiltres.reserve(pFiltres.size());
    for (const QString &vFiltre : pFiltres)
        vFiltres.append(pTraduit(vFiltre));
    return vFiltres;
}

} // namespace

// Button order: an installation in progress wins. Next, a desktop program with no installed
// version gets Installer, then an update gets MiseAJour. Everything else gets Ouvrir, including
// every non-desktop entry.
TEtatLogiciel etatDuLogiciel(const TLogicielJson &pLogiciel, bool pEnCoursDInstallation)
{
    TEtatLogiciel vEtat;
    // Only desktop programs are looked for on the disk: the others are never "installed".
    // Read on a worker when the catalogue was loaded: ten thousand files opened here held the
    // window for tens of milliseconds.
    if (pLogiciel.destinationDesktop()) {
        const std::optional<QString> &vRelevee = pLogiciel.versionInstalleeRelevee();
        // With no version recorded at load, the disk is read now.
        vEtat.versionInstallee =
            vRelevee ? *vRelevee : getVersionLogicielInstalle(pLogiciel.repertoireProgramFiles(), pLogiciel.xiocd());
    }
    // An update is offered only for a desktop program whose installed version is known and older
    // than the latest.
    vEtat.miseAJourDisponible = pLogiciel.destinationDesktop() && !vEtat.versionInstallee.isEmpty() &&
                                estCeQueLaVersionEstPlusRecente(pLogiciel.derniereVersion(), vEtat.versionInstallee);
    if (pEnCoursDInstallation)
        vEtat.bouton = TEtatBoutonLogiciel::Installation;
    else if (pLogiciel.destinationDesktop() && vEtat.versionInstallee.isEmpty())
        vEtat.bouton = TEtatBoutonLogiciel::Installer;
    else if (vEtat.miseAJourDisponible)
        vEtat.bouton = TEtatBoutonLogiciel::MiseAJour;
    else
        vEtat.bouton = TEtatBoutonLogiciel::Ouvrir;
    return vEtat;
}

// The first occurrence is removed if present; otherwise the filter is appended at the end.
void ajouteOuSupprimeFiltre(TListeDeFiltres &pFiltres, const QString &pFiltre)
{
    if (pFiltre == TOUS)
        return;
    const qsizetype vPosition = pFiltres.indexOf(pFiltre);
    if (vPosition >= 0)
        pFiltres.removeAt(vPosition);
    else
        pFiltres.append(pFiltre);
}

// Each kind of filter must hold, but a kind not chosen is not checked. Example: {family X, update
// text} keeps a family-X entry with an update, and drops one without. An empty list keeps all.
bool isLogicielInFiltresApplications(const TLogicielJson &pLogiciel, bool pMiseAJourDisponible,
                                     const TListeDeFiltres &pFiltres, const TTextesEtats &pEtats)
{
    if (pFiltres.isEmpty())
        return true;
    bool vFamilleDemandee = false, vMajDemandee = false, vNewDemandee = false;
    bool vFamilleOk = true, vMajOk = false, vNewOk = false;
    const QString vFamille = pLogiciel.famille();
    for (const QString &vFiltre : pFiltres) {
        if (vFiltre == pEtats.miseAJour) {
            vMajDemandee = true;
            vMajOk = pMiseAJourDisponible;
        } else if (vFiltre == pEtats.nouveau) {
            vNewDemandee = true;
            vNewOk = pLogiciel.familleNew();
        } else {
            vFamilleDemandee = true;
            // Every family filter must equal the one family of the entry, so two different
            // families chosen together keep nothing.
            vFamilleOk = vFamilleOk && vFiltre == vFamille;
        }
    }
    return (!vFamilleDemandee || vFamilleOk) && (!vMajDemandee || vMajOk) && (!vNewDemandee || vNewOk);
}

// An entry without markets fails even an empty filter list. Otherwise each filter must be one of
// its markets, case ignored.
bool isLogicielInFiltresMarches(const QStringList &pMarches, const TListeDeFiltres &pFiltres)
{
    if (pMarches.isEmpty())
        return false;
    for (const QString &vFiltre : pFiltres) {
        if (!pMarches.contains(vFiltre, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

TListeDeFiltres traduitFiltresApplications(const TLogicielsJson &pCatalogue, const TListeDeFiltres &pFiltres,
                                           const QString &pCodeAvant, const TTextesEtats &pEtatsAvant,
                                           const QString &pCodeApres, const TTextesEtats &pEtatsApres)
{
    // State texts map directly. A family label takes its translation from the first entry whose
    // family reads the same in the old language. A filter matched nowhere is kept as is.
    const auto traduit = [&](const QString &pFiltre) {
        if (pFiltre == pEtatsAvant.miseAJour)
            return pEtatsApres.miseAJour;
        if (pFiltre == pEtatsAvant.nouveau)
            return pEtatsApres.nouveau;
        for (const auto &vLogiciel : pCatalogue.listeLogicielsJson) {
            if (getLibelleDansLaLangue(vLogiciel->familles(), pCodeAvant) == pFiltre)
                return getLibelleDansLaLangue(vLogiciel->familles(), pCodeApres);
        }
        return pFiltre;
    };
    return traduitChacun(pFiltres, traduit);
}

TListeDeFiltres traduitFiltresMarches(const TLogicielsJson &pCatalogue, const TListeDeFiltres &pFiltres,
                                      const QString &pCodeAvant, const QString &pCodeApres)
{
    const auto traduit = [&](const QString &pFiltre) {
        for (const auto &vLogiciel : pCatalogue.listeLogicielsJson) {
            // The position in the entry's old-language market list picks the same position in the
            // new one. If the new list is shorter, the search moves on to the next entry.
            const qsizetype vPlace = getLibellesDeLaLangue(vLogiciel->listeMarches(), pCodeAvant).indexOf(pFiltre);
            const QStringList vApres = getLibellesDeLaLangue(vLogiciel->listeMarches(), pCodeApres);
            if (vPlace >= 0 && vPlace < vApres.size())
                return vApres.at(vPlace);
        }
        return pFiltre;
    };
    return traduitChacun(pFiltres, traduit);
}

QStringList famillesDuCatalogue(const TLogicielsJson &pCatalogue, const TTextesEtats &pEtats)
{
    // An empty catalogue gives an empty list, without even the two state texts.
    if (pCatalogue.listeLogicielsJson.empty())
        return {};
    // The language once for the whole catalogue: asking it costs more than the look-up itself.
    const QString vCode = getCodeLangueCourante();
    TListeSansDoublon vFamilles;
    for (const auto &vLogiciel : pCatalogue.listeLogicielsJson)
        vFamilles.ajoute(getLibelleDansLaLangue(vLogiciel->familles(), vCode));
    // The update and new texts always come after the families.
    vFamilles.liste() << pEtats.miseAJour << pEtats.nouveau;
    return std::move(vFamilles.liste());
}

QStringList marchesDuCatalogue(const TLogicielsJson &pCatalogue)
{
    const QString vCode = getCodeLangueCourante();
    TListeSansDoublon vMarches;
    for (const auto &vLogiciel : pCatalogue.listeLogicielsJson) {
        for (const TLibelleMultilangue &vMarche : vLogiciel->listeMarches()) {
            // Only labels in the current language are listed.
            if (estCeQueLaLangueEstCourante(vMarche.langue(), vCode))
                vMarches.ajoute(vMarche.libelle());
        }
    }
    return std::move(vMarches.liste());
}

TListeFiltree filtreLeCatalogue(const TLogicielsJson &pCatalogue, const TListeDeFiltres &pFiltresApplications,
                                const TListeDeFiltres &pFiltresMarches, const TTextesEtats &pEtats,
                                const std::function<bool(const QString &)> &pEnCoursDInstallation)
{
    TListeFiltree vListe;
    vListe.logiciels.reserve(pCatalogue.listeLogicielsJson.size());
    // Without any filter, both tests are skipped.
    const bool vSansFiltre = pFiltresApplications.isEmpty() && pFiltresMarches.isEmpty();
    const QString vCode = getCodeLangueCourante();
    for (const auto &vLogiciel : pCatalogue.listeLogicielsJson) {
        const TEtatLogiciel vEtat =
            etatDuLogiciel(*vLogiciel, pEnCoursDInstallation && pEnCoursDInstallation(vLogiciel->xiocd()));
        const QStringList vMarches = getLibellesDeLaLangue(vLogiciel->listeMarches(), vCode);
        // Without any filter every entry is listed, even one without markets.
        if (!vSansFiltre &&
            !(isLogicielInFiltresApplications(*vLogiciel, vEtat.miseAJourDisponible, pFiltresApplications, pEtats) &&
              isLogicielInFiltresMarches(vMarches, pFiltresMarches)))
            continue;
        // A program being installed is not counted as having an update.
        if (vEtat.bouton == TEtatBoutonLogiciel::MiseAJour)
            ++vListe.comptesFamilles[pEtats.miseAJour];
        if (vLogiciel->familleNew())
            ++vListe.comptesFamilles[pEtats.nouveau];
        // An entry without a family label in the current language adds to no family count.
        if (const QString vFamille = getLibelleDansLaLangue(vLogiciel->familles(), vCode); !vFamille.isEmpty())
            ++vListe.comptesFamilles[vFamille];
        for (const QString &vMarche : vMarches)
            ++vListe.comptesMarches[vMarche];
        // The pointer refers into the catalogue, so the list is usable only while that catalogue
        // lives.
        vListe.logiciels.push_back({vLogiciel.get(), vEtat});
    }
    return vListe;
}
