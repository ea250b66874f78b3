// The hub reduced to one package installation: hands the package file it is given to PackageKit on
// the session bus (the tests' fake service) for the program ZESSAI, and runs until the installation
// ends or the process is killed.
#include "Installations.h"

#include <QCoreApplication>
#include <QDBusConnection>

int main(int argc, char **argv)
{
    QCoreApplication vApplication(argc, argv);
    if (argc != 2)
        return 2;
    TInstallations vInstallations;
    vInstallations.utiliseBusPaquets(QDBusConnection::sessionBus());
    QObject::connect(&vInstallations, &TInstallations::installationTerminee, &vApplication,
                     [](const QString &, bool, int pCodeSortie) { QCoreApplication::exit(pCodeSortie); });
    vInstallations.lance({QStringLiteral("ZESSAI"), QStringLiteral("Zelvo Essai"), {}, {}, QStringLiteral("1.2.0.0")},
                         QString::fromLocal8Bit(argv[1]));
    return vApplication.exec();
}
