#pragma once

#include "Resultat.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The release list's signature: "live.xml.sig" beside "live.xml", an Ed25519 signature of the
// list's exact bytes together with a publication counter. A build that names a public key
// applies no list without a good signature, and no list older than the last one it accepted
// (an old list replayed would bring back releases with known faults).
//
// The signature file is text, two lines:
//   compteur <decimal counter>
//   signature <base64 of the 64-byte signature>
// The signed message is messageSigne(counter, list).
namespace signatureliste {

struct TSignature {
    quint64 compteur = 0;
    QByteArray signature; // 64 bytes
};

// The raw 32-byte public key the build names (ZELVO_CLE_PUBLIQUE_LISTE), or the one set by
// fixeClePublique(); empty when lists are not signed.
QByteArray clePublique();
// Replaces the build's key (the tests sign with keys of their own); an empty key turns checking off.
void fixeClePublique(const QByteArray &pCleBrute);
// Back to the key the build names.
void retablitClePublique();
inline bool active()
{
    return !clePublique().isEmpty();
}

// What the key signs: a fixed prefix, the counter, then the list's bytes as received.
QByteArray messageSigne(quint64 pCompteur, const QByteArray &pListe);

// Reads a signature file; nothing when it is not exactly the two expected lines.
std::optional<TSignature> litSignature(const QByteArray &pTexte);
QByteArray ecritSignature(const TSignature &pSignature);

// Checks pSignatureTexte for pListe against pCle (raw 32 bytes), and the counter against
// pDernierCompteur (the last one accepted): a lower counter is refused, the same one accepted
// (the kept copy of the list accepted last is read again at every start). The accepted list's
// counter, or why it was refused.
TResultat<quint64> verifie(const QByteArray &pListe, const QByteArray &pSignatureTexte, const QByteArray &pCle,
                           quint64 pDernierCompteur);

// The last accepted counter, kept in the hub folder; 0 when none was kept yet (or, logged, when
// the file does not read: it is written whole, so only a hand edit can break it).
quint64 dernierCompteur();
// Keeps pCompteur as the last accepted one (written whole or not at all); never lowers it.
bool retientCompteur(quint64 pCompteur);
// Path of the file that keeps the counter.
QString fichierCompteur();

// Name of the signature file beside the list, and of its kept copy.
inline const QString NOM_FICHIER_SIGNATURE = QStringLiteral("live.xml.sig");

} // namespace signatureliste
