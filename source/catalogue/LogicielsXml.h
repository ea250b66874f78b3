#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace http {
struct TReponse;
}

class TLogicielsJson;

// The release list "live.xml": the latest release of each desktop program and of the hub. Each
// load writes it into the catalogue, which it always follows, so that it has the last word over
// the release data of the catalogue file. It keeps nothing between loads.
class TLogicielsXml
{
public:
    // Loads at once into pCatalogue when connected; erreur() tells how that went.
    TLogicielsXml(TLogicielsJson &pCatalogue, bool pConnected);

    // Fetches the list and applies it. False when it could not be received or read: nothing has
    // then been applied, and the catalogue keeps the release data of its own file. Offline,
    // nothing is fetched and that is no error.
    [[nodiscard]] bool loadAndParse(TLogicielsJson &pCatalogue, bool pConnected);

    // The same load in two halves, for callers that fetch off the user-interface thread: the
    // address to fetch, then the answer applied to the catalogue (user-interface thread).
    static QUrl urlListe();
    [[nodiscard]] bool applique(TLogicielsJson &pCatalogue, const http::TReponse &pReponse);

    // Why the last load failed; empty after a load that succeeded.
    const QString &erreur() const { return FErreur; }

private:
    bool parseXml(TLogicielsJson &pCatalogue, const QByteArray &pXml);

    QString FErreur;
};
