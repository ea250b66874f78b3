#include "PackageKitReel.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>

std::unique_ptr<QProcess> TPackageKitReel::lance(const QString &pProgramme, const QStringList &pArguments,
                                                 bool pSortieSeule) const
{
    auto vProcessus = std::make_unique<QProcess>();
    QProcessEnvironment vEnvironnement = QProcessEnvironment::systemEnvironment();
    vEnvironnement.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), FAdresse);
    vProcessus->setProcessEnvironment(vEnvironnement);
    vProcessus->setProcessChannelMode(pSortieSeule ? QProcess::SeparateChannels : QProcess::MergedChannels);
    vProcessus->start(pProgramme, pArguments);
    return vProcessus;
}

bool TPackageKitReel::attendService(const QString &pService, QProcess *pProcessus, int pDelaiMs) const
{
    QDBusConnection vBus = bus();
    const QDeadlineTimer vDelai(pDelaiMs);
    while (!vDelai.hasExpired()) {
        if (vBus.interface()->isServiceRegistered(pService))
            return true;
        if (pProcessus->state() == QProcess::NotRunning)
            return false;
        QTest::qWait(100);
    }
    return false;
}

QString TPackageKitReel::statutDpkg(const QString &pPaquet)
{
    QProcess vRequete;
    vRequete.start(QStringLiteral("dpkg-query"), {QStringLiteral("-W"), QStringLiteral("-f=${Status}"), pPaquet});
    vRequete.waitForFinished(30000);
    return QString::fromUtf8(vRequete.readAllStandardOutput()).trimmed();
}

void TPackageKitReel::purge(const QString &pPaquet)
{
    if (geteuid() != 0 || statutDpkg(pPaquet).isEmpty())
        return;
    QProcess vPurge;
    vPurge.start(QStringLiteral("dpkg"), {QStringLiteral("--purge"), pPaquet});
    vPurge.waitForFinished(60000);
}

QString TPackageKitReel::demarre()
{
    if (geteuid() != 0)
        return QStringLiteral("needs root: the system's package service installs the test package for real");
    const QString vPolkitd = QFileInfo::exists(QStringLiteral("/usr/lib/polkit-1/polkitd"))
                                 ? QStringLiteral("/usr/lib/polkit-1/polkitd")
                                 : QStringLiteral("/usr/libexec/polkitd");
    const QString vPackagekitd = QStringLiteral("/usr/libexec/packagekitd");
    for (const QString &vProgramme : {vPolkitd, vPackagekitd})
        if (!QFileInfo(vProgramme).isExecutable())
            return vProgramme + QStringLiteral(" is not installed (packages polkitd, packagekit)");
    for (const char *vOutil : {"dbus-daemon", "dpkg-deb", "dpkg-query", "dpkg"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(vOutil)).isEmpty())
            return QStringLiteral("%1 is not installed").arg(QString::fromLatin1(vOutil));
    if (!FDossier.isValid())
        return QStringLiteral("no temporary folder");
    // polkitd drops to its own user, and packagekitd reads the package: both must reach the folder.
    QFile::setPermissions(FDossier.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                               QFileDevice::ExeOther);

    // The system bus's own configuration, listening in the temporary folder, run by the test.
    QFile vSysteme(QStringLiteral("/usr/share/dbus-1/system.conf"));
    if (!vSysteme.open(QIODevice::ReadOnly))
        return QStringLiteral("no /usr/share/dbus-1/system.conf (package dbus)");
    QString vConfiguration = QString::fromUtf8(vSysteme.readAll());
    for (const char *vLigne : {"<user>messagebus</user>", "<fork/>", "<syslog/>", "<standard_system_servicedirs/>"})
        vConfiguration.remove(QString::fromLatin1(vLigne));
    vConfiguration.remove(QRegularExpression(QStringLiteral("<pidfile>[^<]*</pidfile>")));
    vConfiguration.remove(QRegularExpression(QStringLiteral("<servicehelper>[^<]*</servicehelper>")));
    vConfiguration.replace(
        QRegularExpression(QStringLiteral("<listen>[^<]*</listen>")),
        QStringLiteral("<listen>unix:path=%1</listen>").arg(FDossier.filePath(QStringLiteral("system_bus_socket"))));
    vConfiguration.replace(QStringLiteral("<includedir>system.d</includedir>"),
                           QStringLiteral("<includedir>/usr/share/dbus-1/system.d</includedir>"));
    QFile vPrive(FDossier.filePath(QStringLiteral("system.conf")));
    if (!vPrive.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write the private bus's configuration");
    vPrive.write(vConfiguration.toUtf8());
    vPrive.close();

    FBus = lance(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--config-file=") + vPrive.fileName(), QStringLiteral("--nofork"),
                  QStringLiteral("--print-address=1")},
                 true);
    const QDeadlineTimer vDelaiBus(10000);
    while (!FBus->canReadLine() && FBus->state() != QProcess::NotRunning && !vDelaiBus.hasExpired())
        FBus->waitForReadyRead(200);
    FAdresse = QString::fromUtf8(FBus->readLine()).trimmed();
    if (FAdresse.isEmpty())
        return QStringLiteral("the private system bus did not start: ") +
               QString::fromUtf8(FBus->readAllStandardError());
    QDBusConnection vBus = QDBusConnection::connectToBus(FAdresse, FNomConnexion);
    if (!vBus.isConnected())
        return QStringLiteral("cannot connect to the private system bus: ") + vBus.lastError().message();

    FPolkit = lance(vPolkitd, {QStringLiteral("--no-debug")});
    if (!attendService(QStringLiteral("org.freedesktop.PolicyKit1"), FPolkit.get(), 20000))
        return QStringLiteral("polkitd did not start on the private bus (exit %1): ").arg(FPolkit->exitCode()) +
               QString::fromUtf8(FPolkit->readAll());
    // The daemon clears its environment unless told not to, and would lose the private bus's address.
    FPackageKit = lance(vPackagekitd, {QStringLiteral("--keep-environment"), QStringLiteral("--disable-timer")});
    if (!attendService(QStringLiteral("org.freedesktop.PackageKit"), FPackageKit.get(), 30000))
        return QStringLiteral("packagekitd did not start on the private bus (exit %1): ").arg(FPackageKit->exitCode()) +
               QString::fromUtf8(FPackageKit->readAll());
    return {};
}

void TPackageKitReel::arrete()
{
    for (std::unique_ptr<QProcess> *vProcessus : {&FPackageKit, &FPolkit, &FBus}) {
        if (!*vProcessus)
            continue;
        (*vProcessus)->terminate();
        if (!(*vProcessus)->waitForFinished(10000))
            (*vProcessus)->kill();
        (*vProcessus)->waitForFinished(5000);
        vProcessus->reset();
    }
    QDBusConnection::disconnectFromBus(FNomConnexion);
}
