#include "Telechargement.h"

#include <QFile>
#include <QLoggingCategory>
#include <QThread>

Q_LOGGING_CATEGORY(lcInstall, "zelvo.install")

TTelechargement::TTelechargement(QObject *pParent) : QObject(pParent)
{
}

TTelechargement::~TTelechargement()
{
    if (!FFil)
        return;
    // The running transfer stops within a few tens of milliseconds, keeping what can be continued
    // unless the user had cancelled it; its object is freed on its own thread once it has.
    if (FAnnuleDemande)
        FTransfert->annule();
    else
        FTransfert->interromps();
    QMetaObject::invokeMethod(
        FTransfert,
        [vTransfert = FTransfert] {
            vTransfert->disconnect();
            delete vTransfert;
        },
        Qt::BlockingQueuedConnection);
    FFil->quit();
    FFil->wait();
}

QByteArray TTelechargement::enteteAccept()
{
    return TTransfertFichier::enteteAccept();
}

qint64 TTelechargement::megaOctets(qint64 pOctets)
{
    return pOctets > 0 ? pOctets / 1024 / 1024 : 0;
}

void TTelechargement::demarre(const QUrl &pUrl, const QString &pDestination, const QString &pSha256)
{
    if (FEnCours)
        return;
    if (!FFil) {
        FFil = std::make_unique<QThread>();
        FFil->setObjectName(QStringLiteral("telechargement"));
        FTransfert = new TTransfertFichier;
        FTransfert->moveToThread(FFil.get());
        connect(FTransfert, &TTransfertFichier::debut, this, &TTelechargement::surDebut);
        connect(FTransfert, &TTransfertFichier::progression, this, &TTelechargement::surProgression);
        connect(FTransfert, &TTransfertFichier::fin, this, &TTelechargement::surFin);
        FFil->start();
    }
    FEnCours = true;
    FAnnuleDemande = false;
    FDestination = pDestination;
    FErreur.clear();
    FDisquePlein = false;
    FTailleTotale = -1;
    FTailleEnCours = 0;
    if (FEmpreinteExigee && pSha256.trimmed().isEmpty()) {
        qCWarning(lcInstall) << "installer not fetched: no signed digest to check it against";
        QMetaObject::invokeMethod(
            this,
            [this] {
                surFin(TIssueTelechargement::Echoue, 0,
                       QStringLiteral("no signed digest to check the installer against"));
            },
            Qt::QueuedConnection);
        return;
    }
    FTransfert->reinitialiseArret();
    QMetaObject::invokeMethod(
        FTransfert,
        [vTransfert = FTransfert, pUrl, pDestination, pSha256, vDelai = FDelaiMs] {
            vTransfert->demarre(pUrl, pDestination, pSha256, vDelai);
        },
        Qt::QueuedConnection);
}

void TTelechargement::annule()
{
    if (!FEnCours || FAnnuleDemande)
        return;
    FAnnuleDemande = true;
    // The transfer holds its thread until it ends: the stop is a flag it looks at, not an event.
    FTransfert->annule();
}

void TTelechargement::surDebut(qint64 pTailleTotale, qint64 pDejaRecus)
{
    FTailleTotale = pTailleTotale;
    FTailleEnCours = pDejaRecus;
    Q_EMIT debut(pTailleTotale, pDejaRecus);
}

void TTelechargement::surProgression(qint64 pRecus, qint64 pTotal)
{
    FTailleEnCours = pRecus;
    Q_EMIT progression(pRecus, pTotal);
}

void TTelechargement::surFin(TIssueTelechargement pIssue, qint64 pRecus, const QString &pErreur, bool pDisquePlein)
{
    FTailleEnCours = pRecus;
    FErreur = pErreur;
    FDisquePlein = pDisquePlein;
    // A file completed while the cancel was on its way is not kept: the user no longer wants it.
    if (FAnnuleDemande && pIssue != TIssueTelechargement::Annule) {
        if (pIssue == TIssueTelechargement::Reussi)
            QFile::remove(FDestination);
        pIssue = TIssueTelechargement::Annule;
        FErreur.clear();
        FDisquePlein = false;
    }
    FEnCours = false;
    FAnnuleDemande = false;
    Q_EMIT termine(pIssue);
}
