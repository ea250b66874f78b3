// The account cache "ZelvoClientUnicode.json" and the records of the cloud service's answers.
// Property: a record read, written and read again writes the same text.
#include "JsonCompte.h"
#include "OutilsFuzz.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Wrapping in brackets lets any JSON value parse, not only an object or array: "5" becomes "[5]"
// and gives 5; "1,2" gives 1, the rest dropped; empty input gives "[]", hence Undefined.
QJsonValue valeurDe(const QByteArray &pTexte)
{
    // The record is one element of the answer's "result" array.
    const QJsonDocument vDocument = QJsonDocument::fromJson("[" + pTexte + "]");
    if (!vDocument.isArray() || vDocument.array().isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    return vDocument.array().first();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // libFuzzer calls this once before any input; the replay program calls it first too.
    outilsfuzz::prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pDonnees, std::size_t pTaille)
{
    const QByteArray vTexte = outilsfuzz::octets(pDonnees, pTaille);

    // Cache line round trip: a line the reader accepts must be written back on one line, read
    // again, and write the very same bytes, so one write is already stable.
    if (const std::unique_ptr<TClient> vClient = jsoncompte::clientDepuisLigneCache(vTexte)) {
        const QByteArray vLigne = jsoncompte::clientVersLigneCache(*vClient);
        EXIGE(!vLigne.contains('\n') && !vLigne.contains('\r'));
        const std::unique_ptr<TClient> vRelu = jsoncompte::clientDepuisLigneCache(vLigne);
        EXIGE(vRelu != nullptr);
        EXIGE(jsoncompte::clientVersLigneCache(*vRelu) == vLigne);
    }

    // The same input is also tried as a service record, whether or not it was a cache line.
    const QJsonValue vValeur = valeurDe(vTexte);
    std::unique_ptr<TClient> vClient;
    // Only a read that both succeeds and yields a client is checked; its written JSON must read
    // back and rewrite byte for byte.
    if (jsoncompte::clientDepuisJson(vValeur, vClient) && vClient) {
        const QByteArray vJson = jsoncompte::clientVersJson(vClient.get());
        std::unique_ptr<TClient> vRelu;
        EXIGE(jsoncompte::clientDepuisJson(valeurDe(vJson), vRelu) && vRelu);
        EXIGE(jsoncompte::clientVersJson(vRelu.get()) == vJson);
    }
    std::unique_ptr<TLogiciel> vLogiciel;
    // Same property for a software record, from the same value.
    if (jsoncompte::logicielDepuisJson(vValeur, vLogiciel) && vLogiciel) {
        const QByteArray vJson = jsoncompte::logicielVersJson(vLogiciel.get());
        std::unique_ptr<TLogiciel> vRelu;
        EXIGE(jsoncompte::logicielDepuisJson(valeurDe(vJson), vRelu) && vRelu);
        EXIGE(jsoncompte::logicielVersJson(vRelu.get()) == vJson);
    }
    return 0;
}
