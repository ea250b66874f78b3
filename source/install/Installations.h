#pragma once

#include "LogicielATelecharger.h"

#include <QHash>
#include <QObject>
#include <QStringList>

namespace plateforme {
class TFinDeProcessus;
}

// The installers started by the hub, each watched until it ends by the event loop of the thread
// that started it (woken by the kernel, not by a timer). Which
// programs are being installed is kept here by software code, so the software views can ask it
// whatever happened to the catalogue in between.
class TInstallations : public QObject
{
    Q_OBJECT

public:
    explicit TInstallations(QObject *pParent = nullptr);
    // Stops watching at once; the installers themselves keep running.
    ~TInstallations() override;

    // Makes pChemin executable and starts it in its own folder; nothing waits for it. The signals
    // come later, from the event loop: installationTerminee() always follows, also when it cannot
    // start.
    void lance(const TLogicielATelecharger &pLogiciel, const QString &pChemin);

    // True from the installer's start until its end is reported.
    bool estEnCoursDInstallation(const QString &pXiocd) const { return FEnCours.value(pXiocd) > 0; }
    QStringList codesEnCoursDInstallation() const { return FEnCours.keys(); }
    // Number of installers still watched.
    int nombreEnCours() const { return FNombreSurveilles; }

Q_SIGNALS:
    void installationDemarree(const QString &pXiocd);
    // On the user-interface thread, once the program is no longer counted as being installed.
    void installationTerminee(const QString &pXiocd, bool pDemarree, int pCodeSortie);

private:
    void demarree(const QString &pXiocd, qint64 pPid);
    void terminee(const QString &pXiocd, bool pDemarree, int pCodeSortie);

    QHash<QString, int> FEnCours; // number of installers running per software code
    int FNombreSurveilles = 0;    // started, their end not reported yet
};
