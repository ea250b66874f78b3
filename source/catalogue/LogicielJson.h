#pragma once

#include "LibelleMultilangue.h"

#include <optional>

#include <QString>
#include <QStringList>

// One of the maker's tools in the catalogue: a desktop program, a smartphone app or a web tool.
// Its key is the software code (xiocd), shared with the release list, tutorials and notifications.
class TLogicielJson
{
public:
    // Deep copy: the two entries share no record afterwards.
    void Assign(const TLogicielJson &pSource) { *this = pSource; }
    // Describes a release to download (the hub's own, on a fresh entry); nothing else changes.
    void AssignForDownload(const QString &pNom, const QString &pXiocd, const QString &pDerniereVersion,
                           const QString &pDateDeMiseAJour, const QString &pUrlDeTelechargement);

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
    // Expected SHA-256 (hexadecimal) of the installer at urlDeTelechargement, from the release
    // list; empty when it gives none.
    const QString &sha256() const { return fSha256; }
    void setSha256(const QString &pValeur) { fSha256 = pValeur; }
    const QString &icone() const { return fIcone; }
    void setIcone(const QString &pValeur) { fIcone = pValeur; }
    const QString &repertoireProgramFiles() const { return fRepertoireProgramFiles; }
    void setRepertoireProgramFiles(const QString &pValeur) { fRepertoireProgramFiles = pValeur; }
    // The installed version read off the window's thread when the catalogue was loaded (empty
    // text: not installed); absent when nobody read it, and the disk is then asked.
    const std::optional<QString> &versionInstalleeRelevee() const { return fVersionInstallee; }
    void setVersionInstalleeRelevee(std::optional<QString> pValeur) { fVersionInstallee = std::move(pValeur); }
    const QString &destination() const { return fDestination; }
    void setDestination(const QString &pValeur) { fDestination = pValeur; }
    const QString &storeAndroid() const { return fStoreAndroid; }
    void setStoreAndroid(const QString &pValeur) { fStoreAndroid = pValeur; }
    const QString &storeApple() const { return fStoreApple; }
    void setStoreApple(const QString &pValeur) { fStoreApple = pValeur; }
    const QString &couleurHexa() const { return fCouleurHexa; }
    void setCouleurHexa(const QString &pValeur) { fCouleurHexa = pValeur; }
    const QString &jaquette() const { return fJaquette; }
    void setJaquette(const QString &pValeur) { fJaquette = pValeur; }
    const QString &nouveaute() const { return fNouveaute; }
    void setNouveaute(const QString &pValeur) { fNouveaute = pValeur; }
    bool enCoursDInstallation() const { return fEnCoursDInstallation; }
    void setEnCoursDInstallation(bool pValeur) { fEnCoursDInstallation = pValeur; }

    // Texts of the current language, with the first entry as fallback.
    QString description() const { return getLibelleDansLaLangue(fDescription); }
    QString sousTitreLogiciel() const { return getLibelleDansLaLangue(fSousTitreLogiciel); }
    QString descriptionFull() const { return getLibelleDansLaLangue(fDescriptionFull); }
    QString famille() const { return getLibelleDansLaLangue(fFamille); }
    // Every market of the current language, without fallback.
    QStringList marches() const { return getLibellesDeLaLangue(fMarches); }
    // Titles and comments of the advantages of the current language, paired by position.
    QStringList titresAvantages() const { return getTextesDeLaLangue(fAvantages, &TAvantageJson::titre); }
    QStringList commentairesAvantages() const { return getTextesDeLaLangue(fAvantages, &TAvantageJson::commentaire); }

    bool destinationDesktop() const { return fDestination.contains(QLatin1String("desktop")); }
    bool destinationMobile() const { return fDestination.contains(QLatin1String("mobile")); }
    bool destinationWeb() const { return fDestination.contains(QLatin1String("web")); }
    bool familleNew() const { return fNouveaute.contains(QLatin1String("new")); }

    const TListeImagesJson &imagesLogiciel() const { return fImagesLogiciel; }
    const TListeAvantagesJson &avantages() const { return fAvantages; }
    // The multilingual values as the feed gave them, every language.
    const TListeLibellesMultilangues &descriptions() const { return fDescription; }
    const TListeLibellesMultilangues &sousTitres() const { return fSousTitreLogiciel; }
    const TListeLibellesMultilangues &descriptionsFull() const { return fDescriptionFull; }
    const TListeLibellesMultilangues &familles() const { return fFamille; }
    const TListeLibellesMultilangues &listeMarches() const { return fMarches; }

    void ajouteDescription(TLibelleMultilangue pDescription) { ajouteEnFin(fDescription, std::move(pDescription)); }
    void ajouteSousTitre(TLibelleMultilangue pSousTitre) { ajouteEnFin(fSousTitreLogiciel, std::move(pSousTitre)); }
    void ajouteDescriptionFull(TLibelleMultilangue pDescriptionFull)
    {
        ajouteEnFin(fDescriptionFull, std::move(pDescriptionFull));
    }
    void ajouteFamille(TLibelleMultilangue pFamille) { ajouteEnFin(fFamille, std::move(pFamille)); }
    void ajouteMarche(TLibelleMultilangue pMarche) { ajouteEnFin(fMarches, std::move(pMarche)); }
    void ajouteImageLogiciel(TImageJson pImage) { ajouteEnFin(fImagesLogiciel, std::move(pImage)); }
    void ajouteAvantageLogiciel(TAvantageJson pAvantage) { ajouteEnFin(fAvantages, std::move(pAvantage)); }

private:
    QString fNom;
    QString fXiocd;
    QString fDerniereVersion;
    QString fDateDeMiseAJour;
    QString fUrlDeTelechargement;
    QString fSha256;
    QString fIcone;
    TListeLibellesMultilangues fDescription;
    TListeLibellesMultilangues fSousTitreLogiciel;
    TListeLibellesMultilangues fDescriptionFull;
    TListeImagesJson fImagesLogiciel;
    QString fRepertoireProgramFiles;
    TListeLibellesMultilangues fFamille;
    TListeLibellesMultilangues fMarches;
    QString fDestination;
    QString fStoreAndroid;
    QString fStoreApple;
    QString fCouleurHexa = QStringLiteral("1F53B7");
    QString fJaquette;
    TListeAvantagesJson fAvantages;
    QString fNouveaute;
    bool fEnCoursDInstallation = false;
    std::optional<QString> fVersionInstallee;
};
