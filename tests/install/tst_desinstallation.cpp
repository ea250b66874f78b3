#include "AppImages.h"
#include "BoiteMessage.h"
#include "Installations.h"
#include "MessagesCatalogue.h"
#include "Utilitaires.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Removing what the hub installed: an AppImage with its version, entry and icon, or a program
// installed by a script through the uninstaller its folder holds.
class TestDesinstallation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void appImageRetireeSansRienLaisser();
    void rienADesinstaller();
    void desinstalleurDuDossier_data();
    void desinstalleurDuDossier();
    void desinstalleurLance_data();
    void desinstalleurLance();

private:
    QString chemin(const QString &pRelatif) const { return FDossier->filePath(pRelatif); }
    // Writes pContenu at pRelatif (folders made), with the right to run it when pExecutable.
    QString ecrit(const QString &pRelatif, const QByteArray &pContenu, bool pExecutable = false) const;
    // Places an AppImage of pXiocd through the installations, its picture in the hub folder's cache.
    void placeAppImage(const QString &pXiocd);

    std::unique_ptr<QTemporaryDir> FDossier;
    QHash<QByteArray, QByteArray> FEnvironnementAvant;
};

namespace {

const QList<QByteArray> VARIABLES = {"HOME", "XDG_DATA_HOME", "ZELVO_PROGRAM_FILES"};

// A program as installed under the program-files folder, and the way it is named in the catalogue.
const QString PROGRAMME = QStringLiteral("programmes/Zelvo/Viewer/Viewer");
const QString RELATIF = QStringLiteral("Zelvo\\Viewer\\Viewer");

TLogicielATelecharger logiciel(const QString &pXiocd, const QString &pRelatif = {})
{
    TLogicielATelecharger vLogiciel{pXiocd, "Zelvo " + pXiocd, "http://127.0.0.1:1/x.AppImage", "", "1.0.0.0"};
    vLogiciel.urlIcone = QStringLiteral("http://127.0.0.1:1/images/%1_icone.png").arg(pXiocd.toLower());
    vLogiciel.repertoireProgramFiles = pRelatif;
    return vLogiciel;
}

} // namespace

void TestDesinstallation::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    for (const QByteArray &vVariable : VARIABLES)
        FEnvironnementAvant.insert(vVariable, qgetenv(vVariable.constData()));
    qputenv("HOME", QFile::encodeName(chemin("home")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(chemin("home/.local/share")));
    qputenv("ZELVO_PROGRAM_FILES", QFile::encodeName(chemin("programmes")));
    QVERIFY(QDir().mkpath(chemin("home")));
    QVERIFY(QDir().mkpath(chemin("programmes")));
}

void TestDesinstallation::cleanup()
{
    for (auto vIt = FEnvironnementAvant.cbegin(); vIt != FEnvironnementAvant.cend(); ++vIt)
        qputenv(vIt.key().constData(), vIt.value());
}

QString TestDesinstallation::ecrit(const QString &pRelatif, const QByteArray &pContenu, bool pExecutable) const
{
    const QString vChemin = chemin(pRelatif);
    QDir().mkpath(QFileInfo(vChemin).absolutePath());
    QFile vFichier(vChemin);
    if (!vFichier.open(QIODevice::WriteOnly) || vFichier.write(pContenu) != pContenu.size())
        return {};
    QFileDevice::Permissions vDroits = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (pExecutable)
        vDroits |= QFileDevice::ExeOwner;
    vFichier.setPermissions(vDroits);
    return vChemin;
}

void TestDesinstallation::placeAppImage(const QString &pXiocd)
{
    const TLogicielATelecharger vLogiciel = logiciel(pXiocd);
    QImage vImage(40, 30, QImage::Format_RGB32);
    vImage.fill(Qt::darkCyan);
    QVERIFY(vImage.save(getCheminImageCache(getNomFichierCacheImage(vLogiciel.urlIcone)), "PNG"));
    const QString vSource = ecrit("telechargement/" + pXiocd + ".AppImage", QByteArray("\x7f"
                                                                                       "ELF\x02\x01\x01\x00"
                                                                                       "AI\x02\x00\x00\x00\x00\x00",
                                                                                       16) +
                                                                                QByteArray(4096, 'a'));
    TInstallations vInstallations;
    QSignalSpy vTerminee(&vInstallations, &TInstallations::installationTerminee);
    vInstallations.lance(vLogiciel, vSource);
    QVERIFY(vTerminee.wait(20000));
    QCOMPARE(vTerminee.first().at(2).toInt(), 0);
    QVERIFY(QFileInfo(appImages::cheminIcone(pXiocd)).isFile());
}

void TestDesinstallation::appImageRetireeSansRienLaisser()
{
    placeAppImage("ZVIEWER");
    placeAppImage("ZAUTRE");
    const QString vNotes = ecrit("home/Applications/notes.txt", "à garder\n");
    const QStringList vFichiers = {getCheminAppImage("ZVIEWER"), getCheminAppImage("ZVIEWER") + ".version",
                                   appImages::cheminEntreeBureau("ZVIEWER"), appImages::cheminIcone("ZVIEWER")};
    for (const QString &vFichier : vFichiers)
        QVERIFY2(QFileInfo::exists(vFichier), qPrintable(vFichier));

    TInstallations vInstallations;
    QVERIFY(vInstallations.peutDesinstaller(logiciel("ZVIEWER")));
    QSignalSpy vTerminee(&vInstallations, &TInstallations::desinstallationTerminee);
    vInstallations.desinstalle(logiciel("ZVIEWER"));
    // Removed on a worker; meanwhile it is not offered a second time.
    QVERIFY(vInstallations.estEnCoursDeDesinstallation("ZVIEWER"));
    QVERIFY(!vInstallations.peutDesinstaller(logiciel("ZVIEWER")));
    QVERIFY(vTerminee.wait(20000));
    QCOMPARE(vTerminee.takeFirst(), (QList<QVariant>{"ZVIEWER", true}));

    for (const QString &vFichier : vFichiers)
        QVERIFY2(!QFileInfo::exists(vFichier), qPrintable(vFichier));
    QCOMPARE(getVersionLogicielInstalle(RELATIF, "ZVIEWER"), QString());
    QVERIFY(!vInstallations.peutDesinstaller(logiciel("ZVIEWER")));
    QVERIFY(!vInstallations.estEnCoursDeDesinstallation("ZVIEWER"));
    // Nothing else: the other program and the user's own file stay.
    QVERIFY(QFileInfo::exists(vNotes));
    for (const QString &vFichier :
         {getCheminAppImage("ZAUTRE"), appImages::cheminEntreeBureau("ZAUTRE"), appImages::cheminIcone("ZAUTRE")})
        QVERIFY2(QFileInfo::exists(vFichier), qPrintable(vFichier));
    QVERIFY(vInstallations.peutDesinstaller(logiciel("ZAUTRE")));

    // Already gone: removing again is no failure of the files, and changes nothing.
    QCOMPARE(appImages::retire("ZVIEWER"), std::nullopt);
    QVERIFY(QFileInfo::exists(getCheminAppImage("ZAUTRE")));
}

void TestDesinstallation::rienADesinstaller()
{
    ecrit(PROGRAMME, "#!/bin/sh\n", true);
    TInstallations vInstallations;
    QVERIFY(!vInstallations.peutDesinstaller(logiciel("ZVIEWER", RELATIF)));
    QSignalSpy vTerminee(&vInstallations, &TInstallations::desinstallationTerminee);
    vInstallations.desinstalle(logiciel("ZVIEWER", RELATIF));
    // Told from the event loop, never from inside the call.
    QCOMPARE(vTerminee.size(), 0);
    QVERIFY(vTerminee.wait(10000));
    QCOMPARE(vTerminee.takeFirst(), (QList<QVariant>{"ZVIEWER", false}));
    QVERIFY(QFileInfo::exists(chemin(PROGRAMME)));
}

void TestDesinstallation::desinstalleurDuDossier_data()
{
    QTest::addColumn<QString>("relatif");       // the catalogue's path of the main file
    QTest::addColumn<QString>("nom");           // where the uninstaller is written, from the program's folder
    QTest::addColumn<QByteArray>("contenu");    // its content
    QTest::addColumn<bool>("executable");       // with the right to run it
    QTest::addColumn<QString>("lien");          // "": a file; "fichier": a link to a file outside; "dossier": the
                                                // program's folder is a link to a folder outside
    QTest::addColumn<bool>("programmePresent"); // the main file is installed
    QTest::addColumn<bool>("trouve");

    const QByteArray vScript("#!/bin/sh\nexit 0\n");
    const QByteArray vElf("\x7f"
                          "ELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00",
                          16);
    QTest::newRow("uninstall script") << RELATIF << "uninstall" << vScript << true << "" << true << true;
    QTest::newRow("uninstall.sh") << RELATIF << "uninstall.sh" << vScript << true << "" << true << true;
    QTest::newRow("uninstall program") << RELATIF << "uninstall" << vElf << true << "" << true << true;
    QTest::newRow("none") << RELATIF << "" << QByteArray() << false << "" << true << false;
    QTest::newRow("other name") << RELATIF << "remove.sh" << vScript << true << "" << true << false;
    QTest::newRow("not executable") << RELATIF << "uninstall" << vScript << false << "" << true << false;
    QTest::newRow("not a program") << RELATIF << "uninstall" << QByteArray("rm -rf ~\n") << true << "" << true << false;
    QTest::newRow("in a subfolder") << RELATIF << "bin/uninstall" << vScript << true << "" << true << false;
    QTest::newRow("link to a file outside") << RELATIF << "uninstall" << vScript << true << "fichier" << true << false;
    QTest::newRow("folder linked outside") << RELATIF << "uninstall" << vScript << true << "dossier" << true << false;
    QTest::newRow("program not installed") << RELATIF << "uninstall" << vScript << true << "" << false << false;
    QTest::newRow("program at the root") << "Viewer"
                                         << "uninstall" << vScript << true << "" << true << false;
    QTest::newRow("path leaving the folder") << "..\\Zelvo\\Viewer\\Viewer"
                                             << "uninstall" << vScript << true << "" << true << false;
    QTest::newRow("no path") << ""
                             << "uninstall" << vScript << true << "" << false << false;
}

void TestDesinstallation::desinstalleurDuDossier()
{
    QFETCH(QString, relatif);
    QFETCH(QString, nom);
    QFETCH(QByteArray, contenu);
    QFETCH(bool, executable);
    QFETCH(QString, lien);
    QFETCH(bool, programmePresent);
    QFETCH(bool, trouve);

    // The folder the catalogue's path names, seen from the test's folder.
    QString vProgramme = "programmes/" + QString(relatif).replace('\\', '/');
    if (relatif.startsWith(".."))
        vProgramme = QString(relatif).mid(3).replace('\\', '/');
    const QString vDossier = QFileInfo(vProgramme).path();
    if (lien == "dossier") {
        // The program's folder leads elsewhere: the uninstaller and the program live outside.
        QVERIFY(QDir().mkpath(chemin("ailleurs")));
        QVERIFY(QDir().mkpath(QFileInfo(chemin(vDossier)).absolutePath()));
        QVERIFY(QFile::link(chemin("ailleurs"), chemin(vDossier)));
    }
    if (programmePresent)
        QVERIFY(!ecrit(vProgramme, "#!/bin/sh\n", true).isEmpty());
    if (!nom.isEmpty()) {
        const QString vCible = vDossier + "/" + nom;
        if (lien == "fichier") {
            const QString vDehors = ecrit("ailleurs/uninstall", contenu, executable);
            QVERIFY(QFile::link(vDehors, chemin(vCible)));
        } else {
            QVERIFY(!ecrit(vCible, contenu, executable).isEmpty());
        }
    }

    const QString vTrouve = TInstallations::desinstalleurDe(relatif);
    QCOMPARE(vTrouve, trouve ? chemin(vDossier + "/" + nom) : QString());
    TInstallations vInstallations;
    QCOMPARE(vInstallations.peutDesinstaller(logiciel("ZVIEWER", relatif)), trouve);
}

void TestDesinstallation::desinstalleurLance_data()
{
    QTest::addColumn<int>("codeSortie");
    QTest::addColumn<bool>("reussie");
    QTest::newRow("success") << 0 << true;
    QTest::newRow("failure") << 2 << false;
}

void TestDesinstallation::desinstalleurLance()
{
    QFETCH(int, codeSortie);
    QFETCH(bool, reussie);
    ecrit(PROGRAMME, "#!/bin/sh\n", true);
    // It runs in the program's folder, without a shell that would read its arguments, and waits
    // for the test's mark so that its running state can be seen.
    const QByteArray vScript = "#!/bin/sh\npwd > ../desinstalle-depuis.txt\n"
                               "while [ ! -e ../fin ]; do sleep 0.05; done\n"
                               "rm -f Viewer\nexit " +
                               QByteArray::number(codeSortie) + "\n";
    ecrit("programmes/Zelvo/Viewer/uninstall", vScript, true);

    TInstallations vInstallations;
    QSignalSpy vTerminee(&vInstallations, &TInstallations::desinstallationTerminee);
    vInstallations.desinstalle(logiciel("ZVIEWER", RELATIF));
    QVERIFY(vInstallations.estEnCoursDeDesinstallation("ZVIEWER"));
    QVERIFY(!vInstallations.peutDesinstaller(logiciel("ZVIEWER", RELATIF)));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(chemin("programmes/Zelvo/desinstalle-depuis.txt")), 10000);
    QCOMPARE(vTerminee.size(), 0);
    ecrit("programmes/Zelvo/fin", {});

    QVERIFY(vTerminee.wait(10000));
    QCOMPARE(vTerminee.takeFirst(), (QList<QVariant>{"ZVIEWER", reussie}));
    QFile vDepuis(chemin("programmes/Zelvo/desinstalle-depuis.txt"));
    QVERIFY(vDepuis.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(vDepuis.readAll().trimmed()),
             QFileInfo(chemin("programmes/Zelvo/Viewer")).canonicalFilePath());
    QVERIFY(!QFileInfo::exists(chemin(PROGRAMME)));
    QVERIFY(!vInstallations.estEnCoursDeDesinstallation("ZVIEWER"));
}

QTEST_GUILESS_MAIN(TestDesinstallation)
#include "tst_desinstallation.moc"
