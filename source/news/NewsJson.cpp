#include "NewsJson.h"

#include "ClientLogiciel.h"
#include "Globaux.h"
#include "LoginUser.h"
#include "MetiersFonctions.h"
#include "Parametres.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

std::function<QDateTime()> &horloge()
{
    static std::function<QDateTime()> vHorloge;
    return vHorloge;
}

template <typename TListe> void supprimeA(TListe &pListe, int pIndex)
{
    if (pIndex >= 0 && static_cast<std::size_t>(pIndex) < pListe.size())
        pListe.erase(pListe.begin() + pIndex);
}

// A targeting list lets the user through when it is empty, when the user's position is unknown
// (-1), or when one entry names that position. An entry that is not a decimal integer is a fault
// of the feed: the item is then kept from everyone rather than guessed at.
bool cibleAccepte(const QStringList &pListe, int pPosition)
{
    if (pListe.isEmpty())
        return true;
    bool vTrouve = false;
    for (const QString &vEntree : pListe) {
        bool vOk = false;
        const int vValeur = vEntree.trimmed().toInt(&vOk, 10);
        if (!vOk)
            return false;
        vTrouve = vTrouve || vValeur == pPosition;
    }
    return vTrouve || pPosition == -1;
}

} // namespace

namespace news {

void definitHorloge(std::function<QDateTime()> pHorloge)
{
    horloge() = std::move(pHorloge);
}

QDateTime maintenant()
{
    if (const auto &vHorloge = horloge())
        return vHorloge();
    return QDateTime::currentDateTime();
}

std::optional<QDateTime> lisDate(const QString &pTexte, const QLocale &pLocale)
{
    const QString vTexte = pTexte.trimmed();
    if (vTexte.isEmpty())
        return std::nullopt;
    // The maker publishes one feed for every user: its own forms are read first, the same way
    // in every locale, so that a French day-month order never turns into a month-day one.
    static const QRegularExpression ISO(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    static const QRegularExpression FLUX(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    if (const QRegularExpressionMatch vIso = ISO.match(vTexte); vIso.hasMatch()) {
        const QDate vDate(vIso.captured(1).toInt(), vIso.captured(2).toInt(), vIso.captured(3).toInt());
        if (vDate.isValid())
            return vDate.startOfDay();
    }
    if (const QRegularExpressionMatch vFlux = FLUX.match(vTexte); vFlux.hasMatch()) {
        const QDate vDate(vFlux.captured(3).toInt(), vFlux.captured(2).toInt(), vFlux.captured(1).toInt());
        if (vDate.isValid())
            return vDate.startOfDay();
    }
    const QString vFormat = pLocale.dateFormat(QLocale::ShortFormat);
    QDate vDate = pLocale.toDate(vTexte, vFormat);
    const bool vAnneeCourte = vFormat.contains(QLatin1String("yy")) && !vFormat.contains(QLatin1String("yyyy"));
    if (vAnneeCourte) {
        if (vDate.isValid()) {
            // Qt reads two digits as 19xx: the feed means the years around today.
            const int vBase = QDate::currentDate().year() - 50;
            int vAnnee = vBase - (vBase % 100) + vDate.year() % 100;
            if (vAnnee < vBase)
                vAnnee += 100;
            vDate = QDate(vAnnee, vDate.month(), vDate.day());
        } else {
            QString vFormatLong = vFormat;
            vFormatLong.replace(QLatin1String("yy"), QLatin1String("yyyy"));
            vDate = pLocale.toDate(vTexte, vFormatLong);
        }
    }
    if (!vDate.isValid())
        return std::nullopt;
    return vDate.startOfDay();
}

} // namespace news

TContexteNews TContexteNews::courant()
{
    TContexteNews vContexte;
    const TGlobaux &vGlobaux = globaux();
    if (const TParametres *vParametres = vGlobaux.parametres) {
        vContexte.zoneUser = vParametres->zoneUser();
        for (const auto &vLue : vParametres->listeParametresDesNews())
            vContexte.newsLues.append(vLue->uniqueIdNews());
    }
    if (const TClient *vClient = vGlobaux.loginUser ? vGlobaux.loginUser->clientLocal() : nullptr) {
        vContexte.indexMetier = getIndexMetier(vClient->Metier);
        vContexte.indexFonction = getIndexFonction(vClient->Fonction);
    }
    vContexte.maintenant = news::maintenant();
    return vContexte;
}

void TUrlNewsJson::supprimeTitreAction(int pIndex)
{
    supprimeA(fTitreAction, pIndex);
}

void TNewsJson::supprimeTitre(int pIndex)
{
    supprimeA(fTitre, pIndex);
}

void TNewsJson::supprimeSousTitre(int pIndex)
{
    supprimeA(fSousTitre, pIndex);
}

void TNewsJson::supprimeDescription(int pIndex)
{
    supprimeA(fDescription, pIndex);
}

void TNewsJson::supprimeImage(int pIndex)
{
    supprimeA(listeImagesJson, pIndex);
}

bool TNewsJson::canBeVisibleSansTenirCompteDeLaLectureDesNewsPrecedentes(const TContexteNews &pContexte) const
{
    // 1. Active: any text, even "0".
    if (fActif.isEmpty())
        return false;
    // 2. Zone. An empty zone (unknown country, no catalogue yet) matches no targeted zone.
    if (!fPaysActifs.isEmpty()) {
        const QString vZone = pContexte.locale.toUpper(pContexte.zoneUser);
        const bool vZoneCiblee =
            !vZone.isEmpty() && std::any_of(fPaysActifs.cbegin(), fPaysActifs.cend(), [&](const QString &vPays) {
                return pContexte.locale.toUpper(vPays) == vZone;
            });
        if (!vZoneCiblee)
            return false;
    }
    // 3 and 4. Shown from just after the first day's midnight to just before the last day's.
    // A date that does not read is a fault of the feed (logged when the feed is read): the item
    // is not shown.
    const std::optional<QDateTime> vDebut = news::lisDate(fDateDebut, pContexte.locale);
    const std::optional<QDateTime> vFin = news::lisDate(fDateFin, pContexte.locale);
    if (!vDebut || !vFin || !(*vDebut < pContexte.maintenant) || !(*vFin > pContexte.maintenant))
        return false;
    // 5 and 6. Trade and job function.
    return cibleAccepte(fMetierUtilisateur, pContexte.indexMetier) &&
           cibleAccepte(fActiviteUtilisateur, pContexte.indexFonction);
}

bool TNewsJson::canBeVisible(const TContexteNews &pContexte) const
{
    // 7. Seen once, whatever the record says about showing it again.
    return canBeVisibleSansTenirCompteDeLaLectureDesNewsPrecedentes(pContexte) &&
           !pContexte.newsLues.contains(fUniqueId, Qt::CaseSensitive);
}
