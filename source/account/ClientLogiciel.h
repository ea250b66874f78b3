#pragma once

#include <QString>

#include <array>

class TInterfaceClient;

// The customer's account, as stored in the profile, the account cache and on the cloud service.
class TClient
{
public:
    QString Civilite;
    QString Nom;
    QString Prenom;
    QString Societe;
    QString Siren;
    QString Adresse;
    QString CodePostal;
    QString Ville;
    QString Mail;
    QString Agence;
    QString Pays;
    bool Valide = false;
    QString Province;
    QString Activite;
    QString Telephone;
    QString Fonction;
    QString Metier;
    QString Correspondant;
    QString SiteWeb;

    void assign(const TClient &pClient) { *this = pClient; }
    void assign(const TInterfaceClient &pInterfaceClient);

    // Same person and company for the data-choice pages: the identity and address fields are
    // compared exactly; the identifier, category, flags and web details are not.
    bool estCeQueCEstLeMemeClient(const TClient &pClientAComparer) const;

    // The record names an account: it has an e-mail or a company. A record without either holds
    // nothing the user could want to keep.
    bool nommeUnCompte() const { return !Mail.isEmpty() || !Societe.isEmpty(); }

    // The same account: the e-mail, its identifier, is the same, letter case aside as mail
    // addresses go. A record without an e-mail is no one's.
    bool estLeMemeCompte(const TClient &pAutre) const;

    // "D.J." for Nom "Dupont" and Prenom "Jean"; an empty part is left out.
    QString GetInitiales() const;
};

// One installation of one of the maker's programs.
class TLogiciel
{
public:
    QString Nom;
    QString Serie;
    QString Version;
    QString DateInstal;
    QString Repertoire;
    QString Compilation;
    qint32 CT1 = 0;
    qint32 CT2 = 0;
    qint32 NbNouveauProjet = 0;
    bool Valide = false;
    qint32 NbPasInteresseParNews = 0;
    qint32 NbInteresseParNews = 0;
    qint32 NbCollectif = 0;
    qint32 NbTertiaire = 0;
    qint32 NbIndividuel = 0;
    qint32 NbHybride = 0;
    qint32 NbHotel = 0;

    void assign(const TLogiciel &pLogiciel) { *this = pLogiciel; }
};

// The account's nineteen values under the names the account cache uses: each member of the
// cache is a property name with its first letter in lower case.
class TInterfaceClient
{
public:
    // Name and text field of each property, in the record's order; Valide has no text field.
    struct TPropriete {
        const char *nom;
        QString TInterfaceClient::*texte;
    };
    static const std::array<TPropriete, 19> &proprietes();

    void assign(const TInterfaceClient &pInterfaceClient) { *this = pInterfaceClient; }
    void assign(const TClient &pClient);

    QString texte(const TPropriete &pPropriete) const { return pPropriete.texte ? this->*pPropriete.texte : QString(); }
    void setTexte(const TPropriete &pPropriete, const QString &pValeur);
    bool Valide() const { return FValide; }
    void setValide(bool pValeur) { FValide = pValeur; }

private:
    friend class TClient;

    QString FCivilite;
    QString FNom;
    QString FPrenom;
    QString FSociete;
    QString FSiren;
    QString FAdresse;
    QString FCodePostal;
    QString FVille;
    QString FMail;
    QString FAgence;
    QString FPays;
    bool FValide = false;
    QString FProvince;
    QString FActivite;
    QString FTelephone;
    QString FFonction;
    QString FMetier;
    QString FCorrespondant;
    QString FSiteWeb;
};

// The text fields of TClient in the record's order, with their names; Valide (between Pays and
// Province) has no text field. Shared by the profile, the cache and the cloud service.
struct TChampClient {
    const char *nom;
    QString TClient::*texte;
};
const std::array<TChampClient, 19> &champsClient();

// The fields of TLogiciel in the record's order, with their names and profile keys.
struct TChampLogiciel {
    const char *nom;
    const char *cleProfil;       // null for Nom (the section's name) and Valide (not stored)
    QString TLogiciel::*texte;   // set for the text fields
    qint32 TLogiciel::*compteur; // set for the counters
};
const std::array<TChampLogiciel, 17> &champsLogiciel();
