#include "MessagesCatalogue.h"
#include "PackageKit.h"
#include "PackageKitReel.h"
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
    ~TestPackageKitReel() override { arreteTout(); }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void installePuisRetire();
    void refusAvecLaRaisonDuService();

private:
    void arreteTout();

    TTranslationDonnees FTables;
    TPackageKitReel FService;
    QString FPaquet;
};

const QString NOM_PAQUET = QStringLiteral("zelvo-essai-pk");
const QString FICHIER_INSTALLE = QStringLiteral("/opt/zelvo-essai-pk/version");

void TestPackageKitReel::initTestCase()
{
    FTables.LoadCsv(QStringLiteral(ZELVO_TABLES_LIVREES));
    FTables.TranslateLesMessages(LANGUE_EN);
    QVERIFY(!lb_paquetInstalle.isEmpty());
    if (const QString vRaison = FService.demarre(); !vRaison.isEmpty())
        QSKIP(qPrintable(vRaison));
    if (!TPackageKitReel::statutDpkg(NOM_PAQUET).isEmpty())
        qWarning("zelvo-essai-pk was left installed by an earlier run: purged");
    TPackageKitReel::purge(NOM_PAQUET);

    // The package: one file under /opt, built here.
    const QString vRacine = FService.dossier() + QStringLiteral("/paquet");
    QVERIFY(QDir().mkpath(vRacine + "/DEBIAN"));
    QVERIFY(QDir().mkpath(vRacine + "/opt/zelvo-essai-pk"));
    QFile vControle(vRacine + "/DEBIAN/control");
    QVERIFY(vControle.open(QIODevice::WriteOnly));
    vControle.write(
        "Package: zelvo-essai-pk\nVersion: 1.0\nArchitecture: all\n"
        "Maintainer: Zelvo tests <tests@zelvo.invalid>\n"
        "Description: Zelvo PackageKit test package\n A tiny package the hub's tests install and remove.\n");
    vControle.close();
    QFile vVersion(vRacine + "/opt/zelvo-essai-pk/version");
    QVERIFY(vVersion.open(QIODevice::WriteOnly));
    vVersion.write("1.0\n");
    vVersion.close();
    FPaquet = FService.dossier() + QStringLiteral("/zelvo-essai-pk_1.0_all.deb");
    QProcess vConstruction;
    vConstruction.setProcessChannelMode(QProcess::MergedChannels);
    vConstruction.start(QStringLiteral("dpkg-deb"),
                        {QStringLiteral("--root-owner-group"), QStringLiteral("--build"), vRacine, FPaquet});
    QVERIFY(vConstruction.waitForFinished(60000));
    QVERIFY2(vConstruction.exitCode() == 0, vConstruction.readAll().constData());
}

void TestPackageKitReel::installePuisRetire()
{
    QDBusConnection vBus = FService.bus();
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
    QCOMPARE(TPackageKitReel::statutDpkg(NOM_PAQUET), QStringLiteral("install ok installed"));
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
    QVERIFY(vRefus.message.startsWith(lb_paquetEchec.section(QStringLiteral("%1"), 0, 0)));
    QVERIFY(TPackageKitReel::statutDpkg(NOM_PAQUET) != QStringLiteral("install ok installed"));
}

void TestPackageKitReel::cleanupTestCase()
{
    arreteTout();
}

void TestPackageKitReel::arreteTout()
{
    TPackageKitReel::purge(NOM_PAQUET);
    FService.arrete();
}

QTEST_GUILESS_MAIN(TestPackageKitReel)
#include "tst_packagekitreel.moc"
