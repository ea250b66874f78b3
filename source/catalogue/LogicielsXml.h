#pragma once

#include "Resultat.h"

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
    // Loads at once into pCatalogue when connected; erreur() tells how that went. Loading waits
    // on the network: only a worker may construct a connected list.
    TLogicielsXml(TLogicielsJson &pCatalogue, bool pConnected);
    TLogicielsXml() = default;

    // Fetches the list and applies it (worker only). False when it could not be received, read
    // or, when the build names a signing key, verified: nothing has then been applied, and the
    // catalogue keeps the release data of its own file. Offline, nothing is fetched and that is
    // no error.
    [[nodiscard]] bool loadAndParse(TLogicielsJson &pCatalogue, bool pConnected);
    // Applies a list already received (a copy kept from an earlier run, with the copy of its
    // signature file); the same rules.
    [[nodiscard]] bool chargeDepuisXml(TLogicielsJson &pCatalogue, const QByteArray &pXml,
                                       const QByteArray &pSignature = {});
    // The text of the last list that read well, and of its signature file (empty when lists are
    // not signed).
    const QByteArray &texteRecu() const { return FXml; }
    const QByteArray &signatureRecue() const { return FSignature; }
    // Frees both texts once their copies are kept: what they said is in the catalogue now.
    void oublieTextesRecus()
    {
        FXml = QByteArray();
        FSignature = QByteArray();
    }

    static QUrl urlListe();
    static QUrl urlSignature();
    // pSignature is the text of the signature file; it counts only when the build names a key.
    [[nodiscard]] bool applique(TLogicielsJson &pCatalogue, const TResultat<http::TReponse> &pReponse,
                                const QByteArray &pSignature = {});
    // Takes over what another load found (its outcome, its text): the list a worker loaded.
    void reprend(const TLogicielsXml &pAutre) { *this = pAutre; }

    // Why the last load failed; empty after a load that succeeded.
    const QString &erreur() const { return FErreur; }
    // The last load failed on the signature (or its counter), not on the list's text.
    bool signatureRefusee() const { return FSignatureRefusee; }

private:
    bool verifieEtParse(TLogicielsJson &pCatalogue, const QByteArray &pXml, const QByteArray &pSignature);
    bool parseXml(TLogicielsJson &pCatalogue, const QByteArray &pXml);

    QString FErreur;
    QByteArray FXml;
    QByteArray FSignature;
    bool FSignatureRefusee = false;
};
