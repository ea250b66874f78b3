#pragma once

#include "LogicielJson.h"
#include "TutorielJson.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <utility>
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
    // Loads at once when connected. Loading waits on the network: only a worker may construct
    // a connected catalogue (on the window's thread the fetch is refused and it stays empty).
    explicit TLogicielsJson(bool pConnected);
    ~TLogicielsJson();
    TLogicielsJson(const TLogicielsJson &) = delete;
    TLogicielsJson &operator=(const TLogicielsJson &) = delete;

    // Fetches and parses the file of the account's country (worker only). Offline, or on any
    // failure, the catalogue is left empty; the five top-level texts keep their values unless
    // the new file gives them.
    void loadAndParse(bool pConnected);
    // The same with the file already chosen; true when it arrived and read well.
    bool loadAndParse(bool pConnected, const QString &pNomFichier);
    // The text of the last file that read well, as received (kept aside as the next start's copy).
    QByteArray texteRecu() const;
    // Frees the text once its copy is kept: the pages only need the entries read from it.
    void oublieTexteRecu() { FJson = QByteArray(); }

    // Why the last load brought no catalogue, in words the user can be told.
    enum class TEchec {
        Aucun,             // it came and read well
        HorsLigne,         // nothing was asked: no connection
        Tls,               // the secure connection to the server failed
        Connexion,         // the server could not be reached
        Delai,             // the server did not answer in time
        Serveur,           // the server answered with an error status (statutEchec)
        Illisible,         // what came is not a catalogue
        IdentifiantsProxy, // the proxy wants credentials the user has not given (yet)
    };
    TEchec echec() const { return FEchec; }
    int statutEchec() const { return FStatutEchec; }

    // Reads the installed version of every desktop program (worker: it opens a file per program,
    // and asks the package database about those installed as system packages).
    void releveVersionsInstallees();
    // The programs whose installed version is read: software code and folder, copied for a worker.
    std::vector<std::pair<QString, QString>> repertoiresInstalles() const;
    // Applies versions read on a worker by releveVersions(), by software code.
    void appliqueVersionsInstallees(const QHash<QString, QString> &pVersions);
    static QHash<QString, QString> releveVersions(const std::vector<std::pair<QString, QString>> &pRepertoires);

    // Exchanges everything with pAutre: how a catalogue loaded on a worker takes the place of the
    // one the pages read, without copying a single entry on the window's thread.
    void echange(TLogicielsJson &pAutre) noexcept;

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
    // The digest of the hub's own installer, from the release list; empty when it gives none.
    const QString &sha256() const { return fSha256; }
    void setSha256(const QString &pValeur) { fSha256 = pValeur; }

    TListeLogicielsJson listeLogicielsJson;
    TListeTutorielsJson listeTutorielsJson;

private:
    void clearListes();
    bool parseJson();
    void appliqueLu(TCatalogueLu &pLu);

    QString fNom;
    QString fXiocd;
    QString fDerniereVersion;
    QString fDateDeMiseAJour;
    QString fUrlDeTelechargement;
    QString fSha256;
    QByteArray FJson;
    TEchec FEchec = TEchec::Aucun;
    int FStatutEchec = 0;
};
