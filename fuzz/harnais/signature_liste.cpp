// The release list's signature file ("live.xml.sig"), checked against the list with a fixed
// test key (the first byte chooses the case).
// '0': the rest is a signature file for the list "<liste/>". Properties: a file that reads is
// written back the same; only the one genuine signature of that list and counter is accepted.
// '1': the rest is a list, signed here with counter 7. Properties: the signature is accepted with
// its counter, refused after a later publication and for any other list.
#include "OutilsFuzz.h"

#include "SignatureListe.h"

#include <openssl/evp.h>

#include <memory>

namespace {

// Fixed, so that the seed corpus can hold signatures that verify.
const QByteArray GRAINE = QByteArray::fromHex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");

using TCle = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

const TCle &clePrivee()
{
    static const TCle vCle(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                                        reinterpret_cast<const unsigned char *>(GRAINE.constData()),
                                                        static_cast<size_t>(GRAINE.size())),
                           &EVP_PKEY_free);
    return vCle;
}

QByteArray clePublique()
{
    QByteArray vCle(32, '\0');
    size_t vTaille = static_cast<size_t>(vCle.size());
    if (EVP_PKEY_get_raw_public_key(clePrivee().get(), reinterpret_cast<unsigned char *>(vCle.data()), &vTaille) != 1)
        outilsfuzz::echec("public key of the test key", __FILE__, __LINE__);
    return vCle;
}

QByteArray signe(const QByteArray &pMessage)
{
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> vContexte(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    QByteArray vSignature(64, '\0');
    size_t vTaille = static_cast<size_t>(vSignature.size());
    if (!vContexte || EVP_DigestSignInit(vContexte.get(), nullptr, nullptr, nullptr, clePrivee().get()) != 1 ||
        EVP_DigestSign(vContexte.get(), reinterpret_cast<unsigned char *>(vSignature.data()), &vTaille,
                       reinterpret_cast<const unsigned char *>(pMessage.constData()),
                       static_cast<size_t>(pMessage.size())) != 1)
        outilsfuzz::echec("signed with the test key", __FILE__, __LINE__);
    return vSignature;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    outilsfuzz::prepare();
    EXIGE(clePrivee() != nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pDonnees, std::size_t pTaille)
{
    if (pTaille == 0)
        return 0;
    const QByteArray vReste = outilsfuzz::octets(pDonnees + 1, pTaille - 1);
    const QByteArray vCle = clePublique();
    if (pDonnees[0] == '0') {
        const QByteArray vListe = QByteArrayLiteral("<liste/>");
        const std::optional<signatureliste::TSignature> vLue = signatureliste::litSignature(vReste);
        if (vLue) {
            EXIGE(vLue->signature.size() == 64);
            const std::optional<signatureliste::TSignature> vRelue =
                signatureliste::litSignature(signatureliste::ecritSignature(*vLue));
            EXIGE(vRelue && vRelue->compteur == vLue->compteur && vRelue->signature == vLue->signature);
        }
        const TResultat<quint64> vCompteur = signatureliste::verifie(vListe, vReste, vCle, 5);
        if (vCompteur) {
            EXIGE(vLue && vCompteur.valeur() == vLue->compteur && vLue->compteur >= 5);
            EXIGE(vLue->signature == signe(signatureliste::messageSigne(vLue->compteur, vListe)));
        } else {
            EXIGE(!vCompteur.message().isEmpty());
        }
        // No other key accepts it.
        QByteArray vAutreCle = vCle;
        vAutreCle[0] = static_cast<char>(vAutreCle.at(0) ^ 1);
        EXIGE(!signatureliste::verifie(vListe, vReste, vAutreCle, 0).ok());
        return 0;
    }
    if (pDonnees[0] == '1') {
        const quint64 vCompteur = 7;
        const QByteArray vTexte =
            signatureliste::ecritSignature({vCompteur, signe(signatureliste::messageSigne(vCompteur, vReste))});
        const TResultat<quint64> vVerifie = signatureliste::verifie(vReste, vTexte, vCle, vCompteur);
        EXIGE(vVerifie.ok() && vVerifie.valeur() == vCompteur);
        EXIGE(!signatureliste::verifie(vReste, vTexte, vCle, vCompteur + 1).ok());
        EXIGE(!signatureliste::verifie(vReste + ' ', vTexte, vCle, 0).ok());
        if (!vReste.isEmpty()) {
            QByteArray vAutre = vReste;
            vAutre[vAutre.size() / 2] = static_cast<char>(vAutre.at(vAutre.size() / 2) ^ 0x20);
            EXIGE(!signatureliste::verifie(vAutre, vTexte, vCle, 0).ok());
        }
    }
    return 0;
}
