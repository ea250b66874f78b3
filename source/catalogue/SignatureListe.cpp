/*
 * Verifies the release list's Ed25519 signature through OpenSSL and keeps, in a file, the highest
 * publication counter accepted. The key lives in a static behind one mutex so tests can swap it;
 * verifie parses the two-line signature text, checks it over the prefix, counter and list bytes,
 * then refuses counters below the kept one. dernierCompteur and retientCompteur share a second
 * mutex around the counter file.
 */
#include "SignatureListe.h"

#include "EcritureAtomique.h"
#include "LogCatalogue.h"
#include "Utilitaires.h"

#include <QFile>
#include <QList>
#include <QMutex>

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace {

// A raw Ed25519 public key is 32 bytes and a signature 64; verifie and litSignature refuse any
// other size.
constexpr qsizetype TAILLE_CLE = 32;
constexpr qsizetype TAILLE_SIGNATURE = 64;
// The counter is signed together with the list, so a valid signature cannot be paired with another
// counter.
const QByteArray PREFIXE_MESSAGE = QByteArrayLiteral("zelvo-live-xml\n");
const QString NOM_FICHIER_COMPTEUR = QStringLiteral("live.xml.compteur");

QByteArray cleDeLaConstruction()
{
    // Checked by CMake: empty, or 64 hexadecimal digits.
    return QByteArray::fromHex(QByteArrayLiteral(ZELVO_CLE_PUBLIQUE_LISTE));
}

// The key is read by workers and replaced only by tests, before they load anything.
QMutex &verrouCle()
{
    static QMutex vVerrou;
    return vVerrou;
}

QByteArray &cleCourante()
{
    static QByteArray vCle = cleDeLaConstruction();
    return vCle;
}

// The counter's file is read and written by the workers that load the list.
QMutex &verrouCompteur()
{
    static QMutex vVerrou;
    return vVerrou;
}

// pPresent is set before opening so a caller can tell a missing file from an unreadable one; only
// the first 64 bytes are read, then trimmed.
std::optional<quint64> litCompteur(const QString &pChemin, bool &pPresent)
{
    QFile vFichier(pChemin);
    pPresent = vFichier.exists();
    if (!vFichier.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool vOk = false;
    const quint64 vCompteur = vFichier.read(64).trimmed().toULongLong(&vOk);
    if (!vOk)
        return std::nullopt;
    return vCompteur;
}

bool signatureValide(const QByteArray &pMessage, const QByteArray &pSignature, const QByteArray &pCle)
{
    // The unique_ptrs release key and context on every return; a key of the wrong length makes the
    // key creation fail, giving false.
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> vCle(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(pCle.constData()),
                                    static_cast<size_t>(pCle.size())),
        &EVP_PKEY_free);
    if (!vCle)
        return false;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> vContexte(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 hashes the message itself: no digest is named, and the message goes in one call.
    if (!vContexte || EVP_DigestVerifyInit(vContexte.get(), nullptr, nullptr, nullptr, vCle.get()) != 1)
        return false;
    return EVP_DigestVerify(vContexte.get(), reinterpret_cast<const unsigned char *>(pSignature.constData()),
                            static_cast<size_t>(pSignature.size()),
                            reinterpret_cast<const unsigned char *>(pMessage.constData()),
                            static_cast<size_t>(pMessage.size())) == 1;
}

} // namespace

namespace signatureliste {

QByteArray clePublique()
{
    const QMutexLocker vVerrou(&verrouCle());
    return cleCourante();
}

void fixeClePublique(const QByteArray &pCleBrute)
{
    const QMutexLocker vVerrou(&verrouCle());
    cleCourante() = pCleBrute;
}

void retablitClePublique()
{
    fixeClePublique(cleDeLaConstruction());
}

QByteArray messageSigne(quint64 pCompteur, const QByteArray &pListe)
{
    // Example: counter 7 and list "<debut/>" give the prefix line, "compteur 7", a newline, then
    // the list bytes unchanged.
    return PREFIXE_MESSAGE + QByteArrayLiteral("compteur ") + QByteArray::number(pCompteur) + '\n' + pListe;
}

std::optional<TSignature> litSignature(const QByteArray &pTexte)
{
    // A small text of two lines; anything else is not a signature file.
    if (pTexte.size() > 1024)
        return std::nullopt;
    // trimmed() first drops the final newline that ecritSignature writes, so such a text splits
    // into exactly two lines.
    const QList<QByteArray> vLignes = pTexte.trimmed().split('\n');
    if (vLignes.size() != 2)
        return std::nullopt;
    const QByteArray vCompteur = vLignes.at(0).trimmed();
    const QByteArray vSignature = vLignes.at(1).trimmed();
    if (!vCompteur.startsWith("compteur ") || !vSignature.startsWith("signature "))
        return std::nullopt;
    // The 9 bytes of "compteur " are dropped; at most 19 digits keep toULongLong within quint64,
    // whose largest value has 20.
    const QByteArray vChiffres = vCompteur.mid(9);
    if (vChiffres.isEmpty() || vChiffres.size() > 19 ||
        !std::all_of(vChiffres.cbegin(), vChiffres.cend(), [](char pC) { return pC >= '0' && pC <= '9'; }))
        return std::nullopt;
    // AbortOnBase64DecodingErrors makes any stray character fail the decode instead of being
    // skipped; the 10 bytes of "signature " are dropped first.
    const auto vDecodee = QByteArray::fromBase64Encoding(vSignature.mid(10), QByteArray::AbortOnBase64DecodingErrors);
    if (!vDecodee || vDecodee.decoded.size() != TAILLE_SIGNATURE)
        return std::nullopt;
    return TSignature{vChiffres.toULongLong(), vDecodee.decoded};
}

QByteArray ecritSignature(const TSignature &pSignature)
{
    return QByteArrayLiteral("compteur ") + QByteArray::number(pSignature.compteur) + "\nsignature " +
           pSignature.signature.toBase64() + '\n';
}

TResultat<quint64> verifie(const QByteArray &pListe, const QByteArray &pSignatureTexte, const QByteArray &pCle,
                           quint64 pDernierCompteur)
{
    // The counter is judged only after the signature that covers it holds.
    if (pCle.size() != TAILLE_CLE)
        return echec(QStringLiteral("no valid public key"));
    if (pSignatureTexte.isEmpty())
        return echec(QStringLiteral("no signature"));
    const std::optional<TSignature> vSignature = litSignature(pSignatureTexte);
    if (!vSignature)
        return echec(QStringLiteral("signature file unreadable"));
    if (!signatureValide(messageSigne(vSignature->compteur, pListe), vSignature->signature, pCle))
        return echec(QStringLiteral("bad signature"));
    if (vSignature->compteur < pDernierCompteur)
        return echec(QStringLiteral("publication %1 is older than the one accepted last (%2)")
                         .arg(vSignature->compteur)
                         .arg(pDernierCompteur));
    return vSignature->compteur;
}

QString fichierCompteur()
{
    return getCheminImageCache(NOM_FICHIER_COMPTEUR);
}

quint64 dernierCompteur()
{
    const QMutexLocker vVerrou(&verrouCompteur());
    bool vPresent = false;
    const std::optional<quint64> vCompteur = litCompteur(fichierCompteur(), vPresent);
    // A missing file is the normal first run and stays silent; only a file that exists but does
    // not read is logged.
    if (!vCompteur && vPresent)
        qCWarning(lcCatalogue) << "the kept publication counter does not read; counting from 0";
    return vCompteur.value_or(0);
}

bool retientCompteur(quint64 pCompteur)
{
    const QMutexLocker vVerrou(&verrouCompteur());
    const QString vChemin = fichierCompteur();
    if (vChemin.isEmpty())
        return false;
    bool vPresent = false;
    // Two loads may end in either order: the counter only goes up.
    if (litCompteur(vChemin, vPresent).value_or(0) >= pCompteur && vPresent)
        return true;
    if (const std::optional<QString> vErreur =
            TEcritureAtomique::ecritFichier(vChemin, QByteArray::number(pCompteur) + '\n')) {
        qCWarning(lcCatalogue) << "publication counter not kept:" << *vErreur;
        return false;
    }
    return true;
}

} // namespace signatureliste
