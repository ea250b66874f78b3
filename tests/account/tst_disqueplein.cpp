/*
 * Checks each of the hub's file writers against a full disk. The settings, data and cache folders
 * are placed on a 2 MiB tmpfs, and each writer stores an "ancien" version there while space is
 * free. The disk is then filled to its last block and the same writer tries to store "nouveau".
 * ecrit drives the writer, fichiers names the files it touches, and remplitLeDisque exhausts the
 * space. Each row expects the failure to be reported, a "No space left on device" warning, the old
 * bytes kept (or, for the account cache, the file removed) and no sibling copy left behind.
 */
#include "DemarrageAutomatique.h"
#include "FichierIni.h"
#include "ListesReference.h"
#include "LoginUser.h"
#include "PageVideo.h"
#include "Parametres.h"
#include "RepriseTelechargement.h"
#include "SignatureListe.h"
#include "TranslationDonnees.h"
#include "platform/EntreeDemarrage.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Each of the hub's small files, written by its own writer.
enum class TEcrivain {
    Parametres,
    ProfilConnexion,
    CacheCompte,
    Compteur,
    Reprise,
    PageVideo,
    Demarrage,
    Copie,
    Tables
};

// Returned by lit for a file that cannot be opened, so a missing file never compares equal to an
// empty or old one.
const QByteArray ABSENT = "<absent>";

QByteArray lit(const QString &pChemin)
{
    QFile vFichier(pChemin);
    return vFichier.open(QIODevice::ReadOnly) ? vFichier.readAll() : ABSENT;
}

} // namespace

Q_DECLARE_METATYPE(TEcrivain)

// The data, settings and cache folders on a small file system that fills up: every writer reports
// the failure, says why in the diagnostics, and leaves its file as it was.
class TestDisquePlein : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void gardeLAncienFichier_data();
    void gardeLAncienFichier();

private:
    // Runs the chosen writer with pMarque as the text that tells the two versions apart, and
    // returns what that writer reports.
    bool ecrit(TEcrivain pEcrivain, const QString &pMarque);
    // The files each writer touches, in the order used to match the old contents against the new
    // ones.
    QStringList fichiers(TEcrivain pEcrivain) const;
    void remplitLeDisque();
    QString donnees(const QString &pNom) const { return FPetit + QStringLiteral("/data/") + pNom; }

    QTemporaryDir FDossier;
    QString FPetit;
    // Set only once the mount succeeded, so cleanupTestCase never unmounts a folder it did not
    // mount.
    bool FMonte = false;
    // Recreated in each init, so every row signs in with a fresh account object.
    std::unique_ptr<TLoginUser> FCompte;
};

void TestDisquePlein::initTestCase()
{
    QVERIFY(FDossier.isValid());
    if (::geteuid() != 0)
        QSKIP("mounting the small file system that fills up needs root (CI runs as root)");
    FPetit = FDossier.filePath(QStringLiteral("petit"));
    QVERIFY(QDir().mkpath(FPetit));
    // The 2 MiB size keeps filling quick; mode 0700 keeps the folder private to root.
    if (::mount("tmpfs", QFile::encodeName(FPetit).constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=2m,mode=0700") !=
        0)
        QSKIP(qPrintable(QStringLiteral("a 2 MiB tmpfs cannot be mounted here: %1").arg(std::strerror(errno))));
    FMonte = true;
    // donnees(QString()) yields FPetit + "/data/", the data home the writers resolve.
    qputenv("XDG_DATA_HOME", donnees(QString()).toUtf8());
    qputenv("XDG_CONFIG_HOME", (FPetit + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (FPetit + QStringLiteral("/cache")).toUtf8());
    // The shared profile's other places stay out of the test's way, on the large disk.
    qputenv("XDG_DATA_DIRS", FDossier.filePath(QStringLiteral("communs")).toUtf8());
    qputenv("ZELVO_WINDOWS_DIR", FDossier.filePath(QStringLiteral("windows")).toUtf8());
    // Messages come back as their keys, so the diagnostics do not depend on any translation.
    setTexteMessage([](const QString &pCle) { return pCle; });
}

void TestDisquePlein::cleanupTestCase()
{
    // MNT_DETACH detaches the mount even if a file on it is still held open.
    if (FMonte)
        QCOMPARE(::umount2(QFile::encodeName(FPetit).constData(), MNT_DETACH), 0);
}

void TestDisquePlein::init()
{
    // Folders the writers expect; the tmpfs keeps earlier rows' files, and only the filler is
    // removed between rows.
    QVERIFY(QDir().mkpath(donnees(QStringLiteral("ZelvoDigitalToolsHub"))));
    QVERIFY(QDir().mkpath(FPetit + QStringLiteral("/tables")));
    FCompte = std::make_unique<TLoginUser>(QStringLiteral("ZELVOORLIMO"), QString(), 0, 0, 0, 0, QString(), 1, nullptr);
    QVERIFY(FCompte->profilOuvert());
}

void TestDisquePlein::cleanup()
{
    FCompte.reset();
    // Frees the space again even when a row returned early, before its own removal ran.
    QFile::remove(FPetit + QStringLiteral("/remplissage"));
}

void TestDisquePlein::remplitLeDisque()
{
    const int vFichier = ::open(QFile::encodeName(FPetit + QStringLiteral("/remplissage")).constData(),
                                O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    QVERIFY(vFichier >= 0);
    // Large pieces first, then smaller ones, down to the last byte of the last page.
    const QByteArray vBloc(64 * 1024, 'r');
    // Each pass writes until write returns 0 or -1: first 65536-byte pieces, then 4096-byte pages,
    // then single bytes to fill the tail that the larger pieces could not.
    for (const qsizetype vTaille : {vBloc.size(), qsizetype(4096), qsizetype(1)}) {
        while (::write(vFichier, vBloc.constData(), static_cast<size_t>(vTaille)) > 0) {
        }
    }
    // errno is saved before close, which may overwrite it.
    const int vErreur = errno;
    ::close(vFichier);
    QCOMPARE(vErreur, ENOSPC);
    struct statvfs vEtat {
    };
    QCOMPARE(::statvfs(QFile::encodeName(FPetit).constData(), &vEtat), 0);
    // No available block left, so any writer needing even one block fails.
    QCOMPARE(vEtat.f_bavail, fsblkcnt_t(0));
}

QStringList TestDisquePlein::fichiers(TEcrivain pEcrivain) const
{
    switch (pEcrivain) {
    case TEcrivain::Parametres: return {TParametres::cheminFichier()};
    case TEcrivain::ProfilConnexion: return {donnees(QStringLiteral("Zelvo/Zelvo.dat"))};
    case TEcrivain::CacheCompte: return {donnees(QStringLiteral("Zelvo/ZelvoClientUnicode.json"))};
    case TEcrivain::Compteur: return {signatureliste::fichierCompteur()};
    case TEcrivain::Reprise: return {donnees(QStringLiteral("ZelvoDigitalToolsHub/setup.exe.reprise"))};
    case TEcrivain::PageVideo: return {pagevideo::cheminPage()};
    case TEcrivain::Demarrage: return {plateforme::cheminEntreeDemarrage()};
    case TEcrivain::Copie: return {donnees(QStringLiteral("Zelvo/copie.dat"))};
    // The tables live in their own folder under FPetit, not under the data home.
    case TEcrivain::Tables: return {FPetit + QStringLiteral("/tables/") + TTranslationDonnees::FICHIER_CONTROLS};
    }
    return {};
}

bool TestDisquePlein::ecrit(TEcrivain pEcrivain, const QString &pMarque)
{
    switch (pEcrivain) {
    case TEcrivain::Parametres: {
        TParametres vParametres;
        vParametres.setZoneUser(pMarque);
        return vParametres.saveParametres();
    }
    case TEcrivain::ProfilConnexion: {
        // What a sign-in stores: the account's section, then the program's; the other programs'
        // sections of the shared profile are only carried along.
        FCompte->clientLocal()->Mail = QStringLiteral("disque@zelvo.example");
        FCompte->clientLocal()->Siren = pMarque;
        FCompte->logicielLocal()->Serie = pMarque;
        FCompte->enregistrementInformationsLocales();
        // Writes another program's section through TFichierIni; its result stands for the row,
        // since enregistrementInformationsLocales returns nothing.
        return TFichierIni(fichiers(pEcrivain).first())
            .WriteString(QStringLiteral("ZELVOAUTRE"), QStringLiteral("Serie"), pMarque);
    }
    case TEcrivain::CacheCompte: {
        TClient vClient;
        vClient.Mail = QStringLiteral("disque@zelvo.example");
        vClient.Siren = pMarque;
        return FCompte->saveClientLogicielToJson(vClient);
    }
    // Stores 5 for "ancien" and 6 otherwise, so the two versions differ.
    case TEcrivain::Compteur: return signatureliste::retientCompteur(pMarque == QLatin1String("ancien") ? 5 : 6);
    case TEcrivain::Reprise: {
        TRepriseTelechargement vEtat;
        vEtat.url = QUrl(QStringLiteral("https://dist.zelvo.example/setup.exe"));
        // The validator is stored wrapped in double quotes.
        vEtat.validateur = '"' + pMarque.toLatin1() + '"';
        vEtat.tailleTotale = 123456;
        return vEtat.ecrit(fichiers(pEcrivain).first());
    }
    case TEcrivain::PageVideo:
        return pagevideo::ecritPage(pagevideo::cheminPage(), "<iframe src=\"" + pMarque.toUtf8() + "\"></iframe>");
    case TEcrivain::Demarrage:
        // Counts as written only when the task's code equals CODE_REUSSI.
        return demarrageautomatique::executeTache(demarrageautomatique::TACHE_LANCEMENT,
                                                  QStringLiteral("/opt/zelvo/") + pMarque) ==
               demarrageautomatique::CODE_REUSSI;
    case TEcrivain::Copie: {
        // A profile larger than Qt's buffer: written straight away, piece by piece.
        const QString vSource = FDossier.filePath(QStringLiteral("source.dat"));
        QFile vFichier(vSource);
        // The source goes to the large disk: 40000 repetitions give 240000 bytes for "ancien" and
        // 280000 for "nouveau".
        if (!vFichier.open(QIODevice::WriteOnly) || vFichier.write(pMarque.toUtf8().repeated(40000)) <= 0)
            return false;
        vFichier.close();
        return copieFichier(vSource, fichiers(pEcrivain).first());
    }
    case TEcrivain::Tables: {
        TTranslationDonnees vDonnees;
        // Loading, then emptying the lists, leaves exactly the one added line to save.
        vDonnees.LoadCsv(FPetit + QStringLiteral("/tables/"));
        vDonnees.videLesListes();
        vDonnees.AddLigneControl(QStringLiteral("frmTest.lbTexte"), QStringLiteral("frmTest.lbTexte"), pMarque, true);
        return vDonnees.SaveCsv();
    }
    }
    return false;
}

void TestDisquePlein::gardeLAncienFichier_data()
{
    QTest::addColumn<TEcrivain>("ecrivain");
    // The account cache is removed rather than kept old: an old cache must never win over newer data.
    QTest::addColumn<bool>("retireSurEchec");
    QTest::newRow("réglages") << TEcrivain::Parametres << false;
    QTest::newRow("profil partagé à la connexion") << TEcrivain::ProfilConnexion << false;
    QTest::newRow("cache du compte") << TEcrivain::CacheCompte << true;
    QTest::newRow("compteur de publication") << TEcrivain::Compteur << false;
    QTest::newRow("reprise de téléchargement") << TEcrivain::Reprise << false;
    QTest::newRow("page de la vidéo") << TEcrivain::PageVideo << false;
    QTest::newRow("entrée de démarrage") << TEcrivain::Demarrage << false;
    QTest::newRow("copie du profil commun") << TEcrivain::Copie << false;
    QTest::newRow("tables de traduction") << TEcrivain::Tables << false;
}

void TestDisquePlein::gardeLAncienFichier()
{
    QFETCH(TEcrivain, ecrivain);
    QFETCH(bool, retireSurEchec);
    // The first write must succeed and leave non-empty files; otherwise there is nothing old to
    // keep.
    QVERIFY(ecrit(ecrivain, QStringLiteral("ancien")));
    QList<QByteArray> vAnciens;
    for (const QString &vChemin : fichiers(ecrivain)) {
        vAnciens.append(lit(vChemin));
        QVERIFY2(vAnciens.last() != ABSENT && !vAnciens.last().isEmpty(), qPrintable(vChemin));
    }

    remplitLeDisque();
    // remplitLeDisque's checks return only from itself, so its failure is caught here before
    // writing.
    if (QTest::currentTestFailed())
        return;
    // Said in the diagnostics, with the system's reason.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No space left on device")));
    const bool vEcrit = ecrit(ecrivain, QStringLiteral("nouveau"));
    // Space is freed right after the attempt, so later rows and the reads below start with room.
    QFile::remove(FPetit + QStringLiteral("/remplissage"));

    // The shared profile's writer has no result: its files speak for it.
    if (ecrivain != TEcrivain::ProfilConnexion)
        QVERIFY(!vEcrit);
    const QStringList vFichiers = fichiers(ecrivain);
    for (qsizetype vIndex = 0; vIndex < vFichiers.size(); ++vIndex)
        QCOMPARE(lit(vFichiers.at(vIndex)), retireSurEchec ? ABSENT : vAnciens.at(vIndex));
    // No copy is left beside them either.
    for (const QString &vChemin : vFichiers) {
        const QFileInfo vFichier(vChemin);
        const QStringList vRestes =
            QDir(vFichier.path()).entryList({vFichier.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
        QVERIFY2(vRestes.isEmpty(), qPrintable(vRestes.join(QLatin1Char(' '))));
    }
}

// Runs the test without a GUI application object.
QTEST_GUILESS_MAIN(TestDisquePlein)
#include "tst_disqueplein.moc"
