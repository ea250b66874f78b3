/*
 * Runs the package client against a real PackageKit service that TPackageKitReel starts on a
 * private bus, using a tiny Debian package built on the spot. initTestCase loads the English
 * message tables, starts the service (skipping the whole case with its reason if it cannot),
 * purges leftovers and builds the package. Each test then drives TTransactionPaquets or
 * TInstallations over FService.bus() and waits on their completion signals with QSignalSpy. It
 * checks both the reported outcome and dpkg's own status. arreteTout purges both test packages and
 * stops the service, from cleanupTestCase and again from the destructor.
 */
#include "Installations.h"
#include "MessagesCatalogue.h"
#include "PackageKit.h"
#include "PackageKitReel.h"
#include "PaquetsDesLogiciels.h"
#include "TranslationDonnees.h"
#include "Utilitaires.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

// The client against the real package service (a private system bus of the test's own, polkitd and
// packagekitd on it), and a tiny package built here that it installs and removes for real. Needs
// root; nothing stays installed afterwards.
class TestPackageKitReel : public QObject
{
    Q_OBJECT

public:
    // Runs the purges and the service stop on destruction too, not only from cleanupTestCase.
    ~TestPackageKitReel() override { arreteTout(); }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void installePuisRetire();
    void refusAvecLaRaisonDuService();
    void paquetUsurpeJamaisRetire();

private:
    // Builds pNom at pVersion, one file /opt/pNom/version holding pContenu, in the test's folder.
    QString construitPaquet(const QString &pNom, const QString &pVersion, const QByteArray &pContenu);
    void arreteTout();

    // Loaded and translated in initTestCase, before any lb_ message is compared with what the
    // client reports.
    TTranslationDonnees FTables;
    TPackageKitReel FService;
    // Path of the .deb built in initTestCase, shared by the install and refusal tests.
    QString FPaquet;
};

const QString NOM_PAQUET = QStringLiteral("zelvo-essai-pk");
const QString FICHIER_INSTALLE = QStringLiteral("/opt/zelvo-essai-pk/version");
// A package of the system's, installed by its administrator and never by the hub.
const QString NOM_SYSTEME = QStringLiteral("zelvo-systeme-pk");

QString TestPackageKitReel::construitPaquet(const QString &pNom, const QString &pVersion, const QByteArray &pContenu)
{
    // For example, "zelvo-essai-pk" at "1.0" gives the tree <folder>/zelvo-essai-pk-1.0 and the
    // package <folder>/zelvo-essai-pk-1.0.deb beside it.
    const QString vRacine = FService.dossier() + "/" + pNom + "-" + pVersion;
    const QString vPaquet = vRacine + ".deb";
    // QVERIFY returns from the enclosing function on failure, which a QString function cannot
    // take, so the checks run in a void lambda; on failure the test is marked failed and the path
    // is still returned.
    [&] {
        QVERIFY(QDir().mkpath(vRacine + "/DEBIAN"));
        QVERIFY(QDir().mkpath(vRacine + "/opt/" + pNom));
        QFile vControle(vRacine + "/DEBIAN/control");
        QVERIFY(vControle.open(QIODevice::WriteOnly));
        // The description's second line starts with a space, as the control file format needs for
        // a continuation line.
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
        // Output is merged into one channel so a failed build shows dpkg-deb's messages as the
        // failure text.
        QVERIFY2(vConstruction.exitCode() == 0, vConstruction.readAll().constData());
    }();
    return vPaquet;
}

void TestPackageKitReel::initTestCase()
{
    FTables.LoadCsv(QStringLiteral(ZELVO_TABLES_LIVREES));
    FTables.TranslateLesMessages(LANGUE_EN);
    // An empty message here would mean the tables did not load, and every message comparison below
    // would be meaningless.
    QVERIFY(!lb_paquetInstalle.isEmpty());
    // demarre answers an empty string on success; any other text is the reason the case is
    // skipped.
    if (const QString vRaison = FService.demarre(); !vRaison.isEmpty())
        QSKIP(qPrintable(vRaison));
    // Leftovers from an earlier run would make the install and the status checks prove nothing, so
    // both names are purged first.
    for (const QString &vNom : {NOM_PAQUET, NOM_SYSTEME}) {
        if (!TPackageKitReel::statutDpkg(vNom).isEmpty())
            qWarning("%s was left installed by an earlier run: purged", qPrintable(vNom));
        TPackageKitReel::purge(vNom);
    }

    // The package: one file under /opt, built here.
    FPaquet = construitPaquet(NOM_PAQUET, QStringLiteral("1.0"), "1.0\n");
}

void TestPackageKitReel::installePuisRetire()
{
    QDBusConnection vBus = FService.bus();
    QVERIFY(TTransactionPaquets::disponible(vBus));

    // The transaction object is parented to the test; the spies are attached before waiting,
    // because an emission made before a spy exists is not recorded.
    auto *vInstallation = TTransactionPaquets::installeFichiers({FPaquet}, this, vBus);
    QSignalSpy vProgression(vInstallation, &TTransactionPaquets::progression);
    QSignalSpy vEtats(vInstallation, &TTransactionPaquets::etat);
    QSignalSpy vFinInstallation(vInstallation, &TTransactionPaquets::terminee);
    QVERIFY(vFinInstallation.wait(120000));
    // The first emission's first argument carries the outcome as a TFin.
    const auto vInstallee = vFinInstallation.constFirst().constFirst().value<TTransactionPaquets::TFin>();
    QStringList vTextes;
    for (const auto &vEtat : vEtats)
        vTextes.append(vEtat.constFirst().toString());
    qInfo() << "install:" << vInstallee.codeErreur << vInstallee.message << "progress" << vProgression.count()
            << "states" << vTextes;
    QVERIFY2(vInstallee.reussie, qPrintable(vInstallee.codeErreur + ": " + vInstallee.message));
    QCOMPARE(TPackageKitReel::statutDpkg(NOM_PAQUET), QStringLiteral("install ok installed"));
    QVERIFY(QFileInfo::exists(FICHIER_INSTALLE));
    QCOMPARE(vInstallee.message, lb_paquetInstalle);
    QVERIFY(!vProgression.isEmpty());
    QVERIFY(!vEtats.isEmpty());
    // Each etat emission is recorded as a one-element argument list, hence the comparison with a
    // QVariantList holding only the expected text.
    QVERIFY(vEtats.contains(QVariantList{lb_paquetEtatInstallation}));

    // Again at that version: the apt backend installs it again; another backend may answer that it
    // is already there.
    auto *vEncore = TTransactionPaquets::installeFichiers({FPaquet}, this, vBus);
    QSignalSpy vFinEncore(vEncore, &TTransactionPaquets::terminee);
    QVERIFY(vFinEncore.wait(120000));
    const auto vDeja = vFinEncore.constFirst().constFirst().value<TTransactionPaquets::TFin>();
    qInfo() << "install again:" << vDeja.reussie << vDeja.codeErreur << vDeja.message;
    // Either outcome is accepted, since which one comes depends on the backend.
    QVERIFY(vDeja.reussie || vDeja.dejaInstalle);

    auto *vRetrait = TTransactionPaquets::retirePaquet(NOM_PAQUET, this, vBus);
    QSignalSpy vFinRetrait(vRetrait, &TTransactionPaquets::terminee);
    QVERIFY(vFinRetrait.wait(120000));
    const auto vRetire = vFinRetrait.constFirst().constFirst().value<TTransactionPaquets::TFin>();
    qInfo() << "remove:" << vRetire.codeErreur << vRetire.message;
    QVERIFY2(vRetire.reussie, qPrintable(vRetire.codeErreur + ": " + vRetire.message));
    QCOMPARE(vRetire.message, lb_paquetRetire);
    // After removal dpkg may report no status or a state such as config files left, so only
    // "installed" is ruled out.
    QVERIFY(TPackageKitReel::statutDpkg(NOM_PAQUET) != QStringLiteral("install ok installed"));
    QVERIFY(!QFileInfo::exists(FICHIER_INSTALLE));
}

void TestPackageKitReel::refusAvecLaRaisonDuService()
{
    // The same package under a name the service does not take for one: it drops the transaction
    // (Destroy) and then answers the call with why. The user reads that reason.
    const QString vMalNomme = FService.dossier() + QStringLiteral("/setup.exe");
    QFile::remove(vMalNomme);
    QVERIFY(QFile::copy(FPaquet, vMalNomme));
    auto *vInstallation = TTransactionPaquets::installeFichiers({vMalNomme}, this, FService.bus());
    QSignalSpy vFin(vInstallation, &TTransactionPaquets::terminee);
    QVERIFY(vFin.wait(120000));
    const auto vRefus = vFin.constFirst().constFirst().value<TTransactionPaquets::TFin>();
    qInfo() << "refused:" << vRefus.codeErreur << vRefus.message;
    QVERIFY(!vRefus.reussie);
    QVERIFY(!vRefus.annulee);
    QVERIFY2(vRefus.codeErreur.startsWith(QLatin1String("org.freedesktop.PackageKit.")), qPrintable(vRefus.codeErreur));
    QVERIFY2(vRefus.message.contains(vMalNomme), qPrintable(vRefus.message));
    // Only the part of the failure template before "%1" is fixed text, so the message is checked
    // against that prefix.
    QVERIFY(vRefus.message.startsWith(lb_paquetEchec.section(QStringLiteral("%1"), 0, 0)));
    QVERIFY(TPackageKitReel::statutDpkg(NOM_PAQUET) != QStringLiteral("install ok installed"));
}

void TestPackageKitReel::paquetUsurpeJamaisRetire()
{
    // The administrator installed the system's package with dpkg, outside the hub.
    QProcess vDpkg;
    vDpkg.setProcessChannelMode(QProcess::MergedChannels);
    // Installed straight through dpkg, never through the service or the hub, so the hub has no
    // record of it.
    vDpkg.start(QStringLiteral("dpkg"),
                {QStringLiteral("--install"), construitPaquet(NOM_SYSTEME, QStringLiteral("1.0"), "systeme\n")});
    QVERIFY(vDpkg.waitForFinished(120000));
    QVERIFY2(vDpkg.exitCode() == 0, vDpkg.readAll().constData());
    const QString vMarque = QStringLiteral("/opt/%1/version").arg(NOM_SYSTEME);

    const QByteArray vDonneesAvant = qgetenv("XDG_DATA_HOME");
    // Points the hub's data folder into the test's folder, so records written by TInstallations
    // stay there; the old value is put back after the loop.
    qputenv("XDG_DATA_HOME", QFile::encodeName(FService.dossier() + QStringLiteral("/donnees")));
    const TLogicielATelecharger vLogiciel{"ZUSURPE", "Zelvo Usurpe", "http://127.0.0.1/usurpe.deb", "", "1.0"};
    // A maker's file claiming that package: at its installed version (answered at once, as already
    // there), then at a newer one (installed over it by the real service).
    const QList<std::pair<QString, QString>> vUsurpes = {{QStringLiteral("1.0"), lb_paquetDejaInstalle},
                                                         {QStringLiteral("1.1"), lb_paquetInstalle}};
    // A new TInstallations for each version, so no state carries over from the previous attempt.
    for (const auto &[vVersion, vMessage] : vUsurpes) {
        const QString vFichier = construitPaquet(NOM_SYSTEME, vVersion, "usurpe\n");
        TInstallations vInstallations;
        vInstallations.utiliseBusPaquets(FService.bus());
        QSignalSpy vFin(&vInstallations, &TInstallations::paquetTermine);
        vInstallations.lance(vLogiciel, vFichier);
        QVERIFY(vFin.wait(120000));
        qInfo() << "spoofed package at" << vVersion << ":" << vFin.constFirst().at(2).toString();
        // Argument 1 is whether the install succeeded and argument 2 the message shown to the
        // user.
        QCOMPARE(vFin.constFirst().at(1).toBool(), true);
        QCOMPARE(vFin.constFirst().at(2).toString(), vMessage);
        // The running count may drop only after paquetTermine, so it is polled until it reaches
        // zero.
        QTRY_COMPARE(vInstallations.nombreEnCours(), 0);

        // Not the program's: the hub neither records it nor removes it in the program's name.
        QCOMPARE(paquetsDesLogiciels::paquetDe("ZUSURPE"), QString());
        QVERIFY(!vInstallations.peutDesinstaller(vLogiciel));
        QSignalSpy vDesinstallation(&vInstallations, &TInstallations::desinstallationTerminee);
        vInstallations.desinstalle(vLogiciel);
        QVERIFY(vDesinstallation.wait(120000));
        // The uninstall reports failure and the administrator's package, with its file, stays
        // installed.
        QCOMPARE(vDesinstallation.constFirst().at(1).toBool(), false);
        QCOMPARE(TPackageKitReel::statutDpkg(NOM_SYSTEME), QStringLiteral("install ok installed"));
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
    // Both names are purged whether or not a test installed them, then the private service is
    // stopped.
    TPackageKitReel::purge(NOM_PAQUET);
    TPackageKitReel::purge(NOM_SYSTEME);
    FService.arrete();
}

QTEST_GUILESS_MAIN(TestPackageKitReel)
#include "tst_packagekitreel.moc"
