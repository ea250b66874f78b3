#include "RequeteHttp.h"

#include "JournalCompte.h"

#include "Http.h"
#include "Proxy.h"
#include "TachesDeFond.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace requetehttp {

namespace {

// Limits of what an answer may hold besides its body.
constexpr qsizetype TAILLE_MAX_ENTETES = 64 * 1024;
constexpr qsizetype TAILLE_MAX_LIGNE_MORCEAU = 4096;
constexpr int MAX_REPONSES_INTERMEDIAIRES = 20;
// How often a running exchange looks whether its work was cancelled.
constexpr int INTERVALLE_ARRET_MS = 50;

bool estChiffreHexa(char pOctet)
{
    return (pOctet >= '0' && pOctet <= '9') || (pOctet >= 'a' && pOctet <= 'f') || (pOctet >= 'A' && pOctet <= 'F');
}

// The size of a chunk from its size line (extensions after ';' ignored). Sixteen hexadecimal
// digits at most, so the value always fits: the caller compares it with what is still allowed.
bool tailleMorceau(const QByteArray &pLigne, quint64 &pTaille)
{
    const QByteArray vChiffres = pLigne.left(pLigne.indexOf(';') < 0 ? pLigne.size() : pLigne.indexOf(';')).trimmed();
    if (vChiffres.isEmpty() || vChiffres.size() > 16 ||
        !std::all_of(vChiffres.cbegin(), vChiffres.cend(), estChiffreHexa))
        return false;
    bool vOk = false;
    pTaille = vChiffres.toULongLong(&vOk, 16);
    return vOk;
}

// A Content-Length value: decimal digits only (toLongLong would take "+5", " 5" or "0x5").
bool longueurAnnoncee(const QByteArray &pValeur, qint64 &pLongueur)
{
    if (pValeur.isEmpty() || pValeur.size() > 18 ||
        !std::all_of(pValeur.cbegin(), pValeur.cend(), [](char pOctet) { return pOctet >= '0' && pOctet <= '9'; }))
        return false;
    pLongueur = pValeur.toLongLong();
    return true;
}

// Reads an answer as it arrives.
class TLecteur
{
public:
    explicit TLecteur(qint64 pTailleMax) : FTailleMax(pTailleMax) {}

    // True once the answer is complete, or broken (erreur set).
    bool ajoute(const QByteArray &pOctets, TReponse &pReponse)
    {
        FTampon += pOctets;
        const bool vFini = lit(pReponse);
        // Whatever the state, the buffer never holds much more than one allowed answer.
        if (!vFini && FTampon.size() > FTailleMax + 2 * TAILLE_MAX_ENTETES)
            return echoue(pReponse, QStringLiteral("answer larger than allowed"));
        return vFini;
    }

    // The server closed the connection: an answer without a length ends there.
    void fin(TReponse &pReponse)
    {
        if (FEtat == TEtat::Corps && FLongueur < 0) {
            pReponse.corps = FTampon;
            return;
        }
        echoue(pReponse, QStringLiteral("connection closed before the end of the answer"));
    }

private:
    enum class TEtat { Entetes, Corps, Morceaux };

    bool echoue(TReponse &pReponse, const QString &pErreur)
    {
        pReponse.statut = 0;
        pReponse.erreur = pErreur;
        return true;
    }

    bool lit(TReponse &pReponse)
    {
        while (FEtat == TEtat::Entetes) {
            const qsizetype vFin = FTampon.indexOf("\r\n\r\n");
            if (vFin < 0 || vFin > TAILLE_MAX_ENTETES) {
                if (vFin > TAILLE_MAX_ENTETES || FTampon.size() > TAILLE_MAX_ENTETES)
                    return echoue(pReponse, QStringLiteral("answer headers larger than allowed"));
                return false;
            }
            const QByteArray vBloc = FTampon.left(vFin);
            FTampon.remove(0, vFin + 4);
            if (!litEntetes(vBloc, pReponse))
                return true;
        }
        if (FEtat == TEtat::Morceaux)
            return litMorceaux(pReponse);
        if (FLongueur < 0) {
            // Up to the end of the connection.
            if (FTampon.size() > FTailleMax)
                return echoue(pReponse, QStringLiteral("answer larger than allowed"));
            return false;
        }
        if (FTampon.size() < FLongueur)
            return false;
        pReponse.corps = FTampon.left(FLongueur);
        return true;
    }

    // One header block. False with erreur set when it cannot be read; an interim (1xx) answer
    // leaves the reader waiting for the next block, as HTTP/1.1 asks of every client.
    bool litEntetes(const QByteArray &pBloc, TReponse &pReponse)
    {
        const QList<QByteArray> vLignes = pBloc.split('\n');
        const QByteArray vLigneStatut = vLignes.first().trimmed();
        const QByteArray vCode = vLigneStatut.mid(9, 3);
        const bool vCodeLu = vCode.size() == 3 && std::all_of(vCode.cbegin(), vCode.cend(), [](char pOctet) {
                                 return pOctet >= '0' && pOctet <= '9';
                             });
        if (!vLigneStatut.startsWith("HTTP/1.") || vLigneStatut.size() < 12 || vLigneStatut.at(8) != ' ' || !vCodeLu ||
            (vLigneStatut.size() > 12 && vLigneStatut.at(12) != ' ')) {
            echoue(pReponse, QStringLiteral("not an HTTP answer"));
            return false;
        }
        const int vStatut = vCode.toInt();
        if (vStatut < 100 || vStatut > 599) {
            echoue(pReponse, QStringLiteral("not an HTTP answer"));
            return false;
        }
        if (vStatut < 200) {
            // 101 only answers a request to change protocols, which is never made here.
            if (vStatut == 101) {
                echoue(pReponse, QStringLiteral("the server switched protocols"));
                return false;
            }
            if (++FIntermediaires > MAX_REPONSES_INTERMEDIAIRES) {
                echoue(pReponse, QStringLiteral("too many interim answers"));
                return false;
            }
            return true;
        }

        pReponse.statut = vStatut;
        pReponse.entetes.clear();
        for (qsizetype vIndex = 1; vIndex < vLignes.size(); ++vIndex) {
            QByteArray vLigne = vLignes.at(vIndex);
            if (vLigne.endsWith('\r'))
                vLigne.chop(1);
            // A bare CR ends nothing: read as a space, never carried into a value.
            vLigne.replace('\r', ' ');
            const qsizetype vDeuxPoints = vLigne.indexOf(':');
            if (vDeuxPoints > 0)
                pReponse.entetes.append({vLigne.left(vDeuxPoints).trimmed(), vLigne.mid(vDeuxPoints + 1).trimmed()});
        }

        FLongueur = -1;
        if (pReponse.entete("Transfer-Encoding").toLower().contains("chunked")) {
            FEtat = TEtat::Morceaux;
            return true;
        }
        for (const auto &[vNom, vValeur] : std::as_const(pReponse.entetes)) {
            if (vNom.compare("Content-Length", Qt::CaseInsensitive) != 0)
                continue;
            qint64 vLongueur = -1;
            if (!longueurAnnoncee(vValeur, vLongueur) || (FLongueur >= 0 && vLongueur != FLongueur)) {
                echoue(pReponse, QStringLiteral("invalid Content-Length"));
                return false;
            }
            FLongueur = vLongueur;
        }
        if (vStatut == 204 || vStatut == 304)
            FLongueur = 0;
        if (FLongueur > FTailleMax) {
            echoue(pReponse, QStringLiteral("answer larger than allowed"));
            return false;
        }
        FEtat = TEtat::Corps;
        return true;
    }

    // Chunked: size line, data, CRLF, until the empty chunk (trailers are not needed: the
    // connection closes after the answer).
    bool litMorceaux(TReponse &pReponse)
    {
        for (;;) {
            const qsizetype vFinLigne = FTampon.indexOf("\r\n");
            if (vFinLigne < 0 || vFinLigne > TAILLE_MAX_LIGNE_MORCEAU) {
                if (vFinLigne > TAILLE_MAX_LIGNE_MORCEAU || FTampon.size() > TAILLE_MAX_LIGNE_MORCEAU)
                    return echoue(pReponse, QStringLiteral("malformed chunk"));
                return false;
            }
            quint64 vTaille = 0;
            if (!tailleMorceau(FTampon.left(vFinLigne), vTaille))
                return echoue(pReponse, QStringLiteral("malformed chunk"));
            // Compared with what is still allowed, never added first: a size near 2^63 must not wrap.
            if (vTaille > quint64(FTailleMax - FCorps.size()))
                return echoue(pReponse, QStringLiteral("answer larger than allowed"));
            if (vTaille == 0) {
                pReponse.corps = FCorps;
                return true;
            }
            const qsizetype vDebut = vFinLigne + 2;
            const qsizetype vTailleMorceau = qsizetype(vTaille);
            if (FTampon.size() < vDebut + vTailleMorceau + 2)
                return false;
            if (FTampon.at(vDebut + vTailleMorceau) != '\r' || FTampon.at(vDebut + vTailleMorceau + 1) != '\n')
                return echoue(pReponse, QStringLiteral("malformed chunk"));
            FCorps += FTampon.mid(vDebut, vTailleMorceau);
            FTampon.remove(0, vDebut + vTailleMorceau + 2);
        }
    }

    qint64 FTailleMax;
    QByteArray FTampon;
    QByteArray FCorps;
    TEtat FEtat = TEtat::Entetes;
    qint64 FLongueur = -1;
    int FIntermediaires = 0;
};

QByteArray texteRequete(const TRequete &pRequete, int pPortParDefaut)
{
    QByteArray vHote = pRequete.origine.host(QUrl::FullyEncoded).toUtf8();
    if (vHote.contains(':'))
        vHote = '[' + vHote + ']';
    const int vPort = pRequete.origine.port(pPortParDefaut);
    if (vPort != pPortParDefaut)
        vHote += ':' + QByteArray::number(vPort);

    QByteArray vTexte = pRequete.methode + ' ' + pRequete.chemin + " HTTP/1.1\r\nHost: " + vHote + "\r\n";
    for (const auto &[vNom, vValeur] : pRequete.entetes)
        vTexte += vNom + ": " + vValeur + "\r\n";
    if (pRequete.methode != "GET" || !pRequete.corps.isEmpty())
        vTexte += "Content-Length: " + QByteArray::number(pRequete.corps.size()) + "\r\n";
    return vTexte + "Connection: close\r\n\r\n" + pRequete.corps;
}

// Why the request cannot go out as given; empty when it can.
QString requeteRefusee(const TRequete &pRequete)
{
    if (pRequete.origine.scheme() != QLatin1String("https") && pRequete.origine.scheme() != QLatin1String("http"))
        return QStringLiteral("invalid address");
    if (pRequete.chemin.isEmpty() || !pRequete.chemin.startsWith('/') ||
        std::any_of(pRequete.chemin.cbegin(), pRequete.chemin.cend(),
                    [](char pOctet) { return static_cast<unsigned char>(pOctet) <= 0x20; }))
        return QStringLiteral("invalid path");
    if (pRequete.methode.isEmpty() || !std::all_of(pRequete.methode.cbegin(), pRequete.methode.cend(),
                                                   [](char pOctet) { return pOctet >= 'A' && pOctet <= 'Z'; }))
        return QStringLiteral("invalid method");
    for (const auto &[vNom, vValeur] : pRequete.entetes) {
        if (vNom.isEmpty() || vNom.contains(':') || vNom.contains(' ') || !valeurEnteteSure(vNom) ||
            !valeurEnteteSure(vValeur))
            return QStringLiteral("a request header holds a line break");
    }
    return {};
}

} // namespace

bool valeurEnteteSure(const QByteArray &pValeur)
{
    return !pValeur.contains('\r') && !pValeur.contains('\n') && !pValeur.contains('\0');
}

QByteArray TReponse::entete(const QByteArray &pNom) const
{
    for (const auto &[vNom, vValeur] : entetes) {
        if (vNom.compare(pNom, Qt::CaseInsensitive) == 0)
            return vValeur;
    }
    return {};
}

TReponse envoie(const TRequete &pRequete)
{
    TReponse vReponse;
    // A blocked window's thread would freeze the hub for as long as the server takes.
    if (const QCoreApplication *vApplication = QCoreApplication::instance();
        vApplication && QThread::currentThread() == vApplication->thread()) {
        vReponse.erreur = QStringLiteral("refused on the window's thread");
        qCWarning(lcAccount) << "cloud request made on the window's thread; refused";
        return vReponse;
    }
    vReponse.erreur = requeteRefusee(pRequete);
    if (!vReponse.ok()) {
        qCWarning(lcAccount) << "cloud request refused:" << vReponse.erreur;
        return vReponse;
    }
    if (arretDemande()) {
        vReponse.erreur = QStringLiteral("cancelled");
        return vReponse;
    }

    const bool vTls = pRequete.origine.scheme() == QLatin1String("https");
    const int vPortParDefaut = vTls ? 443 : 80;
    QSslSocket vSocket;
    QEventLoop vBoucle;
    TLecteur vLecteur(pRequete.tailleMax);
    bool vTermine = false;
    QTimer vInactivite;
    vInactivite.setSingleShot(true);
    vInactivite.setInterval(pRequete.delaiMs);
    QTimer vEcheance;
    vEcheance.setSingleShot(true);
    QTimer vSurveillance;
    vSurveillance.setInterval(INTERVALLE_ARRET_MS);

    const auto vTermine_ = [&] {
        vTermine = true;
        vInactivite.stop();
        vEcheance.stop();
        vSurveillance.stop();
        vBoucle.quit();
    };
    const auto vAbandonne = [&](const QString &pErreur) {
        if (vTermine)
            return;
        vReponse.statut = 0;
        vReponse.erreur = pErreur;
        vTermine_();
    };

    QObject::connect(&vInactivite, &QTimer::timeout, &vBoucle,
                     [&] { vAbandonne(QStringLiteral("the server did not answer in time")); });
    // The stall time-out alone lets a server that trickles a byte now and then hold the worker.
    QObject::connect(&vEcheance, &QTimer::timeout, &vBoucle, [&] {
        vAbandonne(QStringLiteral("answer not complete after %1 s").arg(pRequete.delaiTotalMs / 1000.0));
    });
    QObject::connect(&vSurveillance, &QTimer::timeout, &vBoucle, [&] {
        if (arretDemande())
            vAbandonne(QStringLiteral("cancelled"));
    });
    const auto vEnvoie = [&] {
        vSocket.write(texteRequete(pRequete, vPortParDefaut));
        vInactivite.start();
    };
    QObject::connect(&vSocket, vTls ? &QSslSocket::encrypted : &QSslSocket::connected, &vBoucle, vEnvoie);
    QObject::connect(&vSocket, &QSslSocket::readyRead, &vBoucle, [&] {
        if (vTermine)
            return;
        vInactivite.start();
        if (vLecteur.ajoute(vSocket.readAll(), vReponse))
            vTermine_();
    });
    QObject::connect(&vSocket, &QSslSocket::disconnected, &vBoucle, [&] {
        if (vTermine)
            return;
        if (!vLecteur.ajoute(vSocket.readAll(), vReponse))
            vLecteur.fin(vReponse);
        vTermine_();
    });
    QObject::connect(&vSocket, &QSslSocket::errorOccurred, &vBoucle, [&](QAbstractSocket::SocketError pErreur) {
        // The server closing after a complete answer is the normal end, handled above.
        if (pErreur == QAbstractSocket::RemoteHostClosedError)
            return;
        if (pErreur == QAbstractSocket::ProxyAuthenticationRequiredError) {
            proxy::signaleAuthentificationRefusee(vSocket.proxy());
            vAbandonne(proxy::messageAuthentification());
            return;
        }
        vAbandonne(vSocket.errorString());
    });

    const quint16 vPort = quint16(pRequete.origine.port(vPortParDefaut));
    vInactivite.start();
    if (pRequete.delaiTotalMs > 0)
        vEcheance.start(pRequete.delaiTotalMs);
    vSurveillance.start();
    // Through an HTTP proxy the socket asks for a tunnel (CONNECT) first, for http as for https:
    // the request keeps its exact path, and TLS still checks the service's own certificate.
    vSocket.setProxy(proxy::pour(pRequete.origine));
    if (vTls) {
        vSocket.setSslConfiguration(http::prepareRequete(pRequete.origine).sslConfiguration());
        vSocket.connectToHostEncrypted(pRequete.origine.host(), vPort);
    } else {
        vSocket.connectToHost(pRequete.origine.host(), vPort);
    }
    if (!vTermine)
        vBoucle.exec();
    vSocket.abort();
    if (!vReponse.ok()) {
        vReponse.statut = 0;
        qCDebug(lcAccount) << "cloud exchange failed:" << vReponse.erreur;
    }
    return vReponse;
}

} // namespace requetehttp
