// Answers of HTTP servers, read by the one HTTP/1.1 reader of the hub's hand-written clients
// (status line, headers, interim answers, Content-Length, chunks and trailers, bodies up to the
// end of the connection), fed in pieces as a socket would give them. The first byte chooses where
// the answer is cut, the second whether the body is kept or left to the client (as the
// installer's transfer does).
//
// Properties: the reader ends complete or broken with a reason; a complete answer has a final
// status from 200 to 599 and a body within the size cap, of the announced length when one was
// announced; how the bytes are cut changes nothing; reading the head alone gives the same head.
#include "OutilsFuzz.h"

#include "LecteurHttp.h"

namespace {

constexpr qint64 TAILLE_MAX = 64 * 1024;

struct TLecture {
    TLecteurHttp::TEtat etat = TLecteurHttp::TEtat::Tete;
    QString erreur;
    int statut = 0;
    TChampsHttp champs;
    QByteArray corps;
    qint64 longueur = -1;
    TLecteurHttp::TDelimitation delimitation = TLecteurHttp::TDelimitation::Fermeture;

    bool operator==(const TLecture &) const = default;
};

TLecture lit(const QList<QByteArrayView> &pMorceaux, bool pLitLeCorps)
{
    TLecteurHttp::TLimites vLimites;
    vLimites.corpsMax = TAILLE_MAX;
    TLecteurHttp vLecteur(vLimites);
    vLecteur.definitLectureDuCorps(pLitLeCorps);
    for (const QByteArrayView vMorceau : pMorceaux)
        vLecteur.ajoute(vMorceau);
    vLecteur.fin();
    TLecture vResultat;
    vResultat.etat = vLecteur.etat();
    vResultat.erreur = vLecteur.erreur();
    if (vLecteur.etat() != TLecteurHttp::TEtat::Erreur) {
        vResultat.statut = vLecteur.tete().statut;
        vResultat.champs = vLecteur.tete().champs;
        vResultat.corps = pLitLeCorps ? vLecteur.corps() : vLecteur.prendDebutDuCorps();
        vResultat.longueur = vLecteur.longueur();
        vResultat.delimitation = vLecteur.delimitation();
    }
    return vResultat;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    outilsfuzz::prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pDonnees, std::size_t pTaille)
{
    if (pTaille == 0)
        return 0;
    const QByteArray vReponse = outilsfuzz::octets(pDonnees + 1, pTaille - 1);
    const qsizetype vCoupure = vReponse.size() * pDonnees[0] / 256;
    const QByteArrayView vVue(vReponse);

    const TLecture vEntier = lit({vVue}, true);
    EXIGE(vEntier.etat == TLecteurHttp::TEtat::Termine || vEntier.etat == TLecteurHttp::TEtat::Erreur);
    if (vEntier.etat == TLecteurHttp::TEtat::Erreur) {
        EXIGE(!vEntier.erreur.isEmpty());
        EXIGE(vEntier.corps.isEmpty());
    } else {
        EXIGE(vEntier.erreur.isEmpty());
        EXIGE(vEntier.statut >= 200 && vEntier.statut <= 599);
        EXIGE(vEntier.corps.size() <= TAILLE_MAX);
        if (vEntier.delimitation == TLecteurHttp::TDelimitation::Longueur)
            EXIGE(vEntier.corps.size() == vEntier.longueur);
    }
    // Cut anywhere, the same answer.
    EXIGE(lit({vVue.first(vCoupure), vVue.sliced(vCoupure)}, true) == vEntier);
    if (vReponse.size() <= 512) {
        QList<QByteArrayView> vOctets;
        for (qsizetype vIndex = 0; vIndex < vReponse.size(); ++vIndex)
            vOctets.append(vVue.sliced(vIndex, 1));
        EXIGE(lit(vOctets, true) == vEntier);
    }

    // The head alone: the same head, and the body's bytes left as they came.
    if (pDonnees[0] & 1) {
        const TLecture vTete = lit({vVue.first(vCoupure), vVue.sliced(vCoupure)}, false);
        if (vTete.etat != TLecteurHttp::TEtat::Erreur) {
            EXIGE(vTete.statut >= 200 && vTete.statut <= 599);
            EXIGE(vReponse.endsWith(vTete.corps));
            if (vEntier.etat == TLecteurHttp::TEtat::Termine) {
                EXIGE(vTete.statut == vEntier.statut && vTete.champs == vEntier.champs);
                EXIGE(vTete.delimitation == vEntier.delimitation && vTete.longueur == vEntier.longueur);
                // The client's own decoder finds the same body in what follows the head.
                if (vTete.delimitation == TLecteurHttp::TDelimitation::Morceaux) {
                    TDecodeurMorceaux vDecodeur(TAILLE_MAX);
                    QByteArray vCorps = vTete.corps;
                    const TResultat<qint64> vUtiles = vDecodeur.decode(vCorps.data(), vCorps.size());
                    EXIGE(vUtiles.ok() && vDecodeur.termine());
                    EXIGE(vCorps.left(vUtiles.valeur()) == vEntier.corps);
                }
            }
        } else {
            EXIGE(vEntier.etat == TLecteurHttp::TEtat::Erreur);
        }
    }
    return 0;
}
