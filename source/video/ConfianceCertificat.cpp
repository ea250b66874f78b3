/*
 * Checks a server's certificate chain for a given host with OpenSSL, trusting the system's
 * authorities plus those the hub's HTTP requests use. Qt certificates are turned into OpenSSL ones
 * through DER. The first one in the chain is the server's, and the rest go on an untrusted
 * intermediate stack. Verification requires the SSL server purpose and a match for the host,
 * either as a DNS name or as an IP address. Every OpenSSL object is freed by its unique_ptr
 * deleter on each return path.
 */
#include "ConfianceCertificat.h"

#include "Http.h"
#include "LogVideo.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QUrl>

#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <memory>

namespace confiancecertificat {

namespace {

struct TLibereX509 {
    void operator()(X509 *p) const { X509_free(p); }
};
struct TLibereMagasin {
    void operator()(X509_STORE *p) const { X509_STORE_free(p); }
};
struct TLibereContexte {
    void operator()(X509_STORE_CTX *p) const { X509_STORE_CTX_free(p); }
};
struct TLiberePile {
    void operator()(STACK_OF(X509) * p) const { sk_X509_pop_free(p, X509_free); }
};
using TX509 = std::unique_ptr<X509, TLibereX509>;

// Null when the DER does not parse. d2i_X509 advances the pointer it is given, which is why it
// gets a local copy.
TX509 versOpenssl(const QSslCertificate &pCertificat)
{
    const QByteArray vDer = pCertificat.toDer();
    const auto *vOctets = reinterpret_cast<const unsigned char *>(vDer.constData());
    return TX509(d2i_X509(nullptr, &vOctets, static_cast<long>(vDer.size())));
}

} // namespace

bool chaineDeConfiance(const QList<QSslCertificate> &pChaine, const QString &pHote)
{
    if (pChaine.isEmpty() || pHote.isEmpty())
        return false;
    std::unique_ptr<X509_STORE, TLibereMagasin> vMagasin(X509_STORE_new());
    // TLiberePile frees the pushed certificates together with the stack.
    std::unique_ptr<STACK_OF(X509), TLiberePile> vIntermediaires(sk_X509_new_null());
    std::unique_ptr<X509_STORE_CTX, TLibereContexte> vContexte(X509_STORE_CTX_new());
    if (!vMagasin || !vIntermediaires || !vContexte)
        return false;
    // The same authorities as every other request of the hub: the system's, and ZELVO_CA_FILE's.
    X509_STORE_set_default_paths(vMagasin.get());
    const auto vAutorites =
        http::prepareRequete(QUrl(QStringLiteral("https://localhost/"))).sslConfiguration().caCertificates();
    for (const QSslCertificate &vAutorite : vAutorites) {
        if (TX509 vCertificat = versOpenssl(vAutorite))
            X509_STORE_add_cert(vMagasin.get(), vCertificat.get()); // one already known is refused harmlessly
    }
    // Adding an authority the store already has may leave an entry in OpenSSL's error queue; this
    // clears it.
    ERR_clear_error();

    TX509 vServeur = versOpenssl(pChaine.constFirst());
    if (!vServeur)
        return false;
    for (qsizetype vIndex = 1; vIndex < pChaine.size(); ++vIndex) {
        // release() runs only after a successful push, so a failed push still frees the
        // certificate. An intermediate that does not parse is skipped.
        if (TX509 vCertificat = versOpenssl(pChaine[vIndex]);
            vCertificat && sk_X509_push(vIntermediaires.get(), vCertificat.get()) > 0)
            vCertificat.release();
    }
    if (X509_STORE_CTX_init(vContexte.get(), vMagasin.get(), vServeur.get(), vIntermediaires.get()) != 1)
        return false;
    X509_VERIFY_PARAM *vParametres = X509_STORE_CTX_get0_param(vContexte.get());
    X509_VERIFY_PARAM_set_purpose(vParametres, X509_PURPOSE_SSL_SERVER);
    // The certificate must name the very host the browser asked for.
    bool vNomOk = false;
    // A null address means the host is not an IP literal. It is matched as a name in its ACE form,
    // the ASCII form certificates carry for non-ASCII names.
    if (QHostAddress(pHote).isNull()) {
        const QByteArray vHote = QUrl::toAce(pHote);
        vNomOk = !vHote.isEmpty() && X509_VERIFY_PARAM_set1_host(vParametres, vHote.constData(), 0) == 1;
    } else {
        vNomOk = X509_VERIFY_PARAM_set1_ip_asc(vParametres, QHostAddress(pHote).toString().toLatin1().constData()) == 1;
    }
    if (!vNomOk)
        return false;
    const bool vVerifie = X509_verify_cert(vContexte.get()) == 1;
    if (!vVerifie)
        qCWarning(lcVideo) << "certificate of" << pHote
                           << "refused:" << X509_verify_cert_error_string(X509_STORE_CTX_get_error(vContexte.get()));
    // Clears the errors this verification left in the thread's queue.
    ERR_clear_error();
    return vVerifie;
}

} // namespace confiancecertificat
