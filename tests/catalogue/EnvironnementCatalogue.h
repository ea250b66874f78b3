#pragma once

#include "Globaux.h"
#include "LibelleMultilangue.h"
#include "Parametres.h"
#include "PaysDuCompte.h"

#include <QTemporaryDir>

// What the catalogue expects around it, for one test: a hub folder in a temporary place, a settings
// object that gives the language, and no account country. Everything is undone on destruction.
class TEnvironnementCatalogue
{
public:
    explicit TEnvironnementCatalogue(int pLangue = 0)
    {
        qputenv("XDG_DATA_HOME", FDossier.path().toUtf8());
        if (pLangue != 0)
            FParametres.setLangue(pLangue);
        globaux().parametres = &FParametres;
        definitSourceCodeLangue([this] { return FParametres.getLangueForDescription(); });
        paysducompte::reinitialise();
    }
    ~TEnvironnementCatalogue()
    {
        paysducompte::reinitialise();
        definitSourceCodeLangue({});
        globaux().parametres = nullptr;
    }
    TEnvironnementCatalogue(const TEnvironnementCatalogue &) = delete;
    TEnvironnementCatalogue &operator=(const TEnvironnementCatalogue &) = delete;

    bool valide() const { return FDossier.isValid(); }
    TParametres &parametres() { return FParametres; }

private:
    QTemporaryDir FDossier;
    TParametres FParametres;
};
