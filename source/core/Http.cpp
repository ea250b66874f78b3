#include "Http.h"

#include "ConnexionHttp.h"
#include "JournalCore.h"
#include "LecteurHttp.h"
#include "TachesDeFond.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <algorithm>

namespace http {

namespace {

// Extra certificates trusted for the maker's servers (ZELVO_CA_FILE), read once.
QSslConfiguration configurationTls()
{
    static const QSslConfiguration CONFIGURATION = [] {
        QSslConfiguration vConfiguration = QSslConfiguration::defaultConfiguration();
        const QString vFichier = qEnvironmentVariable("ZELVO_CA_FILE");
        if (!vFichier.isEmpty()) {
            const auto vCertificats = QSslCertificate::fromPath(vFichier, QSsl::Pem);
            if (vCertificats.isEmpty())
                qCWarning(lcCore) << "no certificate could be read from ZELVO_CA_FILE" << vFichier;
            vConfiguration.addCaCertificates(vCertificats);
        }
        return vConfiguration;
    }();
    return CONFIGURATION;
}

// Redirects followed before giving up: a loop ends there.
constexpr int REDIRECTIONS_MAX = 5;

bool estUneRedirection(int pStatut)
{
    return pStatut == 301 || pStatut == 302 || pStatut == 303 || pStatut == 307 || pStatut == 308;
}

// A header value that could end its line lets the rest read as a header of its own: such a
// validator (the cache file is not trusted either) is not sent.
bool valeurSure(const QByteArray &pValeur)
{
    return !pValeur.contains('\r') && !pValeur.contains('\n') && !pValeur.contains('\0');
}

QByteArray texteRequete(const TConnexionHttp &pConnexion, const QUrl &pUrl, const TOptions &pOptions)
{
    QByteArray vTexte = "GET " + pConnexion.cible(TConnexionHttp::chemin(pUrl)) + " HTTP/1.1\r\nHost: " +
                        pUrl.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1() + "\r\n" +
                        pConnexion.entetesDuProxy();
    const auto vAjoute = [&vTexte](const QByteArray &pNom, const QByteArray &pValeur) {
        if (!pValeur.isEmpty() && valeurSure(pValeur))
            vTexte += pNom + ": " + pValeur + "\r\n";
    };
    vAjoute("User-Agent", userAgent());
    vAjoute("Accept", pOptions.accept);
    vAjoute("If-None-Match", pOptions.validateurs.etag);
    vAjoute("If-Modified-Since", pOptions.validateurs.derniereModification);
    // Each request has its own connection, which the server closes at the end of its answer.
    return vTexte + "Connection: close\r\n\r\n";
}

} // namespace

QByteArray userAgent()
{
    return QByteArrayLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:60.0) Gecko/20100101 Firefox/60.0");
}

QNetworkRequest prepareRequete(const QUrl &pUrl, const TOptions &pOptions)
{
    QNetworkRequest vRequete(pUrl);
    vRequete.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    vRequete.setRawHeader("Accept", pOptions.accept);
    // Redirects are followed, but never from HTTPS down to HTTP.
    vRequete.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    vRequete.setTransferTimeout(pOptions.delaiMs);
    if (!pOptions.validateurs.etag.isEmpty())
        vRequete.setRawHeader("If-None-Match", pOptions.validateurs.etag);
    if (!pOptions.validateurs.derniereModification.isEmpty())
        vRequete.setRawHeader("If-Modified-Since", pOptions.validateurs.derniereModification);
    if (pUrl.scheme() == QLatin1String("https"))
        vRequete.setSslConfiguration(configurationTls());
    return vRequete;
}

TResultat<TReponse> get(const QUrl &pUrl, const TOptions &pOptions)
{
    if (!pUrl.isValid() || (pUrl.scheme() != QLatin1String("http") && pUrl.scheme() != QLatin1String("https")))
        return echec(QStringLiteral("invalid address"));

    // A blocked window's thread would freeze the hub for as long as the server takes.
    if (surLeFilDeFenetre()) {
        qCCritical(lcCore) << "http::get called on the window's thread; refused:"
                           << pUrl.toDisplayString(QUrl::RemoveQuery);
        return echec(QStringLiteral("called on the window's thread"));
    }
    if (arretDemande())
        return echec(QStringLiteral("cancelled"));

    // The status of the last answer that arrived, which a failure reports too.
    int vStatut = 0;
    const auto vEchoue = [&pUrl, &vStatut](const QString &pErreur, TGenreEchec pGenre) {
        qCDebug(lcCore) << "GET failed:" << pUrl.toDisplayString(QUrl::RemoveQuery) << pErreur;
        return echec(pErreur, pGenre, vStatut);
    };
    // The stall time-out alone lets a server that trickles a byte now and then hold a worker: one
    // deadline bounds the whole call, redirects included, and every wait within it.
    QElapsedTimer vChrono;
    vChrono.start();
    const QString vHorsDelai = QStringLiteral("answer not complete after %1 s").arg(pOptions.delaiTotalMs / 1000);
    const auto vEchu = [&] { return pOptions.delaiTotalMs > 0 && vChrono.elapsed() >= pOptions.delaiTotalMs; };
    const auto vAttenteMs = [&] {
        const int vDelaiMs = std::max(1, pOptions.delaiMs);
        if (pOptions.delaiTotalMs <= 0)
            return vDelaiMs;
        return int(std::clamp<qint64>(pOptions.delaiTotalMs - vChrono.elapsed(), 1, vDelaiMs));
    };
    const auto vEchecDeConnexion = [&](const TConnexionHttp &pConnexion) {
        switch (pConnexion.panne()) {
        case TConnexionHttp::TPanne::Arret: return vEchoue(pConnexion.erreur(), TGenreEchec::Autre);
        case TConnexionHttp::TPanne::Tls: return vEchoue(pConnexion.erreur(), TGenreEchec::Tls);
        case TConnexionHttp::TPanne::IdentifiantsProxy:
            return vEchoue(pConnexion.erreur(), TGenreEchec::IdentifiantsProxy);
        case TConnexionHttp::TPanne::Delai:
            return vEchu() ? vEchoue(vHorsDelai, TGenreEchec::Delai) : vEchoue(pConnexion.erreur(), TGenreEchec::Delai);
        default: return vEchoue(pConnexion.erreur(), TGenreEchec::Connexion);
        }
    };

    QUrl vUrl = pUrl;
    for (int vRedirections = 0;; ++vRedirections) {
        if (vEchu())
            return vEchoue(vHorsDelai, TGenreEchec::Delai);
        TConnexionHttp vConnexion(vAttenteMs());
        if (!vConnexion.ouvre(vUrl) || !vConnexion.ecrit(texteRequete(vConnexion, vUrl, pOptions)))
            return vEchecDeConnexion(vConnexion);

        // The announced size is refused before its bytes arrive; an endless answer when it passes the cap.
        TLecteurHttp::TLimites vLimites;
        vLimites.corpsMax = pOptions.tailleMax;
        TLecteurHttp vLecteur(vLimites);
        char vTampon[16 * 1024];
        qint64 vSignales = -1;
        while (vLecteur.etat() != TLecteurHttp::TEtat::Termine) {
            if (vEchu())
                return vEchoue(vHorsDelai, TGenreEchec::Delai);
            const qint64 vLus = vConnexion.lis(vTampon, sizeof vTampon, vAttenteMs());
            if (vLus == TConnexionHttp::DELAI) {
                if (vEchu())
                    return vEchoue(vHorsDelai, TGenreEchec::Delai);
                return vEchoue(QStringLiteral("the server did not answer in time"), TGenreEchec::Delai);
            }
            if (vLus == TConnexionHttp::ECHEC)
                return vEchecDeConnexion(vConnexion);
            const TLecteurHttp::TEtat vEtat =
                vLus == TConnexionHttp::FIN ? vLecteur.fin() : vLecteur.ajoute(QByteArrayView(vTampon, vLus));
            if (vEtat == TLecteurHttp::TEtat::Erreur) {
                vStatut = vLecteur.tete().statut;
                const bool vCoupee = vLus == TConnexionHttp::FIN;
                return vEchoue(vLecteur.erreur(), vCoupee ? TGenreEchec::Connexion : TGenreEchec::Autre);
            }
            // An answer that only the end of the connection delimits is whole only if the TLS
            // stream ended with its closing message: otherwise it may have been cut.
            if (vLus == TConnexionHttp::FIN && (vEtat != TLecteurHttp::TEtat::Termine || !vConnexion.finPropre()))
                return vEchoue(QStringLiteral("connection closed before the end of the answer"),
                               TGenreEchec::Connexion);
            const int vStatutLu = vLecteur.tete().statut;
            if (vEtat != TLecteurHttp::TEtat::Tete && vStatutLu >= 200 && vStatutLu <= 299 &&
                vLecteur.corps().size() != vSignales) {
                vSignales = vLecteur.corps().size();
                if (arretDemande() || (pOptions.progression && !pOptions.progression(vSignales, vLecteur.longueur())))
                    return vEchoue(QStringLiteral("cancelled"), TGenreEchec::Autre);
            }
        }

        const TTeteHttp &vTete = vLecteur.tete();
        vStatut = vTete.statut;
        const QByteArray vEmplacement = vTete.valeur("Location");
        if (estUneRedirection(vTete.statut) && !vEmplacement.isEmpty()) {
            const QUrl vSuivante = vUrl.resolved(QUrl::fromEncoded(vEmplacement));
            if (vRedirections >= REDIRECTIONS_MAX)
                return vEchoue(QStringLiteral("too many redirects"), TGenreEchec::Autre);
            // Never from HTTPS down to HTTP, and never to an address without a server.
            if (!vSuivante.isValid() || vSuivante.host().isEmpty() ||
                (vSuivante.scheme() != QLatin1String("https") &&
                 (vSuivante.scheme() != QLatin1String("http") || vUrl.scheme() == QLatin1String("https"))))
                return vEchoue(
                    QStringLiteral("redirect to %1 refused").arg(vSuivante.toDisplayString(QUrl::RemoveUserInfo)),
                    TGenreEchec::Autre);
            vUrl = vSuivante;
            continue;
        }
        if (vConnexion.refuseParLeProxy(vTete.statut))
            return vEchecDeConnexion(vConnexion);
        TReponse vReponse;
        vReponse.statut = vTete.statut;
        if (vTete.statut == 304 && !pOptions.validateurs.vides()) {
            vReponse.validateurs = pOptions.validateurs;
        } else if (vTete.statut < 200 || vTete.statut > 299) {
            return vEchoue(QStringLiteral("HTTP status %1").arg(vTete.statut), TGenreEchec::Statut);
        } else {
            vReponse.corps = vLecteur.corps();
            vReponse.validateurs = {vTete.valeur("ETag"), vTete.valeur("Last-Modified")};
        }
        return vReponse;
    }
}

} // namespace http
