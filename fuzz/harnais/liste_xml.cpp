// The release list "live.xml" from the distribution server, applied to a small catalogue.
// Property: a list that cannot be read changes nothing in the catalogue.
#include "Http.h"
#include "LogicielsJson.h"
#include "LogicielsXml.h"
#include "OutilsFuzz.h"

namespace {

const QByteArray CATALOGUE = R"({"listeLogicielsJson":[{"xiocd":"ZSELECTOR","derniereVersion":"1.0"},
{"xiocd":"ZDUCT","derniereVersion":"2.0"}]})";

// Everything the release list may write.
QStringList donneesDeVersion(const TLogicielsJson &pCatalogue)
{
    QStringList vDonnees = {pCatalogue.nom(), pCatalogue.xiocd(), pCatalogue.derniereVersion(),
                            pCatalogue.dateDeMiseAJour(), pCatalogue.urlDeTelechargement()};
    for (const auto &vLogiciel : pCatalogue.listeLogicielsJson) {
        vDonnees << vLogiciel->derniereVersion() << vLogiciel->dateDeMiseAJour() << vLogiciel->urlDeTelechargement()
                 << vLogiciel->sha256();
    }
    return vDonnees;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    outilsfuzz::prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pDonnees, std::size_t pTaille)
{
    TLogicielsJson vCatalogue(false);
    EXIGE(vCatalogue.chargeDepuisJson(CATALOGUE));
    const QStringList vAvant = donneesDeVersion(vCatalogue);

    TLogicielsXml vListe(vCatalogue, false);
    http::TReponse vReponse;
    vReponse.statut = 200;
    vReponse.corps = outilsfuzz::octets(pDonnees, pTaille);
    if (!vListe.applique(vCatalogue, vReponse)) {
        EXIGE(!vListe.erreur().isEmpty());
        EXIGE(donneesDeVersion(vCatalogue) == vAvant);
    }
    return 0;
}
