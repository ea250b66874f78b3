// Answers of the cloud account service, read by the HTTP/1.1 exchange (status line, headers,
// Content-Length or chunked bodies), through its public entry point against a loopback server
// that sends the input as its answer, in two writes. The first byte chooses where the answer
// is cut. Properties: an answer read without an error has a final status, and a body never exceeds
// the size cap. The client runs on a worker, as in the hub.
#include "OutilsFuzz.h"
#include "RequeteHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>

namespace {

constexpr qint64 TAILLE_MAX = 64 * 1024;

class TServeur
{
public:
    bool demarre()
    {
        FEcoute = ::socket(AF_INET, SOCK_STREAM, 0);
        if (FEcoute < 0)
            return false;
        sockaddr_in vAdresse{};
        vAdresse.sin_family = AF_INET;
        vAdresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t vTaille = sizeof vAdresse;
        if (::bind(FEcoute, reinterpret_cast<sockaddr *>(&vAdresse), vTaille) != 0 || ::listen(FEcoute, 16) != 0 ||
            ::getsockname(FEcoute, reinterpret_cast<sockaddr *>(&vAdresse), &vTaille) != 0)
            return false;
        FPort = ntohs(vAdresse.sin_port);
        std::thread([this] { servir(); }).detach();
        return true;
    }

    quint16 port() const { return FPort; }

    void definitReponse(QByteArray pReponse, qsizetype pCoupure)
    {
        const std::lock_guard vVerrou(FMutex);
        FReponse = std::move(pReponse);
        FCoupure = pCoupure;
    }

private:
    void servir()
    {
        for (;;) {
            const int vClient = ::accept(FEcoute, nullptr, nullptr);
            if (vClient < 0)
                continue;
            const int vUn = 1;
            ::setsockopt(vClient, IPPROTO_TCP, TCP_NODELAY, &vUn, sizeof vUn);
            // The request ends with its empty line (a GET has no body).
            QByteArray vRequete;
            char vTampon[4096];
            while (!vRequete.contains("\r\n\r\n")) {
                const ssize_t vLus = ::recv(vClient, vTampon, sizeof vTampon, 0);
                if (vLus <= 0)
                    break;
                vRequete.append(vTampon, vLus);
            }
            QByteArray vReponse;
            qsizetype vCoupure;
            {
                const std::lock_guard vVerrou(FMutex);
                vReponse = FReponse;
                vCoupure = FCoupure;
            }
            envoieTout(vClient, vReponse.constData(), vCoupure);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            envoieTout(vClient, vReponse.constData() + vCoupure, vReponse.size() - vCoupure);
            ::shutdown(vClient, SHUT_WR);
            ::close(vClient);
        }
    }

    static void envoieTout(int pSocket, const char *pOctets, qsizetype pTaille)
    {
        while (pTaille > 0) {
            const ssize_t vEcrits = ::send(pSocket, pOctets, static_cast<std::size_t>(pTaille), MSG_NOSIGNAL);
            if (vEcrits <= 0)
                return;
            pOctets += vEcrits;
            pTaille -= vEcrits;
        }
    }

    int FEcoute = -1;
    quint16 FPort = 0;
    std::mutex FMutex;
    QByteArray FReponse;
    qsizetype FCoupure = 0;
};

TServeur &serveur()
{
    static TServeur *vServeur = [] {
        auto *vNouveau = new TServeur;
        if (!vNouveau->demarre())
            outilsfuzz::echec("loopback server started", __FILE__, __LINE__);
        return vNouveau;
    }();
    return *vServeur;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    outilsfuzz::prepare();
    (void)serveur();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pDonnees, std::size_t pTaille)
{
    if (pTaille == 0)
        return 0;
    QByteArray vReponse = outilsfuzz::octets(pDonnees + 1, pTaille - 1);
    const qsizetype vCoupure = vReponse.size() * pDonnees[0] / 256;
    serveur().definitReponse(vReponse, vCoupure);

    requetehttp::TRequete vRequete;
    vRequete.origine = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(serveur().port()));
    vRequete.chemin = "/datasnap/rest/TServerMethods1/GetClient/1";
    vRequete.delaiMs = 2000;
    vRequete.tailleMax = TAILLE_MAX;
    // The client runs on workers only, as in the hub.
    const requetehttp::TReponse vObtenue =
        std::async(std::launch::async, [&vRequete] { return requetehttp::envoie(vRequete); }).get();
    EXIGE(vObtenue.erreur != QLatin1String("refused on the window's thread"));
    // An answer read without an error has a real final status (the seed statut_zero.txt once
    // gave status 0 without one).
    EXIGE(vObtenue.erreur.isEmpty() ? (vObtenue.statut >= 200 && vObtenue.statut <= 599) : vObtenue.statut >= 0);
    EXIGE(vObtenue.corps.size() <= TAILLE_MAX);
    (void)vObtenue.entete("Content-Type");
    return 0;
}
