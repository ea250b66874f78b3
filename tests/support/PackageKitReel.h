#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The real package service for a test: a private system bus of the test's own (the system's
// policies, a socket in a temporary folder), polkitd and packagekitd on it. Needs root, since
// packagekitd installs for real; the caller skips with the reason demarre() gives otherwise.
class TPackageKitReel
{
public:
    TPackageKitReel() = default;
    TPackageKitReel(const TPackageKitReel &) = delete;
    TPackageKitReel &operator=(const TPackageKitReel &) = delete;
    ~TPackageKitReel() { arrete(); }

    // Starts the bus and both daemons; empty once the service answers, else why it cannot run here.
    QString demarre();
    // The daemons first, the bus they sit on last.
    void arrete();

    // The test's connection to the private bus.
    QDBusConnection bus() const { return QDBusConnection(FNomConnexion); }
    // A folder that both daemons can read (they run as other users or drop rights).
    QString dossier() const { return FDossier.path(); }

    // dpkg's status of pPaquet ("install ok installed"); empty when dpkg does not know it.
    static QString statutDpkg(const QString &pPaquet);
    // Removes pPaquet with its files, when it is there.
    static void purge(const QString &pPaquet);

private:
    // pSortieSeule: stdout alone (the bus's address), its messages kept apart.
    std::unique_ptr<QProcess> lance(const QString &pProgramme, const QStringList &pArguments,
                                    bool pSortieSeule = false) const;
    // Waits (the test's own thread) until pService has an owner on the private bus.
    bool attendService(const QString &pService, QProcess *pProcessus, int pDelaiMs) const;

    QTemporaryDir FDossier;
    QString FAdresse;
    QString FNomConnexion = QStringLiteral("systeme-prive-test");
    std::unique_ptr<QProcess> FBus;
    std::unique_ptr<QProcess> FPolkit;
    std::unique_ptr<QProcess> FPackageKit;
};
