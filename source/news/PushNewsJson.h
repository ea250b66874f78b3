#pragma once

#include "Http.h"
#include "NewsJson.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

using TListeNewsJson = std::vector<std::unique_ptr<TNewsJson>>;

// The push-news feed: the items of "push.json" on the distribution server, in file order. It
// lives in memory only. A reload replaces every item: views keep copies of what they show.
class TPushNewsJson
{
public:
    // Loads at once when connected. Loading waits on the network: only a worker may construct a
    // connected feed (on the window's thread the fetch is refused and it stays empty).
    explicit TPushNewsJson(bool pConnected);
    ~TPushNewsJson();
    TPushNewsJson(const TPushNewsJson &) = delete;
    TPushNewsJson &operator=(const TPushNewsJson &) = delete;

    // Empties the feed, then fetches and reads "push.json" when connected (worker only). Any
    // failure leaves the feed empty and is only logged.
    void loadAndParse(bool pConnected) { loadAndParse(pConnected, optionsTelechargement()); }
    void loadAndParse(bool pConnected, const http::TOptions &pOptions);
    // The transfer's limits: the size cap, the stall time-out and the overall deadline.
    static http::TOptions optionsTelechargement();
    void clearJsonString() { FJson.clear(); }
    // Replaces the items with those of a news file, as if it had just been downloaded; false
    // (and no item) when the text is not a news file.
    bool chargeDepuisJson(const QByteArray &pJson);

    // A reload that first asks whether the feed changed since the version pValidateurs names
    // (worker only). Only a changed feed that was read is worth taking: otherwise the items held
    // stay the good ones, and this feed is left empty.
    enum class TRelecture { NonModifie, Lu, Echec };
    TRelecture rechargeSiModifie(const http::TValidateurs &pValidateurs);
    // The version of the feed last received, to ask for it again only if it changed.
    const http::TValidateurs &validateurs() const { return FValidateurs; }

    void ajouteNewsJson(std::unique_ptr<TNewsJson> pNews);
    // The item to put in front of the user now: the first one, in file order, that may be shown;
    // none when the settings turned news off.
    const TNewsJson *estCeQuIlYAUneNewsAAfficher() const;
    const TNewsJson *estCeQuIlYAUneNewsAAfficher(bool pAfficherNews, const TContexteNews &pContexte) const;
    // The first item with this identifier (exact, letter case included); none otherwise.
    const TNewsJson *getNewsByUniqueId(const QString &pUniqueId) const;

    // Exchanges everything with pAutre: a feed read on a worker takes the place of the one the
    // views read.
    void echange(TPushNewsJson &pAutre) noexcept;

    // The largest news file accepted: far beyond what the maker publishes.
    static constexpr qint64 TAILLE_MAX = 4LL * 1024 * 1024;
    // Where the feed lives on the distribution server.
    static inline const QString CHEMIN = QStringLiteral("/logiciel/zelvoSoftwareHub/json/push.json");

    TListeNewsJson listeNewsJson;

private:
    void clearListe() { listeNewsJson.clear(); }
    TRelecture downloadJson(const http::TOptions &pOptions);
    bool parseJson();

    QByteArray FJson;
    http::TValidateurs FValidateurs;
};
