#include "TransfertFichier.h"

#include "Http.h"
#include "Telechargement.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cstdio>

Q_DECLARE_LOGGING_CATEGORY(lcInstall)

namespace {

bool estUnStatutDeSucces(int pStatut)
{
    return pStatut >= 200 && pStatut <= 299;
}

} // namespace

TTransfertFichier::TTransfertFichier(QObject *pParent) : QObject(pParent), FClient(new QNetworkAccessManager(this)) {}

TTransfertFichier::~TTransfertFichier()
{
    // Destroyed mid-transfer (the hub ends): the partial file goes with the temporary file.
    if (FReponse) {
        FReponse->disconnect(this);
        FReponse->abort();
    }
}

void TTransfertFichier::demarre(const QUrl &pUrl, const QString &pDestination, const QString &pSha256, int pDelaiMs)
{
    if (FReponse)
        return;
    FDelaiMs = pDelaiMs;
    FDestination = pDestination;
    FSha256Attendu = pSha256.trimmed().toLower().toLatin1();
    FErreur.clear();
    FTailleTotale = -1;
    FTailleEnCours = 0;
    FEnteteLu = false;
    FAnnule = false;
    FEmpreinte.reset();
    FDerniereProgression.start();

    // The new download replaces the previous file, even when it fails: an older installer left in
    // place would be mistaken for this one.
    if (!pDestination.isEmpty() && QFileInfo::exists(pDestination) && !QFile::remove(pDestination)) {
        echoue(QStringLiteral("the previous file %1 cannot be removed").arg(pDestination));
        return;
    }
    QString vErreur;
    if (!pUrl.isValid() || (pUrl.scheme() != QLatin1String("http") && pUrl.scheme() != QLatin1String("https")))
        vErreur = QStringLiteral("invalid download address \"%1\"").arg(pUrl.toString());
    else if (pDestination.isEmpty())
        vErreur = QStringLiteral("no place to write the download");
    else if (!FSha256Attendu.isEmpty() && !QRegularExpression(QStringLiteral("^[0-9a-f]{64}$"))
                                               .match(QString::fromLatin1(FSha256Attendu))
                                               .hasMatch())
        vErreur = QStringLiteral("the expected SHA-256 is not valid: %1").arg(pSha256);
    if (vErreur.isEmpty()) {
        FFichier = std::make_unique<QTemporaryFile>(pDestination + QStringLiteral(".XXXXXX.part"));
        if (!FFichier->open())
            vErreur = QStringLiteral("cannot create %1: %2").arg(FFichier->fileTemplate(), FFichier->errorString());
    }
    if (!vErreur.isEmpty()) {
        FFichier.reset();
        echoue(vErreur);
        return;
    }

    http::TOptions vOptions;
    vOptions.accept = TTelechargement::enteteAccept();
    vOptions.delaiMs = FDelaiMs;
    FReponse = FClient->get(http::prepareRequete(pUrl, vOptions));
    FReponse->setReadBufferSize(TAILLE_TAMPON);
    connect(FReponse, &QNetworkReply::metaDataChanged, this, &TTransfertFichier::lisEntete);
    connect(FReponse, &QNetworkReply::readyRead, this, &TTransfertFichier::lisDonnees);
    connect(FReponse, &QNetworkReply::finished, this, &TTransfertFichier::finDeTransfert);
}

void TTransfertFichier::annule()
{
    if (!FReponse)
        return;
    FAnnule = true;
    // abort() finishes the reply at once, so fin() is emitted before this returns.
    FReponse->abort();
}

void TTransfertFichier::echoue(const QString &pErreur)
{
    FErreur = pErreur;
    qCWarning(lcInstall) << "download failed:" << pErreur;
    // Reported from the event loop, as every other end, so callers see one order of events.
    QMetaObject::invokeMethod(
        this, [this, pErreur] { Q_EMIT fin(TIssueTelechargement::Echoue, 0, pErreur); }, Qt::QueuedConnection);
}

void TTransfertFichier::lisEntete()
{
    if (FEnteteLu || !FReponse)
        return;
    const int vStatut = FReponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // No answer yet, or a redirect being followed: not the answer to judge.
    if (vStatut <= 0 || (vStatut >= 300 && vStatut <= 399))
        return;
    FEnteteLu = true;
    if (!estUnStatutDeSucces(vStatut)) {
        // The body of an error page is no installer: it is read to its end and thrown away.
        FErreur = QStringLiteral("HTTP status %1").arg(vStatut);
        return;
    }
    const QVariant vLongueur = FReponse->header(QNetworkRequest::ContentLengthHeader);
    FTailleTotale = vLongueur.isValid() ? vLongueur.toLongLong() : -1;
    Q_EMIT debut(FTailleTotale);
}

void TTransfertFichier::lisDonnees()
{
    if (!FReponse || !FFichier)
        return;
    lisEntete();
    if (!FErreur.isEmpty()) {
        FReponse->skip(FReponse->bytesAvailable());
        return;
    }
    // One buffer serves the whole transfer: no allocation per piece received.
    if (FTampon.size() != TAILLE_TAMPON)
        FTampon.resize(TAILLE_TAMPON);
    while (FReponse->bytesAvailable() > 0) {
        const qint64 vLus = FReponse->read(FTampon.data(), FTampon.size());
        if (vLus <= 0)
            break;
        const QByteArrayView vMorceau(FTampon.constData(), vLus);
        if (FFichier->write(vMorceau.data(), vLus) != vLus) {
            FErreur = QStringLiteral("cannot write %1: %2").arg(FFichier->fileName(), FFichier->errorString());
            // Stopped from the event loop: aborting a reply inside its own signal upsets it.
            QMetaObject::invokeMethod(
                FReponse,
                [vReponse = FReponse] {
                    if (vReponse && vReponse->isRunning())
                        vReponse->abort();
                },
                Qt::QueuedConnection);
            FReponse->skip(FReponse->bytesAvailable());
            return;
        }
        if (!FSha256Attendu.isEmpty())
            FEmpreinte.addData(vMorceau);
        FTailleEnCours += vMorceau.size();
    }
    if (FDerniereProgression.elapsed() >= INTERVALLE_PROGRESSION_MS) {
        FDerniereProgression.restart();
        Q_EMIT progression(FTailleEnCours, FTailleTotale);
    }
}

QString TTransfertFichier::verifieFichierComplet()
{
    const int vStatut = FReponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!estUnStatutDeSucces(vStatut))
        return QStringLiteral("HTTP status %1").arg(vStatut);
    if (FTailleTotale >= 0 && FTailleEnCours != FTailleTotale)
        return QStringLiteral("incomplete transfer: %1 bytes of %2").arg(FTailleEnCours).arg(FTailleTotale);
    if (!FSha256Attendu.isEmpty() && FEmpreinte.result().toHex() != FSha256Attendu)
        return QStringLiteral("SHA-256 mismatch: expected %1, got %2")
            .arg(QString::fromLatin1(FSha256Attendu), QString::fromLatin1(FEmpreinte.result().toHex()));
    if (!FFichier->flush())
        return QStringLiteral("cannot write %1: %2").arg(FFichier->fileName(), FFichier->errorString());
    FFichier->close();
    // rename() replaces the target in one step, so no reader ever sees a half-written installer.
    if (std::rename(QFile::encodeName(FFichier->fileName()).constData(), QFile::encodeName(FDestination).constData()) !=
        0)
        return QStringLiteral("cannot rename %1 to %2").arg(FFichier->fileName(), FDestination);
    FFichier->setAutoRemove(false);
    return {};
}

void TTransfertFichier::finDeTransfert()
{
    QNetworkReply *vReponse = FReponse;
    if (!vReponse)
        return;
    if (!FAnnule && FErreur.isEmpty() && vReponse->error() != QNetworkReply::NoError) {
        // The transfer time-out ends a reply as a cancel would.
        FErreur = vReponse->error() == QNetworkReply::OperationCanceledError
                      ? QStringLiteral("nothing received for %1 ms").arg(FDelaiMs)
                      : vReponse->errorString();
    }
    if (!FAnnule && FErreur.isEmpty()) {
        lisDonnees();
        if (FErreur.isEmpty())
            FErreur = verifieFichierComplet();
    }
    if (FAnnule)
        FErreur.clear();
    const TIssueTelechargement vIssue =
        FAnnule ? TIssueTelechargement::Annule
                : (FErreur.isEmpty() ? TIssueTelechargement::Reussi : TIssueTelechargement::Echoue);
    if (vIssue == TIssueTelechargement::Echoue)
        qCWarning(lcInstall) << "download failed:" << vReponse->url().toDisplayString(QUrl::RemoveQuery) << FErreur;
    // The temporary file goes away with its object unless it became the target.
    FFichier.reset();
    FReponse = nullptr;
    vReponse->deleteLater();
    Q_EMIT fin(vIssue, FTailleEnCours, FErreur);
}
