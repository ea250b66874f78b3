/*
 * Wraps a libcrypto digest context: the constructor allocates it and starts SHA-256, ajoute feeds
 * bytes, and resultat finishes and starts over, so one object can hash one input after another;
 * the deleter frees the context.
 */
#include "EmpreinteSha256.h"

#include <openssl/evp.h>

void TEmpreinteSha256::TLibere::operator()(evp_md_ctx_st *pContexte) const
{
    EVP_MD_CTX_free(pContexte);
}

TEmpreinteSha256::TEmpreinteSha256() : FContexte(EVP_MD_CTX_new())
{
    reinitialise();
}

TEmpreinteSha256::~TEmpreinteSha256() = default;

void TEmpreinteSha256::reinitialise()
{
    EVP_DigestInit_ex(FContexte.get(), EVP_sha256(), nullptr);
}

void TEmpreinteSha256::ajoute(const char *pDonnees, qint64 pTaille)
{
    // A size of zero or below adds nothing, so a read that returned -1 leaves the digest
    // unchanged.
    if (pTaille > 0)
        EVP_DigestUpdate(FContexte.get(), pDonnees, static_cast<size_t>(pTaille));
}

QByteArray TEmpreinteSha256::resultat()
{
    // Sized for the largest digest libcrypto knows, then shrunk to the length it wrote: 32 for
    // SHA-256.
    QByteArray vEmpreinte(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int vTaille = 0;
    EVP_DigestFinal_ex(FContexte.get(), reinterpret_cast<unsigned char *>(vEmpreinte.data()), &vTaille);
    vEmpreinte.resize(vTaille);
    reinitialise();
    return vEmpreinte;
}

QByteArray TEmpreinteSha256::calcule(const QByteArray &pDonnees)
{
    TEmpreinteSha256 vEmpreinte;
    vEmpreinte.ajoute(pDonnees.constData(), pDonnees.size());
    return vEmpreinte.resultat();
}
