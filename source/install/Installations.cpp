#include "Installations.h"

#include "platform/Processus.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <chrono>

Q_DECLARE_LOGGING_CATEGORY(lcInstall)

TInstallations::TInstallations(QObject *pParent) : QObject(pParent)
{
}

TInstallations::~TInstallations()
{
    for (auto &vSurveillance : FSurveillances)
        vSurveillance->arret = true;
    for (auto &vSurveillance : FSurveillances)
        vSurveillance->fil.join();
}

void TInstallations::lance(const TLogicielATelecharger &pLogiciel, const QString &pChemin)
{
    auto &vSurveillance = FSurveillances.emplace_back(std::make_unique<TSurveillance>());
    TSurveillance *vPointeur = vSurveillance.get();
    vSurveillance->fil =
        std::thread([this, vPointeur, vXiocd = pLogiciel.xiocd, pChemin] { surveille(vPointeur, vXiocd, pChemin); });
}

void TInstallations::surveille(TSurveillance *pSurveillance, QString pXiocd, QString pChemin)
{
    // Runs on the worker: only the platform calls and the hand-over to the user-interface thread.
    QString vErreur;
    plateforme::TProcessusLance vLance;
    if (plateforme::rendExecutable(pChemin, &vErreur))
        vLance = plateforme::demarreProgramme(pChemin, QFileInfo(pChemin).absolutePath());
    else
        vLance.erreur = vErreur;

    int vCode = -1;
    if (vLance.ok()) {
        QMetaObject::invokeMethod(
            this, [this, pXiocd] { demarree(pXiocd); }, Qt::QueuedConnection);
        while (!pSurveillance->arret && !plateforme::estTermine(vLance.pid, &vCode))
            std::this_thread::sleep_for(std::chrono::milliseconds(INTERVALLE_MS));
    } else {
        qCWarning(lcInstall) << "the installer" << pChemin << "cannot start:" << vLance.erreur;
    }
    QMetaObject::invokeMethod(
        this,
        [this, pSurveillance, pXiocd, vDemarre = vLance.ok(), vCode] {
            terminee(pSurveillance, pXiocd, vDemarre, vCode);
        },
        Qt::QueuedConnection);
}

void TInstallations::demarree(const QString &pXiocd)
{
    FEnCours[pXiocd] += 1;
    Q_EMIT installationDemarree(pXiocd);
}

void TInstallations::terminee(TSurveillance *pSurveillance, const QString &pXiocd, bool pDemarree, int pCodeSortie)
{
    // The worker posted this as its last act: joining it takes no time.
    for (auto vIterateur = FSurveillances.begin(); vIterateur != FSurveillances.end(); ++vIterateur) {
        if (vIterateur->get() == pSurveillance) {
            (*vIterateur)->fil.join();
            FSurveillances.erase(vIterateur);
            break;
        }
    }
    if (pDemarree && --FEnCours[pXiocd] <= 0)
        FEnCours.remove(pXiocd);
    Q_EMIT installationTerminee(pXiocd, pDemarree, pCodeSortie);
}
