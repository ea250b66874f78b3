#include "Installations.h"
#include "MessagesCatalogue.h"
#include "PackageKit.h"
#include "PaquetsDesLogiciels.h"
#include "TranslationDonnees.h"
#include "Utilitaires.h"

#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <memory>

// The real package service: a private system bus of the test's own (the system's policies, a
// socket in a temporary folder), polkitd and packagekitd on it, and a tiny package built here that
// the client installs and removes for real. Needs root; nothing stays installed afterwards.
class TestPackageKitReel : public QObject
{
    Q_OBJECT

public:
    ~TestPackageKitReel() override { arreteTout(); }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void installePuisRetire();
    void paquetUsurpeJamaisRetire();

private:
    // pSortieSeule: stdout alone (the bus's address), its messages kept apart.
    std::unique_ptr<QProcess> lance(const QString &pProgramme, const QStringList &pArguments,
                                    bool pSortieSeule = false);
    // Waits (the test's own thread, not the hub's) until pService has an owner on the private bus.
    bool attendService(const QString &pService, QProcess *pProcessus, int pDelaiMs);
    static QString statutDpkg(const QString &pNom);
    static void purge(const QString &pNom);
    // Builds pNom at pVersion, one file /opt/pNom/version holding pContenu, in the test's folder.
    QString construitPaquet(const QString &pNom, const QString &pVersion, const QByteArray &pContenu);
    void arreteTout();

    TTranslationDonnees FTables;
    QTemporaryDir FDossier;
    QString FAdresse;
    QString FNomConnexion = QStringLiteral("systeme-prive-test");
    std::unique_ptr<QProcess> FBus;
    std::unique_ptr<QProcess> FPolkit;
    std::unique_ptr<QProcess> FPackageKit;
    QString FPaquet;
};

const QString NOM_PAQUET = QStringLiteral("zelvo-essai-pk");
const QString FICHIER_INSTALLE = QStringLiteral("/opt/zelvo-essai-pk/version");
// A package of the system's, installed by its administrator and never by the hub.
const QString NOM_SYSTEME = QStringLiteral("zelvo-systeme-pk");

std::unique_ptr<QProcess> TestPackageKitReel::lance(const QString &pProgramme, const QStringList &pArguments,
                                                    bool pSortieSeule)
{
    auto vProcessus = std::make_unique<QProcess>();
    QProcessEnvironment vEnvironnement = QProcessEnvironment::systemEnvironment();
    vEnvironnement.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), FAdresse);
    vProcessus->setProcessEnvironment(vEnvironnement);
    vProcessus->setProcessChannelMode(pSortieSeule ? QProcess::SeparateChannels : QProcess::MergedChannels);
    vProcessus->start(pProgramme, pArguments);
    return vProcessus;
}

bool TestPackageKitReel::attendService(const QString &pService, QProcess *pProcessus, int pDelaiMs)
{
    QDBusConnection vBus(FNomConnexion);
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

QString TestPackageKitReel::statutDpkg(const QString &pNom)
{
    QProcess vRequete;
    vRequete.start(QStringLiteral("dpkg-query"), {QStringLiteral("-W"), QStringLiteral("-f=${Status}"), pNom});
    vRequete.waitForFinished(30000);
    return QString::fromUtf8(vRequete.readAllStandardOutput()).trimmed();
}

void TestPackageKitReel::purge(const QString &pNom)
{
    if (statutDpkg(pNom).isEmpty())
        return;
    QProcess vPurge;
    vPurge.start(QStringLiteral("dpkg"), {QStringLiteral("--purge"), pNom});
    vPurge.waitForFinished(60000);
}

QString TestPackageKitReel::construitPaquet(const QString &pNom, const QString &pVersion, const QByteArray &pContenu)
{
    const QString vRacine = FDossier.filePath(pNom + "-" + pVersion);
    const QString vPaquet = vRacine + ".deb";
    [&] {
        QVERIFY(QDir().mkpath(vRacine + "/DEBIAN"));
        QVERIFY(QDir().mkpath(vRacine + "/opt/" + pNom));
        QFile vControle(vRacine + "/DEBIAN/control");
        QVERIFY(vControle.open(QIODevice::WriteOnly));
        vControle.write("Package: " + pNom.toUtf8() + "\nVersion: " + pVersion.toUtf8() +
                        "\nArchitecture: all\nMaintainer: Zelvo tests <tests@zelvo.invalid>\n"
                        "Description: Zelvo PackageKit test package\n A tiny package the hub's tests install and "
                        "remove.\n");
        vControle.close();
        QFile vVersion(vRacine + "/opt/" + pNom + "/version");
        QVERIFY(vVersion.open(QIODevice::WriteOnly));
        vVersion.write(pContenu);
        vVersion.close();
        QProcess vConstruction;
        vConstruction.setProcessChannelMode(QProcess::MergedChannels);
        vConstruction.start(QStringLiteral("dpkg-deb"),
                            {QStringLiteral("--root-owner-group"), QStringLiteral("--build"), vRacine, vPaquet});
        QVERIFY(vConstruction.waitForFinished(60000));
        QVERIFY2(vConstruction.exitCode() == 0, vConstruction.readAll().constData());
    }();
    return vPaquet;
}

void TestPackageKitReel::initTestCase()
{
    if (geteuid() != 0)
        QSKIP("needs root: the system's package service installs the test package for real");
    FTables.LoadCsv(QStringLiteral(ZELVO_TABLES_LIVREES));
    FTables.TranslateLesMessages(LANGUE_EN);
    QVERIFY(!lb_paquetInstalle.isEmpty());
    const QString vPolkitd = QFileInfo::exists("/usr/lib/polkit-1/polkitd")
                                 ? QStringLiteral("/usr/lib/polkit-1/polkitd")
                                 : QStringLiteral("/usr/libexec/polkitd");
    const QString vPackagekitd = QStringLiteral("/usr/libexec/packagekitd");
    for (const QString &vProgramme : {vPolkitd, vPackagekitd})
        if (!QFileInfo(vProgramme).isExecutable())
            QSKIP(qPrintable(vProgramme + " is not installed (packages polkitd, packagekit)"));
    for (const char *vOutil : {"dbus-daemon", "dpkg-deb", "dpkg-query", "dpkg"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(vOutil)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(vOutil))));
    for (const QString &vNom : {NOM_PAQUET, NOM_SYSTEME}) {
        if (!statutDpkg(vNom).isEmpty())
            qWarning("%s was left installed by an earlier run: purged", qPrintable(vNom));
        purge(vNom);
    }
    QVERIFY(FDossier.isValid());
    // polkitd drops to its own user, and packagekitd reads the package: both must reach the folder.
    QVERIFY(QFile::setPermissions(FDossier.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                       QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                       QFileDevice::ExeOther));

    // The system bus's own configuration, listening in the temporary folder, run by the test.
    QFile vSysteme(QStringLiteral("/usr/share/dbus-1/system.conf"));
    if (!vSysteme.open(QIODevice::ReadOnly))
        QSKIP("no /usr/share/dbus-1/system.conf (package dbus)");
    QString vConfiguration = QString::fromUtf8(vSysteme.readAll());
    for (const char *vLigne : {"<user>messagebus</user>", "<fork/>", "<syslog/>", "<standard_system_servicedirs/>"})
        vConfiguration.remove(QString::fromLatin1(vLigne));
    vConfiguration.remove(QRegularExpression(QStringLiteral("<pidfile>[^<]*</pidfile>")));
    vConfiguration.remove(QRegularExpression(QStringLiteral("<servicehelper>[^<]*</servicehelper>")));
    vConfiguration.replace(QRegularExpression(QStringLiteral("<listen>[^<]*</listen>")),
                           QStringLiteral("<listen>unix:path=%1</listen>").arg(FDossier.filePath("system_bus_socket")));
    vConfiguration.replace(QStringLiteral("<includedir>system.d</includedir>"),
                           QStringLiteral("<includedir>/usr/share/dbus-1/system.d</includedir>"));
    QFile vPrive(FDossier.filePath("system.conf"));
    QVERIFY(vPrive.open(QIODevice::WriteOnly));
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
        QSKIP(qPrintable("the private system bus did not start: " + QString::fromUtf8(FBus->readAllStandardError())));
    QDBusConnection vBus = QDBusConnection::connectToBus(FAdresse, FNomConnexion);
    QVERIFY2(vBus.isConnected(), qPrintable(vBus.lastError().message()));

    FPolkit = lance(vPolkitd, {QStringLiteral("--no-debug")});
    if (!attendService(QStringLiteral("org.freedesktop.PolicyKit1"), FPolkit.get(), 20000))
        QSKIP(
            qPrintable(QStringLiteral("polkitd did not start on the private bus (exit %1): ").arg(FPolkit->exitCode()) +
                       QString::fromUtf8(FPolkit->readAll())));
    // The daemon clears its environment unless told not to, and would lose the private bus's address.
    FPackageKit = lance(vPackagekitd, {QStringLiteral("--keep-environment"), QStringLiteral("--disable-timer")});
    if (!attendService(QStringLiteral("org.freedesktop.PackageKit"), FPackageKit.get(), 30000))
        QSKIP(qPrintable(
            QStringLiteral("packagekitd did not start on the private bus (exit %1): ").arg(FPackageKit->exitCode()) +
            QString::fromUtf8(FPackageKit->readAll())));

    // The package: one file under /opt, built here.
    FPaquet = construitPaquet(NOM_PAQUET, QStringLiteral("1.0"), "1.0\n");
}

void TestPackageKitReel::installePuisRetire()
{
    QDBusConnection vBus(FNomConnexion);
    QVERIFY(TTransactionPaquets::disponible(vBus));

    auto *vInstallation = TTransactionPaquets::installeFichiers({FPaquet}, this, vBus);
    QSignalSpy vProgression(vInstallation, &TTransactionPaquets::progression);
    QSignalSpy vEtats(vInstallation, &TTransactionPaquets::etat);
    QSignalSpy vFinInstallation(vInstallation, &TTransactionPaquets::terminee);
    QVERIFY(vFinInstallation.wait(120000));
    const auto vInstallee = vFinInstallation.constFirst().constFirst().value<TTransactionPaquets::TFin>();
    QStringList vTextes;
    for (const auto &vEtat : vEtats)
        vTextes.append(vEtat.constFirst().toString());
    qInfo() << "install:" << vInstallee.codeErreur << vInstallee.message << "progress" << vProgression.count()
            << "states" << vTextes;
    QVERIFY2(vInstallee.reussie, qPrintable(vInstallee.codeErreur + ": " + vInstallee.message));
    QCOMPARE(statutDpkg(NOM_PAQUET), QStringLiteral("install ok installed"));
    QVERIFY(QFileInfo::exists(FICHIER_INSTALLE));
    QCOMPARE(vInstallee.message, lb_paquetInstalle);
    QVERIFY(!vProgression.isEmpty());
    QVERIFY(!vEtats.isEmpty());
    QVERIFY(vEtats.contains(QVariantList{lb_paquetEtatInstallation}));

    // Again at that version: the apt backend installs it again; another backend may answer that it
    // is already there.
    auto *vEncore = TTransactionPaquets::installeFichiers({FPaquet}, this, vBus);
    QSignalSpy vFinEncore(vEncore, &TTransactionPaquets::terminee);
    QVERIFY(vFinEncore.wait(120000));
    const auto vDeja = vFinEncore.constFirst().constFirst().value<TTransactionPaquets::TFin>();
    qInfo() << "install again:" << vDeja.reussie << vDeja.codeErreur << vDeja.message;
    QVERIFY(vDeja.reussie || vDeja.dejaInstalle);

    auto *vRetrait = TTransactionPaquets::retirePaquet(NOM_PAQUET, this, vBus);
    QSignalSpy vFinRetrait(vRetrait, &TTransactionPaquets::terminee);
    QVERIFY(vFinRetrait.wait(120000));
    const auto vRetire = vFinRetrait.constFirst().constFirst().value<TTransactionPaquets::TFin>();
    qInfo() << "remove:" << vRetire.codeErreur << vRetire.message;
    QVERIFY2(vRetire.reussie, qPrintable(vRetire.codeErreur + ": " + vRetire.message));
    QCOMPARE(vRetire.message, lb_paquetRetire);
    QVERIFY(statutDpkg(NOM_PAQUET) != QStringLiteral("install ok installed"));
    QVERIFY(!QFileInfo::exists(FICHIER_INSTALLE));
}

void TestPackageKitReel::paquetUsurpeJamaisRetire()
{
    // The administrator installed the system's package with dpkg, outside the hub.
    QProcess vDpkg;
    vDpkg.setProcessChannelMode(QProcess::MergedChannels);
    vDpkg.start(QStringLiteral("dpkg"),
                {QStringLiteral("--install"), construitPaquet(NOM_SYSTEME, QStringLiteral("1.0"), "systeme\n")});
    QVERIFY(vDpkg.waitForFinished(120000));
    QVERIFY2(vDpkg.exitCode() == 0, vDpkg.readAll().constData());
    const QString vMarque = QStringLiteral("/opt/%1/version").arg(NOM_SYSTEME);

    const QByteArray vDonneesAvant = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(FDossier.filePath("donnees")));
    const TLogicielATelecharger vLogiciel{"ZUSURPE", "Zelvo Usurpe", "http://127.0.0.1/usurpe.deb", "", "1.0"};
    // A maker's file claiming that package: at its installed version (answered at once, as already
    // there), then at a newer one (installed over it by the real service).
    const QList<std::pair<QString, QString>> vUsurpes = {{QStringLiteral("1.0"), lb_paquetDejaInstalle},
                                                         {QStringLiteral("1.1"), lb_paquetInstalle}};
    for (const auto &[vVersion, vMessage] : vUsurpes) {
        const QString vFichier = construitPaquet(NOM_SYSTEME, vVersion, "usurpe\n");
        TInstallations vInstallations;
        vInstallations.utiliseBusPaquets(QDBusConnection(FNomConnexion));
        QSignalSpy vFin(&vInstallations, &TInstallations::paquetTermine);
        vInstallations.lance(vLogiciel, vFichier);
        QVERIFY(vFin.wait(120000));
        qInfo() << "spoofed package at" << vVersion << ":" << vFin.constFirst().at(2).toString();
        QCOMPARE(vFin.constFirst().at(1).toBool(), true);
        QCOMPARE(vFin.constFirst().at(2).toString(), vMessage);
        QTRY_COMPARE(vInstallations.nombreEnCours(), 0);

        // Not the program's: the hub neither records it nor removes it in the program's name.
        QCOMPARE(paquetsDesLogiciels::paquetDe("ZUSURPE"), QString());
        QVERIFY(!vInstallations.peutDesinstaller(vLogiciel));
        QSignalSpy vDesinstallation(&vInstallations, &TInstallations::desinstallationTerminee);
        vInstallations.desinstalle(vLogiciel);
        QVERIFY(vDesinstallation.wait(120000));
        QCOMPARE(vDesinstallation.constFirst().at(1).toBool(), false);
        QCOMPARE(statutDpkg(NOM_SYSTEME), QStringLiteral("install ok installed"));
        QVERIFY(QFileInfo::exists(vMarque));
    }
    qputenv("XDG_DATA_HOME", vDonneesAvant);
}

void TestPackageKitReel::cleanupTestCase()
{
    arreteTout();
}

void TestPackageKitReel::arreteTout()
{
    if (geteuid() == 0) {
        purge(NOM_PAQUET);
        purge(NOM_SYSTEME);
    }
    // The daemons first, the bus they sit on last.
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

QTEST_GUILESS_MAIN(TestPackageKitReel)
#include "tst_packagekitreel.moc"
