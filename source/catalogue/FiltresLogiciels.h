#pragma once

#include "LogicielJson.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TLogicielsJson;

// Ordered texts of the filters the user selected, in the order of selection.
using TListeDeFiltres = QStringList;

// What an entry's action button offers, in the order the states are decided.
enum class TEtatBoutonLogiciel {
    Installation, // being installed: a spinner, no click
    Installer,
    MiseAJour,
    Ouvrir,
};

// The state of an entry derived from the machine: its installed version and its button.
struct TEtatLogiciel {
    QString versionInstallee; // empty when not installed
    bool miseAJourDisponible = false;
    TEtatBoutonLogiciel bouton = TEtatBoutonLogiciel::Ouvrir;

    // The version a card shows: the installed one, else the latest one.
    QString versionAffichee(const TLogicielJson &pLogiciel) const
    {
        return versionInstallee.isEmpty() ? pLogiciel.derniereVersion() : versionInstallee;
    }
};

// Reads the installed version of pLogiciel and decides its button.
TEtatLogiciel etatDuLogiciel(const TLogicielJson &pLogiciel, bool pEnCoursDInstallation);

// The texts of the two state filters in the current language (lb_maj and lb_new).
struct TTextesEtats {
    QString miseAJour;
    QString nouveau;
};

// Unless pFiltre is "ALL": removes its first equal entry, or appends it when absent.
void ajouteOuSupprimeFiltre(TListeDeFiltres &pFiltres, const QString &pFiltre);

// Family and state test: every kind of filter met must hold; two different families pass nothing.
bool isLogicielInFiltresApplications(const TLogicielJson &pLogiciel, bool pMiseAJourDisponible,
                                     const TListeDeFiltres &pFiltres, const TTextesEtats &pEtats);
// Market test: an entry without markets never passes; every selected market must be among its own.
bool isLogicielInFiltresMarches(const QStringList &pMarches, const TListeDeFiltres &pFiltres);

// The same selections named in the language pCodeApres, from texts of the language pCodeAvant: a
// state by its text, a family or a market through the catalogue entry that bears it (markets by
// their place in the entry's list). A text that no entry bears stays as it is.
TListeDeFiltres traduitFiltresApplications(const TLogicielsJson &pCatalogue, const TListeDeFiltres &pFiltres,
                                           const QString &pCodeAvant, const TTextesEtats &pEtatsAvant,
                                           const QString &pCodeApres, const TTextesEtats &pEtatsApres);
TListeDeFiltres traduitFiltresMarches(const TLogicielsJson &pCatalogue, const TListeDeFiltres &pFiltres,
                                      const QString &pCodeAvant, const QString &pCodeApres);

// Distinct non-empty families, then the two state texts; distinct markets. First occurrence order,
// letter case ignored.
QStringList famillesDuCatalogue(const TLogicielsJson &pCatalogue, const TTextesEtats &pEtats);
QStringList marchesDuCatalogue(const TLogicielsJson &pCatalogue);

// One listed entry and its derived state.
struct TLogicielListe {
    const TLogicielJson *logiciel = nullptr; // valid until the catalogue's next reload
    TEtatLogiciel etat;
};

// The entries the filters keep, in catalogue order, and how many of them each filter text would keep.
struct TListeFiltree {
    std::vector<TLogicielListe> logiciels;
    QHash<QString, int> comptesFamilles; // by family or state text
    QHash<QString, int> comptesMarches;  // by market text
};

// With no filter at all every entry is listed; otherwise an entry must pass both tests.
// pEnCoursDInstallation tells which software codes are being installed.
TListeFiltree filtreLeCatalogue(const TLogicielsJson &pCatalogue, const TListeDeFiltres &pFiltresApplications,
                                const TListeDeFiltres &pFiltresMarches, const TTextesEtats &pEtats,
                                const std::function<bool(const QString &)> &pEnCoursDInstallation);
