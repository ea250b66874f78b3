#pragma once

#include <QByteArray>

#include <memory>

struct evp_md_ctx_st;

// SHA-256 computed by libcrypto, which uses the processor's SHA instructions where they exist:
// several times faster than QCryptographicHash, so that checking an installer costs less than
// receiving it.
class TEmpreinteSha256
{
public:
    TEmpreinteSha256();
    ~TEmpreinteSha256();
    TEmpreinteSha256(const TEmpreinteSha256 &) = delete;
    TEmpreinteSha256 &operator=(const TEmpreinteSha256 &) = delete;

    void reinitialise();
    void ajoute(const char *pDonnees, qint64 pTaille);
    // The 32 bytes of the digest; the computation starts over afterwards.
    QByteArray resultat();

    static QByteArray calcule(const QByteArray &pDonnees);

private:
    struct TLibere {
        void operator()(evp_md_ctx_st *pContexte) const;
    };
    std::unique_ptr<evp_md_ctx_st, TLibere> FContexte;
};
