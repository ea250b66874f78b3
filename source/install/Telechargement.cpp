#include "Telechargement.h"

#include "TachesDeFond.h"

#include <QFile>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcInstall, "zelvo.install")

TTelechargement::TTelechargement(QObject *pParent) : QObject(pParent)
{
    // The hub ending stops the transfer as it stops every other work, kept for a later continuation.
    connect(&TTachesDeFond::instance(), &TTachesDeFond::arretLance, this, &TTelechargement::arreteLeTransfert);
}

TTelechargement::~TTelechargement()
{
    // The worker ends within a few tens of milliseconds and frees the transfer; what it still
    // reports goes nowhere.
    if (FEnCours && FTransfert)
        arreteLeTransfert();
}

void TTelechargement::arreteLeTransfert()
{
    if (!FEnCours || !FTransfert)
        return;
    // Keeps what can be continued, unless the user had cancelled it.
    if (FAnnuleDemande)
        FTransfert->annule();
    else
        FTransfert->interromps();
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
    auto vTransfert = std::make_shared<TTransfertFichier>();
    vTransfert->definitConnexions(FFabrique);
    FTransfert = vTransfert;
    // Read only on the window's thread; the worker just carries it along.
    const auto vGarde = std::make_shared<QPointer<TTelechargement>>(this);
    const TTachesDeFond::TCanal vCanal = TTachesDeFond::instance().canal();
    TTachesDeFond::instance().demarre(
        TTachesDeFond::TFile::Transferts,
        [vTransfert, vGarde, vCanal, pUrl, pDestination, pSha256, vDelai = FDelaiMs]() -> std::function<void()> {
            // The transfer's signals come from this worker: each becomes a call on the window's thread.
            const auto vSiPresent = [vGarde, vTransfert](auto pAppel) {
                return [vGarde, vTransfert, pAppel] {
                    // A transfer this object no longer runs reports nothing.
                    if (*vGarde && (*vGarde)->FTransfert == vTransfert)
                        pAppel(vGarde->data());
                };
            };
            QObject::connect(
                vTransfert.get(), &TTransfertFichier::debut, [vCanal, vSiPresent](qint64 pTotal, qint64 pDeja) {
                    vCanal(vSiPresent([pTotal, pDeja](TTelechargement *pMoi) { pMoi->surDebut(pTotal, pDeja); }));
                });
            QObject::connect(
                vTransfert.get(), &TTransfertFichier::progression, [vCanal, vSiPresent](qint64 pRecus, qint64 pTotal) {
                    vCanal(
                        vSiPresent([pRecus, pTotal](TTelechargement *pMoi) { pMoi->surProgression(pRecus, pTotal); }));
                });
            std::function<void()> vFin;
            QObject::connect(vTransfert.get(), &TTransfertFichier::fin,
                             [&vFin, vSiPresent](TIssueTelechargement pIssue, qint64 pRecus, const QString &pErreur,
                                                 bool pDisquePlein) {
                                 vFin = vSiPresent([pIssue, pRecus, pErreur, pDisquePlein](TTelechargement *pMoi) {
                                     pMoi->surFin(pIssue, pRecus, pErreur, pDisquePlein);
                                 });
                             });
            vTransfert->demarre(pUrl, pDestination, pSha256, vDelai);
            vTransfert->disconnect();
            return vFin;
        });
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
    FTransfert.reset();
    Q_EMIT termine(pIssue);
}
