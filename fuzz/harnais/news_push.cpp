// The push-news feed ("push.json" on the distribution server), read as the hub reads it once
// downloaded, then put through the visibility rules in a few contexts (locales with day-month and
// month-day short dates, a targeted zone, a trade, news already seen).
// Properties: the feed reads exactly when it is a JSON object; an item found by its identifier
// is the first with it; the item put in front of the user may be shown, comes first among those,
// and none is when news are off; an item seen is never shown again; a date that reads names the
// start of a day.
#include "OutilsFuzz.h"

#include "PushNewsJson.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    outilsfuzz::prepare();
    news::definitHorloge([] { return QDateTime(QDate(2026, 6, 15), QTime(12, 0)); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pDonnees, std::size_t pTaille)
{
    const QByteArray vJson = outilsfuzz::octets(pDonnees, pTaille);
    TPushNewsJson vFlux(false);
    const bool vLu = vFlux.chargeDepuisJson(vJson);
    QJsonParseError vErreur;
    const QJsonDocument vDocument = QJsonDocument::fromJson(vJson, &vErreur);
    EXIGE(vLu == (vErreur.error == QJsonParseError::NoError && vDocument.isObject()));
    if (!vLu)
        EXIGE(vFlux.listeNewsJson.empty());

    QList<TContexteNews> vContextes;
    for (const char *vLocale : {"fr_FR", "en_US", "de_DE"}) {
        TContexteNews vContexte;
        vContexte.locale = QLocale(QString::fromLatin1(vLocale));
        vContexte.maintenant = news::maintenant();
        vContexte.zoneUser = QStringLiteral("europe");
        vContexte.indexMetier = 2;
        vContexte.indexFonction = -1;
        vContextes.append(vContexte);
    }

    for (const auto &vNews : vFlux.listeNewsJson) {
        EXIGE(vNews != nullptr);
        EXIGE(vFlux.getNewsByUniqueId(vNews->uniqueId()) != nullptr);
        EXIGE(vFlux.getNewsByUniqueId(vNews->uniqueId())->uniqueId() == vNews->uniqueId());
        (void)vNews->titre();
        (void)vNews->sousTitre();
        (void)vNews->description();
        (void)vNews->url().titreAction();
        (void)vNews->url().estOuvrable();
        for (const TImageJson &vImage : vNews->listeImagesJson)
            (void)vImage.legende();
        for (const QString &vDate : {vNews->dateDebut(), vNews->dateFin()}) {
            for (const TContexteNews &vContexte : std::as_const(vContextes)) {
                const std::optional<QDateTime> vJour = news::lisDate(vDate, vContexte.locale);
                if (vJour)
                    EXIGE(vJour->isValid() && vJour->date().startOfDay() == *vJour);
            }
        }
        for (TContexteNews vContexte : std::as_const(vContextes)) {
            const bool vSansLecture = vNews->canBeVisibleSansTenirCompteDeLaLectureDesNewsPrecedentes(vContexte);
            EXIGE(vNews->canBeVisible(vContexte) == vSansLecture);
            vContexte.newsLues.append(vNews->uniqueId());
            EXIGE(!vNews->canBeVisible(vContexte));
        }
    }
    // The first item in file order that may be shown.
    for (const TContexteNews &vContexte : std::as_const(vContextes)) {
        EXIGE(vFlux.estCeQuIlYAUneNewsAAfficher(false, vContexte) == nullptr);
        const TNewsJson *vAffichee = vFlux.estCeQuIlYAUneNewsAAfficher(true, vContexte);
        const TNewsJson *vPremiere = nullptr;
        for (const auto &vNews : vFlux.listeNewsJson) {
            if (vNews->canBeVisible(vContexte)) {
                vPremiere = vNews.get();
                break;
            }
        }
        EXIGE(vAffichee == vPremiere);
    }
    return 0;
}
