#pragma once

#include "LibelleMultilangue.h"
#include "platform/Plateforme.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The link of a news item: an address and what to do with it.
class TUrlNewsJson
{
public:
    void Assign(const TUrlNewsJson &pSource) { *this = pSource; }

    const QString &url() const { return fUrl; }
    void setUrl(const QString &pValeur) { fUrl = pValeur; }
    const QString &action() const { return fAction; }
    void setAction(const QString &pValeur) { fAction = pValeur; }
    // The caption of the link's button in the current language.
    QString titreAction() const { return getLibelleDansLaLangue(fTitreAction); }
    const TListeLibellesMultilangues &titresAction() const { return fTitreAction; }
    void ajouteTitreAction(TLibelleMultilangue pTitreAction) { ajouteEnFin(fTitreAction, std::move(pTitreAction)); }
    void supprimeTitreAction(int pIndex);

    // The views act only on this action, with an address.
    static inline const QString ACTION_OUVRIR = QStringLiteral("OPEN");
    bool estOuvrable() const { return fAction == ACTION_OUVRIR && !fUrl.isEmpty(); }

private:
    QString fUrl;
    TListeLibellesMultilangues fTitreAction;
    QString fAction = ACTION_OUVRIR;
};

// What the visibility rules read besides the item: the user's zone and the news already seen
// (settings), the positions of the account's trade and job function, and the time.
struct TContexteNews {
    QString zoneUser;
    QStringList newsLues; // identifiers of the seen-news records
    int indexMetier = -1;
    int indexFonction = -1;
    QDateTime maintenant;
    QLocale locale = plateforme::localeUtilisateur();

    // The context of the running hub: its settings, the signed-in account and the clock.
    static TContexteNews courant();
};

namespace news {
// The clock the rules read; tests put a fixed time in (empty: back to the real one).
void definitHorloge(std::function<QDateTime()> pHorloge);
QDateTime maintenant();

// The start of the day pTexte names, local time. The feed's own forms come first, whatever the
// locale: ISO yyyy-MM-dd, then dd/MM/yyyy; then pLocale's short date format, where a two-digit
// year reads the years within fifty years of today's and four digits are accepted too. Nothing
// when the text reads in none of them.
std::optional<QDateTime> lisDate(const QString &pTexte, const QLocale &pLocale);
} // namespace news

// One news item of the push-news feed, with its targeting.
class TNewsJson
{
public:
    // Deep copy: every list holds its records by value.
    void Assign(const TNewsJson &pSource) { *this = pSource; }

    const QString &uniqueId() const { return fUniqueId; }
    void setUniqueId(const QString &pValeur) { fUniqueId = pValeur; }
    const QString &icone() const { return fIcone; }
    void setIcone(const QString &pValeur) { fIcone = pValeur; }
    const QString &couleur() const { return fCouleur; }
    void setCouleur(const QString &pValeur) { fCouleur = pValeur; }
    const QString &actif() const { return fActif; }
    void setActif(const QString &pValeur) { fActif = pValeur; }
    const QString &dateDebut() const { return fDateDebut; }
    void setDateDebut(const QString &pValeur) { fDateDebut = pValeur; }
    const QString &dateFin() const { return fDateFin; }
    void setDateFin(const QString &pValeur) { fDateFin = pValeur; }

    // Resolved in the current language.
    QString titre() const { return getLibelleDansLaLangue(fTitre); }
    QString sousTitre() const { return getLibelleDansLaLangue(fSousTitre); }
    QString description() const { return getLibelleDansLaLangue(fDescription); }
    const TListeLibellesMultilangues &titres() const { return fTitre; }
    const TListeLibellesMultilangues &sousTitres() const { return fSousTitre; }
    const TListeLibellesMultilangues &descriptions() const { return fDescription; }

    TUrlNewsJson &url() { return fUrl; }
    const TUrlNewsJson &url() const { return fUrl; }
    const TListeOfString &activiteUtilisateur() const { return fActiviteUtilisateur; }
    const TListeOfString &metierUtilisateur() const { return fMetierUtilisateur; }
    const TListeOfString &paysActifs() const { return fPaysActifs; }

    void ajouteImageJson(TImageJson pImage) { ajouteEnFin(listeImagesJson, std::move(pImage)); }
    void ajouteTitre(TLibelleMultilangue pTitre) { ajouteEnFin(fTitre, std::move(pTitre)); }
    void ajouteSousTitre(TLibelleMultilangue pSousTitre) { ajouteEnFin(fSousTitre, std::move(pSousTitre)); }
    void ajouteDescription(TLibelleMultilangue pDescription) { ajouteEnFin(fDescription, std::move(pDescription)); }
    void ajouteActiviteUtilisateur(const QString &pActivite) { fActiviteUtilisateur.append(pActivite); }
    void ajouteMetierUtilisateur(const QString &pMetier) { fMetierUtilisateur.append(pMetier); }
    void ajoutePaysActifs(const QString &pPays) { fPaysActifs.append(pPays); }
    // Removers by position (0-based); a position outside the list changes nothing.
    void supprimeTitre(int pIndex);
    void supprimeSousTitre(int pIndex);
    void supprimeDescription(int pIndex);
    void supprimeImage(int pIndex);
    void clearActivites() { fActiviteUtilisateur.clear(); }
    void clearMetiers() { fMetierUtilisateur.clear(); }
    void clearPays() { fPaysActifs.clear(); }

    // May the item be shown now to the signed-in user, who has not seen it yet.
    bool canBeVisible() const { return canBeVisible(TContexteNews::courant()); }
    bool canBeVisible(const TContexteNews &pContexte) const;
    // The same rules without the seen-news one (the news page lists the items already read).
    bool canBeVisibleSansTenirCompteDeLaLectureDesNewsPrecedentes() const
    {
        return canBeVisibleSansTenirCompteDeLaLectureDesNewsPrecedentes(TContexteNews::courant());
    }
    bool canBeVisibleSansTenirCompteDeLaLectureDesNewsPrecedentes(const TContexteNews &pContexte) const;

    TListeImagesJson listeImagesJson;

private:
    QString fUniqueId;
    QString fIcone;
    QString fCouleur = QStringLiteral("38d1b0");
    TListeLibellesMultilangues fTitre;
    TListeLibellesMultilangues fSousTitre;
    TListeLibellesMultilangues fDescription;
    TUrlNewsJson fUrl;
    QString fActif;
    QString fDateDebut;
    QString fDateFin;
    TListeOfString fActiviteUtilisateur;
    TListeOfString fMetierUtilisateur;
    TListeOfString fPaysActifs;
};
