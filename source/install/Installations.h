#pragma once

#include "GenreInstallateur.h"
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

    // Makes pChemin executable and starts it in its own folder when its content is a program or a
    // script; nothing waits for it. A package is left for the system's package tool and anything
    // else is removed, the user told either way; an AppImage is placed among the user's
    // applications. The signals come later, from the event loop: installationTerminee() always
    // follows, also when nothing started.
    void lance(const TLogicielATelecharger &pLogiciel, const QString &pChemin);

    // For a download that is not run: tells the user why; a package is kept for the system's
    // package tool, a file of any other kind is removed.
    static void signaleRefus(TGenreInstallateur pGenre, const QString &pChemin);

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
    // Tells, from the event loop, that nothing was started for pXiocd.
    void refuse(const QString &pXiocd);
    // An AppImage is kept for the user rather than run: copied on a worker, counted as being
    // installed meanwhile.
    void placeAppImage(const TLogicielATelecharger &pLogiciel, const QString &pChemin);
    void demarree(const QString &pXiocd, qint64 pPid);
    void terminee(const QString &pXiocd, bool pDemarree, int pCodeSortie);

    QHash<QString, int> FEnCours; // number of installers running per software code
    int FNombreSurveilles = 0;    // started, their end not reported yet
};
