#include "Applications.h"
#include "ApplicationsDesktop.h"
#include "BoiteMessage.h"
#include "Controles.h"
#include "Download.h"
#include "EnvironnementFenetres.h"
#include "GardeFenetres.h"
#include "Globaux.h"
#include "Installations.h"
#include "Interface.h"
#include "MessagesCatalogue.h"
#include "PackageKitReel.h"
#include "PageApplications.h"
#include "PanneauEchelle.h"
#include "Utilitaires.h"
#include "VueLogiciels.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// The headline journey of the Linux hub, as a user takes it: the demo's Debian package installed from
// the software page through the download window, with the hub's own download from the demo
// distribution server, by the real package service (packagekitd and polkitd on a private system bus
// of the test's own), then removed by the program's Uninstall. Needs root; nothing stays installed.
class TestPaquetReel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void installeEtRetireDepuisLesFenetres();

private:
    TfrmApplications *page() const { return lesFenetres().frmApplications; }
    TfrmApplicationsDesktop *detail() const { return lesFenetres().frmApplicationsDesktop; }
    TfrmDownload *download() const { return lesFenetres().frmDownload; }
    template <typename T> T *dansLeDownload(const char *pNom) const { return download()->fond()->findChild<T *>(pNom); }
    QString status() const { return dansLeDownload<TTexte>("lbStatus")->text(); }
    void clique(QWidget *pControle) const
    {
        QTest::mouseClick(pControle, Qt::LeftButton, {}, pControle->rect().center());
    }
    // Clicks pXiocd's button (pBouton) or its "more" link on the software page.
    void cliqueDansLaCarte(const QString &pXiocd, bool pBouton) const;
    void capture(const QString &pNom) const;

    TPackageKitReel FService;
    TEnvironnementFenetres FEnvironnement;
    QStringList FBoites;
};

namespace {
const QString CODE = QStringLiteral("ZCHECK");
const QString PAQUET = QStringLiteral("zelvo-zcheck");
const QString FICHIER = QStringLiteral("zelvo-zcheck_1.0.0.0_all.deb");
const QString PROGRAMME = QStringLiteral("/opt/zelvo/zcheck/zcheck");
// A package install asks polkit, reads the package database and runs dpkg: seconds, sometimes more.
constexpr int DELAI_PAQUET_MS = 180000;
} // namespace

void TestPaquetReel::initTestCase()
{
    if (const QString vRaison = FService.demarre(); !vRaison.isEmpty())
        QSKIP(qPrintable(vRaison));
    if (!TPackageKitReel::statutDpkg(PAQUET).isEmpty())
        qWarning("zelvo-zcheck was left installed: purged");
    TPackageKitReel::purge(PAQUET);
}

void TestPaquetReel::init()
{
    gardeFenetres();
    if (!FEnvironnement.prepare() || !FEnvironnement.demarreServeur())
        return;
    // The program-files folder of a Linux machine, where the demo package puts its program.
    qputenv("ZELVO_PROGRAM_FILES", "/opt");
    FBoites.clear();
    boiteMessage::installe([this](boiteMessage::TGenre, const QString &pTexte) { FBoites.append(pTexte); });
    // The user accepts the removal.
    boiteMessage::installeQuestion([](const QString &, const std::function<void(bool)> &pSuite) { pSuite(true); });
    if (!FEnvironnement.ouvreLesFenetres(QSize(1280, 720)) || !FEnvironnement.attendLeChargement(20000))
        return;
    globaux().interface->installations().utiliseBusPaquets(FService.bus());
}

void TestPaquetReel::cleanup()
{
    FEnvironnement.arrete();
    boiteMessage::installe(boiteMessage::TAfficheur());
    boiteMessage::installeQuestion({});
    TPackageKitReel::purge(PAQUET);
}

void TestPaquetReel::cleanupTestCase()
{
    TPackageKitReel::purge(PAQUET);
    FService.arrete();
}

void TestPaquetReel::cliqueDansLaCarte(const QString &pXiocd, bool pBouton) const
{
    const bool vCartes = page()->lyListeApplications()->isVisible();
    TListeLogiciels *vVue = vCartes ? page()->lyListeApplications() : page()->lyListeApplicationsLignes();
    const TVueLogiciels vGenre = vCartes ? TVueLogiciels::Cartes : TVueLogiciels::Lignes;
    const QPoint vPoint =
        (pBouton ? TDelegueLogiciels::rectBouton(vGenre) : TDelegueLogiciels::rectPlus(vGenre)).center();
    const QModelIndex vIndex = page()->modele().index(static_cast<int>(logicielsListes(*page()).indexOf(pXiocd)));
    QVERIFY(vIndex.isValid());
    vVue->scrollTo(vIndex);
    const QRect vCellule = vVue->visualRect(vIndex);
    QTest::mouseClick(vVue->viewport(), Qt::LeftButton, {},
                      vCellule.topLeft() + (QPointF(vPoint) * TPanneauEchelle::echelleDe(vVue)).toPoint());
}

void TestPaquetReel::capture(const QString &pNom) const
{
    // ZELVO_DOSSIER_CAPTURES=<folder> keeps a picture of each step, to look at it.
    const QString vCaptures = qEnvironmentVariable("ZELVO_DOSSIER_CAPTURES");
    if (!vCaptures.isEmpty())
        lesFenetres().frmMain->grab().save(QStringLiteral("%1/paquetreel-%2.png").arg(vCaptures, pNom));
}

void TestPaquetReel::installeEtRetireDepuisLesFenetres()
{
    QVERIFY(page()->estPrete());
    QCOMPARE(page()->modele().carte(static_cast<int>(logicielsListes(*page()).indexOf(CODE))).texteBouton,
             lb_installer);

    // The card's Install: the hub downloads the package from the distribution server.
    cliqueDansLaCarte(CODE, true);
    QVERIFY(download()->estPrete());
    auto *vButton2 = dansLeDownload<QPushButton>("Button2");
    QTRY_VERIFY_WITH_TIMEOUT(vButton2->isVisible(), 30000);
    capture("telecharge");

    // The window's Install: the package service installs it, the window following.
    QSignalSpy vFinPaquet(&globaux().interface->installations(), &TInstallations::paquetTermine);
    QSignalSpy vRafraichi(globaux().interface, &TInterface::rafraichi);
    clique(vButton2);
    QVERIFY(download()->installeUnPaquet());
    QVERIFY(vFinPaquet.wait(DELAI_PAQUET_MS));
    QCOMPARE(vFinPaquet.first().at(0).toString(), CODE);
    QVERIFY2(vFinPaquet.first().at(1).toBool(), qPrintable(vFinPaquet.first().at(2).toString()));
    QCOMPARE(status(), lb_paquetInstalle);
    // Saved under the catalogue's name, which the package service judges a package by.
    const QString vTelecharge = getDossierInstallateurs() + QLatin1Char('/') + FICHIER;
    QVERIFY2(QFileInfo(vTelecharge).isFile(), qPrintable(vTelecharge));
    QCOMPARE(FBoites, QStringList{});
    QCOMPARE(TPackageKitReel::statutDpkg(PAQUET), QStringLiteral("install ok installed"));
    QVERIFY(QFileInfo(PROGRAMME).isExecutable());
    capture("installe");
    clique(dansLeDownload<QPushButton>("btAnnuler"));
    QVERIFY(!download()->estPrete());
    // The views read the installation again: the program is there, at its version.
    QVERIFY(vRafraichi.wait(20000));
    QTRY_COMPARE(page()->modele().carte(static_cast<int>(logicielsListes(*page()).indexOf(CODE))).texteBouton,
                 lb_ouvrir);

    // Its detail page offers the removal, which goes through the package service too.
    cliqueDansLaCarte(CODE, false);
    QVERIFY(detail()->estPrete());
    QCOMPARE(detail()->xiocd(), CODE);
    auto *vDesinstaller = detail()->fond()->findChild<QPushButton *>("btDesinstaller");
    QVERIFY(vDesinstaller->isVisible());
    capture("detail-installe");
    QSignalSpy vRetrait(&globaux().interface->installations(), &TInstallations::desinstallationTerminee);
    clique(vDesinstaller);
    QVERIFY(vRetrait.wait(DELAI_PAQUET_MS));
    QCOMPARE(vRetrait.first(), (QList<QVariant>{CODE, true}));
    QVERIFY(TPackageKitReel::statutDpkg(PAQUET) != QStringLiteral("install ok installed"));
    QVERIFY(!QFileInfo::exists(PROGRAMME));
    QTRY_COMPARE_WITH_TIMEOUT(detail()->fond()->findChild<QPushButton *>("btView")->text(), lb_installer, 20000);
    QVERIFY(!vDesinstaller->isVisible());
    capture("retire");
}

QTEST_MAIN(TestPaquetReel)
#include "tst_paquetreel.moc"
