#include "platform/InstanceUnique.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// The single-instance lock of the platform seam: where it lives when the session gives no runtime
// folder, and what it does with files and folders someone else put in its way.
class TestInstanceUnique : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void dossierPrive_data();
    void dossierPrive();
    void verrouEtranger_data();
    void verrouEtranger();
    void socketEtrangerPasAppele();
    void correspondantEtrangerPasAppele();
    void appelDUnAutreUtilisateurRefuse();
    void appelTransmetLeJeton();
    void appelLu_data();
    void appelLu();

private:
    // A lock of a live holder, as QLockFile writes it, on a machine this one cannot look at.
    static QByteArray verrouTenuAilleurs() { return "1\nzelvo-hub\nune-autre-machine\n"; }
    QString chemin(const QString &pRelatif) const { return FDossier->filePath(pRelatif); }
    std::unique_ptr<QTemporaryDir> FDossier;
    QByteArray FTemporaireDuSysteme;
};

namespace {
constexpr uid_t UID_ETRANGER = 65534;

bool estRacine()
{
    return ::geteuid() == 0;
}

bool ecrit(const QString &pChemin, const QByteArray &pContenu)
{
    QFile vFichier(pChemin);
    return vFichier.open(QIODevice::WriteOnly) && vFichier.write(pContenu) == pContenu.size();
}

bool donneA(const QString &pChemin, uid_t pUid)
{
    return ::lchown(QFile::encodeName(pChemin).constData(), pUid, pUid) == 0;
}

bool creeDossier(const QString &pChemin, mode_t pMode)
{
    const QByteArray vChemin = QFile::encodeName(pChemin);
    return ::mkdir(vChemin.constData(), pMode) == 0 && ::chmod(vChemin.constData(), pMode) == 0;
}

// The folder must be a real one of this user that nobody else may enter.
QString defautDuDossier(const QString &pDossier)
{
    struct stat vEtat {
    };
    if (::lstat(QFile::encodeName(pDossier).constData(), &vEtat) != 0)
        return QStringLiteral("missing");
    if (!S_ISDIR(vEtat.st_mode))
        return QStringLiteral("not a folder");
    if (vEtat.st_uid != ::geteuid())
        return QStringLiteral("owner %1").arg(vEtat.st_uid);
    if ((vEtat.st_mode & 077) != 0)
        return QStringLiteral("mode %1").arg(vEtat.st_mode & 0777, 0, 8);
    return {};
}

// A listening socket at PCHEMIN, for calls that must never come.
int ecouteA(const QByteArray &pChemin)
{
    sockaddr_un vAdresse{};
    vAdresse.sun_family = AF_UNIX;
    std::memcpy(vAdresse.sun_path, pChemin.constData(), static_cast<std::size_t>(pChemin.size()));
    const int vSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (vSocket < 0 || ::bind(vSocket, reinterpret_cast<const sockaddr *>(&vAdresse), sizeof(vAdresse)) != 0 ||
        ::listen(vSocket, 4) != 0)
        return -1;
    return vSocket;
}

int appelle(const QByteArray &pChemin)
{
    sockaddr_un vAdresse{};
    vAdresse.sun_family = AF_UNIX;
    std::memcpy(vAdresse.sun_path, pChemin.constData(), static_cast<std::size_t>(pChemin.size()));
    const int vSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (vSocket >= 0 && ::connect(vSocket, reinterpret_cast<const sockaddr *>(&vAdresse), sizeof(vAdresse)) != 0) {
        ::close(vSocket);
        return -1;
    }
    return vSocket;
}

bool fermeParLAutreBout(int pSocket)
{
    char vOctet = 0;
    const ssize_t vLu = ::recv(pSocket, &vOctet, 1, 0);
    return vLu == 0 || (vLu < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

// A process of another user, forked from this one, that does PACTION and reports its one-byte
// answer through a pipe; the parent reads it without blocking its event loop.
class TProcessusEtranger
{
public:
    template <typename F> explicit TProcessusEtranger(F pAction)
    {
        if (::pipe(FTube) != 0)
            return;
        FPid = ::fork();
        if (FPid == 0) {
            ::close(FTube[0]);
            char vReponse = 'x';
            if (::setgid(UID_ETRANGER) == 0 && ::setuid(UID_ETRANGER) == 0)
                vReponse = pAction(FTube[1]);
            [[maybe_unused]] const ssize_t vEcrit = ::write(FTube[1], &vReponse, 1);
            ::_exit(0);
        }
        ::close(FTube[1]);
        ::fcntl(FTube[0], F_SETFL, O_NONBLOCK);
    }
    ~TProcessusEtranger()
    {
        if (FPid > 0) {
            ::kill(FPid, SIGKILL);
            ::waitpid(FPid, nullptr, 0);
        }
        ::close(FTube[0]);
    }
    bool demarre() const { return FPid > 0; }
    // The last byte the process sent, or 0 while none came.
    char lit()
    {
        char vOctet = 0;
        while (::read(FTube[0], &vOctet, 1) == 1)
            FDernier = vOctet;
        return FDernier;
    }

private:
    int FTube[2] = {-1, -1};
    pid_t FPid = -1;
    char FDernier = 0;
};
} // namespace

void TestInstanceUnique::initTestCase()
{
    FTemporaireDuSysteme = qgetenv("TMPDIR");
}

void TestInstanceUnique::init()
{
    // Each test's own folder, in the real temporary folder, not in the previous test's.
    qputenv("TMPDIR", FTemporaireDuSysteme);
    if (FTemporaireDuSysteme.isEmpty())
        qunsetenv("TMPDIR");
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    // The temporary folder and the cache of this test alone: nothing outside it is touched.
    QVERIFY(QDir().mkpath(chemin("tmp")));
    QVERIFY(::chmod(QFile::encodeName(chemin("tmp")).constData(), 01777) == 0);
    qputenv("TMPDIR", QFile::encodeName(chemin("tmp")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(chemin("cache")));
    qunsetenv("XDG_RUNTIME_DIR");
}

void TestInstanceUnique::cleanup()
{
    FDossier.reset();
}

void TestInstanceUnique::dossierPrive_data()
{
    QTest::addColumn<QString>("execution"); // "" unset, "manquant", "ouvert", "lien", "bon"
    QTest::addColumn<QString>(
        "temporaire");                    // what waits at tmp/zelvo-<uid>: "", "ouvert", "lien", "fichier", "etranger"
    QTest::addColumn<QString>("attendu"); // "run", "tmp", "cache"

    QTest::newRow("no runtime folder") << ""
                                       << ""
                                       << "tmp";
    QTest::newRow("runtime folder missing") << "manquant"
                                            << ""
                                            << "tmp";
    QTest::newRow("runtime folder open to others") << "ouvert"
                                                   << ""
                                                   << "tmp";
    QTest::newRow("runtime folder a symbolic link") << "lien"
                                                    << ""
                                                    << "tmp";
    QTest::newRow("runtime folder") << "bon"
                                    << ""
                                    << "run";
    QTest::newRow("temporary folder open to others") << ""
                                                     << "ouvert"
                                                     << "cache";
    QTest::newRow("symbolic link in place of the folder") << ""
                                                          << "lien"
                                                          << "cache";
    QTest::newRow("file in place of the folder") << ""
                                                 << "fichier"
                                                 << "cache";
    QTest::newRow("folder of another user") << ""
                                            << "etranger"
                                            << "cache";
}

// Whatever waits in the shared temporary folder, the lock goes to a folder only this user may
// enter, and still keeps a second run out.
void TestInstanceUnique::dossierPrive()
{
    QFETCH(QString, execution);
    QFETCH(QString, temporaire);
    QFETCH(QString, attendu);

    if (execution == "manquant") {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(chemin("run")));
    } else if (execution == "ouvert") {
        QVERIFY(creeDossier(chemin("run"), 0755));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(chemin("run")));
    } else if (execution == "lien") {
        QVERIFY(creeDossier(chemin("ailleurs"), 0700));
        QVERIFY(QFile::link(chemin("ailleurs"), chemin("run")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(chemin("run")));
    } else if (execution == "bon") {
        QVERIFY(creeDossier(chemin("run"), 0700));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(chemin("run")));
    }

    const QString vTemporaire = chemin("tmp/zelvo-" + QString::number(::geteuid()));
    if (temporaire == "ouvert") {
        QVERIFY(creeDossier(vTemporaire, 0777));
        QVERIFY(ecrit(vTemporaire + "/ZELVOORLIMO.lock", verrouTenuAilleurs()));
    } else if (temporaire == "lien") {
        QVERIFY(creeDossier(chemin("piege"), 0700));
        QVERIFY(ecrit(chemin("piege/ZELVOORLIMO.lock"), verrouTenuAilleurs()));
        QVERIFY(QFile::link(chemin("piege"), vTemporaire));
    } else if (temporaire == "fichier") {
        QVERIFY(ecrit(vTemporaire, "rien"));
    } else if (temporaire == "etranger") {
        if (!estRacine())
            QSKIP("handing a folder to another user needs root");
        QVERIFY(creeDossier(vTemporaire, 0700));
        QVERIFY(ecrit(vTemporaire + "/ZELVOORLIMO.lock", verrouTenuAilleurs()));
        QVERIFY(donneA(vTemporaire + "/ZELVOORLIMO.lock", UID_ETRANGER));
        QVERIFY(donneA(vTemporaire, UID_ETRANGER));
    }
    // The lock a run of another user, or a leftover, holds at the name every run used to share.
    QVERIFY(ecrit(chemin("tmp/ZELVOORLIMO-" + QString::number(::geteuid()) + ".lock"), verrouTenuAilleurs()));

    const QString vAttendu = attendu == "run"   ? chemin("run")
                             : attendu == "tmp" ? vTemporaire
                                                : chemin("cache/zelvo-" + QSysInfo::machineHostName());
    TInstanceUnique vInstance(QStringLiteral("ZELVOORLIMO"));
    QCOMPARE(QFileInfo(vInstance.cheminVerrou()).absolutePath(), vAttendu);
    QCOMPARE(defautDuDossier(vAttendu), QString());
    QCOMPARE(QFileInfo(vInstance.cheminAppel()).absolutePath(), vAttendu);
    QVERIFY(vInstance.acquiert());
    TInstanceUnique vSeconde(QStringLiteral("ZELVOORLIMO"));
    QVERIFY(!vSeconde.acquiert());
}

void TestInstanceUnique::verrouEtranger_data()
{
    QTest::addColumn<QString>("forme");
    QTest::addColumn<bool>("acquis");

    QTest::newRow("lock file of another user") << "etranger" << true;
    QTest::newRow("symbolic link in place of the lock") << "lien" << true;
    QTest::newRow("lock naming another machine") << "machine" << true;
    QTest::newRow("lock of this user's live run") << "vivant" << false;
}

// A lock file nobody of this user made, or a leftover nobody can ever take over, does not keep
// the hub from starting; a live run of the same user does.
void TestInstanceUnique::verrouEtranger()
{
    QFETCH(QString, forme);
    QFETCH(bool, acquis);

    QVERIFY(creeDossier(chemin("run"), 0700));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(chemin("run")));
    const QString vVerrou = chemin("run/ZELVOORLIMO.lock");
    std::unique_ptr<TInstanceUnique> vVivant;
    if (forme == "etranger") {
        if (!estRacine())
            QSKIP("handing a file to another user needs root");
        QVERIFY(ecrit(vVerrou, verrouTenuAilleurs()));
        QVERIFY(donneA(vVerrou, UID_ETRANGER));
    } else if (forme == "lien") {
        QVERIFY(ecrit(chemin("cible"), verrouTenuAilleurs()));
        QVERIFY(QFile::link(chemin("cible"), vVerrou));
    } else if (forme == "machine") {
        QVERIFY(ecrit(vVerrou, verrouTenuAilleurs()));
    } else {
        vVivant = std::make_unique<TInstanceUnique>(QStringLiteral("ZELVOORLIMO"));
        QVERIFY(vVivant->acquiert());
    }

    TInstanceUnique vInstance(QStringLiteral("ZELVOORLIMO"));
    QCOMPARE(vInstance.cheminVerrou(), vVerrou);
    QCOMPARE(vInstance.acquiert(), acquis);
    if (!acquis)
        return;
    const QFileInfo vInfo(vVerrou);
    QVERIFY(!vInfo.isSymLink());
    QCOMPARE(vInfo.ownerId(), ::geteuid());
    // The file the link pointed to is left as it was.
    if (forme == "lien") {
        QFile vCible(chemin("cible"));
        QVERIFY(vCible.open(QIODevice::ReadOnly));
        QCOMPARE(vCible.readAll(), verrouTenuAilleurs());
    }
}

// A socket another user put where the hub listens never hears a later start.
void TestInstanceUnique::socketEtrangerPasAppele()
{
    if (!estRacine())
        QSKIP("handing a socket to another user needs root");
    QVERIFY(creeDossier(chemin("run"), 0700));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(chemin("run")));
    TInstanceUnique vInstance(QStringLiteral("ZELVOORLIMO"));
    const int vEcoute = ecouteA(QFile::encodeName(vInstance.cheminAppel()));
    QVERIFY(vEcoute >= 0);
    QVERIFY(donneA(vInstance.cheminAppel(), UID_ETRANGER));

    QVERIFY(!vInstance.demandeLePremierPlan());
    // Connections are queued before any accept: none came.
    const int vAppel = ::accept(vEcoute, nullptr, nullptr);
    const int vErreur = errno;
    if (vAppel >= 0)
        ::close(vAppel);
    ::close(vEcoute);
    QCOMPARE(vAppel, -1);
    QVERIFY(vErreur == EAGAIN || vErreur == EWOULDBLOCK);
}

// A socket of the user's own, served by another user's process, never hears a later start: the
// token is for the user's hub only.
void TestInstanceUnique::correspondantEtrangerPasAppele()
{
    if (!estRacine())
        QSKIP("serving a socket as another user needs root");
    QVERIFY(::chmod(QFile::encodeName(FDossier->path()).constData(), 0711) == 0);
    QVERIFY(creeDossier(chemin("run"), 0700));
    QVERIFY(creeDossier(chemin("public"), 0777));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(chemin("run")));
    TInstanceUnique vInstance(QStringLiteral("ZELVOORLIMO"));
    const QString vPublic = chemin("public/ecoute.socket");
    const QByteArray vCheminPublic = QFile::encodeName(vPublic);
    TProcessusEtranger vEtranger([vCheminPublic](int pTube) {
        const int vEcoute = ecouteA(vCheminPublic);
        if (vEcoute < 0)
            return 'e';
        const char vPret = 'p';
        if (::write(pTube, &vPret, 1) != 1)
            return 'e';
        // Waits for a call; nothing is expected, and the parent ends this process.
        for (int vEssai = 0; vEssai < 200; ++vEssai) {
            const int vAppel = ::accept(vEcoute, nullptr, nullptr);
            if (vAppel >= 0)
                return 'a';
            ::usleep(50000);
        }
        return 't';
    });
    QVERIFY(vEtranger.demarre());
    QTRY_VERIFY(vEtranger.lit() != 0);
    QCOMPARE(vEtranger.lit(), 'p');
    // Moved into the user's folder and handed to the user: only the listening process is foreign.
    QVERIFY(::lchown(vCheminPublic.constData(), ::geteuid(), ::getegid()) == 0);
    QVERIFY(::rename(vCheminPublic.constData(), QFile::encodeName(vInstance.cheminAppel()).constData()) == 0);

    TDemandePremierPlan vDemande;
    vDemande.jetonActivation = "jeton-secret";
    QVERIFY(!vInstance.demandeLePremierPlan(vDemande));
}

// The running hub hears no caller of another user, even where its socket was opened to them.
void TestInstanceUnique::appelDUnAutreUtilisateurRefuse()
{
    if (!estRacine())
        QSKIP("calling as another user needs root");
    QVERIFY(::chmod(QFile::encodeName(FDossier->path()).constData(), 0711) == 0);
    QVERIFY(creeDossier(chemin("run"), 0700));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(chemin("run")));
    TInstanceUnique vPremiere(QStringLiteral("ZELVOORLIMO"));
    QVERIFY(vPremiere.acquiert());
    TAppelsInstance vAppels(vPremiere.cheminAppel());
    QVERIFY(vAppels.ecoute());
    QSignalSpy vDemandes(&vAppels, &TAppelsInstance::premierPlanDemande);
    QVERIFY(::chmod(QFile::encodeName(chemin("run")).constData(), 0711) == 0);
    QVERIFY(::chmod(QFile::encodeName(vPremiere.cheminAppel()).constData(), 0777) == 0);

    const QByteArray vChemin = QFile::encodeName(vPremiere.cheminAppel());
    TProcessusEtranger vEtranger([vChemin](int) {
        const int vAppel = appelle(vChemin);
        if (vAppel < 0)
            return 'c';
        const QByteArray vMessage = TAppelsInstance::MESSAGE_PREMIER_PLAN;
        if (::send(vAppel, vMessage.constData(), static_cast<std::size_t>(vMessage.size()), MSG_NOSIGNAL) !=
            vMessage.size())
            return 's';
        ::shutdown(vAppel, SHUT_WR);
        // The hub hangs up at once.
        for (int vEssai = 0; vEssai < 200; ++vEssai) {
            if (fermeParLAutreBout(vAppel))
                return 'f';
            ::usleep(50000);
        }
        return 't';
    });
    QVERIFY(vEtranger.demarre());
    QTRY_VERIFY_WITH_TIMEOUT(vEtranger.lit() != 0, 15000);
    QCOMPARE(vEtranger.lit(), 'f');
    QCOMPARE(vDemandes.count(), 0);
}

// A later start hands its activation token and start-up id to the running hub.
void TestInstanceUnique::appelTransmetLeJeton()
{
    QVERIFY(creeDossier(chemin("run"), 0700));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(chemin("run")));
    TInstanceUnique vPremiere(QStringLiteral("ZELVOORLIMO"));
    QVERIFY(vPremiere.acquiert());
    TAppelsInstance vAppels(vPremiere.cheminAppel());
    QVERIFY(vAppels.ecoute());
    QSignalSpy vDemandes(&vAppels, &TAppelsInstance::premierPlanDemande);

    qputenv("XDG_ACTIVATION_TOKEN", "jeton-42_ab.c");
    qputenv("DESKTOP_STARTUP_ID", "hub-1234-machine-_TIME98765");
    const TDemandePremierPlan vDemande = TDemandePremierPlan::depuisEnvironnement();
    qunsetenv("XDG_ACTIVATION_TOKEN");
    qunsetenv("DESKTOP_STARTUP_ID");
    TInstanceUnique vSeconde(QStringLiteral("ZELVOORLIMO"));
    QVERIFY(!vSeconde.acquiert());
    QVERIFY(vSeconde.demandeLePremierPlan(vDemande));

    QTRY_COMPARE(vDemandes.count(), 1);
    const auto vRecue = vDemandes.at(0).at(0).value<TDemandePremierPlan>();
    QCOMPARE(vRecue.jetonActivation, QByteArray("jeton-42_ab.c"));
    QCOMPARE(vRecue.idDemarrage, QByteArray("hub-1234-machine-_TIME98765"));
}

void TestInstanceUnique::appelLu_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("entendu");
    QTest::addColumn<QByteArray>("jeton");
    QTest::addColumn<QByteArray>("id");

    QTest::newRow("start of an older hub") << QByteArray("PREMIER-PLAN\n") << true << QByteArray() << QByteArray();
    QTest::newRow("token and start-up id")
        << QByteArray("PREMIER-PLAN\nXDG_ACTIVATION_TOKEN=abc\nDESKTOP_STARTUP_ID=x_TIME1\n") << true
        << QByteArray("abc") << QByteArray("x_TIME1");
    QTest::newRow("unknown line passed over")
        << QByteArray("PREMIER-PLAN\nAUTRE=1\nXDG_ACTIVATION_TOKEN=abc\n") << true << QByteArray("abc") << QByteArray();
    QTest::newRow("token holding a blank")
        << QByteArray("PREMIER-PLAN\nXDG_ACTIVATION_TOKEN=a b\n") << true << QByteArray() << QByteArray();
    QTest::newRow("too long") << QByteArray("PREMIER-PLAN\nXDG_ACTIVATION_TOKEN=") + QByteArray(5000, 'x') + "\n"
                              << false << QByteArray() << QByteArray();
    QTest::newRow("not a call") << QByteArray("BONJOUR\n") << false << QByteArray() << QByteArray();
}

// What the running hub makes of a call: older starts are still heard, odd lines are passed over.
void TestInstanceUnique::appelLu()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, entendu);
    QFETCH(QByteArray, jeton);
    QFETCH(QByteArray, id);

    QVERIFY(creeDossier(chemin("run"), 0700));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(chemin("run")));
    TInstanceUnique vPremiere(QStringLiteral("ZELVOORLIMO"));
    QVERIFY(vPremiere.acquiert());
    TAppelsInstance vAppels(vPremiere.cheminAppel());
    QVERIFY(vAppels.ecoute());
    QSignalSpy vDemandes(&vAppels, &TAppelsInstance::premierPlanDemande);

    // The call of a start: sent whole, then the writing end closed, as a start that ends does.
    const int vAppel = appelle(QFile::encodeName(vPremiere.cheminAppel()));
    QVERIFY(vAppel >= 0);
    QVERIFY(::send(vAppel, message.constData(), static_cast<std::size_t>(message.size()), MSG_NOSIGNAL) ==
            message.size());
    QVERIFY(::shutdown(vAppel, SHUT_WR) == 0);
    // The hub hangs up once it has read the call, or dropped it.
    QTRY_VERIFY(fermeParLAutreBout(vAppel));
    ::close(vAppel);

    QCOMPARE(vDemandes.count(), entendu ? 1 : 0);
    if (entendu) {
        const auto vRecue = vDemandes.at(0).at(0).value<TDemandePremierPlan>();
        QCOMPARE(vRecue.jetonActivation, jeton);
        QCOMPARE(vRecue.idDemarrage, id);
    }
}

QTEST_GUILESS_MAIN(TestInstanceUnique)
#include "tst_instanceunique.moc"
