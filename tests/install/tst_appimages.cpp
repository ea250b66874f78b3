/*
 * Checks how AppImage programs are placed for one user, under a temporary home: init points HOME
 * and XDG_DATA_HOME into a fresh folder and cleanup puts them back. Most tests go through
 * installe, which drives TInstallations as the download window does, records the text of any
 * message box through boiteMessage, and checks the start and end signals. A few tests call
 * appImages::installe directly. The tests then read back the placed file, its .version file, the
 * desktop entry and the icon. Updates are checked by comparing inode numbers before and after,
 * which shows whether a name now points at a new file.
 */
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
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

// Programs shipped as AppImages: kept per user under a stable name, with their version and a
// desktop entry, and replaced in one step by an update.
class TestAppImages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void placeeAvecVersionEtEntree();
    void miseAJourRemplaceLeFichier();
    void copieEchoueeGardeLAncienne();
    void entreeValide_data();
    void entreeValide();
    void iconeDuCatalogue_data();
    void iconeDuCatalogue();
    void miseAJourRemplaceLIcone();
    void codeQuiSortDuDossier_data();
    void codeQuiSortDuDossier();
    void lienAUnNom_data();
    void lienAUnNom();
    void ouverteSousUnMasquePermissif();

private:
    // An AppImage of type 2: an ELF header with its mark, then pTaille bytes of pRemplissage.
    QString ecritAppImage(const QString &pNom, char pRemplissage, qint64 pTaille = 4096) const;
    // Places it through the installations, as the download window asks; the error shown, if any.
    std::optional<QString> installe(const QString &pSource, const TLogicielATelecharger &pLogiciel);
    // Returns an empty array when the file cannot be opened, so a missing file compares equal to
    // an empty one.
    static QByteArray contenu(const QString &pChemin);
    // Puts a picture of pTaille in pCouleur where the hub keeps the copy of the picture at pUrl.
    static void metEnCache(const QString &pUrl, QSize pTaille, QColor pCouleur);

    // A new folder for each test. Every path the hub computes from HOME or XDG_DATA_HOME lands
    // under it.
    std::unique_ptr<QTemporaryDir> FDossier;
    // Hold the values from before init; cleanup writes them back.
    QByteArray FHomeAvant;
    QByteArray FDonneesAvant;
};

namespace {

const TLogicielATelecharger VIEWER{"ZVIEWER", "Zelvo Viewer", "http://127.0.0.1/v.AppImage", "", "1.2.0.0"};
// Nothing listens there: a picture is had from the hub folder's copy, or not at all.
const QString URL_ICONE = QStringLiteral("http://127.0.0.1:1/images/zviewer_icone.png");

} // namespace

void TestAppImages::init()
{
    // Replacing the unique_ptr removes the previous test's temporary folder.
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    FHomeAvant = qgetenv("HOME");
    FDonneesAvant = qgetenv("XDG_DATA_HOME");
    // Set before anything computes a path, so getCheminAppImage and the entry and icon paths all
    // resolve inside the temporary folder.
    qputenv("HOME", QFile::encodeName(FDossier->filePath("home")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(FDossier->filePath("home/.local/share")));
    // Only home is made; the Applications folder is left for the installation to create.
    QVERIFY(QDir().mkpath(FDossier->filePath("home")));
    // A fixed message for a failed placement, so copieEchoueeGardeLAncienne can compare the exact
    // text once the folder fills %1.
    lb_appImageNonPlacee = QStringLiteral("non placée dans %1");
}

void TestAppImages::cleanup()
{
    qputenv("HOME", FHomeAvant);
    qputenv("XDG_DATA_HOME", FDonneesAvant);
}

QString TestAppImages::ecritAppImage(const QString &pNom, char pRemplissage, qint64 pTaille) const
{
    // The length 16 is passed explicitly because the literal holds NUL bytes, which would cut a
    // plain C string short.
    QByteArray vContenu("\x7f"
                        "ELF\x02\x01\x01\x00"
                        "AI\x02\x00\x00\x00\x00\x00",
                        16);
    vContenu += QByteArray(pTaille, pRemplissage);
    const QString vChemin = FDossier->filePath(pNom);
    QFile vFichier(vChemin);
    // Returns an empty path when the file cannot be opened or is not written in full.
    if (!vFichier.open(QIODevice::WriteOnly) || vFichier.write(vContenu) != vContenu.size())
        return {};
    return vChemin;
}

QByteArray TestAppImages::contenu(const QString &pChemin)
{
    QFile vFichier(pChemin);
    return vFichier.open(QIODevice::ReadOnly) ? vFichier.readAll() : QByteArray();
}

void TestAppImages::metEnCache(const QString &pUrl, QSize pTaille, QColor pCouleur)
{
    QImage vImage(pTaille, QImage::Format_RGB32);
    vImage.fill(pCouleur);
    // Saves the picture under the cache name the hub derives from the URL, so a later installation
    // finds it there without any network fetch.
    QVERIFY(vImage.save(getCheminImageCache(getNomFichierCacheImage(pUrl)), "PNG"));
}

std::optional<QString> TestAppImages::installe(const QString &pSource, const TLogicielATelecharger &pLogiciel)
{
    std::optional<QString> vMessage;
    // Swaps in a message-box handler that keeps the last text shown, and keeps the previous
    // handler so it can be put back.
    const auto vAncien =
        boiteMessage::installe([&vMessage](boiteMessage::TGenre, const QString &pTexte) { vMessage = pTexte; });
    TInstallations vInstallations;
    QSignalSpy vDemarree(&vInstallations, &TInstallations::installationDemarree);
    QSignalSpy vTerminee(&vInstallations, &TInstallations::installationTerminee);
    vInstallations.lance(pLogiciel, pSource);
    // Counted as being installed while the copy runs, as an installer is while it runs.
    [&] { QVERIFY(vInstallations.estEnCoursDInstallation(pLogiciel.xiocd)); }();
    // Waits up to 20 seconds; the spy runs the event loop while it waits, and the end signal is
    // delivered there.
    [&] { QVERIFY(vTerminee.wait(20000)); }();
    // The previous handler is put back before the checks that follow.
    boiteMessage::installe(vAncien);
    [&] {
        QCOMPARE(vDemarree.size(), 1);
        QCOMPARE(vTerminee.size(), 1);
        QCOMPARE(vTerminee.first().at(0).toString(), pLogiciel.xiocd);
        // The third argument is the exit code. It must be 1 when a message was shown and 0
        // otherwise, so a silent failure, or a message paired with success, fails here.
        QCOMPARE(vTerminee.first().at(2).toInt(), vMessage ? 1 : 0);
        QVERIFY(!vInstallations.estEnCoursDInstallation(pLogiciel.xiocd));
    }();
    return vMessage;
}

void TestAppImages::placeeAvecVersionEtEntree()
{
    // The download is named setup.exe. The placed file takes its name from the program's code, not
    // from the download's name.
    const QString vSource = ecritAppImage("setup.exe", 'a');
    // Nothing there yet: the folder is made.
    QVERIFY(!QFileInfo::exists(FDossier->filePath("home/Applications")));
    // nullopt means no message box was shown.
    QCOMPARE(installe(vSource, VIEWER), std::nullopt);

    const QString vAppImage = FDossier->filePath("home/Applications/ZVIEWER.AppImage");
    QCOMPARE(getCheminAppImage("ZVIEWER"), vAppImage);
    QCOMPARE(contenu(vAppImage), contenu(vSource));
    // The placed copy must keep the owner's right to run it.
    QVERIFY(QFileInfo(vAppImage).permissions().testFlag(QFileDevice::ExeOwner));
    // The catalogue version followed by a single line feed.
    QCOMPARE(contenu(vAppImage + ".version"), QByteArray("1.2.0.0\n"));
    // The hub reads it back as the installed release, and opens it, when the program-files
    // folder holds nothing for it.
    QCOMPARE(getVersionLogicielInstalle("Zelvo\\Viewer\\Viewer.exe", "ZVIEWER"), QString("1.2.0.0"));
    QCOMPARE(getCheminProgrammeInstalle("Zelvo\\Viewer\\Viewer.exe", "ZVIEWER"), vAppImage);
    // With no code, or with another code, nothing is found: only the AppImage of the given code
    // counts.
    QCOMPARE(getVersionLogicielInstalle("Zelvo\\Viewer\\Viewer.exe"), QString());
    QCOMPARE(getVersionLogicielInstalle("Zelvo\\Viewer\\Viewer.exe", "ZAUTRE"), QString());

    // The entry sits in XDG_DATA_HOME/applications, named from a fixed prefix and the code.
    const QString vEntree = FDossier->filePath("home/.local/share/applications/com.zelvo.ZVIEWER.desktop");
    QCOMPARE(appImages::cheminEntreeBureau("ZVIEWER"), vEntree);
    const QByteArray vTexte = contenu(vEntree);
    QVERIFY2(vTexte.contains("\nName=Zelvo Viewer\n"), vTexte.constData());
    // Exec names the placed file in double quotes, so a path with spaces stays a single argument.
    QVERIFY2(vTexte.contains("\nExec=\"" + QFile::encodeName(vAppImage) + "\"\n"), vTexte.constData());
    // Only what the download was copied: the verified file stays where it was.
    QVERIFY(QFileInfo::exists(vSource));
}

void TestAppImages::miseAJourRemplaceLeFichier()
{
    QCOMPARE(installe(ecritAppImage("setup.exe", 'a'), VIEWER), std::nullopt);
    const QString vAppImage = getCheminAppImage("ZVIEWER");
    // A running release keeps its file: the update is a new file renamed over the name.
    QFile vOuverte(vAppImage);
    // The old file is held open, and its inode is recorded before the update.
    QVERIFY(vOuverte.open(QIODevice::ReadOnly));
    struct stat vAvant {
    };
    QCOMPARE(::stat(QFile::encodeName(vAppImage).constData(), &vAvant), 0);

    TLogicielATelecharger vNouvelle = VIEWER;
    vNouvelle.version = "1.3.0.0";
    const QString vSource = ecritAppImage("setup.exe", 'b', 8192);
    QCOMPARE(installe(vSource, vNouvelle), std::nullopt);

    struct stat vApres {
    };
    QCOMPARE(::stat(QFile::encodeName(vAppImage).constData(), &vApres), 0);
    // A different inode shows that the name now points at a new file, not at the old one rewritten
    // in place.
    QVERIFY(vApres.st_ino != vAvant.st_ino);
    QCOMPARE(contenu(vAppImage), contenu(vSource));
    // The open handle still reads the first release: byte 16, the first byte after the header, is
    // its 'a' filler.
    QCOMPARE(vOuverte.readAll().mid(16, 1), QByteArray("a"));
    QCOMPARE(getVersionLogicielInstalle("absent", "ZVIEWER"), QString("1.3.0.0"));
    // Nothing left beside it.
    QCOMPARE(QDir(FDossier->filePath("home/Applications")).entryList(QDir::Files | QDir::Hidden),
             QStringList({"ZVIEWER.AppImage", "ZVIEWER.AppImage.version"}));
}

void TestAppImages::copieEchoueeGardeLAncienne()
{
    QCOMPARE(installe(ecritAppImage("setup.exe", 'a'), VIEWER), std::nullopt);
    const QString vAppImage = getCheminAppImage("ZVIEWER");
    const QByteArray vAncienne = contenu(vAppImage);

    // A disk that fills up during the copy: the process may write no file beyond 64 KiB.
    TLogicielATelecharger vNouvelle = VIEWER;
    vNouvelle.version = "1.3.0.0";
    const QString vSource = ecritAppImage("grosse.AppImage", 'b', 1 << 20);
    // The file-size limit is lowered to 64 KiB and the hard limit is kept, so copying the 1 MiB
    // source fails partway through.
    rlimit vLimite{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &vLimite), 0);
    const rlimit vReduite{64 * 1024, vLimite.rlim_max};
    // SIGXFSZ is ignored first. Otherwise a write past the limit would kill the test process
    // instead of failing with an error.
    const auto vSignal = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &vReduite), 0);
    const std::optional<QString> vMessage = installe(vSource, vNouvelle);
    ::setrlimit(RLIMIT_FSIZE, &vLimite);
    // The handler is restored right after the limit, before any check of the outcome.
    std::signal(SIGXFSZ, vSignal);

    // The shown text is the fixed message with the Applications folder filled in.
    QCOMPARE(vMessage, QString("non placée dans %1").arg(FDossier->filePath("home/Applications")));
    // The previous release stays byte for byte, still runnable, with its version unchanged, and no
    // partial file is left beside it.
    QCOMPARE(contenu(vAppImage), vAncienne);
    QVERIFY(QFileInfo(vAppImage).permissions().testFlag(QFileDevice::ExeOwner));
    QCOMPARE(getVersionLogicielInstalle("absent", "ZVIEWER"), QString("1.2.0.0"));
    QCOMPARE(QDir(FDossier->filePath("home/Applications")).entryList(QDir::Files | QDir::Hidden),
             QStringList({"ZVIEWER.AppImage", "ZVIEWER.AppImage.version"}));
}

void TestAppImages::entreeValide_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("dossier"); // the home folder, where the AppImage goes

    QTest::newRow("plain") << "Zelvo Viewer"
                           << "home";
    QTest::newRow("accents") << "Zelvo Visionneuse élégante"
                             << "home";
    // Quotes, $, backquotes, % and a backslash in the home path test how Exec is escaped, which
    // desktop-file-validate checks.
    QTest::newRow("odd characters in the path") << "Zelvo \"Viewer\""
                                                << "ma maison $HOME `x` 50% \\ ;";
    // A line break in the name must not split the Name line.
    QTest::newRow("line break in the name") << "Zelvo\nViewer"
                                            << "home";
    // A blank name must still give a non-empty Name line, as the last check asserts.
    QTest::newRow("no name") << "  "
                             << "home";
}

void TestAppImages::entreeValide()
{
    QFETCH(QString, nom);
    QFETCH(QString, dossier);
    const QString vValidateur = QStandardPaths::findExecutable("desktop-file-validate");
    if (vValidateur.isEmpty())
        QSKIP("desktop-file-validate (desktop-file-utils) is not installed");
    // HOME moves to this row's folder so the AppImage path in Exec carries its characters.
    // XDG_DATA_HOME is left as set by init, so the entry stays where it was.
    qputenv("HOME", QFile::encodeName(FDossier->filePath(dossier)));
    QVERIFY(QDir().mkpath(FDossier->filePath(dossier)));
    TLogicielATelecharger vLogiciel = VIEWER;
    vLogiciel.nom = nom;
    vLogiciel.urlIcone = URL_ICONE;
    // A cached picture gives the entry an Icon line, so that line is validated as well.
    metEnCache(URL_ICONE, QSize(48, 48), Qt::red);
    QCOMPARE(installe(ecritAppImage("setup.exe", 'a'), vLogiciel), std::nullopt);

    const QString vEntree = appImages::cheminEntreeBureau("ZVIEWER");
    QVERIFY2(contenu(vEntree).contains("\nIcon=com.zelvo.ZVIEWER\n"), contenu(vEntree).constData());
    QProcess vValidation;
    vValidation.start(vValidateur, {vEntree});
    QVERIFY(vValidation.waitForFinished(20000));
    const QByteArray vSortie = vValidation.readAllStandardOutput() + vValidation.readAllStandardError();
    // Passes only with exit code 0 and no output at all, so warnings fail the row too.
    QVERIFY2(vValidation.exitCode() == 0 && vSortie.trimmed().isEmpty(), vSortie.constData());
    QVERIFY2(!contenu(vEntree).contains("\nName=\n"), contenu(vEntree).constData());
}

void TestAppImages::iconeDuCatalogue_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QSize>("taille"); // of the picture the hub folder keeps; empty: the copy is no picture
    QTest::addColumn<bool>("icone");

    QTest::newRow("square picture") << URL_ICONE << QSize(64, 64) << true;
    QTest::newRow("wide picture") << URL_ICONE << QSize(400, 100) << true;
    QTest::newRow("large picture") << URL_ICONE << QSize(1024, 1024) << true;
    QTest::newRow("no picture in the catalogue") << QString() << QSize(64, 64) << false;
    // An empty size makes the test write plain text at the URL's cache path, so the cache holds
    // something that is not a picture.
    QTest::newRow("copy that is no picture, server unreachable") << URL_ICONE << QSize() << false;
    // A file URL gets no icon, even though the same plain-text copy is written at its cache path.
    QTest::newRow("not a web address") << "file:///etc/passwd" << QSize() << false;
}

void TestAppImages::iconeDuCatalogue()
{
    QFETCH(QString, url);
    QFETCH(QSize, taille);
    QFETCH(bool, icone);
    // A valid size writes a real picture. Otherwise a non-empty URL gets plain text at its cache
    // path, and an empty URL gets nothing.
    if (!url.isEmpty() && taille.isValid())
        metEnCache(url, taille, Qt::blue);
    else if (!url.isEmpty()) {
        QFile vCopie(getCheminImageCache(getNomFichierCacheImage(url)));
        QVERIFY(vCopie.open(QIODevice::WriteOnly));
        vCopie.write("pas une image");
    }
    TLogicielATelecharger vLogiciel = VIEWER;
    vLogiciel.urlIcone = url;
    QCOMPARE(installe(ecritAppImage("setup.exe", 'a'), vLogiciel), std::nullopt);

    // The icon goes into the hicolor theme at 256x256, whatever size the source has.
    const QString vIcone = FDossier->filePath("home/.local/share/icons/hicolor/256x256/apps/com.zelvo.ZVIEWER.png");
    QCOMPARE(appImages::cheminIcone("ZVIEWER"), vIcone);
    const QByteArray vEntree = contenu(appImages::cheminEntreeBureau("ZVIEWER"));
    QCOMPARE(vEntree.contains("\nIcon=com.zelvo.ZVIEWER\n"), icone);
    QCOMPARE(QFileInfo::exists(vIcone), icone);
    if (!icone) {
        // Without an icon, not even the icons folder is made.
        QVERIFY(!QFileInfo::exists(FDossier->filePath("home/.local/share/icons")));
        return;
    }
    // A square PNG of the theme's size, the picture fitted and centred, the rest transparent.
    QCOMPARE(contenu(vIcone).left(8), QByteArray("\x89PNG\r\n\x1a\n"));
    const QImage vImage(vIcone);
    QCOMPARE(vImage.size(), QSize(256, 256));
    // The centre always falls inside the fitted picture, whatever its shape.
    QCOMPARE(vImage.pixelColor(128, 128), QColor(Qt::blue));
    // For example, 400x100 fitted into 256 becomes 256x64, centred on rows 96 to 159, so row 0 is
    // transparent. A square picture fills the whole square, so the corner and the top edge are
    // opaque.
    QCOMPARE(vImage.pixelColor(0, 0).alpha(), taille.width() == taille.height() ? 255 : 0);
    QCOMPARE(vImage.pixelColor(128, 0).alpha(), taille.width() == taille.height() ? 255 : 0);
    // The icon must be readable by other users.
    QVERIFY(QFileInfo(vIcone).permissions().testFlag(QFileDevice::ReadOther));
}

void TestAppImages::miseAJourRemplaceLIcone()
{
    TLogicielATelecharger vLogiciel = VIEWER;
    vLogiciel.urlIcone = URL_ICONE;
    metEnCache(URL_ICONE, QSize(64, 64), Qt::red);
    QCOMPARE(installe(ecritAppImage("setup.exe", 'a'), vLogiciel), std::nullopt);
    const QString vIcone = appImages::cheminIcone("ZVIEWER");
    QFile vOuverte(vIcone);
    // Held open so the old icon's bytes can be read after the update.
    QVERIFY(vOuverte.open(QIODevice::ReadOnly));
    struct stat vAvant {
    };
    QCOMPARE(::stat(QFile::encodeName(vIcone).constData(), &vAvant), 0);

    // The next release has another picture: the icon is a new file renamed over the old one.
    vLogiciel.version = "1.3.0.0";
    vLogiciel.urlIcone = "http://127.0.0.1:1/images/zviewer_icone_2.png";
    metEnCache(vLogiciel.urlIcone, QSize(64, 64), Qt::green);
    QCOMPARE(installe(ecritAppImage("setup.exe", 'b'), vLogiciel), std::nullopt);
    struct stat vApres {
    };
    QCOMPARE(::stat(QFile::encodeName(vIcone).constData(), &vApres), 0);
    // A new inode: the icon was renamed over, not rewritten.
    QVERIFY(vApres.st_ino != vAvant.st_ino);
    QCOMPARE(QImage(vIcone).pixelColor(128, 128), QColor(Qt::green));
    // The handle opened earlier still reads the red picture.
    QCOMPARE(QImage::fromData(vOuverte.readAll()).pixelColor(128, 128), QColor(Qt::red));
    // Only the icon remains in its folder; no temporary file is left.
    QCOMPARE(QDir(QFileInfo(vIcone).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"com.zelvo.ZVIEWER.png"}));

    // A release whose picture cannot be had keeps the icon it has.
    vLogiciel.version = "1.4.0.0";
    // Nothing is cached for this URL and nothing answers at port 1, so no picture can be had.
    vLogiciel.urlIcone = "http://127.0.0.1:1/images/absente.png";
    QCOMPARE(installe(ecritAppImage("setup.exe", 'c'), vLogiciel), std::nullopt);
    QCOMPARE(QImage(vIcone).pixelColor(128, 128), QColor(Qt::green));
    // The entry keeps its Icon line as well.
    QVERIFY(contenu(appImages::cheminEntreeBureau("ZVIEWER")).contains("\nIcon=com.zelvo.ZVIEWER\n"));
}

void TestAppImages::codeQuiSortDuDossier_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("parent") << "../ZVIEWER";
    QTest::newRow("folder") << "a/b";
    QTest::newRow("hidden") << ".ZVIEWER";
    QTest::newRow("empty") << "";
    // A trailing line feed makes the code invalid; it is not trimmed away.
    QTest::newRow("line feed at the end") << "ZVIEWER\n";
    QTest::newRow("line feed alone") << "\n";
}

void TestAppImages::codeQuiSortDuDossier()
{
    QFETCH(QString, code);
    // Every invalid code gives empty paths for both the AppImage and the entry.
    QCOMPARE(getCheminAppImage(code), QString());
    QCOMPARE(appImages::cheminEntreeBureau(code), QString());
    TLogicielATelecharger vLogiciel = VIEWER;
    vLogiciel.xiocd = code;
    // Calls appImages::installe directly; has_value means it returned an error message.
    QVERIFY(appImages::installe(ecritAppImage("setup.exe", 'a'), vLogiciel).has_value());
    // For ../ZVIEWER, home/Applications/../ZVIEWER.AppImage would be home/ZVIEWER.AppImage, which
    // the next line checks is absent.
    QVERIFY(!QFileInfo::exists(FDossier->filePath("ZVIEWER.AppImage")));
    QVERIFY(!QFileInfo::exists(FDossier->filePath("home/ZVIEWER.AppImage")));
}

void TestAppImages::lienAUnNom_data()
{
    QTest::addColumn<QString>("nom"); // which of the program's files a link stands at
    QTest::newRow("program") << "programme";
    QTest::newRow("version") << "version";
    QTest::newRow("icon") << "icone";
    QTest::newRow("desktop entry") << "entree";
}

void TestAppImages::lienAUnNom()
{
    QFETCH(QString, nom);
    // The paths are taken before anything is placed; they depend only on the code and the
    // environment.
    const QHash<QString, QString> vNoms = {{"programme", getCheminAppImage("ZVIEWER")},
                                           {"version", getCheminAppImage("ZVIEWER") + ".version"},
                                           {"icone", appImages::cheminIcone("ZVIEWER")},
                                           {"entree", appImages::cheminEntreeBureau("ZVIEWER")}};
    const QString vNom = vNoms.value(nom);
    QVERIFY(!vNom.isEmpty());
    // Someone else's file, and a link to it at the program's name.
    const QString vDehors = FDossier->filePath("dehors/fichier");
    QVERIFY(QDir().mkpath(QFileInfo(vDehors).absolutePath()));
    QFile vFichier(vDehors);
    QVERIFY(vFichier.open(QIODevice::WriteOnly));
    vFichier.write("à garder\n");
    vFichier.close();
    QVERIFY(QDir().mkpath(QFileInfo(vNom).absolutePath()));
    // A link to the outside file is placed at one of the program's names before the installation.
    QVERIFY(QFile::link(vDehors, vNom));

    TLogicielATelecharger vLogiciel = VIEWER;
    vLogiciel.urlIcone = URL_ICONE;
    metEnCache(URL_ICONE, QSize(64, 64), Qt::red);
    const QString vSource = ecritAppImage("setup.exe", 'a');
    QCOMPARE(installe(vSource, vLogiciel), std::nullopt);

    // The outside file keeps its content, so the link was not followed when writing.
    QCOMPARE(contenu(vDehors), QByteArray("à garder\n"));
    // The link is replaced by a regular file.
    QVERIFY(!QFileInfo(vNom).isSymLink());
    QVERIFY(QFileInfo(vNom).isFile());
    QCOMPARE(contenu(getCheminAppImage("ZVIEWER")), contenu(vSource));
    QCOMPARE(contenu(getCheminAppImage("ZVIEWER") + ".version"), QByteArray("1.2.0.0\n"));
    QCOMPARE(contenu(appImages::cheminIcone("ZVIEWER")).left(8), QByteArray("\x89PNG\r\n\x1a\n"));
    QVERIFY(contenu(appImages::cheminEntreeBureau("ZVIEWER")).startsWith("[Desktop Entry]\n"));
}

void TestAppImages::ouverteSousUnMasquePermissif()
{
    // A session whose mask lets the group write (user private groups): the folder the hub makes
    // for the programs is the user's alone, so that "Open" starts the program.
    const mode_t vMasque = ::umask(002);
    const auto vRetablit = qScopeGuard([vMasque] { ::umask(vMasque); });
    QFile vProgramme(FDossier->filePath("setup.exe"));
    QVERIFY(vProgramme.open(QIODevice::WriteOnly));
    // The placed file is a shell script that creates ouverte in its working folder.
    vProgramme.write("#!/bin/sh\ntouch ouverte\n");
    vProgramme.close();
    QCOMPARE(appImages::installe(vProgramme.fileName(), VIEWER), std::nullopt);

    const QString vAppImage = getCheminAppImage("ZVIEWER");
    const QFileInfo vDossier(QFileInfo(vAppImage).absolutePath());
    QVERIFY(vDossier.isDir());
    // The folder is not writable by its group, despite the 002 mask.
    QVERIFY(!vDossier.permissions().testFlag(QFileDevice::WriteGroup));
    const TReussite vOuverte = plateforme::ouvreProgramme(vAppImage);
    QVERIFY2(vOuverte.ok(), qPrintable(vOuverte.message()));
    // The file appears in home/Applications, so the program ran with that folder as its working
    // folder.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(FDossier->filePath("home/Applications/ouverte")), 10000);
}

QTEST_GUILESS_MAIN(TestAppImages)
#include "tst_appimages.moc"
