/*
 * Exercises the download window that opens over the main window by serving files from a local HTTP
 * test server and driving the window with clicks, as a user would. Before each test, init builds a
 * fresh temporary data folder (XDG_DATA_HOME points at it), writes the hub settings, starts the
 * server, shows the program's windows and installs a message-box displayer that only records texts
 * in FBoites. cleanup undoes these in reverse order. Most tests start a transfer through the
 * global interface's donwloadLogiciel, then poll the window's controls, found by object name, for
 * status text, progress and visibility. Package tests build real Debian or RPM archives and point
 * installations at a D-Bus connection with no package service.
 */
#include "BoiteMessage.h"
#include "Controles.h"
#include "Download.h"
#include "Fenetres.h"
#include "FenetresDuProgramme.h"
#include "GardeFenetres.h"
#include "Globaux.h"
#include "Installations.h"
#include "PaquetRpmTest.h"
#include "Interface.h"
#include "MainWindow.h"
#include "MessagesCatalogue.h"
#include "PanneauEchelle.h"
#include "RepriseTelechargement.h"
#include "ServeurHttpTest.h"
#include "Translation.h"
#include "Utilitaires.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QProgressBar>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// The download window over the main window, driven as a user does.
class TestDownload : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all test functions.
    void initTestCase();
    // Runs before every test function and before each data row of data-driven ones.
    void init();
    void cleanup();

    void progressionPuisTermine();
    void annulation();
    void repriseMontreLaPartieDejaLa();
    void echecs_data();
    void echecs();
    void disquePlein_data();
    void disquePlein();
    void secondTelechargementRemplaceLeFichier();
    void enregistreSousLeNomDuCatalogue_data();
    void enregistreSousLeNomDuCatalogue();
    void installateurQuiSeTermine();
    void installateurQuiNePeutDemarrer();
    void installateurDuHub();
    void installateurDuHubQuiNePeutDemarrer();
    void paquetSansPackageKit_data();
    void paquetSansPackageKit();
    void paquetEndommage();
    void paquetSuiviJusquALaFin_data();
    void paquetSuiviJusquALaFin();
    void raisonLongueMontreeEntiere();
    void fenetreSeuleDemandeSansAgir();
    void nomEtTailleDuLogiciel();
    void texteTaille_data();
    void texteTaille();
    void fermetureDansChaqueEtat_data();
    void fermetureDansChaqueEtat();

private:
    // The window belongs to the program's windows built in init; every helper below finds its
    // controls by object name under fond(), so they depend on those names staying as they are.
    TfrmDownload *download() const { return lesFenetres().frmDownload; }
    QPushButton *btAnnuler() const { return download()->fond()->findChild<QPushButton *>("btAnnuler"); }
    QPushButton *button2() const { return download()->fond()->findChild<QPushButton *>("Button2"); }
    QString status() const { return download()->fond()->findChild<TTexte *>("lbStatus")->text(); }
    // A text of the window; empty when it has no such control.
    QString texte(const char *pNom) const
    {
        // Also empty when the control exists but is hidden, so a test can tell that a size or name
        // is not shown.
        const auto *vTexte = download()->fond()->findChild<TTexte *>(pNom);
        return vTexte && vTexte->isVisible() ? vTexte->text() : QString();
    }
    QProgressBar *progressBar() const { return download()->fond()->findChild<QProgressBar *>("ProgressBar"); }
    // lyTermine is the part of the window shown only once the file is complete and an installer
    // can be run.
    bool termineAffiche() const { return download()->fond()->findChild<QWidget *>("lyTermine")->isVisible(); }
    // init points XDG_DATA_HOME at FDossier, so this is the hub folder the program reads
    // params.dat from and saves installers under.
    QString hub(const QString &pNom) const { return FDossier->filePath("ZelvoDigitalToolsHub/" + pNom); }
    // Where the installers are saved, under the catalogue's names.
    QString telecharge(const QString &pNom) const { return hub("installeurs/" + pNom); }
    // Lists what a download left where the user would look; see its definition for how stray files
    // are reported.
    QStringList fichiersTelecharges() const;
    void clique(QWidget *pControle) const
    {
        // Clicks at the centre so the press lands inside the control whatever its size after
        // layout.
        QTest::mouseClick(pControle, Qt::LeftButton, {}, pControle->rect().center());
    }
    // Serves pCorps at pChemin and downloads it as program pXiocd, up to the finished state.
    void telechargeJusquAuBout(const QByteArray &pChemin, const QByteArray &pCorps, const QString &pXiocd);
    // Saves a picture of the main window only when asked through the environment.
    void capture(const QString &pNom) const;
    // The status of pFenetre is shown whole: every line of it, inside the card.
    static bool statusEntier(const TfrmDownload &pFenetre);
    // A Debian package built by dpkg-deb, whose maintainer script would leave a mark if it ran.
    QByteArray paquetDebian() const;

    // Recreated by init for each test; reset last in cleanup, which removes the folder and all
    // that the test wrote.
    std::unique_ptr<QTemporaryDir> FDossier;
    // One server per test, so paths added by one test never answer another.
    std::unique_ptr<TServeurHttpTest> FServeur;
    // Owns the windows the program shows; it is reset before the small disk is unmounted and
    // before the server and folder go.
    std::unique_ptr<TFenetresDuProgramme> FFenetres;
    // The hub's folder on a small file system of its own, for the tests that fill it.
    bool FPetitDisque = false;
    // The texts of the message boxes shown.
    QStringList FBoites;
    // The displayer in place before init, put back first in cleanup.
    boiteMessage::TAfficheur FAfficheurAvant;
};

void TestDownload::initTestCase()
{
    // Set before init builds any window, so every test of the run sees it.
    qputenv("ZELVO_NETWORK", "offline");
}

void TestDownload::init()
{
    gardeFenetres();
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    // Redirects the program's data to the temporary folder, so no test touches the user's real hub
    // files.
    qputenv("XDG_DATA_HOME", FDossier->path().toUtf8());
    QDir().mkpath(hub(""));
    QFile vParametres(hub("params.dat"));
    QVERIFY(vParametres.open(QIODevice::WriteOnly));
    // The settings must exist before the windows are built below, which read them.
    vParametres.write(R"({"langue":1,"statusFermer":1})"
                      "\r\n");
    vParametres.close();
    FServeur = std::make_unique<TServeurHttpTest>();
    // A server that fails to start fails the test here, before any download is tried.
    QVERIFY(FServeur->demarre());

    FFenetres = std::make_unique<TFenetresDuProgramme>(QStringList{});
    lesFenetres().frmMain->show();
    // The geometry checks of several tests need the main window laid out on screen.
    QVERIFY(QTest::qWaitForWindowExposed(lesFenetres().frmMain));
    FBoites.clear();
    // installe returns the displayer it replaces; recording the texts lets tests compare exactly
    // which boxes were shown, and none reach the screen.
    FAfficheurAvant =
        boiteMessage::installe([this](boiteMessage::TGenre, const QString &pTexte) { FBoites.append(pTexte); });
}

void TestDownload::cleanup()
{
    boiteMessage::installe(FAfficheurAvant);
    // Windows go before the unmount, so a download still running cannot write to a folder that is
    // being detached.
    FFenetres.reset();
    if (FPetitDisque)
        QCOMPARE(::umount2(QFile::encodeName(hub("")).constData(), MNT_DETACH), 0);
    // Reset here so the next test does not try to unmount a folder it never mounted.
    FPetitDisque = false;
    FServeur.reset();
    FDossier.reset();
}

QStringList TestDownload::fichiersTelecharges() const
{
    // Nothing of a download in the hub folder itself, where the hub's own files are.
    QStringList vDuHub = QDir(hub("")).entryList(QDir::Files);
    // The settings written by init are the one file allowed in the hub folder itself.
    vDuHub.removeAll("params.dat");
    if (!vDuHub.isEmpty())
        return QStringList{"(in the hub folder)"} + vDuHub;
    // QDir::Files without QDir::Hidden leaves out hidden files, which is why the disk filler in
    // disquePlein is hidden.
    return QDir(telecharge("")).entryList(QDir::Files);
}

bool TestDownload::statusEntier(const TfrmDownload &pFenetre)
{
    const auto *vStatus = pFenetre.fond()->findChild<TTexte *>("lbStatus");
    const auto *vCarte = pFenetre.fond()->findChild<QWidget *>("Rectangle1");
    // The status rectangle in the card's coordinates, to check that it lies inside the card.
    const QRect vDansLaCarte(vStatus->mapTo(vCarte, QPoint(0, 0)), vStatus->size());
    // Whole means visible, wrapping, at least as tall as heightForWidth asks at its current width
    // (a shorter label would cut lines off), inside the card, and the card inside the window's
    // background.
    const bool vEntier =
        vStatus->isVisible() && vStatus->wordWrap() && vStatus->height() >= vStatus->heightForWidth(vStatus->width()) &&
        vCarte->rect().contains(vDansLaCarte) &&
        pFenetre.fond()->rect().contains(QRect(vCarte->mapTo(pFenetre.fond(), QPoint(0, 0)), vCarte->size()));
    if (!vEntier)
        qWarning() << "status" << vDansLaCarte << "needs" << vStatus->heightForWidth(vStatus->width()) << "card"
                   << vCarte->rect();
    return vEntier;
}

void TestDownload::capture(const QString &pNom) const
{
    // ZELVO_DOSSIER_CAPTURES=<folder> keeps a picture of each state, to look at the design.
    const QString vCaptures = qEnvironmentVariable("ZELVO_DOSSIER_CAPTURES");
    // Nothing is saved when the variable is unset, so normal runs write no pictures.
    if (!vCaptures.isEmpty())
        lesFenetres().frmMain->grab().save(QStringLiteral("%1/download-%2.png").arg(vCaptures, pNom));
}

void TestDownload::telechargeJusquAuBout(const QByteArray &pChemin, const QByteArray &pCorps, const QString &pXiocd)
{
    // A 200 answer with the whole body in one go, so the window reaches the finished state
    // quickly.
    FServeur->ajoute(pChemin, TServeurHttpTest::reponse(200, pCorps));
    // The empty fourth field gives no SHA-256 to check.
    globaux().interface->donwloadLogiciel({pXiocd, "Programme", FServeur->url(pChemin).toString(), ""});
    // QTRY_VERIFY keeps the event loop running, which the transfer needs to progress, up to its
    // default timeout.
    QTRY_VERIFY(termineAffiche());
    QVERIFY(button2()->isVisible());
}

void TestDownload::progressionPuisTermine()
{
    // 96 KiB served with the pacing argument, so the transfer lasts long enough to be seen midway.
    const QByteArray vCorps(96 * 1024, 'z');
    FServeur->ajoute("/lent.bin", TServeurHttpTest::reponse(200, vCorps), {4 * 1024, 40});

    // The expected SHA-256 is that of the body itself, so the check passes and the file is kept.
    globaux().interface->donwloadLogiciel(
        {"SELECTOR", "Selector", FServeur->url("/lent.bin").toString(),
         QString::fromLatin1(QCryptographicHash::hash(vCorps, QCryptographicHash::Sha256).toHex())});
    // Over the whole main window, in front.
    QVERIFY(download()->estPrete());
    // The window's background is placed inside the main window's scaled layer and fills it, rather
    // than opening as a window of its own.
    QCOMPARE(download()->fond()->parentWidget(), lesFenetres().frmMain->lyScaled());
    QCOMPARE(download()->fond()->geometry(), lesFenetres().frmMain->lyScaled()->rect());
    QCOMPARE(status(), lb_telechargementencours);
    QCOMPARE(btAnnuler()->text(), lb_annuler);

    // The bar moves while the bytes arrive, and the window keeps answering meanwhile.
    QTRY_VERIFY(progressBar()->value() > 0);
    // A value between zero and the maximum proves the bar was seen mid-transfer, not only at its
    // end.
    QVERIFY(progressBar()->value() < progressBar()->maximum());
    // The maximum is the announced size in bytes, here 98304.
    QCOMPARE(progressBar()->maximum(), vCorps.size());
    QVERIFY(btAnnuler()->isEnabled() && !termineAffiche());
    QCOMPARE(download()->TailleTotaleOctets(), qint64(vCorps.size()));
    capture("transfert");
    // The five-minute refresh may run meanwhile without disturbing the transfer.
    globaux().interface->refresh();
    QVERIFY(download()->transfert().enCours());

    QTRY_VERIFY(termineAffiche());
    // lyDownload, the transfer part, is hidden once the finished part shows.
    QVERIFY(!download()->fond()->findChild<QWidget *>("lyDownload")->isVisible());
    QCOMPARE(progressBar()->value(), progressBar()->maximum());
    // Saved under the last part of the URL path, and nothing else left behind.
    QCOMPARE(fichiersTelecharges(), QStringList{"lent.bin"});
    QFile vFichier(telecharge("lent.bin"));
    QVERIFY(vFichier.open(QIODevice::ReadOnly));
    QCOMPARE(vFichier.readAll(), vCorps);
    capture("termine");
}

void TestDownload::annulation()
{
    // 400 KiB with the pacing argument, long enough to click Cancel before the end.
    FServeur->ajoute("/lent.bin", TServeurHttpTest::reponse(200, QByteArray(400 * 1024, 'z')), {4 * 1024, 40});

    globaux().interface->donwloadLogiciel({"SELECTOR", "Selector", FServeur->url("/lent.bin").toString(), ""});
    QTRY_VERIFY(progressBar()->value() > 0);
    // Clicked once bytes have arrived, so a transfer in progress is what gets cancelled.
    clique(btAnnuler());

    QTRY_COMPARE(status(), lb_telechargementannule);
    QCOMPARE(btAnnuler()->text(), lb_fermer);
    // The Tag property tells the button's next click to close rather than cancel.
    QCOMPARE(btAnnuler()->property("Tag").toInt(), int(TfrmDownload::TAG_FERMER));
    QVERIFY(!termineAffiche());
    // A cancelled download leaves no partial file where the user would look.
    QCOMPARE(fichiersTelecharges(), QStringList{});
    QVERIFY(!download()->transfert().enCours());
    capture("annule");

    // The same button now closes the window.
    clique(btAnnuler());
    QVERIFY(!download()->estPrete());
}

// A download that continues an interrupted one: the bar starts at the part already there.
void TestDownload::repriseMontreLaPartieDejaLa()
{
    // The bytes vary with their position, unlike the uniform bodies of other tests, so the final
    // comparison also checks where the resumed part joins the part already there.
    QByteArray vCorps(96 * 1024, Qt::Uninitialized);
    for (int vIndex = 0; vIndex < vCorps.size(); ++vIndex)
        vCorps[vIndex] = static_cast<char>(vIndex % 251);
    // 64 KiB, that is 65536 bytes out of 98304: the server then sends bytes 65536 to 98303, as the
    // Content-Range below says.
    const qint64 vDejaLa = 64 * 1024;
    const QUrl vUrl = FServeur->url("/lent.bin");
    QVERIFY(QDir().mkpath(telecharge("")));
    // The partial file and the state file both take their paths from the destination and the URL;
    // files under other paths would not be taken as an earlier attempt.
    QFile vPartiel(TRepriseTelechargement::cheminPartiel(telecharge("lent.bin"), vUrl));
    QVERIFY(vPartiel.open(QIODevice::WriteOnly));
    vPartiel.write(vCorps.left(vDejaLa));
    vPartiel.close();
    TRepriseTelechargement vEtat;
    vEtat.url = vUrl;
    // Matches the ETag the server sends back with the rest, so the partial file is kept and
    // continued.
    vEtat.validateur = "\"v1\"";
    vEtat.tailleTotale = vCorps.size();
    QVERIFY(vEtat.ecrit(TRepriseTelechargement::cheminEtat(telecharge("lent.bin"), vUrl)));
    // 206 with only the missing 32 KiB, as a server that honours a Range request would answer.
    TServeurHttpTest::TReponse vSuite = TServeurHttpTest::reponse(206, vCorps.mid(vDejaLa));
    vSuite.entetes = {{"Content-Range", "bytes 65536-98303/98304"}, {"ETag", "\"v1\""}};
    FServeur->ajoute("/lent.bin", vSuite, {4 * 1024, 40});

    // Stays -1 until the transfer signals its start; the bar's value is read at that moment.
    int vValeurAuDebut = -1;
    connect(&download()->transfert(), &TTelechargement::debut, this,
            [this, &vValeurAuDebut] { vValeurAuDebut = progressBar()->value(); });
    globaux().interface->donwloadLogiciel(
        {"SELECTOR", "Selector", vUrl.toString(),
         QString::fromLatin1(QCryptographicHash::hash(vCorps, QCryptographicHash::Sha256).toHex())});
    QTRY_VERIFY(vValeurAuDebut >= 0);
    // At its start the bar already shows the 65536 bytes on disk, not zero.
    QCOMPARE(vValeurAuDebut, int(vDejaLa));
    QCOMPARE(progressBar()->maximum(), vCorps.size());
    QTRY_VERIFY(termineAffiche());
    // The last request asked only for what was missing, from byte 65536 to the end.
    QCOMPARE(FServeur->requetesRecues().last().entete("Range"), QByteArray("bytes=65536-"));
    QCOMPARE(fichiersTelecharges(), QStringList{"lent.bin"});
    QFile vFichier(telecharge("lent.bin"));
    QVERIFY(vFichier.open(QIODevice::ReadOnly));
    QVERIFY(vFichier.readAll() == vCorps);
}

void TestDownload::echecs_data()
{
    QTest::addColumn<int>("statut");
    QTest::addColumn<qint64>("annoncee");
    QTest::addColumn<QString>("sha256");
    // 404: the server refuses the file.
    QTest::newRow("introuvable") << 404 << qint64(-1) << "";
    // The answer announces 1000000 bytes but sends 20000, so the body ends early.
    QTest::newRow("tronqué") << 200 << qint64(1000000) << "";
    // An expected SHA-256 that the served body's hash does not match.
    QTest::newRow("sha256 faux") << 200 << qint64(-1) << QString(64, '0');
}

void TestDownload::echecs()
{
    QFETCH(int, statut);
    QFETCH(qint64, annoncee);
    QFETCH(QString, sha256);
    // annoncee is passed to the server's answer as its announced size.
    FServeur->ajoute("/setup.bin", TServeurHttpTest::reponse(statut, QByteArray(20000, 'x'), annoncee));

    globaux().interface->donwloadLogiciel({"SELECTOR", "Selector", FServeur->url("/setup.bin").toString(), sha256});
    QTRY_COMPARE(status(), lb_telechargementechoue);
    QCOMPARE(btAnnuler()->text(), lb_fermer);
    // No installer is offered, and no partial file is left.
    QVERIFY(!termineAffiche());
    QVERIFY(!button2()->isVisible());
    QCOMPARE(fichiersTelecharges(), QStringList{});
    QVERIFY(!status().isEmpty());
    // Only a full disk has a message of its own.
    QCOMPARE(FBoites, QStringList{});
    capture("echec");

    // Once failed, the button closes the window.
    clique(btAnnuler());
    QVERIFY(!download()->estPrete());
}

// The disk of the hub's folder has no room for the installer: the user is told so, and where.
void TestDownload::disquePlein_data()
{
    QTest::addColumn<bool>("rempliEnCours");
    // The size announced is more than the room left: nothing is written.
    QTest::newRow("taille annoncée trop grande") << false;
    // The room goes while the bytes arrive (another program fills the disk).
    QTest::newRow("disque rempli pendant le transfert") << true;
}

void TestDownload::disquePlein()
{
    QFETCH(bool, rempliEnCours);
    // mount needs root; without it the test is skipped, not failed.
    if (::geteuid() != 0)
        QSKIP("mounting the small file system that fills up needs root (CI runs as root)");
    const QByteArray vDossier = QFile::encodeName(hub(""));
    // A 2 MiB tmpfs mounted over the hub folder; for the rest of the test it hides what init wrote
    // there, and cleanup unmounts it.
    if (::mount("tmpfs", vDossier.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=2m,mode=0700") != 0)
        QSKIP(qPrintable(QStringLiteral("a 2 MiB tmpfs cannot be mounted here: %1").arg(std::strerror(errno))));
    // Set only after a successful mount, so cleanup unmounts only what this test mounted.
    FPetitDisque = true;

    // 1.5 MiB fits in 2 MiB, so in that case the room must be taken during the transfer; 3 MiB
    // does not fit even on an empty disk.
    const QByteArray vCorps(rempliEnCours ? 1536 * 1024 : 3 * 1024 * 1024, 'z');
    // Paced only when filling, leaving time to fill the disk between pieces.
    FServeur->ajoute("/gros.bin", TServeurHttpTest::reponse(200, vCorps), {64 * 1024, rempliEnCours ? 20 : 0});
    globaux().interface->donwloadLogiciel({"SELECTOR", "Selector", FServeur->url("/gros.bin").toString(), ""});
    if (rempliEnCours) {
        // Filling starts only once bytes have arrived, so the failure happens mid-transfer.
        QTRY_VERIFY(progressBar()->value() > 0);
        // Hidden, so that it is not taken for something the download left.
        const int vRemplissage =
            ::open((vDossier + "/.remplissage").constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        QVERIFY(vRemplissage >= 0);
        const QByteArray vBloc(64 * 1024, 'r');
        // 64 KiB writes until one fails, then 4096-byte writes, then single bytes, so each smaller
        // size takes up what the larger ones could not.
        for (const qsizetype vTaille : {vBloc.size(), qsizetype(4096), qsizetype(1)}) {
            // Stops when write returns 0 or -1, as it does on a full disk.
            while (::write(vRemplissage, vBloc.constData(), static_cast<size_t>(vTaille)) > 0) {
            }
        }
        ::close(vRemplissage);
    }

    QTRY_COMPARE(status(), lb_telechargementechoue);
    QVERIFY(download()->transfert().disquePlein());
    // telecharge("") ends with a slash; chopped(1) drops it, so the box names the installers
    // folder as the user sees it.
    QCOMPARE(FBoites, QStringList{lb_disquePlein.arg(QDir::toNativeSeparators(telecharge("").chopped(1)))});
    QVERIFY2(FBoites.first().contains(telecharge("").chopped(1)), qPrintable(FBoites.first()));
    QCOMPARE(btAnnuler()->text(), lb_fermer);
    QVERIFY(!termineAffiche());
    // The hidden filler is not counted, so this still proves the download left nothing.
    QCOMPARE(fichiersTelecharges(), QStringList{});
    capture(rempliEnCours ? "disque-rempli" : "disque-trop-petit");
}

void TestDownload::secondTelechargementRemplaceLeFichier()
{
    // 30000 bytes of '1' saved as setup.bin.
    telechargeJusquAuBout("/v1/setup.bin", QByteArray(30000, '1'), "SELECTOR");
    // Closed through the interface, as the user would before asking for another program.
    globaux().interface->closeDownload();
    QVERIFY(!download()->estPrete());
    // Same file name from another path, but only 100 bytes long.
    telechargeJusquAuBout("/v2/setup.bin", QByteArray(100, '2'), "SELECTOR");
    QFile vFichier(telecharge("setup.bin"));
    QVERIFY(vFichier.open(QIODevice::ReadOnly));
    // Exactly 100 bytes of '2': a file still 30000 bytes long with only its start overwritten
    // would fail here.
    QCOMPARE(vFichier.readAll(), QByteArray(100, '2'));
    QCOMPARE(fichiersTelecharges(), QStringList{"setup.bin"});
}

void TestDownload::enregistreSousLeNomDuCatalogue_data()
{
    QTest::addColumn<QByteArray>("adresse");
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QString>("fichier");
    // The identification of a 64-bit ELF carrying the AppImage mark (type 2).
    QByteArray vAppImage("\x7f"
                         "ELF\x02\x01\x01\x00AI\x02",
                         11);
    // Padded with zeros to 128 bytes.
    vAppImage += QByteArray(117, '\0');
    // Each row's file must keep the name at the end of its address, whatever its kind.
    QTest::newRow("AppImage") << QByteArray("/logiciel/installeurs/ZPSYCHRO.AppImage") << vAppImage
                              << "ZPSYCHRO.AppImage";
    QTest::newRow("script") << QByteArray("/logiciel/installeurs/ZSELECTOR_setup.sh") << QByteArray("#!/bin/sh\n")
                            << "ZSELECTOR_setup.sh";
    QTest::newRow("Debian package") << QByteArray("/logiciel/installeurs/zelvo-zcheck_1.0.0.0_all.deb")
                                    << QByteArray("!<arch>\ndebian-binary   ") << "zelvo-zcheck_1.0.0.0_all.deb";
}

void TestDownload::enregistreSousLeNomDuCatalogue()
{
    QFETCH(QByteArray, adresse);
    QFETCH(QByteArray, contenu);
    QFETCH(QString, fichier);
    telechargeJusquAuBout(adresse, contenu, "SELECTOR");
    QCOMPARE(fichiersTelecharges(), QStringList{fichier});
    QFile vFichier(telecharge(fichier));
    QVERIFY(vFichier.open(QIODevice::ReadOnly));
    QCOMPARE(vFichier.readAll(), contenu);
    capture(QStringLiteral("termine-") + QFileInfo(fichier).suffix());
}

void TestDownload::installateurQuiSeTermine()
{
    // The script writes its working folder to installe.txt, then waits until a file named fin
    // exists, so it stays running until the test allows it to end.
    telechargeJusquAuBout("/setup.sh", "#!/bin/sh\npwd > installe.txt\nwhile [ ! -e fin ]; do sleep 0.05; done\n",
                          "SELECTOR");
    // Spies made before the click, so signals sent during it are counted.
    QSignalSpy vDemarree(&globaux().interface->installations(), &TInstallations::installationDemarree);
    QSignalSpy vRafraichi(globaux().interface, &TInterface::rafraichi);
    clique(button2());

    // The window goes; the program counts as being installed (the pages draw their spinner from
    // that) until its installer, started in its own folder, ends.
    QVERIFY(!download()->estPrete());
    // QTRY because the installer is started after the window has gone.
    QTRY_VERIFY(globaux().interface->estEnCoursDInstallation("SELECTOR"));
    QCOMPARE(vDemarree.size(), 1);
    QCOMPARE(vDemarree.first().first().toString(), QStringLiteral("SELECTOR"));
    // installe.txt appears among the installers, showing the installer ran with that folder as its
    // working directory.
    QTRY_VERIFY(QFile::exists(telecharge("installe.txt")));
    // No refresh while the installer is still running.
    QCOMPARE(vRafraichi.size(), 0);

    // Creating fin lets the script end.
    QFile vFin(telecharge("fin"));
    QVERIFY(vFin.open(QIODevice::WriteOnly));
    vFin.close();
    // The end of the installer refreshes the views within 10 seconds.
    QVERIFY(vRafraichi.wait(10000));
    QVERIFY(!globaux().interface->estEnCoursDInstallation("SELECTOR"));
    QCOMPARE(vRafraichi.size(), 1);
}

void TestDownload::installateurQuiNePeutDemarrer()
{
    // A text body cannot be run, so starting it fails.
    telechargeJusquAuBout("/setup.bin", "ceci n'est pas un programme", "SELECTOR");
    QSignalSpy vDemarree(&globaux().interface->installations(), &TInstallations::installationDemarree);
    QSignalSpy vTerminee(&globaux().interface->installations(), &TInstallations::installationTerminee);
    QSignalSpy vRafraichi(globaux().interface, &TInterface::rafraichi);
    clique(button2());

    // No message: the program is not counted as being installed and the views are refreshed.
    QVERIFY(vRafraichi.wait(10000));
    // installationDemarree is never sent for an installer that could not start.
    QVERIFY(vDemarree.isEmpty());
    QCOMPARE(vTerminee.size(), 1);
    QCOMPARE(vTerminee.first().at(0).toString(), QStringLiteral("SELECTOR"));
    // installationTerminee carries the program's code and false for failure.
    QCOMPARE(vTerminee.first().at(1).toBool(), false);
    QVERIFY(!globaux().interface->estEnCoursDInstallation("SELECTOR"));
}

void TestDownload::installateurDuHub()
{
    // The hub's own installer: a script that writes its working folder and ends.
    telechargeJusquAuBout("/hub.sh", "#!/bin/sh\npwd > hub-installe.txt\n", XIOCD_HUB);
    // The click is queued so it happens inside the exec below.
    QTimer::singleShot(0, this, [this] { clique(button2()); });
    // Exits with 1 only if the application has not ended by itself within 5 seconds.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    // The hub ends right after starting its installer, which outlives it.
    QCOMPARE(QCoreApplication::exec(), 0);
    // The installer still writes its file after the application's loop has ended.
    QTRY_VERIFY(QFile::exists(telecharge("hub-installe.txt")));
}

void TestDownload::installateurDuHubQuiNePeutDemarrer()
{
    telechargeJusquAuBout("/hub.bin", "ceci n'est pas un programme", XIOCD_HUB);
    QTimer::singleShot(0, this, [this] { clique(button2()); });
    // This time the application must still be running after 500 ms, when the timer ends the loop
    // with 7.
    QTimer::singleShot(500, qApp, [] { QCoreApplication::exit(7); });
    // The hub keeps running, and says the installation could not go on.
    QCOMPARE(QCoreApplication::exec(), 7);
    // The window stays and shows the failure.
    QCOMPARE(status(), lb_telechargementechoue);
    QVERIFY(!termineAffiche());
    clique(btAnnuler());
    QVERIFY(!download()->estPrete());
}

QByteArray TestDownload::paquetDebian() const
{
    // The tree dpkg-deb packs, inside the temporary folder.
    const QString vRacine = FDossier->filePath("racine-deb");
    QDir().mkpath(vRacine + "/DEBIAN");
    QFile vControle(vRacine + "/DEBIAN/control");
    if (!vControle.open(QIODevice::WriteOnly))
        return {};
    // The minimal control fields dpkg-deb needs to build the package.
    vControle.write("Package: zelvo-essai\nVersion: 1.2.0.0-1\nArchitecture: all\nMaintainer: Zelvo <e@zelvo.test>\n"
                    "Description: essai\n");
    vControle.close();
    QFile vScript(vRacine + "/DEBIAN/postinst");
    if (!vScript.open(QIODevice::WriteOnly))
        return {};
    // Creates execute.txt in the hub folder if run, so a test can tell whether the package was
    // installed.
    vScript.write("#!/bin/sh\ntouch " + QFile::encodeName(hub("execute.txt")) + "\n");
    vScript.close();
    // The maintainer script must be executable, or dpkg-deb refuses to build the package.
    vScript.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                           QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                           QFileDevice::ExeOther);
    QProcess vDpkgDeb;
    // --root-owner-group makes every file in the package owned by root, whichever user runs the
    // test.
    vDpkgDeb.start("dpkg-deb", {"--root-owner-group", "--build", vRacine, FDossier->filePath("essai.deb")});
    // Any failure returns an empty array, which each caller rejects with QVERIFY.
    if (!vDpkgDeb.waitForFinished(60000) || vDpkgDeb.exitCode() != 0)
        return {};
    QFile vDeb(FDossier->filePath("essai.deb"));
    return vDeb.open(QIODevice::ReadOnly) ? vDeb.readAll() : QByteArray();
}

void TestDownload::paquetSansPackageKit_data()
{
    QTest::addColumn<QString>("xiocd");
    // Both Debian rows use a package built by paquetDebian; the RPM rows use one made by rpm.
    QTest::addColumn<QString>("adresse");  // on the test's server
    QTest::addColumn<bool>("rpm");         // an RPM package, else a Debian one
    QTest::addColumn<QString>("fichier");  // the name the file has once handed over
    QTest::addColumn<QString>("commande"); // what the user is told to type in its folder
    // The catalogue's own name, which the package tools judge a package by.
    QTest::newRow("a program") << "SELECTOR"
                               << "/logiciel/installeurs/zelvo-essai_1.2.0.0-1_all.deb" << false
                               << "zelvo-essai_1.2.0.0-1_all.deb"
                               << "sudo apt install ./zelvo-essai_1.2.0.0-1_all.deb";
    // The hub's own release takes the same road, and the hub keeps running.
    QTest::newRow("the hub") << XIOCD_HUB << "/hub/zelvo-hub_1.2.0.0_amd64.deb" << false
                             << "zelvo-hub_1.2.0.0_amd64.deb"
                             << "sudo apt install ./zelvo-hub_1.2.0.0_amd64.deb";
    // RPM packages get the dnf command instead of apt.
    QTest::newRow("an RPM package") << "SELECTOR"
                                    << "/logiciel/installeurs/zelvo-essai-1.2-1.noarch.rpm" << true
                                    << "zelvo-essai-1.2-1.noarch.rpm"
                                    << "sudo dnf install ./zelvo-essai-1.2-1.noarch.rpm";
    // A name that hides the kind gets the kind's ending.
    QTest::newRow("a Debian package named setup.exe") << "SELECTOR"
                                                      << "/logiciel/setup.exe" << false << "setup.deb"
                                                      << "sudo apt install ./setup.deb";
    // No file name in the address: the default name installateur plus the kind's ending.
    QTest::newRow("no name in the address") << "SELECTOR"
                                            << "/logiciel/installeurs/" << true << "installateur.rpm"
                                            << "sudo dnf install ./installateur.rpm";
    // Once its %2F are decoded this name would lead out of the installers folder, so the default
    // name is used instead.
    QTest::newRow("a name leading elsewhere") << "SELECTOR"
                                              << "/logiciel/..%2F..%2Fparams.dat" << false << "installateur.deb"
                                              << "sudo apt install ./installateur.deb";
}

void TestDownload::paquetSansPackageKit()
{
    QFETCH(QString, xiocd);
    QFETCH(QString, adresse);
    QFETCH(bool, rpm);
    QFETCH(QString, fichier);
    QFETCH(QString, commande);
    // A whole package of either kind: the hub checks its parts before anything else.
    const QByteArray vPaquet = rpm ? ::rpm(entreesRpm("zelvo-essai", "1.2", "1")) : paquetDebian();
    QVERIFY(!vPaquet.isEmpty());
    // No package service on this bus: nothing may be asked of the machine's.
    globaux().interface->installations().utiliseBusPaquets(QDBusConnection(QStringLiteral("aucun-bus")));
    // The package is saved under the name from its address.
    telechargeJusquAuBout(adresse.toUtf8(), vPaquet, xiocd);
    capture(QStringLiteral("termine-") + QFileInfo(fichier).suffix());
    QSignalSpy vTerminee(&globaux().interface->installations(), &TInstallations::installationTerminee);
    clique(button2());

    // The window stays, waiting for the package service.
    QVERIFY(download()->estPrete());
    QVERIFY(!termineAffiche());
    QCOMPARE(status(), lb_paquetEtatAttente);
    QCOMPARE(btAnnuler()->text(), lb_annuler);
    // Counted as being installed while the package service is awaited.
    QVERIFY(globaux().interface->estEnCoursDInstallation(xiocd));
    capture("paquet-attente");

    // Up to 10 seconds for the installation to end on the bus without a service.
    QTRY_COMPARE_WITH_TIMEOUT(vTerminee.size(), 1, 10000);
    // Told with the file's path and the command that installs it, in the window and in a box;
    // the file is kept, never run, nothing left in the hub folder itself.
    QCOMPARE(fichiersTelecharges(), QStringList{fichier});
    // The message gets the file's full path in native form and the command to type in that folder.
    const QString vMessage = lb_installateurPaquet.arg(QDir::toNativeSeparators(telecharge(fichier)), commande);
    QCOMPARE(status(), vMessage);
    QCOMPARE(FBoites, QStringList{vMessage});
    QCOMPARE(btAnnuler()->text(), lb_fermer);
    QVERIFY(download()->estPrete());
    // QTRY because the status may need a layout pass before it is shown whole.
    QTRY_VERIFY(statusEntier(*download()));
    capture(QStringLiteral("paquet-sans-packagekit-") + QFileInfo(fichier).suffix());
    // The package is kept but never made executable.
    QVERIFY(!(QFile::permissions(telecharge(fichier)) & QFileDevice::ExeOwner));
    // The maintainer script never ran.
    QVERIFY(!QFile::exists(hub("execute.txt")));
    QVERIFY(!globaux().interface->estEnCoursDInstallation(xiocd));
    clique(btAnnuler());
    QVERIFY(!download()->estPrete());
}

void TestDownload::paquetEndommage()
{
    // A whole package, built fresh for this test.
    QByteArray vDeb = paquetDebian();
    QVERIFY(!vDeb.isEmpty());
    // The server sent the package cut short of its data.
    vDeb.chop(100);
    // No package service on this bus: nothing may be asked of the machine's.
    globaux().interface->installations().utiliseBusPaquets(QDBusConnection(QStringLiteral("aucun-bus")));
    telechargeJusquAuBout("/essai.deb", vDeb, "SELECTOR");
    QSignalSpy vTerminee(&globaux().interface->installations(), &TInstallations::installationTerminee);
    clique(button2());
    // The check of the package ends the installation within 10 seconds.
    QVERIFY(vTerminee.wait(10000));

    // Said to be damaged, in the window and whole in a box, before any package service is asked.
    const QString vMessage = lb_paquetEndommage.arg("essai.deb");
    QCOMPARE(status(), vMessage);
    QCOMPARE(FBoites, QStringList{vMessage});
    QCOMPARE(btAnnuler()->text(), lb_fermer);
    capture("paquet-endommage");
    // Nothing of the damaged package was made executable or run.
    QVERIFY(!(QFile::permissions(telecharge("essai.deb")) & QFileDevice::ExeOwner));
    QVERIFY(!QFile::exists(hub("execute.txt")));
    QVERIFY(!globaux().interface->estEnCoursDInstallation("SELECTOR"));
    clique(btAnnuler());
    QVERIFY(!download()->estPrete());
}

void TestDownload::paquetSuiviJusquALaFin_data()
{
    QTest::addColumn<QString>("xiocd");
    QTest::addColumn<bool>("reussi");
    QTest::addColumn<QString>("fin");     // the end told by the installations
    QTest::addColumn<QString>("message"); // as the window shows it
    QTest::addColumn<bool>("boite");      // shown whole in a box too
    // fin is the message key passed to paquetTermine; message is the key of what the window then
    // shows.
    QTest::newRow("installed") << "SELECTOR" << true << "lb_paquetInstalle"
                               << "lb_paquetInstalle" << false;
    // The hub's success shows its own message rather than the one passed to paquetTermine.
    QTest::newRow("the hub installed") << XIOCD_HUB << true << "lb_paquetInstalle"
                                       << "lb_hubPaquetInstalle" << false;
    // A refusal is the only end shown in a box as well.
    QTest::newRow("refused") << "SELECTOR" << false << "lb_paquetNonAutorise"
                             << "lb_paquetNonAutorise" << true;
    QTest::newRow("cancelled") << "SELECTOR" << false << "lb_paquetAnnule"
                               << "lb_paquetAnnule" << false;
}

void TestDownload::paquetSuiviJusquALaFin()
{
    QFETCH(QString, xiocd);
    QFETCH(bool, reussi);
    QFETCH(QString, fin);
    QFETCH(QString, message);
    QFETCH(bool, boite);
    // The window alone, following installations that tell what the package service does.
    TfrmDownload vFenetre;
    QWidget vHote;
    nouvelleGrille(&vHote)->addWidget(vFenetre.fond());
    vHote.resize(800, 400);
    vHote.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vHote));
    const QByteArray vDeb = paquetDebian();
    QVERIFY(!vDeb.isEmpty());
    FServeur->ajoute("/essai.deb", TServeurHttpTest::reponse(200, vDeb));
    // Saved in the temporary folder, not in the hub folder.
    const QString vDestination = FDossier->filePath("essai-telecharge.deb");
    vFenetre.InitialisationDownload(FServeur->url("/essai.deb").toString(), vDestination,
                                    {xiocd, "Essai", FServeur->url("/essai.deb").toString(), ""});
    // DownloadFichier reports whether the transfer could start.
    QVERIFY(vFenetre.DownloadFichier());
    auto *vButton2 = vFenetre.fond()->findChild<QPushButton *>("Button2");
    auto *vBtAnnuler = vFenetre.fond()->findChild<QPushButton *>("btAnnuler");
    auto *vBarre = vFenetre.fond()->findChild<QProgressBar *>("ProgressBar");
    const auto vStatus = [&vFenetre] { return vFenetre.fond()->findChild<TTexte *>("lbStatus")->text(); };
    QTRY_VERIFY(vButton2->isVisible());
    QSignalSpy vInstallation(&vFenetre, &TfrmDownload::installationDemandee);
    TInstallations vInstallations;
    // The window follows this local installations object, so the test can send it package news
    // directly.
    vFenetre.suisInstallation(&vInstallations);
    clique(vButton2);
    // Clicking Button2 on a package asks once for its installation.
    QCOMPARE(vInstallation.size(), 1);
    QVERIFY(vFenetre.installeUnPaquet());
    // A maximum of 0 turns the QProgressBar into a busy indicator until progress is known.
    QCOMPARE(vBarre->maximum(), 0);

    Q_EMIT vInstallations.etatPaquet(xiocd, lb_paquetEtatInstallation);
    // 40 is a percentage: the bar gets a maximum of 100 and a value of 40.
    Q_EMIT vInstallations.progressionPaquet(xiocd, 40);
    // Another program's news are not this window's.
    Q_EMIT vInstallations.progressionPaquet("AUTRE", 90);
    Q_EMIT vInstallations.etatPaquet("AUTRE", lb_paquetEtatRetrait);
    QCOMPARE(vStatus(), lb_paquetEtatInstallation);
    QCOMPARE(vBarre->maximum(), 100);
    QCOMPARE(vBarre->value(), 40);
    // -1 means no known progress, so the bar goes back to busy.
    Q_EMIT vInstallations.progressionPaquet(xiocd, -1);
    QCOMPARE(vBarre->maximum(), 0);
    QCOMPARE(vBtAnnuler->text(), lb_annuler);

    // texteDuMessage turns a message key into its text.
    const QString vTexteFin = texteDuMessage(fin);
    Q_EMIT vInstallations.paquetTermine(xiocd, reussi, vTexteFin);
    QVERIFY(!vFenetre.installeUnPaquet());
    QCOMPARE(vStatus(), texteDuMessage(message));
    QCOMPARE(vBtAnnuler->text(), lb_fermer);
    // A maximum of 1 ends the busy display: the bar is full on success and empty otherwise.
    QCOMPARE(vBarre->maximum(), 1);
    QCOMPARE(vBarre->value(), reussi ? 1 : 0);
    // A failure says what to do: shown whole too.
    QCOMPARE(FBoites, boite ? QStringList{vTexteFin} : QStringList{});
    QSignalSpy vFermeture(&vFenetre, &TfrmDownload::fermeDemandee);
    clique(vBtAnnuler);
    // The close button only asks to close; fermeDemandee is sent once.
    QCOMPARE(vFermeture.size(), 1);
}

void TestDownload::raisonLongueMontreeEntiere()
{
    const QByteArray vDeb = paquetDebian();
    QVERIFY(!vDeb.isEmpty());
    // The installations of the interface, so its signals reach the download window on screen.
    TInstallations &vInstallations = globaux().interface->installations();
    vInstallations.utiliseBusPaquets(QDBusConnection(QStringLiteral("aucun-bus")));
    telechargeJusquAuBout("/logiciel/installeurs/zelvo-essai_1.2.0.0-1_all.deb", vDeb, "SELECTOR");
    QSignalSpy vTerminee(&vInstallations, &TInstallations::installationTerminee);
    clique(button2());
    // The window is now following a package installation.
    QVERIFY(download()->installeUnPaquet());

    // The package service's reason, as long as apt makes them, told before the hub even learns that
    // this bus has no service: the window shows it whole, over the main window.
    const QString vRaison = lb_paquetEchec.arg(
        "Les paquets suivants ont des dépendances non satisfaites : zelvo-essai : Dépend: libzelvo-calcul (>= 2.4) "
        "mais ne sera pas installé ; Dépend: libzelvo-rendu3d (>= 1.9) mais il n'est pas installable ; "
        "Recommande: zelvo-modeles-tertiaires. E: Impossible de corriger les problèmes, des paquets défectueux "
        "sont en mode « garder en l'état ».");
    // Sent directly, before the real installation has found the bus has no service.
    Q_EMIT vInstallations.paquetTermine("SELECTOR", false, vRaison);
    QCOMPARE(status(), vRaison);
    // The whole reason must fit inside the card over the main window.
    QTRY_VERIFY(statusEntier(*download()));
    QCOMPARE(btAnnuler()->text(), lb_fermer);
    QVERIFY(btAnnuler()->isVisible());
    capture("raison-longue");
    QCOMPARE(FBoites, QStringList{vRaison});
    // The installation's own end, later, changes nothing of what the window tells.
    QTRY_COMPARE_WITH_TIMEOUT(vTerminee.size(), 1, 10000);
    // It must not replace the reason already shown.
    QCOMPARE(status(), vRaison);
    clique(btAnnuler());
    QVERIFY(!download()->estPrete());
}

void TestDownload::fenetreSeuleDemandeSansAgir()
{
    // A download window that no interface answers: it only says what the user asks for.
    TfrmDownload vFenetre;
    QWidget vHote;
    nouvelleGrille(&vHote)->addWidget(vFenetre.fond());
    vHote.resize(800, 400);
    vHote.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vHote));
    QSignalSpy vFermeture(&vFenetre, &TfrmDownload::fermeDemandee);
    QSignalSpy vInstallation(&vFenetre, &TfrmDownload::installationDemandee);
    auto *vBtAnnuler = vFenetre.fond()->findChild<QPushButton *>("btAnnuler");
    auto *vButton2 = vFenetre.fond()->findChild<QPushButton *>("Button2");

    // In its empty state the cancel button asks to close.
    clique(vBtAnnuler);
    QCOMPARE(vFermeture.size(), 1);
    // No one answers the request, so the window stays ready.
    QVERIFY(vFenetre.estPrete());

    const QString vDestination = FDossier->filePath("seul.bin");
    FServeur->ajoute("/seul.bin", TServeurHttpTest::reponse(200, QByteArray(5000, 's')));
    // initForm resets the window before a new download is set up.
    vFenetre.initForm();
    vFenetre.InitialisationDownload(FServeur->url("/seul.bin").toString(), vDestination,
                                    {"SELECTOR", "Selector", FServeur->url("/seul.bin").toString(), ""});
    QVERIFY(vFenetre.DownloadFichier());
    QTRY_VERIFY(vButton2->isVisible());
    // The design's icons come with the building blocks, whoever draws with them.
    QTRY_VERIFY(!vFenetre.fond()->findChild<TImage *>("Image1")->pixmap().isNull());
    clique(vButton2);

    QCOMPARE(vInstallation.size(), 1);
    // The first argument carries the program's catalogue entry, the second the saved file's path.
    QCOMPARE(vInstallation.first().at(0).value<TLogicielATelecharger>().xiocd, QStringLiteral("SELECTOR"));
    QCOMPARE(vInstallation.first().at(1).toString(), vDestination);
    // Still one: clicking Button2 did not ask to close.
    QCOMPARE(vFermeture.size(), 1);
    // Nothing was started behind the interface's back.
    QVERIFY(!globaux().interface->estEnCoursDInstallation("SELECTOR"));
    vFenetre.reprend();
}

void TestDownload::nomEtTailleDuLogiciel()
{
    const QByteArray vCorps(1536 * 1024, 'z');
    // 1536 KiB paced, so the size can be read before the end.
    FServeur->ajoute("/lent.bin", TServeurHttpTest::reponse(200, vCorps), {64 * 1024, 20});
    globaux().interface->donwloadLogiciel({"SELECTOR", "Zelvo Selector", FServeur->url("/lent.bin").toString(), ""});
    // The name from the start; the size once the server has announced it.
    QCOMPARE(texte("lbLogiciel"), QStringLiteral("Zelvo Selector"));
    // 1536 × 1024 bytes is 1.5 MiB, written with the settings' language.
    QTRY_COMPARE(texte("lbTaille"), QStringLiteral("1,5 Mo"));
    capture("nom-taille");
    QTRY_VERIFY(termineAffiche());
    QCOMPARE(texte("lbLogiciel"), QStringLiteral("Zelvo Selector"));
    QCOMPARE(texte("lbTaille"), QStringLiteral("1,5 Mo"));

    // The next download names its own program, and no size until its server gives one.
    globaux().interface->closeDownload();
    FServeur->ajoute("/autre.bin", TServeurHttpTest::reponse(200, QByteArray(3000, 's')));
    globaux().interface->donwloadLogiciel({"ACOUSTI", "Zelvo AcoustiCalc", FServeur->url("/autre.bin").toString(), ""});
    QCOMPARE(texte("lbLogiciel"), QStringLiteral("Zelvo AcoustiCalc"));
    // A new download clears the previous size instead of keeping 1,5 Mo.
    QCOMPARE(texte("lbTaille"), QString());
    QTRY_VERIFY(termineAffiche());
    // 3000 / 1024 ≈ 2.93, shown as 2,9 Ko.
    QCOMPARE(texte("lbTaille"), QStringLiteral("2,9 Ko"));
}

void TestDownload::texteTaille_data()
{
    QTest::addColumn<qint64>("octets");
    QTest::addColumn<int>("langue");
    QTest::addColumn<QString>("attendu");
    // -1 and 0 both give an empty text.
    QTest::newRow("inconnue") << qint64(-1) << int(LANGUE_FR) << "";
    QTest::newRow("vide") << qint64(0) << int(LANGUE_EN) << "";
    QTest::newRow("octets") << qint64(512) << int(LANGUE_FR) << "512 o";
    // 1023 bytes is still below 1024, so it stays in bytes.
    QTest::newRow("octets EN") << qint64(1023) << int(LANGUE_EN) << "1023 B";
    // 1536 / 1024 = 1.5; the French row uses a comma and Ko, the English one a point and KB.
    QTest::newRow("kilo-octets") << qint64(1536) << int(LANGUE_FR) << "1,5 Ko";
    QTest::newRow("kilobytes") << qint64(1536) << int(LANGUE_EN) << "1.5 KB";
    // A whole value shows no decimal.
    QTest::newRow("méga-octets ronds") << qint64(5 * 1024 * 1024) << int(LANGUE_FR) << "5 Mo";
    // qint64 truncates 12.3 MiB to 12897484 bytes; the row expects 12 with no decimal.
    QTest::newRow("megabytes ES") << qint64(12.3 * 1024 * 1024) << int(LANGUE_ES) << "12 MB";
    // 2.25 MiB is exactly 2359296 bytes; the row expects one decimal, 2,3.
    QTest::newRow("megabytes ES décimaux") << qint64(2.25 * 1024 * 1024) << int(LANGUE_ES) << "2,3 MB";
    QTest::newRow("gigabytes") << qint64(3.5 * 1024 * 1024 * 1024) << int(LANGUE_EN) << "3.5 GB";
    // 2048 GiB stays in Go: the rows use no unit above it.
    QTest::newRow("giga-octets au-delà") << qint64(2048) * 1024 * 1024 * 1024 << int(LANGUE_FR) << "2048 Go";
}

void TestDownload::texteTaille()
{
    QFETCH(qint64, octets);
    QFETCH(int, langue);
    QFETCH(QString, attendu);
    // The units are the messages of the language.
    globaux().translation->TranslateLesMessages(langue);
    QCOMPARE(TfrmDownload::texteTaille(octets, langue), attendu);
}

void TestDownload::fermetureDansChaqueEtat_data()
{
    QTest::addColumn<QString>("etat");
    QTest::addColumn<bool>("ferme");
    // While the bytes come, the close icon cancels as the button does; afterwards it closes.
    QTest::newRow("transfert") << "transfert" << false;
    QTest::newRow("terminé") << "termine" << true;
    QTest::newRow("échoué") << "echec" << true;
    QTest::newRow("annulé") << "annule" << true;
}

void TestDownload::fermetureDansChaqueEtat()
{
    QFETCH(QString, etat);
    QFETCH(bool, ferme);
    FServeur->ajoute("/lent.bin", TServeurHttpTest::reponse(200, QByteArray(400 * 1024, 'z')), {4 * 1024, 40});
    FServeur->ajoute("/vite.bin", TServeurHttpTest::reponse(200, QByteArray(4000, 'v')));
    FServeur->ajoute("/absent.bin", TServeurHttpTest::reponse(404, "absent"));
    // Each state needs its own path: quick for finished, missing for failed, slow for in progress
    // and cancelled.
    const char *vChemin = etat == "termine" ? "/vite.bin" : etat == "echec" ? "/absent.bin" : "/lent.bin";
    globaux().interface->donwloadLogiciel({"SELECTOR", "Zelvo Selector", FServeur->url(vChemin).toString(), ""});
    // Cancelled also starts from a transfer seen in progress.
    if (etat == "transfert" || etat == "annule")
        QTRY_VERIFY(progressBar()->value() > 0);
    if (etat == "annule") {
        clique(btAnnuler());
        QTRY_COMPARE(status(), lb_telechargementannule);
    }
    if (etat == "termine")
        QTRY_VERIFY(termineAffiche());
    if (etat == "echec")
        QTRY_COMPARE(status(), lb_telechargementechoue);
    // The close icon must be there and visible in every state.
    auto *vFermer = download()->fond()->findChild<TImage *>("imgClose");
    QVERIFY(vFermer && vFermer->isVisible());
    capture("fermer-" + etat);

    clique(vFermer);
    if (ferme) {
        // Closing also ends any transfer.
        QVERIFY(!download()->estPrete());
        QVERIFY(!download()->transfert().enCours());
    } else {
        // Cancelled: the window stays, says so and offers to close; nothing is left on disk.
        QTRY_COMPARE(status(), lb_telechargementannule);
        QVERIFY(download()->estPrete());
        QCOMPARE(fichiersTelecharges(), QStringList{});
        // A second click on the icon now closes the window.
        clique(vFermer);
        QVERIFY(!download()->estPrete());
    }
}

// Builds the QApplication the widgets need and runs each slot, data rows included.
QTEST_MAIN(TestDownload)
#include "tst_download.moc"
