#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <memory>

// The Debian package as a user gets it: made by cpack from this build's own files (no second build),
// unpacked into a scratch root, its menu entry and AppStream data checked by the desktops' own
// validators, and the unpacked program started until its first paint.
class TestPaquet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fichierInstalle_data();
    void fichierInstalle();
    void laCommandeMeneAuProgramme();
    void tablesDeTraductionLivrees_data();
    void tablesDeTraductionLivrees();
    void iconeAuxTaillesUsuelles_data();
    void iconeAuxTaillesUsuelles();
    void entreeDeMenuValide();
    void entreeDeMenuDesigneLeContenuDuPaquet();
    void metainfoValide();
    void dependancesCalculees_data();
    void dependancesCalculees();
    void lintianSansErreur_data();
    void lintianSansErreur();
    void leProgrammeDeballeSAffiche_data();
    void leProgrammeDeballeSAffiche();

private:
    struct TSortie {
        int code = -1;
        QByteArray sortie;
        QByteArray erreurs;
    };
    // Runs a tool to its end (at most two minutes); code -1 when it could not start or crashed.
    static TSortie lance(const QString &pProgramme, const QStringList &pArguments,
                         const QProcessEnvironment &pEnvironnement = QProcessEnvironment::systemEnvironment());
    QString dansLaRacine(const QString &pChemin) const
    {
        return FDossier->filePath(QStringLiteral("racine/") + pChemin);
    }
    // The value of a key of the [Desktop Entry] group of the unpacked menu entry.
    QString valeurEntreeDeMenu(const QString &pCle) const;

    std::unique_ptr<QTemporaryDir> FDossier;
    QString FPaquet;
};

TestPaquet::TSortie TestPaquet::lance(const QString &pProgramme, const QStringList &pArguments,
                                      const QProcessEnvironment &pEnvironnement)
{
    QProcess vProcessus;
    vProcessus.setProcessEnvironment(pEnvironnement);
    vProcessus.start(pProgramme, pArguments);
    TSortie vSortie;
    if (!vProcessus.waitForStarted(10000))
        return vSortie;
    if (!vProcessus.waitForFinished(120000))
        vProcessus.kill();
    vProcessus.waitForFinished(5000);
    vSortie.sortie = vProcessus.readAllStandardOutput();
    vSortie.erreurs = vProcessus.readAllStandardError();
    if (vProcessus.exitStatus() == QProcess::NormalExit)
        vSortie.code = vProcessus.exitCode();
    return vSortie;
}

void TestPaquet::initTestCase()
{
    // The tools come with scripts/lib/commun.sh; a machine set up otherwise skips the test, saying why.
    const std::pair<const char *, const char *> vOutils[] = {
        {"dpkg-deb", "dpkg"},          {"dpkg-shlibdeps", "dpkg-dev"}, {"desktop-file-validate", "desktop-file-utils"},
        {"appstreamcli", "appstream"}, {"strip", "binutils"},
    };
    for (const auto &[vOutil, vPaquetDebian] : vOutils) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(vOutil)).isEmpty())
            QSKIP(qPrintable(
                QStringLiteral("%1 not found: install the Debian package %2 (listed in scripts/lib/commun.sh)")
                    .arg(QString::fromLatin1(vOutil), QString::fromLatin1(vPaquetDebian))));
    }
#ifndef ZELVO_ICONES_RENDUES
    QSKIP("rsvg-convert was not found when the build was configured: install the Debian package librsvg2-bin "
          "(listed in scripts/lib/commun.sh) and configure again");
#endif

    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    const QString vSortiePaquet = FDossier->filePath(QStringLiteral("paquet"));
    const TSortie vCpack =
        lance(QStringLiteral(ZELVO_CPACK),
              {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
               QStringLiteral(ZELVO_DOSSIER_CONSTRUCTION "/CPackConfig.cmake"), QStringLiteral("-B"), vSortiePaquet});
    QVERIFY2(vCpack.code == 0, (vCpack.sortie + vCpack.erreurs).constData());
    const QStringList vPaquets = QDir(vSortiePaquet).entryList({QStringLiteral("*.deb")}, QDir::Files);
    QCOMPARE(vPaquets.size(), 1);
    FPaquet = QDir(vSortiePaquet).filePath(vPaquets.first());
    QVERIFY2(vPaquets.first().startsWith(QStringLiteral("zelvo-hub_" ZELVO_VERSION_PAQUET "_")),
             qPrintable(vPaquets.first()));

    const TSortie vDeballe = lance(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), FPaquet, dansLaRacine({})});
    QVERIFY2(vDeballe.code == 0, vDeballe.erreurs.constData());
}

void TestPaquet::fichierInstalle_data()
{
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<bool>("executable");
    QTest::newRow("program") << "usr/lib/zelvo-hub/zelvo-hub" << true;
    // The tutorial player, which the hub starts from its own folder.
    QTest::newRow("video player") << "usr/lib/zelvo-hub/zelvo-video" << true;
    QTest::newRow("menu entry") << "usr/share/applications/zelvo-hub.desktop" << false;
    QTest::newRow("AppStream data") << "usr/share/metainfo/com.zelvo.DigitalToolsHub.metainfo.xml" << false;
    QTest::newRow("scalable icon") << "usr/share/icons/hicolor/scalable/apps/zelvo-hub.svg" << false;
}

void TestPaquet::fichierInstalle()
{
    QFETCH(QString, chemin);
    QFETCH(bool, executable);
    const QFileInfo vFichier(dansLaRacine(chemin));
    QVERIFY2(vFichier.isFile(), qPrintable(chemin));
    QVERIFY(vFichier.size() > 0);
    QCOMPARE(vFichier.isExecutable(), executable);
}

void TestPaquet::laCommandeMeneAuProgramme()
{
    // A relative link, so that it leads to the program wherever the package is unpacked; the
    // program then finds its tables beside the file the link leads to.
    const QString vCommande = dansLaRacine(QStringLiteral("usr/bin/zelvo-hub"));
    QVERIFY(QFileInfo(vCommande).isSymLink());
    std::error_code vErreur;
    const std::filesystem::path vCible =
        std::filesystem::read_symlink(QFile::encodeName(vCommande).toStdString(), vErreur);
    QVERIFY2(!vErreur, vErreur.message().c_str());
    QVERIFY2(vCible.is_relative(), vCible.c_str());
    QCOMPARE(QFileInfo(vCommande).canonicalFilePath(),
             QFileInfo(dansLaRacine(QStringLiteral("usr/lib/zelvo-hub/zelvo-hub"))).canonicalFilePath());
}

void TestPaquet::tablesDeTraductionLivrees_data()
{
    QTest::addColumn<QString>("nom");
    const QStringList vTables = QDir(QStringLiteral(ZELVO_TABLES_LIVREES)).entryList(QDir::Files);
    QVERIFY(!vTables.isEmpty());
    for (const QString &vTable : vTables)
        QTest::newRow(qPrintable(vTable)) << vTable;
}

void TestPaquet::tablesDeTraductionLivrees()
{
    QFETCH(QString, nom);
    QFile vLivree(QStringLiteral(ZELVO_TABLES_LIVREES "/") + nom);
    QFile vInstallee(dansLaRacine(QStringLiteral("usr/lib/zelvo-hub/res/traductions/") + nom));
    QVERIFY(vLivree.open(QIODevice::ReadOnly));
    QVERIFY2(vInstallee.open(QIODevice::ReadOnly), qPrintable(vInstallee.fileName()));
    QCOMPARE(vInstallee.readAll(), vLivree.readAll());
}

void TestPaquet::iconeAuxTaillesUsuelles_data()
{
    QTest::addColumn<int>("taille");
    for (const int vTaille : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%dx%d", vTaille, vTaille) << vTaille;
}

void TestPaquet::iconeAuxTaillesUsuelles()
{
    QFETCH(int, taille);
    const QString vChemin =
        dansLaRacine(QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/zelvo-hub.png").arg(taille));
    const QImage vIcone(vChemin, "PNG");
    QVERIFY2(!vIcone.isNull(), qPrintable(vChemin));
    QCOMPARE(vIcone.size(), QSize(taille, taille));
    // Drawn, not blank: the centre of the program's icon is opaque.
    QCOMPARE(qAlpha(vIcone.pixel(taille / 2, taille / 2)), 255);
}

QString TestPaquet::valeurEntreeDeMenu(const QString &pCle) const
{
    QFile vFichier(dansLaRacine(QStringLiteral("usr/share/applications/zelvo-hub.desktop")));
    if (!vFichier.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool vDansLeGroupe = false;
    while (!vFichier.atEnd()) {
        const QString vLigne = QString::fromUtf8(vFichier.readLine()).trimmed();
        if (vLigne.startsWith(QLatin1Char('[')))
            vDansLeGroupe = vLigne == QLatin1String("[Desktop Entry]");
        else if (vDansLeGroupe && vLigne.startsWith(pCle + QLatin1Char('=')))
            return vLigne.mid(pCle.size() + 1);
    }
    return {};
}

void TestPaquet::entreeDeMenuValide()
{
    const TSortie vValidation = lance(QStringLiteral("desktop-file-validate"),
                                      {dansLaRacine(QStringLiteral("usr/share/applications/zelvo-hub.desktop"))});
    // Errors end it with 1; warnings and hints only print: neither is accepted.
    QVERIFY2(vValidation.code == 0 && vValidation.sortie.isEmpty() && vValidation.erreurs.isEmpty(),
             (vValidation.sortie + vValidation.erreurs).constData());
}

void TestPaquet::entreeDeMenuDesigneLeContenuDuPaquet()
{
    // The menu starts the command the package installs, with the icon it installs, and the program
    // names this entry as its own (Wayland desktops match its windows to the entry by that name).
    QCOMPARE(valeurEntreeDeMenu(QStringLiteral("Exec")), QStringLiteral("zelvo-hub"));
    QVERIFY(QFileInfo::exists(dansLaRacine(QStringLiteral("usr/bin/zelvo-hub"))));
    const QString vIcone = valeurEntreeDeMenu(QStringLiteral("Icon"));
    QCOMPARE(vIcone, QStringLiteral("zelvo-hub"));
    QVERIFY(
        QFileInfo::exists(dansLaRacine(QStringLiteral("usr/share/icons/hicolor/scalable/apps/%1.svg").arg(vIcone))));

    QFile vMetainfo(dansLaRacine(QStringLiteral("usr/share/metainfo/com.zelvo.DigitalToolsHub.metainfo.xml")));
    QVERIFY(vMetainfo.open(QIODevice::ReadOnly));
    const QByteArray vContenu = vMetainfo.readAll();
    QVERIFY(vContenu.contains("<launchable type=\"desktop-id\">zelvo-hub.desktop</launchable>"));
    QVERIFY(vContenu.contains("<release version=\"" ZELVO_VERSION_PAQUET "\""));
}

void TestPaquet::metainfoValide()
{
    const TSortie vValidation =
        lance(QStringLiteral("appstreamcli"),
              {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--no-color"),
               dansLaRacine(QStringLiteral("usr/share/metainfo/com.zelvo.DigitalToolsHub.metainfo.xml"))});
    QVERIFY2(vValidation.code == 0, (vValidation.sortie + vValidation.erreurs).constData());
}

void TestPaquet::dependancesCalculees_data()
{
    QTest::addColumn<QString>("champ");
    QTest::addColumn<QString>("paquetDebian");
    // Found by the scan of the program's libraries, and the display plugins named by the build.
    QTest::newRow("C library") << "Depends"
                               << "libc6";
    QTest::newRow("Qt widgets") << "Depends"
                                << "libqt6widgets6";
    QTest::newRow("Qt SVG") << "Depends"
                            << "libqt6svg6";
    QTest::newRow("JSON parser") << "Depends"
                                 << "libsimdjson";
    QTest::newRow("display plugins") << "Depends"
                                     << "qt6-qpa-plugins";
    // Wayland desktops get their display plugin, X11 ones can do without.
    QTest::newRow("Wayland plugin") << "Recommends"
                                    << "qt6-wayland";
}

void TestPaquet::dependancesCalculees()
{
    QFETCH(QString, champ);
    QFETCH(QString, paquetDebian);
    const TSortie vChamp = lance(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), FPaquet, champ});
    QCOMPARE(vChamp.code, 0);
    const QStringList vDependances = QString::fromUtf8(vChamp.sortie).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const bool vTrouvee = std::any_of(vDependances.cbegin(), vDependances.cend(), [&](const QString &vDependance) {
        return vDependance.trimmed().startsWith(paquetDebian);
    });
    QVERIFY2(vTrouvee, qPrintable(QString::fromUtf8(vChamp.sortie)));
}

void TestPaquet::lintianSansErreur_data()
{
    QTest::addColumn<QString>("paquet");
    QTest::newRow("the hub") << FPaquet;
#ifdef ZELVO_PAQUET_DEMO
    // The demo's program that the hub installs through the package service.
    QTest::newRow("the demo's package") << QStringLiteral(ZELVO_PAQUET_DEMO);
#endif
}

void TestPaquet::lintianSansErreur()
{
    QFETCH(QString, paquet);
    if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty())
        QSKIP("lintian not found: install the Debian package lintian (listed in scripts/lib/commun.sh)");
    QVERIFY2(QFileInfo(paquet).isFile(), qPrintable(paquet));
    // Debian's own checks of a package: errors refused, what else it says shown.
    const TSortie vLintian =
        lance(QStringLiteral("lintian"), {QStringLiteral("--allow-root"), QStringLiteral("--info"), paquet});
    const QByteArray vTout = vLintian.sortie + vLintian.erreurs;
    qInfo().noquote() << "lintian" << QFileInfo(paquet).fileName() << "(exit" << vLintian.code << "):\n"
                      << (vTout.isEmpty() ? QByteArray("(nothing to say)") : vTout);
    QVERIFY2(vLintian.code == 0, vTout.constData());
    QVERIFY2(!vLintian.sortie.startsWith("E: ") && !vLintian.sortie.contains("\nE: "), vTout.constData());
}

void TestPaquet::leProgrammeDeballeSAffiche_data()
{
    QTest::addColumn<bool>("sansTables");
    // The second row shows that the first would notice tables the program did not find.
    QTest::newRow("as unpacked") << false;
    QTest::newRow("tables taken away") << true;
}

void TestPaquet::leProgrammeDeballeSAffiche()
{
    QFETCH(bool, sansTables);
    QTemporaryDir vEssai;
    QVERIFY(vEssai.isValid());
    QString vCommande = dansLaRacine(QStringLiteral("usr/bin/zelvo-hub"));
    if (sansTables) {
        // A copy of the unpacked program alone, started through a link as the command is.
        QVERIFY(QDir().mkpath(vEssai.filePath(QStringLiteral("lib"))));
        QVERIFY(QFile::copy(dansLaRacine(QStringLiteral("usr/lib/zelvo-hub/zelvo-hub")),
                            vEssai.filePath(QStringLiteral("lib/zelvo-hub"))));
        vCommande = vEssai.filePath(QStringLiteral("zelvo-hub"));
        QVERIFY(QFile::link(QStringLiteral("lib/zelvo-hub"), vCommande));
    }

    QProcessEnvironment vEnvironnement = QProcessEnvironment::systemEnvironment();
    for (const char *vVariable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString vDossier = vEssai.filePath(QString::fromLatin1(vVariable).toLower());
        QVERIFY(QDir().mkpath(vDossier));
        QVERIFY(QFile::setPermissions(vDossier, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        vEnvironnement.insert(QString::fromLatin1(vVariable), vDossier);
    }
    vEnvironnement.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    vEnvironnement.insert(QStringLiteral("ZELVO_NETWORK"), QStringLiteral("offline"));
    vEnvironnement.insert(QStringLiteral("ZELVO_QUITTER_APRES_AFFICHAGE"), QStringLiteral("1"));
    // The translation warnings must reach the output whatever the caller's logging rules say.
    vEnvironnement.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.qpa.*=false;zelvo.*.warning=true"));

    const TSortie vHub = lance(vCommande, {}, vEnvironnement);
    const QByteArray vTout = vHub.sortie + vHub.erreurs;
    QVERIFY2(vHub.code == 0, vTout.constData());
    QVERIFY2(vHub.sortie.contains("premier-affichage"), vTout.constData());
    QVERIFY2(QFile::exists(vEssai.filePath(QStringLiteral("xdg_data_home/ZelvoDigitalToolsHub/params.dat"))),
             "the unpacked program keeps its settings in the given data folder");
    QCOMPARE(vTout.contains("translation table missing"), sansTables);
}

QTEST_GUILESS_MAIN(TestPaquet)
#include "tst_paquet.moc"
