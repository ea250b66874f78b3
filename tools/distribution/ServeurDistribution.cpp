#include "ServeurDistribution.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTextStream>

namespace {

constexpr qint64 TAILLE_MAX_FICHIER = 256LL * 1024 * 1024;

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
    return "application/octet-stream";
}

void repond(const QHttpServerRequest &pRequete, QHttpServerResponder &pResponder,
            QHttpServerResponder::StatusCode pStatut, const QByteArray &pType, const QByteArray &pCorps)
{
    pResponder.writeStatusLine(pStatut);
    pResponder.writeHeader("Content-Type", pType);
    pResponder.writeHeader("Content-Length", QByteArray::number(pCorps.size()));
    pResponder.writeHeader("Cache-Control", "no-store");
    // A HEAD answer announces the body without sending it.
    pResponder.writeBody(pRequete.method() == QHttpServerRequest::Method::Head ? QByteArray() : pCorps);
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
        if (vFichierRedirection.open(QIODevice::ReadOnly)) {
            const QByteArray vCible = vFichierRedirection.readLine(4096).trimmed().replace(MARQUEUR_URL, FUrlBase);
            journal(pRequete, 302);
            vResponder.writeStatusLine(QHttpServerResponder::StatusCode::Found);
            vResponder.writeHeader("Location", vCible);
            vResponder.writeHeader("Content-Length", "0");
            vResponder.writeBody(QByteArray());
            return true;
        }
    }
    const QString vChemin = cheminFichier(vCheminDemande);
    QFile vFichier(vChemin);
    if (vChemin.isEmpty() || vFichier.size() > TAILLE_MAX_FICHIER || !vFichier.open(QIODevice::ReadOnly)) {
        journal(pRequete, 404);
        repond(pRequete, vResponder, QHttpServerResponder::StatusCode::NotFound, "text/plain", "not found\n");
        return true;
    }
    QByteArray vCorps = vFichier.readAll();
    const QByteArray vType = typeDeContenu(vChemin);
    if (vType.startsWith("application/json") || vType.startsWith("application/xml"))
        vCorps.replace(MARQUEUR_URL, FUrlBase);
    journal(pRequete, 200);
    repond(pRequete, vResponder, QHttpServerResponder::StatusCode::Ok, vType, vCorps);
    return true;
}

void TServeurDistribution::missingHandler(const QHttpServerRequest &pRequete, QTcpSocket *pSocket)
{
    QHttpServerResponder vResponder = makeResponder(pRequete, pSocket);
    repond(pRequete, vResponder, QHttpServerResponder::StatusCode::NotFound, "text/plain", "not found\n");
}
