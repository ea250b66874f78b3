#include "ServeurDistribution.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTextStream>

#include <algorithm>
#include <memory>

namespace {

// The feeds are read whole, to put the server's address in them; any other file is streamed.
constexpr qint64 TAILLE_MAX_FLUX = 256LL * 1024 * 1024;
// A streamed file is read a piece at a time, never more than a few pieces waiting for the socket.
constexpr qint64 TAILLE_MORCEAU = 1024 * 1024;
constexpr qint64 MORCEAUX_EN_ATTENTE = 4;

// Sends a file's bytes as the socket drains, so that a file of any size costs a few megabytes.
// Owned by the socket: a client that goes away ends it.
class TEnvoiFichier : public QObject
{
public:
    // pReste bytes are sent from the file's current position; pFermer: the connection ends with them.
    TEnvoiFichier(std::unique_ptr<QFile> pFichier, qint64 pReste, QTcpSocket *pSocket, bool pFermer)
        : QObject(pSocket), FFichier(std::move(pFichier)), FSocket(pSocket), FSsl(qobject_cast<QSslSocket *>(pSocket)),
          FReste(pReste), FFermer(pFermer)
    {
        connect(pSocket, &QTcpSocket::bytesWritten, this, &TEnvoiFichier::remplit);
        if (FSsl)
            connect(FSsl, &QSslSocket::encryptedBytesWritten, this, &TEnvoiFichier::remplit);
        remplit();
    }

private:
    qint64 enAttente() const { return FSocket->bytesToWrite() + (FSsl ? FSsl->encryptedBytesToWrite() : 0); }

    void remplit()
    {
        while (FFichier && enAttente() < MORCEAUX_EN_ATTENTE * TAILLE_MORCEAU) {
            const QByteArray vMorceau = FReste > 0 ? FFichier->read(std::min(FReste, TAILLE_MORCEAU)) : QByteArray();
            FReste -= vMorceau.size();
            if (vMorceau.isEmpty()) {
                // The end, or the file cannot be read any more: the connection is closed, so the
                // client sees an answer shorter than announced rather than a whole one. A whole one
                // ends it too when the client asked for that; the bytes still queued go out first.
                const bool vComplet = FReste == 0;
                FFichier.reset();
                if (!vComplet || FFermer)
                    FSocket->disconnectFromHost();
                deleteLater();
                return;
            }
            FSocket->write(vMorceau);
        }
    }

    std::unique_ptr<QFile> FFichier;
    QTcpSocket *FSocket;
    QSslSocket *FSsl;
    qint64 FReste;
    bool FFermer;
};

// The first value of a request header, its name in any letter case.
QByteArray entete(const QHttpServerRequest &pRequete, const QByteArray &pNom)
{
    const auto vEntetes = pRequete.headers();
    for (const auto &[vNom, vValeur] : vEntetes) {
        if (vNom.compare(pNom, Qt::CaseInsensitive) == 0)
            return vValeur.trimmed();
    }
    return {};
}

// The part of a file that a Range header asks for, as ordinary web servers read it: one range
// "bytes=first-last", "bytes=first-" or "bytes=-suffix". Anything else (several ranges, another
// unit, a broken value) is ignored, and the whole file is sent.
struct TPlage {
    enum class TSorte { Entier, Partie, Insatisfiable };
    TSorte sorte = TSorte::Entier;
    qint64 debut = 0;
    qint64 fin = -1; // included
};

TPlage litPlage(const QByteArray &pValeur, qint64 pTaille)
{
    TPlage vPlage;
    if (!pValeur.startsWith("bytes=") || pValeur.contains(','))
        return vPlage;
    const QByteArray vTexte = pValeur.mid(6).trimmed();
    const qsizetype vTiret = vTexte.indexOf('-');
    if (vTiret < 0)
        return vPlage;
    const QByteArray vPremier = vTexte.left(vTiret).trimmed();
    const QByteArray vDernier = vTexte.mid(vTiret + 1).trimmed();
    const auto vNombre = [](const QByteArray &pTexte, qint64 &pValeur) {
        bool vOk = !pTexte.isEmpty() && pTexte.size() <= 18;
        for (const char vChiffre : pTexte)
            vOk = vOk && vChiffre >= '0' && vChiffre <= '9';
        pValeur = vOk ? pTexte.toLongLong(&vOk) : -1;
        return vOk;
    };
    qint64 vDebut = -1;
    qint64 vFin = -1;
    if (vPremier.isEmpty()) {
        // The last bytes of the file.
        qint64 vSuffixe = -1;
        if (!vNombre(vDernier, vSuffixe))
            return vPlage;
        if (vSuffixe == 0) {
            vPlage.sorte = TPlage::TSorte::Insatisfiable;
            return vPlage;
        }
        vDebut = std::max<qint64>(0, pTaille - vSuffixe);
        vFin = pTaille - 1;
    } else {
        if (!vNombre(vPremier, vDebut) || (!vDernier.isEmpty() && !vNombre(vDernier, vFin)))
            return vPlage;
        if (vDernier.isEmpty() || vFin >= pTaille)
            vFin = pTaille - 1;
        if (!vDernier.isEmpty() && vFin < vDebut && vFin != pTaille - 1)
            return vPlage; // "bytes=9-5" is not a range at all
    }
    if (vDebut >= pTaille || pTaille == 0) {
        vPlage.sorte = TPlage::TSorte::Insatisfiable;
        return vPlage;
    }
    vPlage.sorte = TPlage::TSorte::Partie;
    vPlage.debut = vDebut;
    vPlage.fin = vFin;
    return vPlage;
}

QByteArray typeDeContenu(const QString &pChemin)
{
    const QString vSuffixe = QFileInfo(pChemin).suffix().toLower();
    if (vSuffixe == QLatin1String("json"))
        return "application/json; charset=utf-8";
    if (vSuffixe == QLatin1String("xml"))
        return "application/xml; charset=utf-8";
    if (vSuffixe == QLatin1String("png"))
        return "image/png";
    if (vSuffixe == QLatin1String("jpg") || vSuffixe == QLatin1String("jpeg"))
        return "image/jpeg";
    if (vSuffixe == QLatin1String("html"))
        return "text/html; charset=utf-8";
    if (vSuffixe == QLatin1String("webm"))
        return "video/webm";
    if (vSuffixe == QLatin1String("deb"))
        return "application/vnd.debian.binary-package";
    if (vSuffixe == QLatin1String("appimage"))
        return "application/vnd.appimage";
    return "application/octet-stream";
}

void ecritEntete(QHttpServerResponder &pResponder, QHttpServerResponder::StatusCode pStatut, const QByteArray &pType,
                 qint64 pLongueur)
{
    pResponder.writeStatusLine(pStatut);
    pResponder.writeHeader("Content-Type", pType);
    pResponder.writeHeader("Content-Length", QByteArray::number(pLongueur));
    pResponder.writeHeader("Cache-Control", "no-store");
}

void repond(const QHttpServerRequest &pRequete, QHttpServerResponder &pResponder,
            QHttpServerResponder::StatusCode pStatut, const QByteArray &pType, const QByteArray &pCorps)
{
    ecritEntete(pResponder, pStatut, pType, pCorps.size());
    // A HEAD answer announces the body without sending it.
    pResponder.writeBody(pRequete.method() == QHttpServerRequest::Method::Head ? QByteArray() : pCorps);
}

// The client asked that the connection end with this answer ("Connection: close").
bool fermetureDemandee(const QHttpServerRequest &pRequete)
{
    const QList<QByteArray> vOptions = entete(pRequete, "Connection").split(',');
    return std::any_of(vOptions.cbegin(), vOptions.cend(),
                       [](const QByteArray &pOption) { return pOption.trimmed().toLower() == "close"; });
}

// A date as HTTP headers write it.
QByteArray dateHttp(const QDateTime &pDate)
{
    return QLocale::c().toString(pDate.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
}

void journal(const QHttpServerRequest &pRequete, int pStatut)
{
    QTextStream(stderr) << pStatut << ' ' << pRequete.url().path(QUrl::FullyEncoded) << Qt::endl;
}

} // namespace

TServeurDistribution::TServeurDistribution(const QString &pDossier, QObject *pParent)
    : QAbstractHttpServer(pParent), FDossier(QFileInfo(pDossier).canonicalFilePath())
{
}

QByteArray TServeurDistribution::remplaceDates(const QByteArray &pTexte, const QDate &pAujourdhui)
{
    if (!pTexte.contains("@DATE"))
        return pTexte;
    static const QRegularExpression MARQUEUR(QStringLiteral("@DATE(?:([+-])(\\d{1,4}))?@"));
    const QString vTexte = QString::fromUtf8(pTexte);
    QString vResultat;
    vResultat.reserve(vTexte.size());
    qsizetype vDebut = 0;
    for (auto vIt = MARQUEUR.globalMatch(vTexte); vIt.hasNext();) {
        const QRegularExpressionMatch vMarqueur = vIt.next();
        int vJours = vMarqueur.captured(2).toInt();
        if (vMarqueur.captured(1) == QLatin1String("-"))
            vJours = -vJours;
        vResultat += QStringView(vTexte).mid(vDebut, vMarqueur.capturedStart() - vDebut);
        // One feed for every user: the same format whatever this machine's locale.
        vResultat += pAujourdhui.addDays(vJours).toString(QStringLiteral("dd/MM/yyyy"));
        vDebut = vMarqueur.capturedEnd();
    }
    vResultat += QStringView(vTexte).mid(vDebut);
    return vResultat.toUtf8();
}

QString TServeurDistribution::cheminFichier(const QString &pChemin) const
{
    // Only plain names below the folder: no parent, no hidden entry, no link leading outside.
    const QStringList vParties = pChemin.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (vParties.isEmpty())
        return {};
    for (const QString &vPartie : vParties) {
        if (vPartie.startsWith(QLatin1Char('.')) || vPartie.contains(QLatin1Char('\\')) || vPartie.contains(QChar()))
            return {};
    }
    const QFileInfo vInfo(FDossier.filePath(vParties.join(QLatin1Char('/'))));
    if (!vInfo.isFile())
        return {};
    const QString vReel = vInfo.canonicalFilePath();
    if (!vReel.startsWith(FDossier.path() + QLatin1Char('/')))
        return {};
    return vReel;
}

bool TServeurDistribution::handleRequest(const QHttpServerRequest &pRequete, QTcpSocket *pSocket)
{
    // As the client asked, the connection ends once the answer is out, rather than waiting for the
    // client to end it; a file still being sent ends it itself. After the responder is gone.
    const bool vFermer = fermetureDemandee(pRequete);
    bool vEnvoiEnCours = false;
    const auto vFermeture = qScopeGuard([&] {
        if (vFermer && !vEnvoiEnCours)
            pSocket->disconnectFromHost();
    });
    QHttpServerResponder vResponder = makeResponder(pRequete, pSocket);
    const auto vMethode = pRequete.method();
    if (vMethode != QHttpServerRequest::Method::Get && vMethode != QHttpServerRequest::Method::Head) {
        journal(pRequete, 405);
        repond(pRequete, vResponder, QHttpServerResponder::StatusCode::MethodNotAllowed, "text/plain",
               "method not allowed\n");
        return true;
    }
    const QString vCheminDemande = pRequete.url().path(QUrl::FullyDecoded);
    const QString vRedirection = cheminFichier(vCheminDemande + QLatin1String(SUFFIXE_REDIRECTION));
    if (cheminFichier(vCheminDemande).isEmpty() && !vRedirection.isEmpty()) {
        QFile vFichierRedirection(vRedirection);
        QByteArray vCible;
        if (vFichierRedirection.open(QIODevice::ReadOnly))
            vCible = vFichierRedirection.readLine(4096).trimmed().replace(MARQUEUR_URL, FUrlBase);
        if (vCible.contains(MARQUEUR_URL_SERVICE_COMPTE))
            vCible = FUrlServiceCompte.isEmpty() ? QByteArray()
                                                 : vCible.replace(MARQUEUR_URL_SERVICE_COMPTE, FUrlServiceCompte);
        // A link that carries its data in the query (the reset token) keeps it, as web servers'
        // redirects do.
        if (!vCible.isEmpty() && !vCible.contains('?') && pRequete.url().hasQuery())
            vCible += '?' + pRequete.url().query(QUrl::FullyEncoded).toUtf8();
        if (!vCible.isEmpty()) {
            journal(pRequete, 302);
            vResponder.writeStatusLine(QHttpServerResponder::StatusCode::Found);
            vResponder.writeHeader("Location", vCible);
            vResponder.writeHeader("Content-Length", "0");
            vResponder.writeBody(QByteArray());
            return true;
        }
    }
    const QString vChemin = cheminFichier(vCheminDemande);
    auto vFichier = std::make_unique<QFile>(vChemin);
    const QByteArray vType = typeDeContenu(vChemin);
    const bool vFlux = vType.startsWith("application/json") || vType.startsWith("application/xml");
    if (vChemin.isEmpty() || (vFlux && vFichier->size() > TAILLE_MAX_FLUX) || !vFichier->open(QIODevice::ReadOnly)) {
        journal(pRequete, 404);
        repond(pRequete, vResponder, QHttpServerResponder::StatusCode::NotFound, "text/plain", "not found\n");
        return true;
    }
    if (vFlux) {
        const QByteArray vBrut = vFichier->readAll();
        const QByteArray vCorps =
            remplaceDates(QByteArray(vBrut).replace(MARQUEUR_URL, FUrlBase), QDate::currentDate());
        // The hub asks for its feeds again at every refresh: an unchanged feed is answered in a
        // few bytes. The version is that of the bytes served (their dates change at midnight).
        const QByteArray vEtag =
            '"' + QCryptographicHash::hash(vCorps, QCryptographicHash::Sha256).toHex().left(32) + '"';
        QDateTime vModifie = QFileInfo(vChemin).lastModified().toUTC();
        if (vBrut.contains("@DATE"))
            vModifie = std::max(vModifie, QDate::currentDate().startOfDay(Qt::UTC));
        const QByteArray vDate = dateHttp(vModifie);
        const QByteArray vSiDifferent = entete(pRequete, "If-None-Match");
        const QByteArray vSiModifie = entete(pRequete, "If-Modified-Since");
        if (vSiDifferent.isEmpty() ? vSiModifie == vDate : vSiDifferent == vEtag) {
            journal(pRequete, 304);
            vResponder.writeStatusLine(QHttpServerResponder::StatusCode::NotModified);
            vResponder.writeHeader("ETag", vEtag);
            vResponder.writeHeader("Last-Modified", vDate);
            vResponder.writeBody(QByteArray());
            return true;
        }
        journal(pRequete, 200);
        ecritEntete(vResponder, QHttpServerResponder::StatusCode::Ok, vType, vCorps.size());
        vResponder.writeHeader("ETag", vEtag);
        vResponder.writeHeader("Last-Modified", vDate);
        vResponder.writeBody(vMethode == QHttpServerRequest::Method::Head ? QByteArray() : vCorps);
        return true;
    }
    journal(pRequete, 200);
    // A file of the folder is served as a web server serves a static file: with validators, and
    // a part of it on request, so that an interrupted download can be continued.
    const qint64 vTaille = vFichier->size();
    const QDateTime vModifie = QFileInfo(vChemin).lastModified().toUTC();
    const QByteArray vEtag =
        '"' + QByteArray::number(vTaille, 16) + '-' + QByteArray::number(vModifie.toMSecsSinceEpoch(), 16) + '"';
    const QByteArray vDate = dateHttp(vModifie);
    TPlage vPlage = litPlage(entete(pRequete, "Range"), vTaille);
    // If-Range: a part only of the very file the client began; another one is sent whole.
    const QByteArray vSiPlage = entete(pRequete, "If-Range");
    if (!vSiPlage.isEmpty() && vSiPlage != vEtag && vSiPlage != vDate)
        vPlage = {};
    // The answer's Date tells the client whether the modification date is old enough to vouch
    // for the same bytes.
    const QByteArray vMaintenant = dateHttp(QDateTime::currentDateTimeUtc());
    const auto vValidateurs = [&] {
        vResponder.writeHeader("Date", vMaintenant);
        vResponder.writeHeader("ETag", vEtag);
        vResponder.writeHeader("Last-Modified", vDate);
        vResponder.writeHeader("Accept-Ranges", "bytes");
    };
    if (vPlage.sorte == TPlage::TSorte::Insatisfiable) {
        journal(pRequete, 416);
        vResponder.writeStatusLine(QHttpServerResponder::StatusCode::RequestRangeNotSatisfiable);
        vResponder.writeHeader("Content-Range", "bytes */" + QByteArray::number(vTaille));
        vResponder.writeHeader("Content-Length", "0");
        vValidateurs();
        vResponder.writeBody(QByteArray());
        return true;
    }
    const bool vPartie = vPlage.sorte == TPlage::TSorte::Partie;
    const qint64 vDebut = vPartie ? vPlage.debut : 0;
    const qint64 vLongueur = vPartie ? vPlage.fin - vPlage.debut + 1 : vTaille;
    journal(pRequete, vPartie ? 206 : 200);
    ecritEntete(vResponder,
                vPartie ? QHttpServerResponder::StatusCode::PartialContent : QHttpServerResponder::StatusCode::Ok,
                vType, vLongueur);
    if (vPartie)
        vResponder.writeHeader("Content-Range", "bytes " + QByteArray::number(vPlage.debut) + '-' +
                                                    QByteArray::number(vPlage.fin) + '/' + QByteArray::number(vTaille));
    vValidateurs();
    vResponder.writeBody(QByteArray());
    if (vMethode == QHttpServerRequest::Method::Get && vLongueur > 0 && vFichier->seek(vDebut)) {
        new TEnvoiFichier(std::move(vFichier), vLongueur, pSocket, vFermer);
        vEnvoiEnCours = true;
    }
    return true;
}

void TServeurDistribution::missingHandler(const QHttpServerRequest &pRequete, QTcpSocket *pSocket)
{
    {
        QHttpServerResponder vResponder = makeResponder(pRequete, pSocket);
        repond(pRequete, vResponder, QHttpServerResponder::StatusCode::NotFound, "text/plain", "not found\n");
    }
    if (fermetureDemandee(pRequete))
        pSocket->disconnectFromHost();
}
