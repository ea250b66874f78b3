/*
 * Describes a tutorial video by a code and three per-language label lists: names, addresses and
 * thumbnails. The adders append to those lists through ajouteEnFin; nom, url and vignette pass
 * each list to getLibelleDansLaLangue to pick the text for the current language, and codeYoutube
 * builds on url. Assign replaces every field with the source's.
 */
#pragma once

#include "LibelleMultilangue.h"

#include <QString>

// A video about one of the tools.
class TTutorielJson
{
public:
    void Assign(const TTutorielJson &pSource) { *this = pSource; }

    const QString &xiocd() const { return fXiocd; }
    void setXiocd(const QString &pValeur) { fXiocd = pValeur; }

    QString nom() const { return getLibelleDansLaLangue(fNom); }
    QString url() const { return getLibelleDansLaLangue(fUrl); }
    QString vignette() const { return getLibelleDansLaLangue(fVignette); }
    // The video's code: what follows "watch?v=" in the address of the current language.
    QString codeYoutube() const;

    const TListeLibellesMultilangues &noms() const { return fNom; }
    const TListeLibellesMultilangues &urls() const { return fUrl; }
    const TListeLibellesMultilangues &vignettes() const { return fVignette; }

    void ajouteNom(TLibelleMultilangue pNom) { ajouteEnFin(fNom, std::move(pNom)); }
    void ajouteUrl(TLibelleMultilangue pUrl) { ajouteEnFin(fUrl, std::move(pUrl)); }
    void ajouteVignette(TLibelleMultilangue pVignette) { ajouteEnFin(fVignette, std::move(pVignette)); }

private:
    TListeLibellesMultilangues fNom;
    TListeLibellesMultilangues fUrl;
    TListeLibellesMultilangues fVignette;
    QString fXiocd;
};
