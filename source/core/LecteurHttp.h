#pragma once

#include "Resultat.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

#include <utility>

// The one reader of HTTP/1.1 answers for the hub's hand-written clients (the feeds and images, the
// cloud account's exchange, the installer's transfer). It is fed the bytes as they arrive, in pieces of any size,
// and never holds more than its limits allow: the answer is untrusted input. Each client keeps
// its own socket and its own reasons on top of the head read here (TLS, proxies, continuations).
//
// What it reads: a status line "HTTP/1.x NNN reason" with a status from 100 to 599; header lines
// (a line break is LF or CRLF, a bare CR reads as a space, a folded line joins the field before);
// interim 1xx answers, skipped, except 101, refused since no request here asks to switch protocols;
// then a body delimited by Content-Length (every value the same), by chunks (extensions and
// trailers read and set aside), or by the end of the connection. 204 and 304 answers have no body.

using TChampsHttp = QList<QPair<QByteArray, QByteArray>>;

// The head of a final answer. Field names keep their letter case; look-ups ignore it.
struct TTeteHttp {
    int statut = 0;
    QByteArray motif;
    TChampsHttp champs;

    // The first value of a field, empty when absent.
    QByteArray valeur(QByteArrayView pNom) const;
    QList<QByteArray> valeurs(QByteArrayView pNom) const;
};

// A chunked body decoded in place, piece by piece as it arrives. Used by TLecteurHttp, and alone
// by a client that streams a large body into buffers of its own.
class TDecodeurMorceaux
{
public:
    // Longest size or trailer line, most trailer fields.
    static constexpr qsizetype LIGNE_MAX = 4096;
    static constexpr int REMORQUES_MAX = 100;

    explicit TDecodeurMorceaux(qint64 pTailleMax) : FTailleMax(pTailleMax) {}

    // Moves the data bytes of pDonnees[0, pTaille) to its front and returns their count; fails when
    // the framing is broken or the body goes beyond the size allowed (the error says which). Bytes
    // after the end of the body are ignored.
    TResultat<qint64> decode(char *pDonnees, qint64 pTaille);
    // The last chunk and the trailers have arrived.
    bool termine() const { return FEtat == TEtat::Termine; }
    qint64 recus() const { return FRecus; }
    const TChampsHttp &remorques() const { return FRemorques; }

private:
    enum class TEtat { Taille, Donnees, FinDonnees, Remorque, Termine };

    TReussite ligneLue();

    qint64 FTailleMax;
    TEtat FEtat = TEtat::Taille;
    QByteArray FLigne;
    qint64 FReste = 0;
    qint64 FRecus = 0;
    TChampsHttp FRemorques;
};

class TLecteurHttp
{
public:
    struct TLimites {
        qsizetype ligneMax = 8 * 1024;     // one line of a header block
        int champsMax = 100;               // fields of one header block
        qsizetype teteMax = 64 * 1024;     // one header block, all its lines
        qint64 corpsMax = 8 * 1024 * 1024; // the body, decoded
        int intermediairesMax = 20;        // interim answers before the final one
    };

    enum class TEtat { Tete, Corps, Termine, Erreur };
    enum class TDelimitation { Longueur, Morceaux, Fermeture };

    TLecteurHttp() : TLecteurHttp(TLimites{}) {}
    explicit TLecteurHttp(TLimites pLimites) : FLimites(pLimites), FMorceaux(pLimites.corpsMax) {}

    // With false, reading stops once the head of the final answer is read: the bytes that came
    // after it wait in prendDebutDuCorps(), and the client decodes the body itself (a
    // TDecodeurMorceaux for chunks). Set before the first bytes.
    void definitLectureDuCorps(bool pLit) { FLitLeCorps = pLit; }

    // The next bytes of the connection. Returns the state they lead to; nothing is read once
    // the answer is complete or broken.
    TEtat ajoute(QByteArrayView pOctets);
    // The server closed the connection: an answer delimited by the end of the connection is
    // complete, any other is broken.
    TEtat fin();

    TEtat etat() const { return FEtat; }
    bool enErreur() const { return FEtat == TEtat::Erreur; }
    // Why the answer is broken, empty otherwise.
    const QString &erreur() const { return FErreur; }
    // Valid once the state is past Tete.
    const TTeteHttp &tete() const { return FTete; }
    TDelimitation delimitation() const { return FDelimitation; }
    // The announced length, -1 when the body is delimited otherwise.
    qint64 longueur() const { return FLongueur; }
    const QByteArray &corps() const { return FCorps; }
    QByteArray prendDebutDuCorps() { return std::exchange(FDebutDuCorps, {}); }
    const TChampsHttp &remorques() const { return FMorceaux.remorques(); }
    int intermediaires() const { return FIntermediaires; }

private:
    TEtat echoue(const QString &pErreur);
    bool litLigneDeTete(QByteArray pLigne);
    bool litLigneDeStatut(const QByteArray &pLigne);
    bool termineLaTete();
    bool litLeCorps(QByteArrayView pOctets);

    TLimites FLimites;
    bool FLitLeCorps = true;
    TEtat FEtat = TEtat::Tete;
    QString FErreur;
    QByteArray FLigne;
    qsizetype FTailleTete = 0;
    bool FStatutLu = false;
    int FIntermediaires = 0;
    TTeteHttp FTete;
    TDelimitation FDelimitation = TDelimitation::Fermeture;
    qint64 FLongueur = -1;
    QByteArray FCorps;
    QByteArray FDebutDuCorps;
    TDecodeurMorceaux FMorceaux;
};
