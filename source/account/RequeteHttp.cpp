#include "RequeteHttp.h"

#include "JournalCompte.h"

#include "ConnexionHttp.h"
#include "LecteurHttp.h"
#include "TachesDeFond.h"

#include <QElapsedTimer>

#include <algorithm>

namespace requetehttp {

namespace {

QByteArray texteRequete(const TConnexionHttp &pConnexion, const TRequete &pRequete, int pPortParDefaut)
{
    QByteArray vHote = pRequete.origine.host(QUrl::FullyEncoded).toUtf8();
    if (vHote.contains(':'))
        vHote = '[' + vHote + ']';
    const int vPort = pRequete.origine.port(pPortParDefaut);
    if (vPort != pPortParDefaut)
        vHote += ':' + QByteArray::number(vPort);

    QByteArray vTexte = pRequete.methode + ' ' + pConnexion.cible(pRequete.chemin) + " HTTP/1.1\r\nHost: " + vHote +
                        "\r\n" + pConnexion.entetesDuProxy();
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
    // A blocked window's thread would freeze the hub for as long as the server takes.
    if (surLeFilDeFenetre()) {
        qCWarning(lcAccount) << "cloud request made on the window's thread; refused";
        return echec(QStringLiteral("refused on the window's thread"));
    }
    if (const QString vRefus = requeteRefusee(pRequete); !vRefus.isEmpty()) {
        qCWarning(lcAccount) << "cloud request refused:" << vRefus;
        return echec(vRefus);
    }
    if (arretDemande())
        return echec(QStringLiteral("cancelled"));

    const auto vEchoue = [](const QString &pErreur, TGenreEchec pGenre = TGenreEchec::Autre) {
        qCDebug(lcAccount) << "cloud exchange failed:" << pErreur;
        return echec(pErreur, pGenre);
    };
    // The proxy's want of credentials is told apart: the window layer asks for them, then the
    // request is made again.
    const auto vEchecDeConnexion = [&vEchoue](const TConnexionHttp &pConnexion) {
        return vEchoue(pConnexion.erreur(), pConnexion.panne() == TConnexionHttp::TPanne::IdentifiantsProxy
                                                ? TGenreEchec::IdentifiantsProxy
                                                : TGenreEchec::Autre);
    };
    const QString vHorsDelai = QStringLiteral("answer not complete after %1 s").arg(pRequete.delaiTotalMs / 1000.0);
    QElapsedTimer vChrono;
    vChrono.start();
    const int vDelaiMs = std::max(1, pRequete.delaiMs);
    // Through an HTTP proxy https goes in a tunnel, so that TLS still checks the service's own
    // certificate, and plain http is forwarded. The overall deadline bounds the connection's own
    // waits too.
    TConnexionHttp vConnexion(pRequete.delaiTotalMs > 0 ? std::min(vDelaiMs, pRequete.delaiTotalMs) : vDelaiMs);
    const int vPortParDefaut = pRequete.origine.scheme() == QLatin1String("https") ? 443 : 80;
    if (!vConnexion.ouvre(pRequete.origine) || !vConnexion.ecrit(texteRequete(vConnexion, pRequete, vPortParDefaut))) {
        if (vConnexion.panne() == TConnexionHttp::TPanne::Delai && pRequete.delaiTotalMs > 0 &&
            vChrono.elapsed() >= pRequete.delaiTotalMs)
            return vEchoue(vHorsDelai);
        return vEchecDeConnexion(vConnexion);
    }

    TLecteurHttp::TLimites vLimites;
    vLimites.corpsMax = pRequete.tailleMax;
    TLecteurHttp vLecteur(vLimites);
    char vTampon[16 * 1024];
    for (;;) {
        // The stall time-out alone would let a server that trickles a byte now and then hold the
        // worker: the overall deadline bounds every wait too.
        int vAttenteMs = vDelaiMs;
        if (pRequete.delaiTotalMs > 0) {
            const qint64 vResteMs = pRequete.delaiTotalMs - vChrono.elapsed();
            if (vResteMs <= 0)
                return vEchoue(vHorsDelai);
            vAttenteMs = int(std::min<qint64>(vAttenteMs, vResteMs));
        }
        const qint64 vLus = vConnexion.lis(vTampon, sizeof vTampon, vAttenteMs);
        if (vLus == TConnexionHttp::DELAI) {
            if (pRequete.delaiTotalMs > 0 && vChrono.elapsed() >= pRequete.delaiTotalMs)
                return vEchoue(vHorsDelai);
            return vEchoue(QStringLiteral("the server did not answer in time"));
        }
        if (vLus == TConnexionHttp::ECHEC)
            return vEchoue(vConnexion.erreur());
        const TLecteurHttp::TEtat vEtat =
            vLus == TConnexionHttp::FIN ? vLecteur.fin() : vLecteur.ajoute(QByteArrayView(vTampon, vLus));
        if (vEtat == TLecteurHttp::TEtat::Erreur)
            return vEchoue(vLecteur.erreur());
        if (vEtat == TLecteurHttp::TEtat::Termine) {
            // An answer that only the end of the connection delimits is whole only if the TLS
            // stream ended with its closing message: otherwise it may have been cut.
            if (vLus == TConnexionHttp::FIN && !vConnexion.finPropre())
                return vEchoue(QStringLiteral("connection closed before the end of the answer"));
            if (vConnexion.refuseParLeProxy(vLecteur.tete().statut))
                return vEchecDeConnexion(vConnexion);
            TReponse vReponse;
            vReponse.statut = vLecteur.tete().statut;
            vReponse.entetes = vLecteur.tete().champs;
            vReponse.corps = vLecteur.corps();
            return vReponse;
        }
        if (vLus == TConnexionHttp::FIN)
            return vEchoue(QStringLiteral("connection closed before the end of the answer"));
    }
}

} // namespace requetehttp
