#include "Globaux.h"
#include "Installations.h"
#include "MessagesCatalogue.h"
#include "PackageKitFactice.h"
#include "PaquetsDesLogiciels.h"
#include "Parametres.h"
#include "TachesDeFond.h"
#include "TranslationDonnees.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using TEtape = TPackageKitFactice::TEtape;
Q_DECLARE_METATYPE(QList<TEtape>)

// A downloaded package handed to PackageKit by the installations: a fake service on the test's
// private bus, a Debian package built here, and a dpkg-query of the test's own for the database.
class TestInstallationsPaquets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void installation_data();
    void installation();
    void annulation();
    void annulationAvantLaTransaction();
    void desinstallation_data();
    void desinstallation();

private:
    // The database's answer for the package: installed at pVersion, or absent when empty.
    void ecritDpkgQuery(const QString &pVersion);

    TTranslationDonnees FTables;
    std::unique_ptr<TParametres> FParametres;
    std::unique_ptr<TPackageKitFactice> FService;
    std::unique_ptr<QTemporaryDir> FDossier;
    QString FDeb;
    // The same file under the name that tells its kind, as the hub hands it over.
    QString FRemis;
    QByteArray FCheminAvant;
    QByteArray FDonneesAvant;
};

namespace {

const TLogicielATelecharger ESSAI{"ZESSAI", "Zelvo Essai", "http://127.0.0.1/essai.deb", "", "1.2.0.0"};

} // namespace

void TestInstallationsPaquets::initTestCase()
{
    FTables.LoadCsv(QStringLiteral(ZELVO_TABLES_LIVREES));
    QVERIFY(!FTables.Messages().empty());
    FTables.TranslateLesMessages(LANGUE_FR);
    QVERIFY(!lb_paquetDejaInstalle.isEmpty() && !lb_installateurPaquet.isEmpty());
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus: run the test under dbus-run-session");
    if (QStandardPaths::findExecutable("dpkg-deb").isEmpty())
        QSKIP("dpkg-deb is needed to build the package");
}

void TestInstallationsPaquets::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    FDonneesAvant = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(FDossier->filePath("donnees")));
    FParametres = std::make_unique<TParametres>();
    FParametres->setLangue(LANGUE_FR);
    globaux().parametres = FParametres.get();

    // A package whose maintainer script would leave a mark if the hub ever ran it.
    const QString vRacine = FDossier->filePath("racine");
    QVERIFY(QDir().mkpath(vRacine + "/DEBIAN"));
    QFile vControle(vRacine + "/DEBIAN/control");
    QVERIFY(vControle.open(QIODevice::WriteOnly));
    vControle.write(
        "Package: zelvo-essai\nVersion: 1.2.0.0-1\nArchitecture: all\nMaintainer: Zelvo <essai@zelvo.test>\n"
        "Description: essai\n");
    vControle.close();
    QFile vScript(vRacine + "/DEBIAN/postinst");
    QVERIFY(vScript.open(QIODevice::WriteOnly));
    vScript.write("#!/bin/sh\ntouch " + QFile::encodeName(FDossier->filePath("execute.txt")) + "\n");
    vScript.close();
    QVERIFY(vScript.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                   QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                   QFileDevice::ExeOther));
    // Named as a server might: only the content says what it is.
    FDeb = FDossier->filePath("setup.exe");
    FRemis = FDossier->filePath("setup.deb");
    QProcess vDpkgDeb;
    vDpkgDeb.start("dpkg-deb", {"--root-owner-group", "--build", vRacine, FDeb});
    QVERIFY(vDpkgDeb.waitForFinished(60000));
    QCOMPARE(vDpkgDeb.exitCode(), 0);

    // The database is the test's: dpkg-query first on PATH, the real tools after it.
    QVERIFY(QDir().mkpath(FDossier->filePath("bin")));
    FCheminAvant = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(FDossier->filePath("bin")) + ":" + FCheminAvant);
    ecritDpkgQuery({});
    FService = std::make_unique<TPackageKitFactice>();
}

void TestInstallationsPaquets::cleanup()
{
    FService.reset();
    globaux().parametres = nullptr;
    FParametres.reset();
    qputenv("PATH", FCheminAvant);
    qputenv("XDG_DATA_HOME", FDonneesAvant);
    // Nothing in the package ever ran, and it was never made runnable.
    QVERIFY(!QFileInfo::exists(FDossier->filePath("execute.txt")));
    for (const QString &vChemin : {FDeb, FRemis})
        QVERIFY(!(QFile::permissions(vChemin) & QFileDevice::ExeOwner));
    TTachesDeFond::instance().attends(TTachesDeFond::TFile::Generale, 5000);
}

void TestInstallationsPaquets::ecritDpkgQuery(const QString &pVersion)
{
    QFile vOutil(FDossier->filePath("bin/dpkg-query"));
    QVERIFY(vOutil.open(QIODevice::WriteOnly | QIODevice::Truncate));
    if (pVersion.isEmpty())
        vOutil.write("#!/bin/sh\nexit 1\n");
    else
        vOutil.write("#!/bin/sh\n[ \"$3\" = zelvo-essai ] || exit 1\nprintf 'install ok installed\\t" +
                     pVersion.toUtf8() + "'\n");
    vOutil.close();
    QVERIFY(vOutil.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

void TestInstallationsPaquets::installation_data()
{
    QTest::addColumn<bool>("service");        // PackageKit on the bus
    QTest::addColumn<QString>("versionBase"); // what the package database holds
    QTest::addColumn<QList<TEtape>>("scenario");
    QTest::addColumn<QStringList>("methodes"); // asked of PackageKit
    QTest::addColumn<bool>("reussi");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<int>>("pourcents");

    const QStringList vInstalle{"CreateTransaction", "1:SetHints", "1:InstallFiles"};
    QTest::newRow("installed") << true << ""
                               << QList<TEtape>{TPackageKitFactice::statut(31), TPackageKitFactice::pourcentage(101),
                                                TPackageKitFactice::pourcentage(40),
                                                TPackageKitFactice::pourcentage(100), TPackageKitFactice::fin(1)}
                               << vInstalle << true << "lb_paquetInstalle" << QList<int>{-1, 40, 100};
    QTest::newRow("an older version installed") << true << "1.1.0.0-1" << QList<TEtape>{TPackageKitFactice::fin(1)}
                                                << vInstalle << true << "lb_paquetInstalle" << QList<int>{};
    QTest::newRow("already at that version in the database")
        << true << "1.2.0.0-1" << QList<TEtape>{} << QStringList{} << true << "lb_paquetDejaInstalle" << QList<int>{};
    QTest::newRow("already installed, says PackageKit")
        << true << "" << QList<TEtape>{TPackageKitFactice::erreur(9, "installed"), TPackageKitFactice::fin(2)}
        << vInstalle << true << "lb_paquetDejaInstalle" << QList<int>{};
    QTest::newRow("administrator prompt refused")
        << true << ""
        << QList<TEtape>{TPackageKitFactice::statut(31),
                         TPackageKitFactice::erreur(48, "Failed to obtain authentication."), TPackageKitFactice::fin(2)}
        << vInstalle << false << "lb_paquetNonAutorise" << QList<int>{};
    QTest::newRow("disk full") << true << ""
                               << QList<TEtape>{TPackageKitFactice::pourcentage(20),
                                                TPackageKitFactice::erreur(46, "No space left on device"),
                                                TPackageKitFactice::fin(2)}
                               << vInstalle << false << "lb_paquetPlaceInsuffisante" << QList<int>{20};
    QTest::newRow("no PackageKit") << false << "" << QList<TEtape>{} << QStringList{} << false
                                   << "lb_installateurPaquet" << QList<int>{};
}

void TestInstallationsPaquets::installation()
{
    QFETCH(bool, service);
    QFETCH(QString, versionBase);
    QFETCH(QList<TEtape>, scenario);
    QFETCH(QStringList, methodes);
    QFETCH(bool, reussi);
    QFETCH(QString, message);
    QFETCH(QList<int>, pourcents);
    if (service)
        QVERIFY(FService->demarre());
    FService->scenarioAction = scenario;
    ecritDpkgQuery(versionBase);

    TInstallations vInstallations;
    vInstallations.utiliseBusPaquets(QDBusConnection::sessionBus());
    QSignalSpy vDemarree(&vInstallations, &TInstallations::installationDemarree);
    QSignalSpy vTerminee(&vInstallations, &TInstallations::installationTerminee);
    QSignalSpy vProgression(&vInstallations, &TInstallations::progressionPaquet);
    QSignalSpy vFin(&vInstallations, &TInstallations::paquetTermine);
    vInstallations.lance(ESSAI, FDeb);
    QVERIFY(vInstallations.paquetEnCours("ZESSAI"));
    QVERIFY(vInstallations.estEnCoursDInstallation("ZESSAI"));

    QVERIFY(vTerminee.wait(10000));
    QCOMPARE(vDemarree.size(), 1);
    QCOMPARE(vFin.size(), 1);
    QCOMPARE(vFin.first().at(0).toString(), QString("ZESSAI"));
    QCOMPARE(vFin.first().at(1).toBool(), reussi);
    QString vAttendu = texteDuMessage(message);
    if (message == "lb_installateurPaquet")
        vAttendu = vAttendu.arg(FRemis, QStringLiteral("sudo apt install ./setup.deb"));
    QCOMPARE(vFin.first().at(2).toString(), vAttendu);
    QCOMPARE(vTerminee.first().at(0).toString(), QString("ZESSAI"));
    QCOMPARE(vTerminee.first().at(2).toInt(), reussi ? 0 : 1);
    QVERIFY(!vInstallations.estEnCoursDInstallation("ZESSAI"));
    QVERIFY(!vInstallations.paquetEnCours("ZESSAI"));
    QCOMPARE(vInstallations.nombreEnCours(), 0);

    QCOMPARE(FService->methodes(), methodes);
    if (methodes.contains("1:InstallFiles"))
        QCOMPARE(FService->appels.last().arguments.at(1).toStringList(), QStringList{FRemis});
    QList<int> vPourcents;
    for (const auto &vSignal : std::as_const(vProgression))
        vPourcents.append(vSignal.at(1).toInt());
    QCOMPARE(vPourcents, pourcents);
    // Once installed, the program is known by its package; never otherwise.
    QCOMPARE(paquetsDesLogiciels::paquetDe("ZESSAI"), reussi ? QString("zelvo-essai") : QString());
    QVERIFY(QFileInfo::exists(FRemis));
}

void TestInstallationsPaquets::annulation()
{
    QVERIFY(FService->demarre());
    // No Finished: the transaction runs until it is cancelled.
    FService->scenarioAction = {TPackageKitFactice::statut(31)};
    TInstallations vInstallations;
    vInstallations.utiliseBusPaquets(QDBusConnection::sessionBus());
    QSignalSpy vEtat(&vInstallations, &TInstallations::etatPaquet);
    QSignalSpy vFin(&vInstallations, &TInstallations::paquetTermine);
    vInstallations.lance(ESSAI, FDeb);
    QVERIFY(vEtat.wait(10000));
    QCOMPARE(vEtat.first().at(1).toString(), lb_paquetEtatAutorisation);
    vInstallations.annuleInstallationPaquet("ZESSAI");
    QVERIFY(vFin.wait(10000));
    QCOMPARE(vFin.first().at(1).toBool(), false);
    QCOMPARE(vFin.first().at(2).toString(), lb_paquetAnnule);
    QVERIFY(FService->methodes().contains("1:Cancel"));
    QCOMPARE(paquetsDesLogiciels::paquetDe("ZESSAI"), QString());
    QCOMPARE(vInstallations.nombreEnCours(), 0);
}

void TestInstallationsPaquets::annulationAvantLaTransaction()
{
    QVERIFY(FService->demarre());
    FService->scenarioAction = {TPackageKitFactice::fin(1)};
    TInstallations vInstallations;
    vInstallations.utiliseBusPaquets(QDBusConnection::sessionBus());
    QSignalSpy vFin(&vInstallations, &TInstallations::paquetTermine);
    vInstallations.lance(ESSAI, FDeb);
    // While the package is still being read: nothing is asked of PackageKit afterwards.
    vInstallations.annuleInstallationPaquet("ZESSAI");
    QVERIFY(vFin.wait(10000));
    QCOMPARE(vFin.first().at(1).toBool(), false);
    QCOMPARE(vFin.first().at(2).toString(), lb_paquetAnnule);
    QVERIFY(!FService->methodes().contains("1:InstallFiles"));
}

void TestInstallationsPaquets::desinstallation_data()
{
    QTest::addColumn<bool>("service");
    QTest::addColumn<QList<TEtape>>("scenario"); // after RemovePackages
    QTest::addColumn<QStringList>("methodes");
    QTest::addColumn<bool>("reussie");
    QTest::addColumn<QString>("message"); // the package service's reason told after a failure

    const QStringList vRetrait{"CreateTransaction", "1:SetHints", "1:Resolve",
                               "CreateTransaction", "2:SetHints", "2:RemovePackages"};
    QTest::newRow("removed") << true << QList<TEtape>{TPackageKitFactice::statut(6), TPackageKitFactice::fin(1)}
                             << vRetrait << true << "";
    QTest::newRow("administrator prompt refused")
        << true
        << QList<TEtape>{TPackageKitFactice::erreur(48, "Failed to obtain authentication."), TPackageKitFactice::fin(2)}
        << vRetrait << false << "lb_paquetNonAutorise";
    QTest::newRow("no PackageKit") << false << QList<TEtape>{} << QStringList{} << false << "lb_packageKitAbsent";
}

void TestInstallationsPaquets::desinstallation()
{
    QFETCH(bool, service);
    QFETCH(QList<TEtape>, scenario);
    QFETCH(QStringList, methodes);
    QFETCH(bool, reussie);
    QFETCH(QString, message);
    if (service)
        QVERIFY(FService->demarre());
    FService->scenarioResolution = {TPackageKitFactice::paquet(1, "zelvo-essai;1.2.0.0-1;all;installed"),
                                    TPackageKitFactice::fin(1)};
    FService->scenarioAction = scenario;
    // Installed as a package earlier: the program is known by it.
    QCOMPARE(paquetsDesLogiciels::enregistre("ZESSAI", "zelvo-essai"), std::nullopt);
    ecritDpkgQuery("1.2.0.0-1");

    TInstallations vInstallations;
    vInstallations.utiliseBusPaquets(QDBusConnection::sessionBus());
    QVERIFY(vInstallations.peutDesinstaller(ESSAI));
    QVERIFY(!vInstallations.peutDesinstaller({"ZAUTRE", "Autre", "", "", ""}));
    QSignalSpy vFin(&vInstallations, &TInstallations::desinstallationTerminee);
    vInstallations.desinstalle(ESSAI);
    QVERIFY(vInstallations.estEnCoursDeDesinstallation("ZESSAI"));
    QVERIFY(vFin.wait(10000));
    QCOMPARE(vFin.takeFirst(), (QList<QVariant>{"ZESSAI", reussie}));
    QVERIFY(!vInstallations.estEnCoursDeDesinstallation("ZESSAI"));
    QCOMPARE(FService->methodes(), methodes);
    if (!methodes.isEmpty())
        QCOMPARE(FService->appels.at(2).arguments.at(1).toStringList(), QStringList{"zelvo-essai"});
    // Without the service, the user is told the package to remove with the system's own tool.
    const QString vAttendu = message.isEmpty() ? QString() : texteDuMessage(message).replace("%1", "zelvo-essai");
    QCOMPARE(vInstallations.messageDeDesinstallation("ZESSAI"), vAttendu);
    // Removed: no longer known by a package, nor offered again; kept as it was otherwise.
    QCOMPARE(paquetsDesLogiciels::paquetDe("ZESSAI"), reussie ? QString() : QString("zelvo-essai"));
    QCOMPARE(vInstallations.peutDesinstaller(ESSAI), !reussie);
}

QTEST_MAIN(TestInstallationsPaquets)
#include "tst_installationspaquets.moc"
