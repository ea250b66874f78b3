#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QJsonObject;

// A news item the user has dismissed.
class TParametresDeLaNews
{
public:
    TParametresDeLaNews() = default;
    TParametresDeLaNews(const QString &pUniqueIdNews, bool pNePlusAfficher)
        : fUniqueIdNews(pUniqueIdNews), fNePlusAfficher(pNePlusAfficher)
    {
    }

    const QString &uniqueIdNews() const { return fUniqueIdNews; }
    void setUniqueIdNews(const QString &pValeur) { fUniqueIdNews = pValeur; }
    bool nePlusAfficher() const { return fNePlusAfficher; }
    void setNePlusAfficher(bool pValeur) { fNePlusAfficher = pValeur; }

private:
    QString fUniqueIdNews;
    bool fNePlusAfficher = false;
};

using TListeParametresDesNews = std::vector<std::unique_ptr<TParametresDeLaNews>>;

// The hub's own per-user settings, kept as one JSON line in "params.dat" in the hub folder.
class TParametres
{
public:
    TParametres();
    ~TParametres();
    TParametres(const TParametres &) = delete;
    TParametres &operator=(const TParametres &) = delete;

    // Loads the file; a missing or unreadable file starts a first launch (the file is then written).
    void readParametres();
    // Writes the file atomically; false when it could not be written.
    bool saveParametres() const;

    // Copies the scalar settings, then records a fresh copy of each of the source's news entries
    // (entries this object already has are kept, or updated when the source has the same id).
    void assign(const TParametres &pSource);

    // Records a dismissed news item; the settings own pParams from now on.
    void ajouteParametreNews(std::unique_ptr<TParametresDeLaNews> pParams);
    bool estCeQueLaNewsADejaEteLu(const QString &pIdNews) const;

    // Sets langue from the signed-in user's country position (getLangueDuPays: 61 Spain gives
    // Spanish, 69 France French, ..., any other English); does not save. The account subsystem
    // resolves the position from the account's Pays, which keeps the settings free of the account
    // records.
    void updateLangueFromPaysUserApresProtection(int pPositionPays);

    // Code of the current language ("FR", "EN", ...) used to pick per-language texts.
    QString getLangueForDescription() const;
    // The same for any language number.
    static QString getLangueForDescription(int pLangue);

    // Path of the settings file; empty when the hub folder cannot be created.
    static QString cheminFichier();

    const QString &zoneUser() const { return fZoneUser; }
    void setZoneUser(const QString &pValeur) { fZoneUser = pValeur; }
    int langue() const { return fLangue; }
    void setLangue(int pValeur) { fLangue = pValeur; }
    int statusFermer() const { return fStatusFermer; }
    void setStatusFermer(int pValeur) { fStatusFermer = pValeur; }
    const TListeParametresDesNews &listeParametresDesNews() const { return fListeParametresDesNews; }
    bool premierLancement() const { return fPremierLancement; }
    void setPremierLancement(bool pValeur) { fPremierLancement = pValeur; }
    bool afficherNews() const { return fAfficherNews; }
    void setAfficherNews(bool pValeur) { fAfficherNews = pValeur; }

    // The one-line JSON form of the settings, members in their fixed order, without line end.
    QByteArray versJson() const;

private:
    void lireDepuisJson(const QJsonObject &pObjet);

    QString fZoneUser;
    int fLangue;
    int fStatusFermer = 1;
    TListeParametresDesNews fListeParametresDesNews;
    bool fPremierLancement = false;
    bool fAfficherNews = true;
};
