// Parses generated catalogues into the catalogue's records three ways, on the same text in the same
// run: the hub's own loader, simdjson's DOM parser (the fastest JSON parser of the distribution)
// filling the same records directly, and Qt's QJsonDocument filling them, for comparison. A goal not
// met prints a line with MISSED.
#include "GenerateurCatalogue.h"
#include "LogicielsJson.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// ---- simdjson DOM into the records -------------------------------------------------------------

QString texteDom(simdjson::dom::element pValeur)
{
    // Any value that is not a string yields an empty QString, and so does a missing key, since
    // simdjson carries the lookup error into get_string. The text is decoded from UTF-8 with its
    // explicit length because the string_view need not end in a null byte.
    std::string_view vTexte;
    if (pValeur.get_string().get(vTexte) == simdjson::SUCCESS)
        return QString::fromUtf8(vTexte.data(), static_cast<qsizetype>(vTexte.size()));
    return {};
}

// Passes one TLibelleMultilangue per array element to pAjoute. With pSauts set, the two-character
// sequence backslash n becomes CRLF, the same rule libellesQt applies, so both ways build the same
// records.
template <typename TAjoute> void libellesDom(simdjson::dom::element pValeur, bool pSauts, TAjoute pAjoute)
{
    simdjson::dom::array vTableau;
    if (pValeur.get_array().get(vTableau))
        return;
    for (simdjson::dom::element vElement : vTableau) {
        QString vLibelle = texteDom(vElement["libelle"]);
        // Labels without a backslash skip the replace. The match ignores case, so backslash N also
        // becomes CRLF. The descriptionFull label of program 5 in EN ends with two CRLFs, one from
        // its base text and one at its end.
        if (pSauts && vLibelle.contains(QLatin1Char('\\')))
            vLibelle.replace(QLatin1String("\\n"), QLatin1String("\r\n"), Qt::CaseInsensitive);
        pAjoute(TLibelleMultilangue(texteDom(vElement["langue"]), vLibelle));
    }
}

// Builds one TLogicielJson per element of listeLogicielsJson. A parse error or a missing list
// returns an empty list, which mesure reports as a wrong count. The parser is reused across runs,
// and every string is copied into a QString because parsed elements last only until the parser's
// next parse.
TListeLogicielsJson parseDom(simdjson::dom::parser &pParser, const simdjson::padded_string &pTexte)
{
    TListeLogicielsJson vLogiciels;
    simdjson::dom::element vRacine;
    // The padded_string supplies the trailing padding simdjson reads past the end of the text.
    if (pParser.parse(pTexte).get(vRacine))
        return vLogiciels;
    simdjson::dom::array vListe;
    if (vRacine["listeLogicielsJson"].get_array().get(vListe))
        return vLogiciels;
    for (simdjson::dom::element vE : vListe) {
        auto vL = std::make_unique<TLogicielJson>();
        vL->setNom(texteDom(vE["nom"]));
        vL->setXiocd(texteDom(vE["xiocd"]));
        vL->setDerniereVersion(texteDom(vE["derniereVersion"]));
        vL->setDateDeMiseAJour(texteDom(vE["dateDeMiseAJour"]));
        vL->setUrlDeTelechargement(texteDom(vE["urlDeTelechargement"]));
        vL->setIcone(texteDom(vE["icone"]));
        vL->setRepertoireProgramFiles(texteDom(vE["repertoireProgramFiles"]));
        vL->setDestination(texteDom(vE["destination"]));
        vL->setStoreAndroid(texteDom(vE["storeAndroid"]));
        vL->setStoreApple(texteDom(vE["storeApple"]));
        vL->setCouleurHexa(texteDom(vE["couleurHexa"]));
        vL->setJaquette(texteDom(vE["jaquette"]));
        vL->setNouveaute(texteDom(vE["nouveaute"]));
        // The lambdas below capture this raw pointer, while vL keeps ownership until it is moved
        // into the list.
        TLogicielJson *p = vL.get();
        // Descriptions and subtitles keep backslash n as written; only descriptionFull, famille
        // and marches convert it, as parseQt does.
        libellesDom(vE["description"], false, [p](TLibelleMultilangue l) { p->ajouteDescription(std::move(l)); });
        libellesDom(vE["sousTitreLogiciel"], false, [p](TLibelleMultilangue l) { p->ajouteSousTitre(std::move(l)); });
        libellesDom(vE["descriptionFull"], true,
                    [p](TLibelleMultilangue l) { p->ajouteDescriptionFull(std::move(l)); });
        libellesDom(vE["famille"], true, [p](TLibelleMultilangue l) { p->ajouteFamille(std::move(l)); });
        libellesDom(vE["marches"], true, [p](TLibelleMultilangue l) { p->ajouteMarche(std::move(l)); });
        simdjson::dom::array vImages;
        // Negated error code: the loop runs only when imagesLogiciel is an array, and otherwise
        // the record gets no pictures.
        if (!vE["imagesLogiciel"].get_array().get(vImages)) {
            for (simdjson::dom::element vI : vImages) {
                TImageJson vImage;
                vImage.setUrl(texteDom(vI["url"]));
                // The capture by reference stays within this iteration, since vImage is moved into
                // the record on the next line.
                libellesDom(vI["legende"], false, [&](TLibelleMultilangue l) { vImage.ajouteLegende(std::move(l)); });
                p->ajouteImageLogiciel(std::move(vImage));
            }
        }
        simdjson::dom::array vAvantages;
        if (!vE["avantages"].get_array().get(vAvantages)) {
            // Each advantage is built from its language, title and comment, with an empty string
            // for any that is missing.
            for (simdjson::dom::element vA : vAvantages)
                p->ajouteAvantageLogiciel(
                    TAvantageJson(texteDom(vA["langue"]), texteDom(vA["titre"]), texteDom(vA["commentaire"])));
        }
        vLogiciels.push_back(std::move(vL));
    }
    return vLogiciels;
}

// ---- QJsonDocument into the records ------------------------------------------------------------

template <typename TAjoute> void libellesQt(const QJsonValue &pValeur, bool pSauts, TAjoute pAjoute)
{
    // A missing or non-array value converts to an empty array, so nothing is added, just as
    // libellesDom returns early in that case.
    const QJsonArray vTableau = pValeur.toArray();
    for (const QJsonValue &vElement : vTableau) {
        const QJsonObject vObjet = vElement.toObject();
        QString vLibelle = vObjet.value(QLatin1String("libelle")).toString();
        if (pSauts && vLibelle.contains(QLatin1Char('\\')))
            vLibelle.replace(QLatin1String("\\n"), QLatin1String("\r\n"), Qt::CaseInsensitive);
        pAjoute(TLibelleMultilangue(vObjet.value(QLatin1String("langue")).toString(), vLibelle));
    }
}

TListeLogicielsJson parseQt(const QByteArray &pTexte)
{
    TListeLogicielsJson vLogiciels;
    // Invalid text gives a null document whose object() is empty, so the list below is empty and
    // the count check in mesure fails.
    const QJsonObject vRacine = QJsonDocument::fromJson(pTexte).object();
    const QJsonArray vListe = vRacine.value(QLatin1String("listeLogicielsJson")).toArray();
    for (const QJsonValue &vValeur : vListe) {
        const QJsonObject vE = vValeur.toObject();
        // A missing key or a non-string value gives an empty QString, matching texteDom.
        const auto t = [&vE](const char *pCle) { return vE.value(QLatin1String(pCle)).toString(); };
        auto vL = std::make_unique<TLogicielJson>();
        vL->setNom(t("nom"));
        vL->setXiocd(t("xiocd"));
        vL->setDerniereVersion(t("derniereVersion"));
        vL->setDateDeMiseAJour(t("dateDeMiseAJour"));
        vL->setUrlDeTelechargement(t("urlDeTelechargement"));
        vL->setIcone(t("icone"));
        vL->setRepertoireProgramFiles(t("repertoireProgramFiles"));
        vL->setDestination(t("destination"));
        vL->setStoreAndroid(t("storeAndroid"));
        vL->setStoreApple(t("storeApple"));
        vL->setCouleurHexa(t("couleurHexa"));
        vL->setJaquette(t("jaquette"));
        vL->setNouveaute(t("nouveaute"));
        TLogicielJson *p = vL.get();
        libellesQt(vE.value(QLatin1String("description")), false,
                   [p](TLibelleMultilangue l) { p->ajouteDescription(std::move(l)); });
        libellesQt(vE.value(QLatin1String("sousTitreLogiciel")), false,
                   [p](TLibelleMultilangue l) { p->ajouteSousTitre(std::move(l)); });
        libellesQt(vE.value(QLatin1String("descriptionFull")), true,
                   [p](TLibelleMultilangue l) { p->ajouteDescriptionFull(std::move(l)); });
        libellesQt(vE.value(QLatin1String("famille")), true,
                   [p](TLibelleMultilangue l) { p->ajouteFamille(std::move(l)); });
        libellesQt(vE.value(QLatin1String("marches")), true,
                   [p](TLibelleMultilangue l) { p->ajouteMarche(std::move(l)); });
        for (const QJsonValue &vI : vE.value(QLatin1String("imagesLogiciel")).toArray()) {
            TImageJson vImage;
            vImage.setUrl(vI.toObject().value(QLatin1String("url")).toString());
            libellesQt(vI.toObject().value(QLatin1String("legende")), false,
                       [&](TLibelleMultilangue l) { vImage.ajouteLegende(std::move(l)); });
            p->ajouteImageLogiciel(std::move(vImage));
        }
        for (const QJsonValue &vA : vE.value(QLatin1String("avantages")).toArray()) {
            const QJsonObject vO = vA.toObject();
            p->ajouteAvantageLogiciel(TAvantageJson(vO.value(QLatin1String("langue")).toString(),
                                                    vO.value(QLatin1String("titre")).toString(),
                                                    vO.value(QLatin1String("commentaire")).toString()));
        }
        vLogiciels.push_back(std::move(vL));
    }
    return vLogiciels;
}

// ---- measure -----------------------------------------------------------------------------------

// Median of several runs, in milliseconds; the first run warms the caches and is not counted.
// pPrepare runs before each timed run, untimed: it frees the records of the previous run, so that
// every way is timed on parsing and building only.
double mesure(int pFois, const std::function<void()> &pPrepare, const std::function<std::size_t()> &pTravail,
              std::size_t pAttendu)
{
    std::vector<double> vTemps;
    // Runs pFois + 1 times and drops i = 0, the warm-up. pFois must be at least 1: with 0 nothing
    // is kept, and the median read below has no element.
    for (int i = 0; i <= pFois; ++i) {
        pPrepare();
        QElapsedTimer vChrono;
        vChrono.start();
        const std::size_t vObtenu = pTravail();
        const double vMs = static_cast<double>(vChrono.nsecsElapsed()) / 1e6;
        // The count is checked after the time is read, so the check is not timed. A wrong count
        // ends the process with status 1 instead of reporting the time of an incomplete parse.
        if (vObtenu != pAttendu) {
            std::fprintf(stderr, "wrong number of programs: %zu instead of %zu\n", vObtenu, pAttendu);
            std::exit(1);
        }
        if (i > 0)
            vTemps.push_back(vMs);
    }
    std::sort(vTemps.begin(), vTemps.end());
    // With pFois 7, the seven kept times are sorted and index 3, the middle one, is returned; for
    // an even count this picks the upper of the two middles.
    return vTemps[vTemps.size() / 2];
}

// The hub may take at most 1.5 times simdjson's time: 30 ms against 18 ms is a ratio of 1.67 and
// counts as a miss.
constexpr double BUT_RAPPORT_SIMDJSON = 1.5;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication vApplication(argc, argv);
    std::printf("simdjson implementation: %s\n", simdjson::get_active_implementation()->name().c_str());
    std::printf("%8s %10s %12s %14s %14s %8s\n", "programs", "size (KB)", "hub (ms)", "simdjson (ms)", "QJsonDoc (ms)",
                "hub/sj");
    QStringList vManques;
    for (const int vNombre : {100, 200, 1000, 10000}) {
        const QByteArray vTexte = genereCatalogue(vNombre);
        // Both run counts are odd, so the median is a single run: 7 timed runs at 10,000 programs
        // and 21 otherwise.
        const int vFois = vNombre >= 10000 ? 7 : 21;
        const auto vAttendu = static_cast<std::size_t>(vNombre);

        TLogicielsJson vCatalogue(false);
        // Before each hub run, loadAndParse(false) is called untimed. The timed part is
        // chargeDepuisJson on the generated text, and its count is the size of listeLogicielsJson.
        const double vHub = mesure(
            vFois, [&] { vCatalogue.loadAndParse(false); },
            [&] {
                vCatalogue.chargeDepuisJson(vTexte);
                return vCatalogue.listeLogicielsJson.size();
            },
            vAttendu);
        TListeLogicielsJson vRecords;
        // One record list serves both the simdjson and the Qt ways; clearing it before each timed
        // run keeps the freeing of the previous records out of the timing.
        const auto vLibere = [&] { vRecords.clear(); };
        simdjson::dom::parser vParser;
        // Copied once into a padded buffer before timing, so simdjson's figures exclude that copy.
        const simdjson::padded_string vPadded(vTexte.constData(), static_cast<std::size_t>(vTexte.size()));
        const double vDom = mesure(
            vFois, vLibere, [&] { return (vRecords = parseDom(vParser, vPadded)).size(); }, vAttendu);
        const double vQt = mesure(
            vFois, vLibere, [&] { return (vRecords = parseQt(vTexte)).size(); }, vAttendu);

        // Size is in whole KB, truncated by integer division; a hub/sj figure above 1 means the
        // hub was slower.
        std::printf("%8d %10lld %12.2f %14.2f %14.2f %8.2f\n", vNombre, static_cast<long long>(vTexte.size() / 1024),
                    vHub, vDom, vQt, vHub / vDom);
        if (vNombre == 10000 && vHub > 150.0)
            vManques.push_back(
                QStringLiteral("MISSED catalogue parse of 10,000 programs <= 150 ms: %1 ms").arg(vHub, 0, 'f', 1));
        if (vNombre == 200 && vHub > 10.0)
            vManques.push_back(
                QStringLiteral("MISSED catalogue parse of 200 programs <= 10 ms: %1 ms").arg(vHub, 0, 'f', 1));
        // The ratio goal is checked at every size, unlike the two absolute goals.
        if (vHub > BUT_RAPPORT_SIMDJSON * vDom)
            vManques.push_back(QStringLiteral("MISSED catalogue parse of %1 programs <= %2x simdjson: x%3")
                                   .arg(vNombre)
                                   .arg(BUT_RAPPORT_SIMDJSON)
                                   .arg(vHub / vDom, 0, 'f', 2));
    }
    std::printf("goals: 10,000 programs under 150 ms, 200 under 10 ms, within %.1fx simdjson: %s\n",
                BUT_RAPPORT_SIMDJSON, vManques.isEmpty() ? "met" : "not met");
    for (const QString &vManque : vManques)
        std::printf("%s\n", qPrintable(vManque));
    // A benchmark reports; it does not fail the run of the others.
    return 0;
}
