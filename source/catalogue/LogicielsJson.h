#pragma once

#include "LogicielJson.h"
#include "TutorielJson.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

struct TCatalogueLu;

// The catalogue owns its entries; pages keep plain pointers to them, valid until the next reload.
using TListeLogicielsJson = std::vector<std::unique_ptr<TLogicielJson>>;
using TListeTutorielsJson = std::vector<std::unique_ptr<TTutorielJson>>;

// The software catalogue: the programs and tutorials of the JSON file of the user's country, and
// the hub's own latest release. It lives only in memory: empty when the hub started offline.
class TLogicielsJson
{
public:
    // Loads at once when connected.
    explicit TLogicielsJson(bool pConnected);
    ~TLogicielsJson();
    TLogicielsJson(const TLogicielsJson &) = delete;
    TLogicielsJson &operator=(const TLogicielsJson &) = delete;

    // Fetches and parses the file of the account's country. Offline, or on any failure, the
    // catalogue is left empty; the five top-level texts keep their values unless the new file
    // gives them.
    void loadAndParse(bool pConnected);

    // A reload in three steps, so that the network and the parser can work off the user-interface
    // thread: the file to fetch, chosen from the account's country (which also sets the user's
    // zone); the fetch and parse, on any thread, touching nothing of the catalogue; and the swap
    // of the lists, all at once, on the user-interface thread. loadAndParse runs all three.
    struct TRechargement {
        QString nomFichier;
        QByteArray json;                 // the text received, prepared for the parser; empty on failure
        std::unique_ptr<TCatalogueLu> lu; // null when nothing usable arrived
        TRechargement();
        ~TRechargement();
    };
    QString prepareRechargement();
    // pArret, when given and set, cuts the transfer short (the hub is ending).
    static std::shared_ptr<TRechargement> downloadJson(const QString &pNomFichier,
                                                       const std::atomic_bool *pArret = nullptr);
    void termineRechargement(TRechargement &pRechargement);

    // Replaces both lists with the entries of a JSON text, as if it had just been downloaded;
    // false (and empty lists) when the text is not a catalogue.
    bool chargeDepuisJson(const QByteArray &pJson);

    // Deep copy of the texts and every entry; the two catalogues share nothing afterwards.
    void Assign(const TLogicielsJson &pSource);

    // First entry whose code equals exactly (letter case included); null when none.
    TLogicielJson *getLogicielFromXiocd(const QString &pXiocd) const;
    TLogicielJson *getLogicielFromTutoriel(const TTutorielJson &pTutoriel) const;
    bool estCeQueLeLogicielAUnTutorial(const TLogicielJson &pLogiciel) const;

    void ajouteLogicielJson(std::unique_ptr<TLogicielJson> pLogiciel);
    void ajouteTutorielJson(std::unique_ptr<TTutorielJson> pTutoriel);

    // File name and news zone of a country text (a position of the country table, or a name).
    // An empty zone means "leave the user's zone as it is".
    struct TChoixFichier {
        QString nomFichier;
        QString zone;
    };
    static TChoixFichier getNomFichierJson(const QString &pPays);

    const QString &nom() const { return fNom; }
    void setNom(const QString &pValeur) { fNom = pValeur; }
    const QString &xiocd() const { return fXiocd; }
    void setXiocd(const QString &pValeur) { fXiocd = pValeur; }
    const QString &derniereVersion() const { return fDerniereVersion; }
    void setDerniereVersion(const QString &pValeur) { fDerniereVersion = pValeur; }
    const QString &dateDeMiseAJour() const { return fDateDeMiseAJour; }
    void setDateDeMiseAJour(const QString &pValeur) { fDateDeMiseAJour = pValeur; }
    const QString &urlDeTelechargement() const { return fUrlDeTelechargement; }
    void setUrlDeTelechargement(const QString &pValeur) { fUrlDeTelechargement = pValeur; }

    TListeLogicielsJson listeLogicielsJson;
    TListeTutorielsJson listeTutorielsJson;

private:
    void clearListes();
    QString choisitFichierJson();
    bool parseJson();
    void appliqueLu(TCatalogueLu &pLu);

    QString fNom;
    QString fXiocd;
    QString fDerniereVersion;
    QString fDateDeMiseAJour;
    QString fUrlDeTelechargement;
    QByteArray FJson;
    bool FChargementEnCours = false;
};
