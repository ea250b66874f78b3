#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

// One text of a feed in one language.
class TLibelleMultilangue
{
public:
    TLibelleMultilangue() = default;
    TLibelleMultilangue(const QString &pLangue, const QString &pLibelle) : fLangue(pLangue), fLibelle(pLibelle) {}

    void Assign(const TLibelleMultilangue &pSource) { *this = pSource; }

    // Two-letter code as the feed writes it, in any letter case.
    const QString &langue() const { return fLangue; }
    void setLangue(const QString &pValeur) { fLangue = pValeur; }
    const QString &libelle() const { return fLibelle; }
    void setLibelle(const QString &pValeur) { fLibelle = pValeur; }

private:
    QString fLangue;
    QString fLibelle;
};

// Appends to a record list. Feeds carry three or four languages: the first append makes room for
// them at once instead of growing the list one step at a time.
template <typename TListe, typename TRecord> void ajouteEnFin(TListe &pListe, TRecord &&pRecord)
{
    if (pListe.capacity() == 0)
        pListe.reserve(4);
    pListe.push_back(std::forward<TRecord>(pRecord));
}

// One value in several languages, in feed order. The list holds its records by value: copying the
// list copies every record, so two copies never share one.
using TListeLibellesMultilangues = std::vector<TLibelleMultilangue>;
using TListeOfString = QStringList;

// A picture with its captions.
class TImageJson
{
public:
    void Assign(const TImageJson &pSource) { *this = pSource; }

    const QString &url() const { return fUrl; }
    void setUrl(const QString &pValeur) { fUrl = pValeur; }

    // The caption in the current language (see getLibelleDansLaLangue).
    QString legende() const;
    const TListeLibellesMultilangues &legendes() const { return fLegende; }
    void ajouteLegende(TLibelleMultilangue pLegende) { ajouteEnFin(fLegende, std::move(pLegende)); }
    // Removes the caption at pIndex (0-based); an index outside the list changes nothing.
    void supprimeLegende(int pIndex);

private:
    QString fUrl;
    TListeLibellesMultilangues fLegende;
};

using TListeImagesJson = std::vector<TImageJson>;

// One advantage line of a program, in one language.
class TAvantageJson
{
public:
    TAvantageJson() = default;
    TAvantageJson(const QString &pLangue, const QString &pTitre, const QString &pCommentaire)
        : fLangue(pLangue), fTitre(pTitre), fCommentaire(pCommentaire)
    {
    }

    void Assign(const TAvantageJson &pSource) { *this = pSource; }

    const QString &langue() const { return fLangue; }
    void setLangue(const QString &pValeur) { fLangue = pValeur; }
    const QString &titre() const { return fTitre; }
    void setTitre(const QString &pValeur) { fTitre = pValeur; }
    const QString &commentaire() const { return fCommentaire; }
    void setCommentaire(const QString &pValeur) { fCommentaire = pValeur; }

private:
    QString fLangue;
    QString fTitre;
    QString fCommentaire;
};

using TListeAvantagesJson = std::vector<TAvantageJson>;

// Code of the interface language ("FR", "EN", ...), asked of the source the program plugs in at
// every call, so that a change of language shows at the next read. Without a source, the
// language a fresh settings object would have: the user's locale.
QString getCodeLangueCourante();
// The program plugs in where the language comes from (its settings); empty to unplug it.
void definitSourceCodeLangue(std::function<QString()> pSource);

// True when a feed's language code names the current language. Feeds write codes in any case.
bool estCeQueLaLangueEstCourante(const QString &pLangue, const QString &pCodeCourant);

// The text of the current language; when it is missing or empty, the first entry's text (so the
// first entry of every value is its fallback language).
QString getLibelleDansLaLangue(const TListeLibellesMultilangues &pListe);
// The same for the language of code pCode, whatever the current one is.
QString getLibelleDansLaLangue(const TListeLibellesMultilangues &pListe, const QString &pCode);

// A text of every record of the language pCode (pTexte picks it), in order, without fallback.
template <typename TListe, typename TTexte>
QStringList getTextesDeLaLangue(const TListe &pListe, TTexte pTexte, const QString &pCode)
{
    QStringList vTextes;
    for (const auto &vRecord : pListe) {
        if (estCeQueLaLangueEstCourante(vRecord.langue(), pCode))
            vTextes.append(std::invoke(pTexte, vRecord));
    }
    return vTextes;
}

// The same in the current language.
template <typename TListe, typename TTexte> QStringList getTextesDeLaLangue(const TListe &pListe, TTexte pTexte)
{
    return getTextesDeLaLangue(pListe, pTexte, getCodeLangueCourante());
}

// The texts of every entry of the language pCode (the current one by default), in order, without fallback.
inline QStringList getLibellesDeLaLangue(const TListeLibellesMultilangues &pListe, const QString &pCode)
{
    return getTextesDeLaLangue(pListe, &TLibelleMultilangue::libelle, pCode);
}
inline QStringList getLibellesDeLaLangue(const TListeLibellesMultilangues &pListe)
{
    return getLibellesDeLaLangue(pListe, getCodeLangueCourante());
}
