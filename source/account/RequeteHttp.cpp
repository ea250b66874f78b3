#include "RequeteHttp.h"

#include "Http.h"

#include <QEventLoop>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>

namespace requetehttp {

namespace {

// Reads an answer as it arrives; true once it is complete (or broken, with erreur set).
class TLecteur
{
public:
    explicit TLecteur(qint64 pTailleMax) : FTailleMax(pTailleMax) {}

    bool ajoute(const QByteArray &pOctets, TReponse &pReponse)
    {
        FTampon += pOctets;
        if (FTampon.size() > FTailleMax + 65536) {
            pReponse.erreur = QStringLiteral("answer larger than allowed");
            return true;
        }
        if (!FEntetesLues && !litEntetes(pReponse))
            return !pReponse.erreur.isEmpty();
        return litCorps(pReponse);
    }

    // The server closed the connection: an answer without a length ends there.
    void fin(TReponse &pReponse)
    {
        if (FEntetesLues && FLongueur < 0 && !FMorceaux) {
            pReponse.corps = FTampon;
            return;
        }
        pReponse.statut = 0;
        pReponse.erreur = QStringLiteral("connection closed before the end of the answer");
    }

private:
    bool litEntetes(TReponse &pReponse)
    {
        const qsizetype vFin = FTampon.indexOf("\r\n\r\n");
        if (vFin < 0)
            return false;
        const QList<QByteArray> vLignes = FTampon.left(vFin).split('\n');
        FTampon.remove(0, vFin + 4);
        const QList<QByteArray> vStatut = vLignes.first().trimmed().split(' ');
        bool vNombre = false;
        pReponse.statut = vStatut.value(1).toInt(&vNombre);
        if (!vStatut.value(0).startsWith("HTTP/1.") || !vNombre) {
            pReponse.statut = 0;
            pReponse.erreur = QStringLiteral("not an HTTP answer");
            return false;
        }
        for (qsizetype vIndex = 1; vIndex < vLignes.size(); ++vIndex) {
            const qsizetype vDeuxPoints = vLignes.at(vIndex).indexOf(':');
            if (vDeuxPoints > 0)
                pReponse.entetes.append({vLignes.at(vIndex).left(vDeuxPoints).trimmed(), vLignes.at(vIndex).mid(vDeuxPoints + 1).trimmed()});
        }
        FMorceaux = pReponse.entete("Transfer-Encoding").toLower().contains("chunked");
        if (!FMorceaux && !pReponse.entete("Content-Length").isEmpty())
            FLongueur = pReponse.entete("Content-Length").toLongLong();
        if (FLongueur > FTailleMax) {
            pReponse.erreur = QStringLiteral("answer larger than allowed");
            return false;
        }
        FEntetesLues = true;
        return true;
    }

    bool litCorps(TReponse &pReponse)
    {
        if (!FMorceaux) {
            if (FLongueur < 0 || FTampon.size() < FLongueur)
                return false;
            pReponse.corps = FTampon.left(FLongueur);
            return true;
        }
        // Chunked: size line, data, CRLF, until the empty chunk.
        for (;;) {
            const qsizetype vFinLigne = FTampon.indexOf("\r\n");
            if (vFinLigne < 0)
                return false;
            bool vNombre = false;
            const qint64 vTaille = FTampon.left(vFinLigne).split(';').first().trimmed().toLongLong(&vNombre, 16);
            if (!vNombre || vTaille < 0 || FCorps.size() + vTaille > FTailleMax) {
                pReponse.erreur = QStringLiteral("malformed answer");
                return true;
            }
            if (vTaille == 0) {
                pReponse.corps = FCorps;
                return true;
            }
            if (FTampon.size() < vFinLigne + 2 + vTaille + 2)
                return false;
            FCorps += FTampon.mid(vFinLigne + 2, vTaille);
            FTampon.remove(0, vFinLigne + 2 + vTaille + 2);
        }
    }

    qint64 FTailleMax;
    QByteArray FTampon;
    QByteArray FCorps;
    bool FEntetesLues = false;
    bool FMorceaux = false;
    qint64 FLongueur = -1;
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

} // namespace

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
    const bool vTls = pRequete.origine.scheme() == QLatin1String("https");
    if (!vTls && pRequete.origine.scheme() != QLatin1String("http")) {
        vReponse.erreur = QStringLiteral("invalid address");
        return vReponse;
    }
    if (pRequete.chemin.isEmpty() || !pRequete.chemin.startsWith('/')
        || std::any_of(pRequete.chemin.cbegin(), pRequete.chemin.cend(), [](char pOctet) { return static_cast<unsigned char>(pOctet) <= 0x20; })) {
        vReponse.erreur = QStringLiteral("invalid path");
        return vReponse;
    }

    const int vPortParDefaut = vTls ? 443 : 80;
    QSslSocket vSocket;
    QEventLoop vBoucle;
    QTimer vMinuterie;
    vMinuterie.setSingleShot(true);
    vMinuterie.setInterval(pRequete.delaiMs);
    TLecteur vLecteur(pRequete.tailleMax);
    bool vTermine = false;
    const auto vTermine_ = [&] {
        vTermine = true;
        vMinuterie.stop();
        vBoucle.quit();
    };

    QObject::connect(&vMinuterie, &QTimer::timeout, &vBoucle, [&] {
        vReponse.statut = 0;
        vReponse.erreur = QStringLiteral("the server did not answer in time");
        vTermine_();
    });
    const auto vEnvoie = [&] {
        vSocket.write(texteRequete(pRequete, vPortParDefaut));
        vMinuterie.start();
    };
    QObject::connect(&vSocket, vTls ? &QSslSocket::encrypted : &QSslSocket::connected, &vBoucle, vEnvoie);
    QObject::connect(&vSocket, &QSslSocket::readyRead, &vBoucle, [&] {
        vMinuterie.start();
        if (!vTermine && vLecteur.ajoute(vSocket.readAll(), vReponse))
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
        if (vTermine || pErreur == QAbstractSocket::RemoteHostClosedError)
            return;
        vReponse.statut = 0;
        vReponse.erreur = vSocket.errorString();
        vTermine_();
    });

    const quint16 vPort = quint16(pRequete.origine.port(vPortParDefaut));
    if (vTls) {
        vSocket.setSslConfiguration(http::prepareRequete(pRequete.origine).sslConfiguration());
        vSocket.connectToHostEncrypted(pRequete.origine.host(), vPort);
    } else {
        vSocket.connectToHost(pRequete.origine.host(), vPort);
    }
    vMinuterie.start();
    if (!vTermine)
        vBoucle.exec();
    vSocket.abort();
    if (!vReponse.erreur.isEmpty())
        vReponse.statut = 0;
    return vReponse;
}

} // namespace requetehttp
