#include "AppImages.h"
#include "BoiteMessage.h"
#include "Installations.h"
#include "MessagesCatalogue.h"
#include "Utilitaires.h"
#include "platform/Processus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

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
    void desinstalleurNonSur_data();
    void desinstalleurNonSur();
    void demarreCeQuiAEteVerifie();
    void dossierEchangePendantLesDemarrages();

private:
    QString chemin(const QString &pRelatif) const { return FDossier->filePath(pRelatif); }
    // Writes pContenu at pRelatif (folders made), with the right to run it when pExecutable.
    QString ecrit(const QString &pRelatif, const QByteArray &pContenu, bool pExecutable = false) const;
    // Places an AppImage of pXiocd through the installations, its picture in the hub folder's cache.
    void placeAppImage(const QString &pXiocd);

    // An uninstaller at pRelatif that appends pMarque to the test's mark file, then ends.
    QString ecritDesinstalleurTemoin(const QString &pRelatif, const QByteArray &pMarque) const;
    QByteArray marques() const;

    std::unique_ptr<QTemporaryDir> FDossier;
    QHash<QByteArray, QByteArray> FEnvironnementAvant;
    mode_t FMasqueAvant = 0;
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
    // The folders a test makes follow the mask: one that lets the group write would make every
    // folder untrusted.
    FMasqueAvant = ::umask(022);
    QVERIFY(QDir().mkpath(chemin("home")));
    QVERIFY(QDir().mkpath(chemin("programmes")));
    lb_programmeNonSur = QStringLiteral("non lancé : %1");
}

void TestDesinstallation::cleanup()
{
    ::umask(FMasqueAvant);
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

QString TestDesinstallation::ecritDesinstalleurTemoin(const QString &pRelatif, const QByteArray &pMarque) const
{
    return ecrit(pRelatif, "#!/bin/sh\necho " + pMarque + " >> '" + QFile::encodeName(chemin("marques")) + "'\n", true);
}

QByteArray TestDesinstallation::marques() const
{
    QFile vFichier(chemin("marques"));
    return vFichier.open(QIODevice::ReadOnly) ? vFichier.readAll() : QByteArray();
}

namespace {

constexpr uid_t PERSONNE = 65534;

} // namespace

void TestDesinstallation::desinstalleurNonSur_data()
{
    QTest::addColumn<QString>("relatif");       // what is changed, from the program-files folder ("": that folder)
    QTest::addColumn<int>("droits");            // mode given to it; 0: left as it is
    QTest::addColumn<bool>("autreUtilisateur"); // given to another user

    QTest::newRow("program folder writable by its group") << "Zelvo/Viewer" << 0775 << false;
    QTest::newRow("program folder writable by others") << "Zelvo/Viewer" << 0757 << false;
    QTest::newRow("maker folder writable by others") << "Zelvo" << 0777 << false;
    QTest::newRow("program-files folder writable by all, sticky") << "" << 01777 << false;
    QTest::newRow("uninstaller writable by its group") << "Zelvo/Viewer/uninstall" << 0770 << false;
    QTest::newRow("uninstaller writable by others") << "Zelvo/Viewer/uninstall" << 0707 << false;
    QTest::newRow("program folder of another user") << "Zelvo/Viewer" << 0 << true;
    QTest::newRow("maker folder of another user") << "Zelvo" << 0 << true;
    QTest::newRow("program-files folder of another user") << "" << 0 << true;
    QTest::newRow("uninstaller of another user") << "Zelvo/Viewer/uninstall" << 0 << true;
}

void TestDesinstallation::desinstalleurNonSur()
{
    QFETCH(QString, relatif);
    QFETCH(int, droits);
    QFETCH(bool, autreUtilisateur);
    if (autreUtilisateur && ::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    ecrit(PROGRAMME, "#!/bin/sh\n", true);
    const QString vDesinstalleur = ecritDesinstalleurTemoin("programmes/Zelvo/Viewer/uninstall", "lance");
    QVERIFY(!vDesinstalleur.isEmpty());
    const QByteArray vCible = QFile::encodeName(chemin("programmes/" + relatif));
    if (droits != 0)
        QCOMPARE(::chmod(vCible.constData(), static_cast<mode_t>(droits)), 0);
    if (autreUtilisateur)
        QCOMPARE(::chown(vCible.constData(), PERSONNE, PERSONNE), 0);

    // Offered as before: the user meets the reason on trying.
    TInstallations vInstallations;
    QVERIFY(vInstallations.peutDesinstaller(logiciel("ZVIEWER", RELATIF)));
    QSignalSpy vTerminee(&vInstallations, &TInstallations::desinstallationTerminee);
    vInstallations.desinstalle(logiciel("ZVIEWER", RELATIF));
    QVERIFY(vTerminee.wait(10000));
    QCOMPARE(vTerminee.takeFirst(), (QList<QVariant>{"ZVIEWER", false}));
    QCOMPARE(vInstallations.messageDeDesinstallation("ZVIEWER"), QString("non lancé : %1").arg(vDesinstalleur));
    QVERIFY(!vInstallations.estEnCoursDeDesinstallation("ZVIEWER"));
    // Never run, and the program is still there.
    QCOMPARE(marques(), QByteArray());
    QVERIFY(QFileInfo::exists(chemin(PROGRAMME)));
}

void TestDesinstallation::demarreCeQuiAEteVerifie()
{
    ecrit(PROGRAMME, "#!/bin/sh\n", true);
    const QString vDesinstalleur = ecritDesinstalleurTemoin("programmes/Zelvo/Viewer/uninstall", "verifie");
    // Another folder, another user's where the test may give it, with its own uninstaller.
    ecritDesinstalleurTemoin("autre/uninstall", "autre");
    if (::geteuid() == 0)
        for (const QString &vNom : {chemin("autre"), chemin("autre/uninstall")})
            QCOMPARE(::chown(QFile::encodeName(vNom).constData(), PERSONNE, PERSONNE), 0);

    TResultat<plateforme::TProgrammeVerifie> vProgramme =
        plateforme::TProgrammeVerifie::ouvre(chemin("programmes"), vDesinstalleur);
    QVERIFY2(vProgramme.ok(), qPrintable(vProgramme.message()));
    // Checked; the folder is now swapped for a link to the other one before the start.
    QVERIFY(QDir().rename(chemin("programmes/Zelvo/Viewer"), chemin("programmes/Zelvo/Viewer.vrai")));
    QVERIFY(QFile::link(chemin("autre"), chemin("programmes/Zelvo/Viewer")));
    // Opened again now, it is refused: a link stands on the way.
    const TResultat<plateforme::TProgrammeVerifie> vApres =
        plateforme::TProgrammeVerifie::ouvre(chemin("programmes"), vDesinstalleur);
    QVERIFY(!vApres.ok());
    QCOMPARE(vApres.erreur().motDeStatut, QString(plateforme::MOT_PROGRAMME_NON_SUR));

    const TResultat<qint64> vLance = vProgramme->demarre();
    QVERIFY2(vLance.ok(), qPrintable(vLance.message()));
    plateforme::TFinDeProcessus vFin(vLance.valeur());
    QSignalSpy vTermine(&vFin, &plateforme::TFinDeProcessus::termine);
    QVERIFY(vTermine.wait(10000));
    QCOMPARE(vTermine.first().at(0).toInt(), 0);
    QCOMPARE(marques(), QByteArray("verifie\n"));
}

void TestDesinstallation::dossierEchangePendantLesDemarrages()
{
    ecrit(PROGRAMME, "#!/bin/sh\n", true);
    const QString vDesinstalleur = ecritDesinstalleurTemoin("programmes/Zelvo/Viewer/uninstall", "verifie");
    ecritDesinstalleurTemoin("autre/uninstall", "autre");
    const QString vSentinelle = ecrit("sentinelle", "");
    if (::geteuid() == 0)
        for (const QString &vNom : {chemin("autre"), chemin("autre/uninstall")})
            QCOMPARE(::chown(QFile::encodeName(vNom).constData(), PERSONNE, PERSONNE), 0);
    const QByteArray vDossier = QFile::encodeName(chemin("programmes/Zelvo/Viewer"));
    const QByteArray vDeCote = vDossier + ".vrai";
    const QByteArray vAutre = QFile::encodeName(chemin("autre"));

    // Another user's program watches the uninstaller being read. The hub reads it twice to judge
    // it (once to offer the removal, once before the start); right after the second reading, the
    // program swaps the folder for a link to its own, while the hub goes on to start.
    const int vInotify = ::inotify_init1(IN_CLOEXEC);
    QVERIFY(vInotify >= 0);
    const auto vFermeInotify = qScopeGuard([vInotify] { ::close(vInotify); });
    // Openings are watched too: two closings in a row unread would be told as one.
    const int vSurveille =
        ::inotify_add_watch(vInotify, QFile::encodeName(vDesinstalleur).constData(), IN_OPEN | IN_CLOSE_NOWRITE);
    const int vSurveilleSentinelle =
        ::inotify_add_watch(vInotify, QFile::encodeName(vSentinelle).constData(), IN_OPEN | IN_CLOSE_NOWRITE);
    QVERIFY(vSurveille >= 0 && vSurveilleSentinelle >= 0);
    std::atomic<int> vLectures = 0;
    std::atomic<int> vSentinelles = 0;
    std::thread vEchange([&] {
        alignas(inotify_event) char vTampon[4096];
        for (;;) {
            const ssize_t vLus = ::read(vInotify, vTampon, sizeof vTampon);
            if (vLus <= 0)
                return;
            for (ssize_t vPosition = 0; vPosition < vLus;) {
                const auto *vEvenement = reinterpret_cast<const inotify_event *>(vTampon + vPosition);
                vPosition += static_cast<ssize_t>(sizeof(inotify_event) + vEvenement->len);
                if (vEvenement->mask & IN_IGNORED)
                    return;
                if (!(vEvenement->mask & IN_CLOSE_NOWRITE))
                    continue;
                if (vEvenement->wd == vSurveilleSentinelle) {
                    ++vSentinelles;
                } else if (++vLectures == 2 && ::rename(vDossier.constData(), vDeCote.constData()) == 0) {
                    (void)::symlink(vAutre.constData(), vDossier.constData());
                }
            }
        }
    });
    // Removing the watch wakes the thread with its last event.
    const auto vFinEchange = qScopeGuard([&] {
        ::inotify_rm_watch(vInotify, vSurveilleSentinelle);
        vEchange.join();
    });

    // Every reading so far has been seen by the watcher once it has seen the sentinel read now.
    const auto vToutEstVu = [&] {
        const int vAvant = vSentinelles;
        QFile vLecture(vSentinelle);
        QVERIFY(vLecture.open(QIODevice::ReadOnly));
        vLecture.close();
        QTRY_COMPARE(vSentinelles.load(), vAvant + 1);
    };

    constexpr int ESSAIS = 30;
    TInstallations vInstallations;
    QSignalSpy vTerminee(&vInstallations, &TInstallations::desinstallationTerminee);
    for (int vEssai = 0; vEssai < ESSAIS; ++vEssai) {
        vLectures = 0;
        vInstallations.desinstalle(logiciel("ZVIEWER", RELATIF));
        QVERIFY(vTerminee.wait(10000));
        vTerminee.clear();
        vToutEstVu();
        // The swap was made, and the other user's script never ran.
        QVERIFY(QFileInfo(QFile::decodeName(vDossier)).isSymLink());
        QVERIFY2(!marques().contains("autre"),
                 qPrintable(QStringLiteral("try %1: %2").arg(vEssai).arg(QString::fromUtf8(marques()))));
        // The folder back in place for the next try.
        QCOMPARE(::unlink(vDossier.constData()), 0);
        QCOMPARE(::rename(vDeCote.constData(), vDossier.constData()), 0);
        vToutEstVu();
    }
}

QTEST_GUILESS_MAIN(TestDesinstallation)
#include "tst_desinstallation.moc"
