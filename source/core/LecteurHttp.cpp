#include "LecteurHttp.h"

#include <algorithm>
#include <cstring>

namespace {

bool estChiffre(char pOctet)
{
    return pOctet >= '0' && pOctet <= '9';
}

bool estChiffreHexa(char pOctet)
{
    return estChiffre(pOctet) || (pOctet >= 'a' && pOctet <= 'f') || (pOctet >= 'A' && pOctet <= 'F');
}

bool estBlanc(char pOctet)
{
    return pOctet == ' ' || pOctet == '\t';
}

// The characters a field name may hold (a token).
bool estDuNom(char pOctet)
{
    const auto vOctet = static_cast<unsigned char>(pOctet);
    if (vOctet <= 0x20 || vOctet >= 0x7F)
        return false;
    return !std::strchr("\"(),/:;<=>?@[\\]{}", pOctet);
}

QByteArray sansBlancs(QByteArrayView pTexte)
{
    qsizetype vDebut = 0;
    qsizetype vFin = pTexte.size();
    while (vDebut < vFin && estBlanc(pTexte.at(vDebut)))
        ++vDebut;
    while (vFin > vDebut && estBlanc(pTexte.at(vFin - 1)))
        --vFin;
    return pTexte.sliced(vDebut, vFin - vDebut).toByteArray();
}

// "name: value" with a name that is a token; false for anything else.
bool litChamp(const QByteArray &pLigne, QPair<QByteArray, QByteArray> &pChamp)
{
    const qsizetype vDeuxPoints = pLigne.indexOf(':');
    if (vDeuxPoints <= 0)
        return false;
    const QByteArray vNom = pLigne.left(vDeuxPoints);
    if (!std::all_of(vNom.cbegin(), vNom.cend(), estDuNom))
        return false;
    pChamp = {vNom, sansBlancs(QByteArrayView(pLigne).sliced(vDeuxPoints + 1))};
    return true;
}

// One value of Content-Length: decimal digits only (toLongLong would take "+5", " 5" or "0x5"),
// eighteen at most so that it always fits.
bool longueurAnnoncee(const QByteArray &pValeur, qint64 &pLongueur)
{
    if (pValeur.isEmpty() || pValeur.size() > 18 || !std::all_of(pValeur.cbegin(), pValeur.cend(), estChiffre))
        return false;
    pLongueur = pValeur.toLongLong();
    return true;
}

} // namespace

QByteArray TTeteHttp::valeur(QByteArrayView pNom) const
{
    for (const auto &[vNom, vValeur] : champs) {
        if (QByteArrayView(vNom).compare(pNom, Qt::CaseInsensitive) == 0)
            return vValeur;
    }
    return {};
}

QList<QByteArray> TTeteHttp::valeurs(QByteArrayView pNom) const
{
    QList<QByteArray> vValeurs;
    for (const auto &[vNom, vValeur] : champs) {
        if (QByteArrayView(vNom).compare(pNom, Qt::CaseInsensitive) == 0)
            vValeurs.append(vValeur);
    }
    return vValeurs;
}

TResultat<qint64> TDecodeurMorceaux::decode(char *pDonnees, qint64 pTaille)
{
    qint64 vSortie = 0;
    qint64 vIndex = 0;
    while (vIndex < pTaille) {
        if (FEtat == TEtat::Termine)
            break;
        if (FEtat == TEtat::Donnees) {
            const qint64 vCopie = std::min(FReste, pTaille - vIndex);
            std::memmove(pDonnees + vSortie, pDonnees + vIndex, static_cast<size_t>(vCopie));
            vSortie += vCopie;
            vIndex += vCopie;
            FReste -= vCopie;
            FRecus += vCopie;
            if (FReste == 0)
                FEtat = TEtat::FinDonnees;
            continue;
        }
        const auto *vFinLigne =
            static_cast<const char *>(std::memchr(pDonnees + vIndex, '\n', static_cast<size_t>(pTaille - vIndex)));
        const qint64 vFin = vFinLigne ? vFinLigne - pDonnees : pTaille;
        // Measured before it is kept: an endless line never grows the buffer past the limit.
        if (FLigne.size() + (vFin - vIndex) > LIGNE_MAX + 1)
            return echec(QStringLiteral("malformed chunk"));
        FLigne.append(pDonnees + vIndex, vFin - vIndex);
        vIndex = vFinLigne ? vFin + 1 : pTaille;
        if (!vFinLigne)
            break;
        if (FLigne.endsWith('\r'))
            FLigne.chop(1);
        if (const TReussite vLue = ligneLue(); !vLue)
            return vLue.erreur();
        FLigne.clear();
    }
    return vSortie;
}

TReussite TDecodeurMorceaux::ligneLue()
{
    switch (FEtat) {
    case TEtat::Taille: {
        // Hexadecimal digits, then perhaps blanks and extensions after ';', which say nothing
        // this reader needs.
        qsizetype vChiffres = 0;
        while (vChiffres < FLigne.size() && estChiffreHexa(FLigne.at(vChiffres)))
            ++vChiffres;
        qsizetype vSuite = vChiffres;
        while (vSuite < FLigne.size() && estBlanc(FLigne.at(vSuite)))
            ++vSuite;
        // Sixteen digits at most, so the value always fits.
        if (vChiffres == 0 || vChiffres > 16 || (vSuite < FLigne.size() && FLigne.at(vSuite) != ';'))
            return echec(QStringLiteral("malformed chunk"));
        const quint64 vTaille = FLigne.left(vChiffres).toULongLong(nullptr, 16);
        // Compared with what is still allowed, never added first: a size near 2^64 must not wrap.
        if (vTaille > quint64(FTailleMax - FRecus))
            return echec(QStringLiteral("answer larger than allowed"));
        FReste = qint64(vTaille);
        FEtat = FReste == 0 ? TEtat::Remorque : TEtat::Donnees;
        return {};
    }
    case TEtat::FinDonnees:
        // The data of a chunk ends with its line break, nothing before it.
        if (!FLigne.isEmpty())
            return echec(QStringLiteral("malformed chunk"));
        FEtat = TEtat::Taille;
        return {};
    case TEtat::Remorque: {
        if (FLigne.isEmpty()) {
            FEtat = TEtat::Termine;
            return {};
        }
        QPair<QByteArray, QByteArray> vChamp;
        if (!litChamp(FLigne, vChamp) || FRemorques.size() >= REMORQUES_MAX)
            return echec(QStringLiteral("malformed chunk trailer"));
        FRemorques.append(vChamp);
        return {};
    }
    case TEtat::Donnees:
    case TEtat::Termine: break;
    }
    return {};
}

TLecteurHttp::TEtat TLecteurHttp::echoue(const QString &pErreur)
{
    FEtat = TEtat::Erreur;
    FErreur = pErreur;
    FCorps.clear();
    FDebutDuCorps.clear();
    return FEtat;
}

TLecteurHttp::TEtat TLecteurHttp::ajoute(QByteArrayView pOctets)
{
    qsizetype vIndex = 0;
    while (FEtat == TEtat::Tete && vIndex < pOctets.size()) {
        const qsizetype vFinLigne = pOctets.indexOf('\n', vIndex);
        const qsizetype vFin = vFinLigne < 0 ? pOctets.size() : vFinLigne;
        const qsizetype vLongueur = vFin - vIndex;
        // Both limits are checked before the bytes are kept. When this piece goes past both, the
        // one passed first says why, so that how the answer was cut never changes the reason.
        const qsizetype vAvantLigne = FLimites.ligneMax + 2 - FLigne.size();
        const qsizetype vAvantTete = FLimites.teteMax + 1 - FTailleTete;
        const bool vLigneTropLongue = vLongueur >= vAvantLigne;
        const bool vTeteTropGrande = vLongueur + (vFinLigne < 0 ? 0 : 1) >= vAvantTete;
        if (vLigneTropLongue && (!vTeteTropGrande || vAvantLigne <= vAvantTete))
            return echoue(QStringLiteral("answer header line longer than allowed"));
        if (vTeteTropGrande)
            return echoue(QStringLiteral("answer headers larger than allowed"));
        FTailleTete += vLongueur + (vFinLigne < 0 ? 0 : 1);
        FLigne.append(pOctets.sliced(vIndex, vLongueur));
        vIndex = vFinLigne < 0 ? pOctets.size() : vFinLigne + 1;
        if (vFinLigne < 0)
            break;
        QByteArray vLigne = std::exchange(FLigne, {});
        if (vLigne.endsWith('\r'))
            vLigne.chop(1);
        if (!litLigneDeTete(std::move(vLigne)))
            return FEtat;
    }
    if (FEtat != TEtat::Corps || vIndex >= pOctets.size())
        return FEtat;
    if (!FLitLeCorps) {
        FDebutDuCorps.append(pOctets.sliced(vIndex));
        return FEtat;
    }
    litLeCorps(pOctets.sliced(vIndex));
    return FEtat;
}

TLecteurHttp::TEtat TLecteurHttp::fin()
{
    if (FEtat == TEtat::Corps && FDelimitation == TDelimitation::Fermeture) {
        FEtat = TEtat::Termine;
        return FEtat;
    }
    if (FEtat == TEtat::Tete || (FEtat == TEtat::Corps && FLitLeCorps))
        return echoue(QStringLiteral("connection closed before the end of the answer"));
    return FEtat;
}

bool TLecteurHttp::litLigneDeTete(QByteArray pLigne)
{
    if (!FStatutLu)
        return litLigneDeStatut(pLigne);
    if (pLigne.isEmpty())
        return termineLaTete();
    // A bare CR ends nothing: read as a space, never carried into a value.
    pLigne.replace('\r', ' ');
    // An obsolete folded line continues the field before it.
    if (estBlanc(pLigne.at(0))) {
        if (FTete.champs.isEmpty()) {
            echoue(QStringLiteral("malformed answer header line"));
            return false;
        }
        QByteArray &vValeur = FTete.champs.last().second;
        const QByteArray vSuite = sansBlancs(pLigne);
        if (!vSuite.isEmpty())
            vValeur += (vValeur.isEmpty() ? QByteArray() : QByteArray(" ")) + vSuite;
        return true;
    }
    QPair<QByteArray, QByteArray> vChamp;
    if (!litChamp(pLigne, vChamp)) {
        echoue(QStringLiteral("malformed answer header line"));
        return false;
    }
    if (FTete.champs.size() >= FLimites.champsMax) {
        echoue(QStringLiteral("too many answer headers"));
        return false;
    }
    FTete.champs.append(vChamp);
    return true;
}

bool TLecteurHttp::litLigneDeStatut(const QByteArray &pLigne)
{
    // "HTTP/1.x NNN", then a space and a reason, or nothing.
    const bool vForme = pLigne.size() >= 12 && pLigne.startsWith("HTTP/1.") && estChiffre(pLigne.at(7)) &&
                        pLigne.at(8) == ' ' && estChiffre(pLigne.at(9)) && estChiffre(pLigne.at(10)) &&
                        estChiffre(pLigne.at(11)) && (pLigne.size() == 12 || pLigne.at(12) == ' ');
    if (!vForme) {
        echoue(QStringLiteral("not an HTTP answer"));
        return false;
    }
    const int vStatut = pLigne.mid(9, 3).toInt();
    if (vStatut < 100 || vStatut > 599) {
        echoue(QStringLiteral("unknown HTTP status %1").arg(vStatut));
        return false;
    }
    FTete = {};
    FTete.statut = vStatut;
    FTete.motif = pLigne.mid(13).replace('\r', ' ');
    FStatutLu = true;
    return true;
}

bool TLecteurHttp::termineLaTete()
{
    FStatutLu = false;
    FTailleTete = 0;
    if (FTete.statut < 200) {
        // 101 only answers a request to change protocols, which is never made here.
        if (FTete.statut == 101) {
            echoue(QStringLiteral("the server switched protocols"));
            return false;
        }
        if (++FIntermediaires > FLimites.intermediairesMax) {
            echoue(QStringLiteral("too many interim answers"));
            return false;
        }
        // The final answer follows.
        FTete = {};
        return true;
    }

    FLongueur = -1;
    FDelimitation = TDelimitation::Fermeture;
    const QList<QByteArray> vCodages = FTete.valeurs("Transfer-Encoding");
    if (FTete.statut == 204 || FTete.statut == 304) {
        FDelimitation = TDelimitation::Longueur;
        FLongueur = 0;
    } else if (!vCodages.isEmpty()) {
        // Chunks are the only coding read; the length a server may announce beside them is
        // not the body's.
        // Empty elements of the list count for nothing.
        bool vMorceaux = false;
        for (const QByteArray &vCodage : vCodages.join(',').split(',')) {
            const QByteArray vNom = sansBlancs(vCodage).toLower();
            if (vNom.isEmpty())
                continue;
            if (vNom != "chunked") {
                echoue(QStringLiteral("unexpected transfer coding \"%1\"").arg(QString::fromLatin1(vNom)));
                return false;
            }
            vMorceaux = true;
        }
        if (!vMorceaux) {
            echoue(QStringLiteral("unexpected transfer coding \"\""));
            return false;
        }
        FDelimitation = TDelimitation::Morceaux;
    } else {
        // Every Content-Length, and every value of a list, must give one and the same size.
        for (const QByteArray &vValeur : FTete.valeurs("Content-Length")) {
            for (const QByteArray &vPartie : vValeur.split(',')) {
                qint64 vLongueur = -1;
                if (!longueurAnnoncee(sansBlancs(vPartie), vLongueur) || (FLongueur >= 0 && vLongueur != FLongueur)) {
                    echoue(QStringLiteral("invalid Content-Length"));
                    return false;
                }
                FLongueur = vLongueur;
                FDelimitation = TDelimitation::Longueur;
            }
        }
    }
    if (FLongueur > FLimites.corpsMax) {
        echoue(QStringLiteral("answer larger than allowed"));
        return false;
    }
    FEtat = FDelimitation == TDelimitation::Longueur && FLongueur == 0 && FLitLeCorps ? TEtat::Termine : TEtat::Corps;
    return true;
}

bool TLecteurHttp::litLeCorps(QByteArrayView pOctets)
{
    switch (FDelimitation) {
    case TDelimitation::Longueur:
        // What comes after the announced length is no part of the answer.
        FCorps.append(pOctets.first(std::min<qint64>(pOctets.size(), FLongueur - FCorps.size())));
        if (FCorps.size() == FLongueur)
            FEtat = TEtat::Termine;
        return true;
    case TDelimitation::Morceaux: {
        QByteArray vPiece = pOctets.toByteArray();
        const TResultat<qint64> vUtiles = FMorceaux.decode(vPiece.data(), vPiece.size());
        if (!vUtiles) {
            echoue(vUtiles.message());
            return false;
        }
        FCorps.append(vPiece.constData(), vUtiles.valeur());
        if (FMorceaux.termine())
            FEtat = TEtat::Termine;
        return true;
    }
    case TDelimitation::Fermeture:
        if (FCorps.size() + pOctets.size() > FLimites.corpsMax) {
            echoue(QStringLiteral("answer larger than allowed"));
            return false;
        }
        FCorps.append(pOctets);
        return true;
    }
    return true;
}
