#include "RequeteHttp.h"

#include "JournalCompte.h"

#include "Http.h"
#include "LecteurHttp.h"
#include "Proxy.h"
#include "TachesDeFond.h"

#include <QEventLoop>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>

namespace requetehttp {

namespace {

// How often a running exchange looks whether its work was cancelled.
constexpr int INTERVALLE_ARRET_MS = 50;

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

TResultat<TReponse> envoie(const TRequete &pRequete)
{
    TReponse vReponse;
    // Set when no complete answer arrived.
    QString vErreur;
    // A blocked window's thread would freeze the hub for as long as the server takes.
    if (surLeFilDeFenetre()) {
        qCWarning(lcAccount) << "cloud request made on the window's thread; refused";
        return echec(QStringLiteral("refused on the window's thread"));
    }
    vErreur = requeteRefusee(pRequete);
    if (!vErreur.isEmpty()) {
        qCWarning(lcAccount) << "cloud request refused:" << vErreur;
        return echec(vErreur);
    }
    if (arretDemande())
        return echec(QStringLiteral("cancelled"));

    const bool vTls = pRequete.origine.scheme() == QLatin1String("https");
    const int vPortParDefaut = vTls ? 443 : 80;
    QSslSocket vSocket;
    QEventLoop vBoucle;
    TLecteurHttp::TLimites vLimites;
    vLimites.corpsMax = pRequete.tailleMax;
    TLecteurHttp vLecteur(vLimites);
    // The reader's end, complete or broken, becomes the answer.
    const auto vLu = [&](TLecteurHttp::TEtat pEtat) {
        if (pEtat == TLecteurHttp::TEtat::Erreur) {
            vErreur = vLecteur.erreur();
        } else if (pEtat == TLecteurHttp::TEtat::Termine) {
            vReponse.statut = vLecteur.tete().statut;
            vReponse.entetes = vLecteur.tete().champs;
            vReponse.corps = vLecteur.corps();
        }
        return pEtat == TLecteurHttp::TEtat::Erreur || pEtat == TLecteurHttp::TEtat::Termine;
    };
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
        vErreur = pErreur;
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
        if (vLu(vLecteur.ajoute(vSocket.readAll())))
            vTermine_();
    });
    QObject::connect(&vSocket, &QSslSocket::disconnected, &vBoucle, [&] {
        if (vTermine)
            return;
        if (!vLu(vLecteur.ajoute(vSocket.readAll())))
            vLu(vLecteur.fin());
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
    if (!vErreur.isEmpty()) {
        qCDebug(lcAccount) << "cloud exchange failed:" << vErreur;
        return echec(vErreur);
    }
    return vReponse;
}

} // namespace requetehttp
