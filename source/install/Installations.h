#pragma once

#include "LogicielATelecharger.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <list>
#include <memory>
#include <thread>

// The installers started by the hub, each watched by a worker thread until it ends. Which
// programs are being installed is kept here by software code, so the software views can ask it
// whatever happened to the catalogue in between.
class TInstallations : public QObject
{
    Q_OBJECT

public:
    explicit TInstallations(QObject *pParent = nullptr);
    // Stops watching; the installers themselves keep running.
    ~TInstallations() override;

    // Makes pChemin executable and starts it in its own folder on a new worker, which then waits
    // for it. installationTerminee() always follows, also when it cannot start.
    void lance(const TLogicielATelecharger &pLogiciel, const QString &pChemin);

    // True from the installer's start until its end is reported.
    bool estEnCoursDInstallation(const QString &pXiocd) const { return FEnCours.value(pXiocd) > 0; }
    QStringList codesEnCoursDInstallation() const { return FEnCours.keys(); }
    // Number of installers still watched.
    int nombreEnCours() const { return static_cast<int>(FSurveillances.size()); }

    // How often a worker looks whether its installer has ended.
    static constexpr int INTERVALLE_MS = 100;

Q_SIGNALS:
    void installationDemarree(const QString &pXiocd);
    // On the user-interface thread, once the program is no longer counted as being installed.
    void installationTerminee(const QString &pXiocd, bool pDemarree, int pCodeSortie);

private:
    struct TSurveillance {
        std::thread fil;
        std::atomic<bool> arret{false};
    };

    void surveille(TSurveillance *pSurveillance, QString pXiocd, QString pChemin);
    void demarree(const QString &pXiocd);
    void terminee(TSurveillance *pSurveillance, const QString &pXiocd, bool pDemarree, int pCodeSortie);

    QHash<QString, int> FEnCours; // number of installers running per software code
    std::list<std::unique_ptr<TSurveillance>> FSurveillances;
};
