#include "ConnexionHttp.h"

#include "Http.h"
#include "JournalCore.h"
#include "Proxy.h"
#include "TachesDeFond.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How often a wait looks at the stop flag.
constexpr int INTERVALLE_ARRET_MS = 50;
// The own flag of a connection that follows its work's: never set.
const std::atomic<bool> ARRET_JAMAIS{false};
// Largest header block a proxy may answer a tunnel request with.
constexpr qsizetype TAILLE_MAX_REPONSE_PROXY = 16 * 1024;
// libssl's buffer of encrypted bytes read ahead: a few records per system call. Larger ones gained
// nothing measurable: the records are still decrypted one at a time.
constexpr size_t TAILLE_LECTURE_TLS = 64 * 1024;

QString erreurSysteme(int pErreur)
{
    return QString::fromLocal8Bit(std::strerror(pErreur));
}

QString erreurTls()
{
    const unsigned long vCode = ERR_get_error();
    ERR_clear_error();
    if (vCode == 0)
        return QStringLiteral("TLS failure");
    char vTexte[256];
    ERR_error_string_n(vCode, vTexte, sizeof vTexte);
    return QString::fromLatin1(vTexte);
}

// The TLS settings and the authorities of every connection of the process, made once: reading
// the system's authorities costs more processor time than a small download. Returns a reference
// of the caller's own, or null when libssl fails.
ssl_ctx_st *contexteTls(const QUrl &pUrl)
{
    static ssl_ctx_st *const CONTEXTE = [&pUrl]() -> ssl_ctx_st * {
        SSL_CTX *vContexte = SSL_CTX_new(TLS_client_method());
        if (!vContexte)
            return nullptr;
        SSL_CTX_set_min_proto_version(vContexte, TLS1_2_VERSION);
        // AES-128-GCM first, as browsers ask: as safe, and cheaper than AES-256 for both sides of a
        // large download (libssl's default order puts AES-256 first). The rest keeps that order.
        SSL_CTX_set_ciphersuites(vContexte,
                                 "TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256");
        SSL_CTX_set_cipher_list(vContexte, "ECDHE+AES128+AESGCM:DEFAULT");
        // Without read-ahead libssl takes each record in two reads of the socket, its 5-byte
        // header then its body: two system calls per 16 KiB, each one also sending the server
        // an acknowledgement. With it, one read brings in the records that have arrived, up to
        // this buffer; they are still decrypted and handed over one by one.
        SSL_CTX_set_read_ahead(vContexte, 1);
        SSL_CTX_set_default_read_buffer_len(vContexte, TAILLE_LECTURE_TLS);
        SSL_CTX_set_verify(vContexte, SSL_VERIFY_PEER, nullptr);
        SSL_CTX_set_default_verify_paths(vContexte);
        // The same authorities as every other request of the hub, extra ones of ZELVO_CA_FILE
        // included (read once by the hub as well).
        X509_STORE *vMagasin = SSL_CTX_get_cert_store(vContexte);
        const auto vAutorites = http::prepareRequete(pUrl).sslConfiguration().caCertificates();
        for (const QSslCertificate &vAutorite : vAutorites) {
            const QByteArray vDer = vAutorite.toDer();
            const auto *vOctets = reinterpret_cast<const unsigned char *>(vDer.constData());
            if (X509 *vCertificat = d2i_X509(nullptr, &vOctets, static_cast<long>(vDer.size()))) {
                X509_STORE_add_cert(vMagasin, vCertificat); // an authority already known is refused harmlessly
                X509_free(vCertificat);
            }
        }
        ERR_clear_error();
        return vContexte;
    }();
    if (CONTEXTE)
        SSL_CTX_up_ref(CONTEXTE);
    return CONTEXTE;
}

} // namespace

TConnexionHttp::TConnexionHttp(const std::atomic<bool> &pArret, int pDelaiMs) : FArret(pArret), FDelaiMs(pDelaiMs)
{
}

TConnexionHttp::TConnexionHttp(int pDelaiMs) : FArret(ARRET_JAMAIS), FSuitLeTravail(true), FDelaiMs(pDelaiMs)
{
}

bool TConnexionHttp::arrete() const
{
    return FArret.load(std::memory_order_relaxed) || (FSuitLeTravail && arretDemande());
}

TConnexionHttp::~TConnexionHttp()
{
    if (FTls)
        SSL_free(FTls);
    if (FContexteTls)
        SSL_CTX_free(FContexteTls);
    if (FSocket >= 0)
        ::close(FSocket);
}

bool TConnexionHttp::echoue(const QString &pErreur, TPanne pPanne)
{
    FErreur = pErreur;
    FPanne = pPanne;
    return false;
}

TConnexionHttp::TAttente TConnexionHttp::attend(short pEvenements, int pDelaiMs)
{
    QElapsedTimer vChrono;
    vChrono.start();
    for (;;) {
        if (arrete())
            return TAttente::Arret;
        const qint64 vReste = pDelaiMs - vChrono.elapsed();
        if (vReste <= 0)
            return TAttente::Delai;
        pollfd vAttente{FSocket, pEvenements, 0};
        const int vPret = ::poll(&vAttente, 1, static_cast<int>(std::min<qint64>(vReste, INTERVALLE_ARRET_MS)));
        if (vPret > 0)
            return TAttente::Pret;
        if (vPret < 0 && errno != EINTR)
            return TAttente::Pret; // the next call on the socket reports the error
    }
}

bool TConnexionHttp::connecte(const QString &pHote, quint16 pPort)
{
    addrinfo vIndications{};
    vIndications.ai_family = AF_UNSPEC;
    vIndications.ai_socktype = SOCK_STREAM;
    addrinfo *vAdresses = nullptr;
    const int vResolution =
        ::getaddrinfo(QUrl::toAce(pHote).constData(), QByteArray::number(pPort).constData(), &vIndications, &vAdresses);
    FPanne = TPanne::Connexion;
    if (vResolution != 0)
        return echoue(
            QStringLiteral("host %1 not found: %2").arg(pHote, QString::fromLocal8Bit(gai_strerror(vResolution))));
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> vListe(vAdresses, &::freeaddrinfo);
    for (const addrinfo *vAdresse = vAdresses; vAdresse; vAdresse = vAdresse->ai_next) {
        const int vSocket =
            ::socket(vAdresse->ai_family, vAdresse->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, vAdresse->ai_protocol);
        if (vSocket < 0) {
            FErreur = erreurSysteme(errno);
            continue;
        }
        FSocket = vSocket;
        int vErreur = 0;
        if (::connect(vSocket, vAdresse->ai_addr, vAdresse->ai_addrlen) != 0) {
            vErreur = errno;
            if (vErreur == EINPROGRESS) {
                const TAttente vAttente = attend(POLLOUT, FDelaiMs);
                if (vAttente == TAttente::Arret)
                    return echoue(QStringLiteral("cancelled"), TPanne::Arret);
                socklen_t vTaille = sizeof vErreur;
                if (vAttente == TAttente::Delai)
                    vErreur = ETIMEDOUT;
                else if (::getsockopt(vSocket, SOL_SOCKET, SO_ERROR, &vErreur, &vTaille) != 0)
                    vErreur = errno;
            }
        }
        if (vErreur == 0)
            return true;
        echoue(QStringLiteral("cannot connect to %1: %2").arg(pHote, erreurSysteme(vErreur)),
               vErreur == ETIMEDOUT ? TPanne::Delai : TPanne::Connexion);
        ::close(vSocket);
        FSocket = -1;
    }
    return false;
}

bool TConnexionHttp::traverseLeProxy(const QNetworkProxy &pProxy, const QString &pHote, quint16 pPort)
{
    QByteArray vCible = QUrl::toAce(pHote);
    if (vCible.contains(':'))
        vCible = '[' + vCible + ']';
    vCible += ':' + QByteArray::number(pPort);
    QByteArray vRequete = "CONNECT " + vCible + " HTTP/1.1\r\nHost: " + vCible + "\r\n";
    // Sent at once when the configuration names credentials: basic is what such proxies ask for.
    if (const QByteArray vAutorisation = proxy::autorisation(pProxy); !vAutorisation.isEmpty())
        vRequete += "Proxy-Authorization: " + vAutorisation + "\r\n";
    if (!ecrit(vRequete + "\r\n"))
        return false;
    // The proxy answers before the server says anything: what follows the header block is empty.
    QByteArray vReponse;
    char vTampon[1024];
    while (!vReponse.contains("\r\n\r\n")) {
        const qint64 vLus = lis(vTampon, sizeof vTampon);
        if (vLus <= 0 || vReponse.size() > TAILLE_MAX_REPONSE_PROXY)
            return vLus < 0 ? echoue(FErreur, FPanne) : echoue(QStringLiteral("the proxy closed the connection"));
        vReponse.append(vTampon, vLus);
    }
    const QByteArray vStatut = vReponse.left(vReponse.indexOf("\r\n")).split(' ').value(1);
    // Only the proxy answers a tunnel request: a 401 there (as some proxies send for refused
    // credentials) means the same as 407.
    if (vStatut == "407" || vStatut == "401")
        return refuseFauteDIdentifiants(pProxy);
    if (!vStatut.startsWith('2'))
        return echoue(QStringLiteral("the proxy refused the tunnel: %1").arg(QString::fromLatin1(vStatut)));
    return true;
}

bool TConnexionHttp::refuseFauteDIdentifiants(const QNetworkProxy &pProxy)
{
    proxy::signaleAuthentificationRefusee(pProxy);
    return echoue(proxy::messageAuthentification(), TPanne::IdentifiantsProxy);
}

bool TConnexionHttp::ouvreTls(const QUrl &pUrl)
{
    FContexteTls = contexteTls(pUrl);
    if (!FContexteTls)
        return echoue(erreurTls(), TPanne::Tls);

    FTls = SSL_new(FContexteTls);
    if (!FTls || SSL_set_fd(FTls, FSocket) != 1)
        return echoue(erreurTls(), TPanne::Tls);
    const QString vHote = pUrl.host();
    const QByteArray vHoteAce = QUrl::toAce(vHote);
    X509_VERIFY_PARAM *vVerification = SSL_get0_param(FTls);
    if (QHostAddress().setAddress(vHote)) {
        X509_VERIFY_PARAM_set1_ip_asc(vVerification, vHote.toLatin1().constData());
    } else {
        SSL_set_tlsext_host_name(FTls, vHoteAce.constData());
        SSL_set1_host(FTls, vHoteAce.constData());
    }
    SSL_set_connect_state(FTls);
    for (;;) {
        const int vResultat = SSL_connect(FTls);
        if (vResultat == 1) {
            qCDebug(lcCore) << "TLS with" << vHote << SSL_get_version(FTls) << SSL_get_cipher_name(FTls);
            return true;
        }
        const int vErreur = SSL_get_error(FTls, vResultat);
        if (vErreur != SSL_ERROR_WANT_READ && vErreur != SSL_ERROR_WANT_WRITE) {
            const long vVerifie = SSL_get_verify_result(FTls);
            if (vVerifie != X509_V_OK)
                return echoue(QStringLiteral("the certificate of %1 is not trusted: %2")
                                  .arg(vHote, QString::fromLatin1(X509_verify_cert_error_string(vVerifie))),
                              TPanne::Tls);
            return echoue(QStringLiteral("TLS handshake with %1 failed: %2").arg(vHote, erreurTls()), TPanne::Tls);
        }
        const TAttente vAttente = attend(vErreur == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, FDelaiMs);
        if (vAttente == TAttente::Arret)
            return echoue(QStringLiteral("cancelled"), TPanne::Arret);
        if (vAttente == TAttente::Delai)
            return echoue(QStringLiteral("TLS handshake with %1 timed out").arg(vHote), TPanne::Delai);
    }
}

bool TConnexionHttp::ouvre(const QUrl &pUrl)
{
    const bool vTls = pUrl.scheme() == QLatin1String("https");
    const quint16 vPort = static_cast<quint16>(pUrl.port(vTls ? 443 : 80));
    const QNetworkProxy vProxy = proxy::pour(pUrl);
    if (vProxy.type() != QNetworkProxy::HttpProxy)
        return connecte(pUrl.host(), vPort) && (!vTls || ouvreTls(pUrl));
    if (!connecte(vProxy.hostName(), vProxy.port()))
        return false;
    // Only https is tunnelled: it keeps TLS from end to end. Plain http is forwarded by the proxy.
    if (vTls)
        return traverseLeProxy(vProxy, pUrl.host(), vPort) && ouvreTls(pUrl);
    FProxyRelais = vProxy;
    FOrigineRelayee = "http://" + pUrl.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1();
    return true;
}

QByteArray TConnexionHttp::chemin(const QUrl &pUrl)
{
    QByteArray vChemin = pUrl.path(QUrl::FullyEncoded).toLatin1();
    if (vChemin.isEmpty())
        vChemin = "/";
    if (pUrl.hasQuery())
        vChemin += '?' + pUrl.query(QUrl::FullyEncoded).toLatin1();
    return vChemin;
}

QByteArray TConnexionHttp::cible(const QByteArray &pChemin) const
{
    return FOrigineRelayee + pChemin;
}

QByteArray TConnexionHttp::entetesDuProxy() const
{
    const QByteArray vAutorisation = proxy::autorisation(FProxyRelais);
    return vAutorisation.isEmpty() ? QByteArray() : "Proxy-Authorization: " + vAutorisation + "\r\n";
}

bool TConnexionHttp::refuseParLeProxy(int pStatut)
{
    // Only a proxy answers 407; a server behind it never does.
    if (FOrigineRelayee.isEmpty() || pStatut != 407)
        return false;
    refuseFauteDIdentifiants(FProxyRelais);
    return true;
}

bool TConnexionHttp::ecrit(const QByteArray &pDonnees)
{
    qsizetype vEnvoyes = 0;
    while (vEnvoyes < pDonnees.size()) {
        const char *vDebut = pDonnees.constData() + vEnvoyes;
        const size_t vReste = static_cast<size_t>(pDonnees.size() - vEnvoyes);
        short vAttendu = POLLOUT;
        if (FTls) {
            size_t vEcrits = 0;
            if (SSL_write_ex(FTls, vDebut, vReste, &vEcrits) == 1) {
                vEnvoyes += static_cast<qsizetype>(vEcrits);
                continue;
            }
            const int vErreur = SSL_get_error(FTls, 0);
            if (vErreur != SSL_ERROR_WANT_READ && vErreur != SSL_ERROR_WANT_WRITE)
                return echoue(QStringLiteral("cannot send the request: %1").arg(erreurTls()));
            vAttendu = vErreur == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
        } else {
            const ssize_t vEcrits = ::send(FSocket, vDebut, vReste, MSG_NOSIGNAL);
            if (vEcrits > 0) {
                vEnvoyes += vEcrits;
                continue;
            }
            if (errno != EAGAIN && errno != EINTR)
                return echoue(QStringLiteral("cannot send the request: %1").arg(erreurSysteme(errno)));
        }
        const TAttente vAttente = attend(vAttendu, FDelaiMs);
        if (vAttente == TAttente::Arret)
            return echoue(QStringLiteral("cancelled"), TPanne::Arret);
        if (vAttente == TAttente::Delai)
            return echoue(QStringLiteral("nothing sent for %1 ms").arg(FDelaiMs), TPanne::Delai);
    }
    return true;
}

qint64 TConnexionHttp::lis(char *pTampon, qint64 pTaille, int pDelaiMs)
{
    if (FEchecDiffere)
        return ECHEC;
    const qint64 vLus = lisUnePartie(pTampon, pTaille, pDelaiMs);
    if (vLus <= 0)
        return vLus;
    // What else has already arrived fills the buffer: fewer, larger pieces to write and hash
    // (a TLS record alone holds only 16 KiB).
    qint64 vTotal = vLus;
    while (vTotal < pTaille) {
        const qint64 vSuite = lisUnePartie(pTampon + vTotal, pTaille - vTotal, 0);
        // A failure (a reset) is reported by the next call: the bytes before it are good.
        FEchecDiffere = vSuite == ECHEC;
        if (vSuite <= 0)
            break;
        vTotal += vSuite;
    }
    return vTotal;
}

qint64 TConnexionHttp::lisUnePartie(char *pTampon, qint64 pTaille, int pDelaiMs)
{
    for (;;) {
        short vAttendu = POLLIN;
        if (FTls) {
            size_t vLus = 0;
            if (SSL_read_ex(FTls, pTampon, static_cast<size_t>(pTaille), &vLus) == 1)
                return static_cast<qint64>(vLus);
            const int vErreur = SSL_get_error(FTls, 0);
            if (vErreur == SSL_ERROR_ZERO_RETURN)
                return FIN;
            if (vErreur == SSL_ERROR_WANT_READ || vErreur == SSL_ERROR_WANT_WRITE) {
                vAttendu = vErreur == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
            } else {
                const bool vFinAbrupte = (vErreur == SSL_ERROR_SYSCALL && errno == 0) ||
                                         ERR_GET_REASON(ERR_peek_error()) == SSL_R_UNEXPECTED_EOF_WHILE_READING;
                if (vFinAbrupte) {
                    // The stream ends without the closing message: whether that is a cut is for
                    // the caller to judge, from what the answer announced.
                    ERR_clear_error();
                    FFinPropre = false;
                    return FIN;
                }
                echoue(vErreur == SSL_ERROR_SYSCALL ? erreurSysteme(errno) : erreurTls());
                return ECHEC;
            }
        } else {
            const ssize_t vLus = ::recv(FSocket, pTampon, static_cast<size_t>(pTaille), 0);
            if (vLus >= 0)
                return vLus;
            if (errno != EAGAIN && errno != EINTR) {
                // A reset in particular: the server did not end the answer, it broke it.
                echoue(erreurSysteme(errno));
                return ECHEC;
            }
        }
        if (pDelaiMs == 0)
            return DELAI;
        const TAttente vAttente = attend(vAttendu, pDelaiMs < 0 ? FDelaiMs : pDelaiMs);
        if (vAttente == TAttente::Arret) {
            echoue(QStringLiteral("cancelled"), TPanne::Arret);
            return ECHEC;
        }
        if (vAttente == TAttente::Delai) {
            if (pDelaiMs >= 0)
                return DELAI;
            echoue(QStringLiteral("nothing received for %1 ms").arg(FDelaiMs), TPanne::Delai);
            return ECHEC;
        }
    }
}
