/*
 * Builds tables that pair each field of the account and installation records with its name, and
 * copies an account between TClient and TInterfaceClient by walking those tables by index.
 * champsClient and champsLogiciel are function-local statics built on first call, and
 * TInterfaceClient::proprietes takes its names from champsClient at the same index, so the
 * client-side tables share one order. Valide sits at index 11 with no text field and is copied
 * apart from the loops. The remaining methods compare two accounts and derive initials.
 */
#include "ClientLogiciel.h"

const std::array<TChampClient, 19> &champsClient()
{
    // Index 11 (Valide) has a null member pointer, so every reader of texte must test it before
    // dereferencing.
    static const std::array<TChampClient, 19> CHAMPS = {{
        {"Civilite", &TClient::Civilite},
        {"Nom", &TClient::Nom},
        {"Prenom", &TClient::Prenom},
        {"Societe", &TClient::Societe},
        {"Siren", &TClient::Siren},
        {"Adresse", &TClient::Adresse},
        {"CodePostal", &TClient::CodePostal},
        {"Ville", &TClient::Ville},
        {"Mail", &TClient::Mail},
        {"Agence", &TClient::Agence},
        {"Pays", &TClient::Pays},
        {"Valide", nullptr},
        {"Province", &TClient::Province},
        {"Activite", &TClient::Activite},
        {"Telephone", &TClient::Telephone},
        {"Fonction", &TClient::Fonction},
        {"Metier", &TClient::Metier},
        {"Correspondant", &TClient::Correspondant},
        {"SiteWeb", &TClient::SiteWeb},
    }};
    return CHAMPS;
}

const std::array<TChampLogiciel, 17> &champsLogiciel()
{
    // Each entry sets at most one of texte and compteur. Nom has no profile key, and Valide has
    // neither a key nor a member.
    static const std::array<TChampLogiciel, 17> CHAMPS = {{
        {"Nom", nullptr, &TLogiciel::Nom, nullptr},
        {"Serie", "Serie", &TLogiciel::Serie, nullptr},
        {"Version", "Ver", &TLogiciel::Version, nullptr},
        {"DateInstal", "Inst", &TLogiciel::DateInstal, nullptr},
        {"Repertoire", "Rep", &TLogiciel::Repertoire, nullptr},
        {"Compilation", "Compilation", &TLogiciel::Compilation, nullptr},
        {"CT1", "CT1", nullptr, &TLogiciel::CT1},
        {"CT2", "CT2", nullptr, &TLogiciel::CT2},
        {"NbNouveauProjet", "NB_NOUVEAU_PROJET", nullptr, &TLogiciel::NbNouveauProjet},
        {"Valide", nullptr, nullptr, nullptr},
        {"NbPasInteresseParNews", "NbPasInteresseParNews", nullptr, &TLogiciel::NbPasInteresseParNews},
        {"NbInteresseParNews", "NbInteresseParNews", nullptr, &TLogiciel::NbInteresseParNews},
        {"NbCollectif", "NbCollectif", nullptr, &TLogiciel::NbCollectif},
        {"NbTertiaire", "NbTertiaire", nullptr, &TLogiciel::NbTertiaire},
        {"NbIndividuel", "NbIndividuel", nullptr, &TLogiciel::NbIndividuel},
        {"NbHybride", "NbHybride", nullptr, &TLogiciel::NbHybride},
        {"NbHotel", "NbHotel", nullptr, &TLogiciel::NbHotel},
    }};
    return CHAMPS;
}

const std::array<TInterfaceClient::TPropriete, 19> &TInterfaceClient::proprietes()
{
    // The properties carry the names of the TClient fields, in the same order.
    static const std::array<TPropriete, 19> PROPRIETES = [] {
        // Must list the members in champsClient's order, with nullptr at index 11. The copies go
        // by position, so swapping two entries here would copy Nom into FPrenom without any error.
        const std::array<QString TInterfaceClient::*, 19> vChamps = {
            &TInterfaceClient::FCivilite,   &TInterfaceClient::FNom,      &TInterfaceClient::FPrenom,
            &TInterfaceClient::FSociete,    &TInterfaceClient::FSiren,    &TInterfaceClient::FAdresse,
            &TInterfaceClient::FCodePostal, &TInterfaceClient::FVille,    &TInterfaceClient::FMail,
            &TInterfaceClient::FAgence,     &TInterfaceClient::FPays,     nullptr,
            &TInterfaceClient::FProvince,   &TInterfaceClient::FActivite, &TInterfaceClient::FTelephone,
            &TInterfaceClient::FFonction,   &TInterfaceClient::FMetier,   &TInterfaceClient::FCorrespondant,
            &TInterfaceClient::FSiteWeb,
        };
        std::array<TPropriete, 19> vProprietes;
        for (std::size_t vIndex = 0; vIndex < vChamps.size(); ++vIndex)
            vProprietes[vIndex] = TPropriete{champsClient()[vIndex].nom, vChamps[vIndex]};
        return vProprietes;
    }();
    return PROPRIETES;
}

void TInterfaceClient::setTexte(const TPropriete &pPropriete, const QString &pValeur)
{
    // A property without a text field (Valide) is ignored, which lets assign pass every index,
    // including 11.
    if (pPropriete.texte)
        this->*pPropriete.texte = pValeur;
}

// The two tables list the same values in the same order, which is what lets the copies below
// go by position.
void TInterfaceClient::assign(const TClient &pClient)
{
    const auto &vChamps = champsClient();
    const auto &vProprietes = proprietes();
    for (std::size_t vIndex = 0; vIndex < vChamps.size(); ++vIndex)
        setTexte(vProprietes[vIndex], vChamps[vIndex].texte ? pClient.*vChamps[vIndex].texte : QString());
    FValide = pClient.Valide;
}

void TClient::assign(const TInterfaceClient &pInterfaceClient)
{
    const auto &vChamps = champsClient();
    const auto &vProprietes = TInterfaceClient::proprietes();
    for (std::size_t vIndex = 0; vIndex < vChamps.size(); ++vIndex) {
        // Skips index 11; Valide is copied after the loop through friendship, straight from
        // FValide.
        if (vChamps[vIndex].texte)
            this->*vChamps[vIndex].texte = pInterfaceClient.texte(vProprietes[vIndex]);
    }
    Valide = pInterfaceClient.FValide;
}

bool TClient::estCeQueCEstLeMemeClient(const TClient &pClientAComparer) const
{
    // Eleven fields are compared exactly, letter case included. Two records that differ only in
    // Mail, Siren or SiteWeb count as the same client.
    return Civilite == pClientAComparer.Civilite && Nom == pClientAComparer.Nom && Prenom == pClientAComparer.Prenom &&
           Societe == pClientAComparer.Societe && Adresse == pClientAComparer.Adresse &&
           CodePostal == pClientAComparer.CodePostal && Ville == pClientAComparer.Ville &&
           Pays == pClientAComparer.Pays && Telephone == pClientAComparer.Telephone &&
           Fonction == pClientAComparer.Fonction && Metier == pClientAComparer.Metier;
}

bool TClient::estLeMemeCompte(const TClient &pAutre) const
{
    const QString vMail = Mail.trimmed();
    return !vMail.isEmpty() && vMail.compare(pAutre.Mail.trimmed(), Qt::CaseInsensitive) == 0;
}

QString TClient::GetInitiales() const
{
    QString vInitiales;
    // Nom comes before Prenom, and letter case is kept as typed, so Nom "dupont" gives "d.".
    for (const QString *vPartie : {&Nom, &Prenom}) {
        // Trimming keeps leading blanks from becoming the initial, and it makes an all-blank part
        // count as empty.
        const QString vTexte = vPartie->trimmed();
        // A character outside the basic plane takes two units; it stays whole.
        if (!vTexte.isEmpty())
            vInitiales += vTexte.left(vTexte.at(0).isHighSurrogate() ? 2 : 1) + QLatin1Char('.');
    }
    return vInitiales;
}
