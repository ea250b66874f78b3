/*
 * Checks how TInstallations hands a downloaded Debian package to PackageKit over D-Bus, and how
 * paquetsDesLogiciels records which package belongs to which program. initTestCase loads and
 * translates the message tables once. init gives each test a fresh folder with its own
 * XDG_DATA_HOME and PATH, a fake dpkg-query standing in for the package database, a package built
 * with dpkg-deb whose postinst would leave a mark, and a TPackageKitFactice. Tests call demarre on
 * that service only when it should be on the bus, and script its replies through scenarioAction
 * and scenarioResolution. The tests cover installation, cancellation, damaged files, removal, a
 * file claiming a system package, and a hub killed mid-transaction. cleanup restores the
 * environment and asserts that nothing in the package ran or became executable.
 */
#include "Globaux.h"
#include "Installations.h"
#include "LogicielsJson.h"
#include "MessagesCatalogue.h"
#include "PackageKitFactice.h"
#include "PaquetsDesLogiciels.h"
#include "Parametres.h"
#include "SurUnFil.h"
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
// Lets a list of scripted service steps be a QTest data column, carried in a QVariant.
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
    void paquetEndommage_data();
    void paquetEndommage();
    void desinstallation_data();
    void desinstallation();
    void paquetUsurpe_data();
    void paquetUsurpe();
    void arretBrutal_data();
    void arretBrutal();

private:
    // The database's answer for the package: installed at pVersion, or absent when empty.
    void ecritDpkgQuery(const QString &pVersion);
    // Builds the package pFichier from pControle, with nothing else in it.
    static void construitPaquet(const QString &pRacine, const QByteArray &pControle, const QString &pFichier);

    // Loaded once for the whole case; the lb_ texts compared in the tests are expected in French
    // after TranslateLesMessages.
    TTranslationDonnees FTables;
    // Published as globaux().parametres in init and cleared in cleanup before being destroyed, so
    // the global never points at a dead object.
    std::unique_ptr<TParametres> FParametres;
    // Constructed in each init; it answers on the bus only after a test calls demarre, so a test
    // that skips that call sees no PackageKit.
    std::unique_ptr<TPackageKitFactice> FService;
    std::unique_ptr<QTemporaryDir> FDossier;
    // The package built by init, named setup.exe so that only its content says it is a package.
    QString FDeb;
    // The same file under the name that tells its kind, as the hub hands it over.
    QString FRemis;
    // PATH and XDG_DATA_HOME as they were before init; cleanup puts them back.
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
    // The fake service registers on the session bus, so without one no test can run.
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus: run the test under dbus-run-session");
    // QSKIP in initTestCase skips the whole case.
    if (QStandardPaths::findExecutable("dpkg-deb").isEmpty())
        QSKIP("dpkg-deb is needed to build the package");
}

void TestInstallationsPaquets::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    FDonneesAvant = qgetenv("XDG_DATA_HOME");
    // XDG_DATA_HOME points into the temporary folder, so each test starts from an empty data
    // location; the old value is kept for cleanup.
    qputenv("XDG_DATA_HOME", QFile::encodeName(FDossier->filePath("donnees")));
    FParametres = std::make_unique<TParametres>();
    FParametres->setLangue(LANGUE_FR);
    globaux().parametres = FParametres.get();

    // A package whose maintainer script would leave a mark if the hub ever ran it.
    const QString vRacine = FDossier->filePath("racine");
    QVERIFY(QDir().mkpath(vRacine + "/DEBIAN"));
    QFile vScript(vRacine + "/DEBIAN/postinst");
    QVERIFY(vScript.open(QIODevice::WriteOnly));
    vScript.write("#!/bin/sh\ntouch " + QFile::encodeName(FDossier->filePath("execute.txt")) + "\n");
    vScript.close();
    // dpkg-deb accepts maintainer scripts only with read and execute for everyone, hence the wide
    // rights on postinst.
    QVERIFY(vScript.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                   QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                   QFileDevice::ExeOther));
    // Named as a server might: only the content says what it is.
    FDeb = FDossier->filePath("setup.exe");
    construitPaquet(vRacine, "Package: zelvo-essai\nVersion: 1.2.0.0-1\n", FDeb);
    // construitPaquet reports failures with QVERIFY, which returns only from that helper, so init
    // checks currentTestFailed to stop here.
    if (QTest::currentTestFailed())
        return;
    // Not created here: the test expects TInstallations to produce it, and installation checks
    // that it exists afterwards.
    FRemis = FDossier->filePath("setup.deb");

    // The database is the test's: dpkg-query first on PATH, the real tools after it.
    QVERIFY(QDir().mkpath(FDossier->filePath("bin")));
    FCheminAvant = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(FDossier->filePath("bin")) + ":" + FCheminAvant);
    // Every test starts with a database where the package is absent; tests that need another
    // answer rewrite the tool.
    ecritDpkgQuery({});
    FService = std::make_unique<TPackageKitFactice>();
}

void TestInstallationsPaquets::cleanup()
{
    // The service is torn down before the globals and environment it ran under are restored.
    FService.reset();
    globaux().parametres = nullptr;
    FParametres.reset();
    qputenv("PATH", FCheminAvant);
    qputenv("XDG_DATA_HOME", FDonneesAvant);
    // Nothing in the package ever ran, and it was never made runnable.
    QVERIFY(!QFileInfo::exists(FDossier->filePath("execute.txt")));
    // A file that was never created has no permissions, so an absent FRemis passes this check.
    for (const QString &vChemin : {FDeb, FRemis})
        QVERIFY(!(QFile::permissions(vChemin) & QFileDevice::ExeOwner));
    // Waits up to 5000 ms for the tasks queued on the general queue, so they finish before the
    // next test changes the environment.
    TTachesDeFond::instance().attends(TTachesDeFond::TFile::Generale, 5000);
}

// Appends the fields dpkg-deb needs to pControle, then builds with root as owner of every file;
// merged channels make the failure message show all of dpkg-deb's output. The DEBIAN folder may
// already hold other scripts, as init's postinst.
void TestInstallationsPaquets::construitPaquet(const QString &pRacine, const QByteArray &pControle,
                                               const QString &pFichier)
{
    QVERIFY(QDir().mkpath(pRacine + "/DEBIAN"));
    QFile vControle(pRacine + "/DEBIAN/control");
    QVERIFY(vControle.open(QIODevice::WriteOnly));
    vControle.write(pControle + "Architecture: all\nMaintainer: Zelvo <essai@zelvo.test>\nDescription: essai\n");
    vControle.close();
    QProcess vDpkgDeb;
    vDpkgDeb.setProcessChannelMode(QProcess::MergedChannels);
    vDpkgDeb.start("dpkg-deb", {"--root-owner-group", "--build", pRacine, pFichier});
    QVERIFY(vDpkgDeb.waitForFinished(60000));
    QVERIFY2(vDpkgDeb.exitCode() == 0, vDpkgDeb.readAll().constData());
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
    QTest::addColumn<bool>("duLogiciel");     // the package was already recorded as the program's
    QTest::addColumn<QList<TEtape>>("scenario");
    QTest::addColumn<QStringList>("methodes"); // asked of PackageKit
    QTest::addColumn<bool>("reussi");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<int>>("pourcents");
    QTest::addColumn<bool>("enregistre"); // the program is known by the package afterwards

    // The number before a method tells which created transaction it was asked on: here the first
    // and only one.
    const QStringList vInstalle{"CreateTransaction", "1:SetHints", "1:InstallFiles"};
    // The scripted percentages 101, 40 and 100 must come out as -1, 40 and 100: PackageKit's 101
    // for unknown progress is expected as -1.
    QTest::newRow("installed") << true << "" << false
                               << QList<TEtape>{TPackageKitFactice::statut(31), TPackageKitFactice::pourcentage(101),
                                                TPackageKitFactice::pourcentage(40),
                                                TPackageKitFactice::pourcentage(100), TPackageKitFactice::fin(1)}
                               << vInstalle << true << "lb_paquetInstalle" << QList<int>{-1, 40, 100} << true;
    // Whoever installed the older one owns it: the hub replaced it, it did not bring it.
    QTest::newRow("an older version installed by someone else")
        << true << "1.1.0.0-1" << false << QList<TEtape>{TPackageKitFactice::fin(1)} << vInstalle << true
        << "lb_paquetInstalle" << QList<int>{} << false;
    // The same older database version as the row above, but the package was already the program's,
    // so after the update it stays recorded.
    QTest::newRow("an update of the program's own package")
        << true << "1.1.0.0-1" << true << QList<TEtape>{TPackageKitFactice::fin(1)} << vInstalle << true
        << "lb_paquetInstalle" << QList<int>{} << true;
    // The database already holds the file's exact version, so nothing is asked of PackageKit and
    // the end counts as a success.
    QTest::newRow("already at that version in the database")
        << true << "1.2.0.0-1" << false << QList<TEtape>{} << QStringList{} << true << "lb_paquetDejaInstalle"
        << QList<int>{} << false;
    // A transaction that fails with the error this row names as already installed still ends as a
    // success, with the same message as the row above, and records nothing.
    QTest::newRow("already installed, says PackageKit")
        << true << "" << false << QList<TEtape>{TPackageKitFactice::erreur(9, "installed"), TPackageKitFactice::fin(2)}
        << vInstalle << true << "lb_paquetDejaInstalle" << QList<int>{} << false;
    QTest::newRow("administrator prompt refused")
        << true << "" << false
        << QList<TEtape>{TPackageKitFactice::statut(31),
                         TPackageKitFactice::erreur(48, "Failed to obtain authentication."), TPackageKitFactice::fin(2)}
        << vInstalle << false << "lb_paquetNonAutorise" << QList<int>{} << false;
    // The progress of 20 seen before the error is still forwarded.
    QTest::newRow("disk full") << true << "" << false
                               << QList<TEtape>{TPackageKitFactice::pourcentage(20),
                                                TPackageKitFactice::erreur(46, "No space left on device"),
                                                TPackageKitFactice::fin(2)}
                               << vInstalle << false << "lb_paquetPlaceInsuffisante" << QList<int>{20} << false;
    // Without the service, the message is filled with the handed-over path and an apt command for
    // the user to run by hand.
    QTest::newRow("no PackageKit") << false << "" << false << QList<TEtape>{} << QStringList{} << false
                                   << "lb_installateurPaquet" << QList<int>{} << false;
}

void TestInstallationsPaquets::installation()
{
    QFETCH(bool, service);
    QFETCH(QString, versionBase);
    QFETCH(bool, duLogiciel);
    QFETCH(QList<TEtape>, scenario);
    QFETCH(QStringList, methodes);
    QFETCH(bool, reussi);
    QFETCH(QString, message);
    QFETCH(QList<int>, pourcents);
    QFETCH(bool, enregistre);
    // Without demarre the fake service never appears on the bus, which is the "no PackageKit" row.
    if (service)
        QVERIFY(FService->demarre());
    FService->scenarioAction = scenario;
    ecritDpkgQuery(versionBase);
    if (duLogiciel)
        QCOMPARE(paquetsDesLogiciels::enregistre("ZESSAI", "zelvo-essai"), std::nullopt);

    TInstallations vInstallations;
    // Points the installations at the session bus where the fake service lives.
    vInstallations.utiliseBusPaquets(QDBusConnection::sessionBus());
    QSignalSpy vDemarree(&vInstallations, &TInstallations::installationDemarree);
    QSignalSpy vTerminee(&vInstallations, &TInstallations::installationTerminee);
    QSignalSpy vProgression(&vInstallations, &TInstallations::progressionPaquet);
    QSignalSpy vFin(&vInstallations, &TInstallations::paquetTermine);
    vInstallations.lance(ESSAI, FDeb);
    // A package install is tracked from the call to lance, before any reply from the service.
    QVERIFY(vInstallations.paquetEnCours("ZESSAI"));
    QVERIFY(vInstallations.estEnCoursDInstallation("ZESSAI"));

    // Waiting for installationTerminee; paquetTermine is expected to have come exactly once by
    // then.
    QVERIFY(vTerminee.wait(10000));
    QCOMPARE(vDemarree.size(), 1);
    QCOMPARE(vFin.size(), 1);
    QCOMPARE(vFin.first().at(0).toString(), QString("ZESSAI"));
    QCOMPARE(vFin.first().at(1).toBool(), reussi);
    QString vAttendu = texteDuMessage(message);
    // Only the no-service message takes arguments: the handed-over path and the command.
    if (message == "lb_installateurPaquet")
        vAttendu = vAttendu.arg(FRemis, QStringLiteral("sudo apt install ./setup.deb"));
    QCOMPARE(vFin.first().at(2).toString(), vAttendu);
    QCOMPARE(vTerminee.first().at(0).toString(), QString("ZESSAI"));
    // For a package, installationTerminee carries 0 as exit code on success and 1 on failure.
    QCOMPARE(vTerminee.first().at(2).toInt(), reussi ? 0 : 1);
    QVERIFY(!vInstallations.estEnCoursDInstallation("ZESSAI"));
    QVERIFY(!vInstallations.paquetEnCours("ZESSAI"));
    QCOMPARE(vInstallations.nombreEnCours(), 0);

    QCOMPARE(FService->methodes(), methodes);
    // The last call is InstallFiles; its second argument must list the renamed .deb, never the
    // setup.exe name.
    if (methodes.contains("1:InstallFiles"))
        QCOMPARE(FService->appels.last().arguments.at(1).toStringList(), QStringList{FRemis});
    QList<int> vPourcents;
    // The second argument of each progressionPaquet is the percentage.
    for (const auto &vSignal : std::as_const(vProgression))
        vPourcents.append(vSignal.at(1).toInt());
    QCOMPARE(vPourcents, pourcents);
    // Once the hub installed it, the program is known by its package; never otherwise.
    QCOMPARE(paquetsDesLogiciels::paquetDe("ZESSAI"), enregistre ? QString("zelvo-essai") : QString());
    // peutDesinstaller follows the record: true only when the hub's install made the package the
    // program's.
    QCOMPARE(vInstallations.peutDesinstaller(ESSAI), enregistre);
    // The end is known: nothing is left pending.
    QVERIFY(paquetsDesLogiciels::enAttente().isEmpty());
    // The renamed copy stays in every row, failures included.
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
    // Cancelling a running transaction must call Cancel on it and end with lb_paquetAnnule, with
    // nothing recorded or pending.
    vInstallations.annuleInstallationPaquet("ZESSAI");
    QVERIFY(vFin.wait(10000));
    QCOMPARE(vFin.first().at(1).toBool(), false);
    QCOMPARE(vFin.first().at(2).toString(), lb_paquetAnnule);
    QVERIFY(FService->methodes().contains("1:Cancel"));
    QCOMPARE(paquetsDesLogiciels::paquetDe("ZESSAI"), QString());
    QVERIFY(paquetsDesLogiciels::enAttente().isEmpty());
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
    // The service's scenario would have succeeded; the cancel alone must stop it before
    // InstallFiles.
    QVERIFY(!FService->methodes().contains("1:InstallFiles"));
}

void TestInstallationsPaquets::paquetEndommage_data()
{
    QTest::addColumn<QString>("defaut");
    QTest::newRow("cut in its data member") << "coupe";
    QTest::newRow("data member of an impossible size") << "taille";
    QTest::newRow("cut before its data member") << "sansDonnees";
}

void TestInstallationsPaquets::paquetEndommage()
{
    QFETCH(QString, defaut);
    QFile vFichier(FDeb);
    QVERIFY(vFichier.open(QIODevice::ReadOnly));
    QByteArray vContenu = vFichier.readAll();
    vFichier.close();
    // A .deb is an ar archive with the data member last; indexOf finds its name "data.tar" at the
    // start of that member's header.
    const qsizetype vDonnees = vContenu.indexOf("data.tar");
    QVERIFY(vDonnees > 0);
    if (defaut == "coupe")
        vContenu.chop(20);
    else if (defaut == "taille")
        vContenu.replace(vDonnees + 48, 10, "9999999999");
    else
        vContenu.truncate(vDonnees);
    QVERIFY(vFichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(vFichier.write(vContenu), vContenu.size());
    vFichier.close();
    QVERIFY(FService->demarre());
    // The service would report success, so a failure can only come from TInstallations checking
    // the file itself.
    FService->scenarioAction = {TPackageKitFactice::fin(1)};

    TInstallations vInstallations;
    vInstallations.utiliseBusPaquets(QDBusConnection::sessionBus());
    QSignalSpy vTerminee(&vInstallations, &TInstallations::installationTerminee);
    QSignalSpy vFin(&vInstallations, &TInstallations::paquetTermine);
    vInstallations.lance(ESSAI, FDeb);
    QVERIFY(vTerminee.wait(10000));
    QCOMPARE(vFin.size(), 1);
    QCOMPARE(vFin.first().at(1).toBool(), false);
    // Said to be damaged, by its name, and nothing was asked of the package service.
    QCOMPARE(vFin.first().at(2).toString(), lb_paquetEndommage.arg("setup.deb"));
    QVERIFY(lb_paquetEndommage.contains("abîmé"));
    QCOMPARE(FService->methodes(), QStringList{});
    QCOMPARE(paquetsDesLogiciels::paquetDe("ZESSAI"), QString());
    QCOMPARE(vInstallations.nombreEnCours(), 0);
}

void TestInstallationsPaquets::desinstallation_data()
{
    QTest::addColumn<bool>("service");
    QTest::addColumn<QList<TEtape>>("scenario"); // after RemovePackages
    QTest::addColumn<QStringList>("methodes");
    QTest::addColumn<bool>("reussie");
    QTest::addColumn<QString>("message"); // the package service's reason told after a failure

    // A removal takes two transactions: Resolve on the first to find the installed package,
    // RemovePackages on the second.
    const QStringList vRetrait{"CreateTransaction", "1:SetHints", "1:Resolve",
                               "CreateTransaction", "2:SetHints", "2:RemovePackages"};
    QTest::newRow("removed") << true << QList<TEtape>{TPackageKitFactice::statut(6), TPackageKitFactice::fin(1)}
                             << vRetrait << true << "";
    QTest::newRow("administrator prompt refused")
        << true
        << QList<TEtape>{TPackageKitFactice::erreur(48, "Failed to obtain authentication."), TPackageKitFactice::fin(2)}
        << vRetrait << false << "lb_paquetNonAutorise";
    // Without the service nothing is called, and the message tells the user which package to
    // remove.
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
    // Resolve answers with one installed package in PackageKit's name;version;arch;data form, then
    // ends.
    FService->scenarioResolution = {TPackageKitFactice::paquet(1, "zelvo-essai;1.2.0.0-1;all;installed"),
                                    TPackageKitFactice::fin(1)};
    FService->scenarioAction = scenario;
    // Installed as a package earlier: the program is known by it.
    QCOMPARE(paquetsDesLogiciels::enregistre("ZESSAI", "zelvo-essai"), std::nullopt);
    // The database holds the package at the version that was built.
    ecritDpkgQuery("1.2.0.0-1");

    TInstallations vInstallations;
    vInstallations.utiliseBusPaquets(QDBusConnection::sessionBus());
    QVERIFY(vInstallations.peutDesinstaller(ESSAI));
    // A program with no recorded package cannot be removed.
    QVERIFY(!vInstallations.peutDesinstaller({"ZAUTRE", "Autre", "", "", ""}));
    QSignalSpy vFin(&vInstallations, &TInstallations::desinstallationTerminee);
    vInstallations.desinstalle(ESSAI);
    // The flag is set inside desinstalle, before any reply from the service.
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
    // After a failure the record stays, so removal is still offered.
    QCOMPARE(vInstallations.peutDesinstaller(ESSAI), !reussie);
}

void TestInstallationsPaquets::paquetUsurpe_data()
{
    QTest::addColumn<QString>("suffixe"); // after the installed version, in the file's control
    QTest::addColumn<QList<TEtape>>("scenario");
    QTest::addColumn<QStringList>("methodes");
    QTest::addColumn<QString>("message");

    const QStringList vInstalle{"CreateTransaction", "1:SetHints", "1:InstallFiles"};
    // An empty suffix gives the file the installed version, so the database alone says it is
    // already there and PackageKit is not asked.
    QTest::newRow("at its installed version") << "" << QList<TEtape>{} << QStringList{} << "lb_paquetDejaInstalle";
    QTest::newRow("already installed, says PackageKit")
        << "+zelvo1" << QList<TEtape>{TPackageKitFactice::erreur(9, "installed"), TPackageKitFactice::fin(2)}
        << vInstalle << "lb_paquetDejaInstalle";
    // The suffix makes a version that sorts after the installed one in Debian ordering, so the
    // install is requested and succeeds.
    QTest::newRow("at a newer version") << "+zelvo1" << QList<TEtape>{TPackageKitFactice::fin(1)} << vInstalle
                                        << "lb_paquetInstalle";
}

void TestInstallationsPaquets::paquetUsurpe()
{
    QFETCH(QString, suffixe);
    QFETCH(QList<TEtape>, scenario);
    QFETCH(QStringList, methodes);
    QFETCH(QString, message);
    // The real package database this time: a package every Debian system has, installed by its
    // administrator, never by the hub.
    QVERIFY(QFile::remove(FDossier->filePath("bin/dpkg-query")));
    QProcess vRequete;
    vRequete.start("dpkg-query", {"-W", "-f=${Status}\t${Version}", "base-files"});
    if (!vRequete.waitForFinished(30000) || vRequete.exitCode() != 0)
        QSKIP("no Debian package database here (dpkg-query -W base-files)");
    const QList<QByteArray> vChamps = vRequete.readAllStandardOutput().split('\t');
    if (vChamps.size() != 2 || !vChamps.first().endsWith(" installed"))
        QSKIP("base-files is not installed here");
    const QString vInstallee = QString::fromUtf8(vChamps.at(1));

    // The maker's file claims to be that package.
    const QString vUsurpe = FDossier->filePath("usurpe.deb");
    construitPaquet(FDossier->filePath("usurpe"),
                    "Package: base-files\nVersion: " + (vInstallee + suffixe).toUtf8() + "\n", vUsurpe);
    QVERIFY(FService->demarre());
    FService->scenarioAction = scenario;
    FService->scenarioResolution = {TPackageKitFactice::paquet(1, "base-files;" + vInstallee + ";all;installed"),
                                    TPackageKitFactice::fin(1)};

    TInstallations vInstallations;
    vInstallations.utiliseBusPaquets(QDBusConnection::sessionBus());
    QSignalSpy vFin(&vInstallations, &TInstallations::paquetTermine);
    vInstallations.lance(ESSAI, vUsurpe);
    QVERIFY(vFin.wait(10000));
    // Every row succeeds, yet the program must never own base-files.
    QCOMPARE(vFin.first().at(1).toBool(), true);
    QCOMPARE(vFin.first().at(2).toString(), texteDuMessage(message));
    QCOMPARE(FService->methodes(), methodes);
    // QTRY_COMPARE, since the count may fall only after paquetTermine.
    QTRY_COMPARE(vInstallations.nombreEnCours(), 0);

    // Never the program's, so never removed in its name.
    QCOMPARE(paquetsDesLogiciels::paquetDe("ZESSAI"), QString());
    QVERIFY(paquetsDesLogiciels::enAttente().isEmpty());
    QVERIFY(!vInstallations.peutDesinstaller(ESSAI));
    QSignalSpy vDesinstallation(&vInstallations, &TInstallations::desinstallationTerminee);
    // Removal is refused without any new call to the service: the method list is still the
    // installation's.
    vInstallations.desinstalle(ESSAI);
    QVERIFY(vDesinstallation.wait(10000));
    QCOMPARE(vDesinstallation.first(), (QList<QVariant>{"ZESSAI", false}));
    QCOMPARE(FService->methodes(), methodes);
}

void TestInstallationsPaquets::arretBrutal_data()
{
    QTest::addColumn<QString>("versionApres"); // the database's at the next start; empty: not installed
    QTest::addColumn<QString>("paquet");       // the program's afterwards
    QTest::addColumn<QString>("version");      // as the next start reads it
    // The database holds the pending version: the package becomes the program's and its version
    // reads without the Debian revision.
    QTest::newRow("installed meanwhile") << "1.2.0.0-1"
                                         << "zelvo-essai"
                                         << "1.2.0.0";
    QTest::newRow("not installed") << ""
                                   << ""
                                   << "";
    // A version other than the pending one is not claimed for the program.
    QTest::newRow("another version installed") << "1.3.0.0-1"
                                               << ""
                                               << "";
}

void TestInstallationsPaquets::arretBrutal()
{
    QFETCH(QString, versionApres);
    QFETCH(QString, paquet);
    QFETCH(QString, version);
    QVERIFY(FService->demarre());
    // No Finished: the transaction is still running when the hub is killed.
    FService->scenarioAction = {TPackageKitFactice::statut(9)};

    QProcess vHub;
    vHub.setProcessChannelMode(QProcess::ForwardedChannels);
    // A separate program built for this test receives the package path, so killing it leaves the
    // test running.
    vHub.start(QStringLiteral(ZELVO_ESSAI_INSTALLATION_PAQUET_EXE), {FDeb});
    QVERIFY2(vHub.waitForStarted(10000), qPrintable(vHub.errorString()));
    // Waits until that hub has asked for InstallFiles; 20 s leaves room for its start.
    QTRY_VERIFY_WITH_TIMEOUT(FService->methodes().contains("1:InstallFiles"), 20000);
    // Kept before PackageKit was asked, by that hub.
    const auto vEnAttente = paquetsDesLogiciels::enAttente();
    QCOMPARE(vEnAttente.size(), 1);
    QCOMPARE(vEnAttente.value("ZESSAI").paquet, QString("zelvo-essai"));
    QCOMPARE(vEnAttente.value("ZESSAI").version, QString("1.2.0.0-1"));
    QCOMPARE(vEnAttente.value("ZESSAI").processus, vHub.processId());
    QCOMPARE(paquetsDesLogiciels::paquetDe("ZESSAI"), QString());
    // QProcess::kill sends SIGKILL, so the hub cannot finish its record, and CrashExit confirms it
    // died by the signal.
    vHub.kill();
    QVERIFY(vHub.waitForFinished(10000));
    QCOMPARE(vHub.exitStatus(), QProcess::CrashExit);

    // The next start reads the installed versions on its worker, and settles the package first.
    ecritDpkgQuery(versionApres);
    const QHash<QString, QString> vVersions = surUnFil([] {
        return TLogicielsJson::releveVersions({{"ZESSAI", "Zelvo\\Essai\\Essai.exe"}});
    });
    // In every row the pending entry is gone: claimed when the version matches, dropped otherwise.
    QCOMPARE(paquetsDesLogiciels::paquetDe("ZESSAI"), paquet);
    QCOMPARE(vVersions.value("ZESSAI"), version);
    QVERIFY(paquetsDesLogiciels::enAttente().isEmpty());
    TInstallations vInstallations;
    // A fresh TInstallations sees the settled record.
    QCOMPARE(vInstallations.peutDesinstaller(ESSAI), !paquet.isEmpty());
}

QTEST_MAIN(TestInstallationsPaquets)
#include "tst_installationspaquets.moc"
