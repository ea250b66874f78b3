#include "Installations.h"

#include "platform/Processus.h"

#include <QFileInfo>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcInstall)

TInstallations::TInstallations(QObject *pParent) : QObject(pParent)
{
}

// The watchers are children of this object: destroying them closes their descriptors and stops
// their timers, and nothing waits for the installers.
TInstallations::~TInstallations() = default;

void TInstallations::lance(const TLogicielATelecharger &pLogiciel, const QString &pChemin)
{
    // Making the file executable and starting it take no time worth a worker: the program is
    // started without waiting for it to run.
    QString vErreur;
    plateforme::TProcessusLance vLance;
    if (plateforme::rendExecutable(pChemin, &vErreur))
        vLance = plateforme::demarreProgramme(pChemin, QFileInfo(pChemin).absolutePath());
    else
        vLance.erreur = vErreur;

    ++FNombreSurveilles;
    const QString vXiocd = pLogiciel.xiocd;
    if (!vLance.ok()) {
        qCWarning(lcInstall) << "the installer" << pChemin << "cannot start:" << vLance.erreur;
        // As when it starts, the end is told from the event loop, never from inside this call.
        QMetaObject::invokeMethod(
            this, [this, vXiocd] { terminee(vXiocd, false, -1); }, Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, vXiocd, vPid = vLance.pid] { demarree(vXiocd, vPid); }, Qt::QueuedConnection);
}

void TInstallations::demarree(const QString &pXiocd, qint64 pPid)
{
    FEnCours[pXiocd] += 1;
    Q_EMIT installationDemarree(pXiocd);
    // Watched only now, so that its end can never be told before its start, however short it ran.
    auto *vFin = new plateforme::TFinDeProcessus(pPid, this);
    connect(vFin, &plateforme::TFinDeProcessus::termine, this, [this, vFin, pXiocd](int pCodeSortie) {
        vFin->deleteLater();
        terminee(pXiocd, true, pCodeSortie);
    });
}

void TInstallations::terminee(const QString &pXiocd, bool pDemarree, int pCodeSortie)
{
    --FNombreSurveilles;
    if (pDemarree && --FEnCours[pXiocd] <= 0)
        FEnCours.remove(pXiocd);
    Q_EMIT installationTerminee(pXiocd, pDemarree, pCodeSortie);
}
