#include "AutoriteTest.h"
#include "Fenetres.h"
#include "FenetresDuProgramme.h"
#include "Controles.h"
#include "EnvironnementFenetres.h"
#include "Globaux.h"
#include "IndicateurActivite.h"
#include "Interface.h"
#include "LogicielsJson.h"
#include "MainWindow.h"
#include "PageVideo.h"
#include "PanneauEchelle.h"
#include "ServeurDistributionDemo.h"
#include "Tutoriels.h"
#include "TutorielsVideo.h"
#include "GardeFenetres.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <set>

// The video window, in the hub, and its player program on the web engine, over the demo server's
// video service.
class TestTutorielsVideo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void pasDeFenetreAuDemarrage();
    void sansCodeRienNEstCharge_data();
    void sansCodeRienNEstCharge();
    void pageDeDemoEtFermeture();
    void indicateurDeChargement();
    void pleinEcran();
    void certificats_data();
    void certificats();
    void pageSurUnServeurWebOrdinaire();
    void leHubNeChargePasLeMoteurWeb();
    void arretApresLeDelai();

private:
    TfrmTutorielsVideo *lecteur() const { return static_cast<TfrmTutorielsVideo *>(lesFenetres().frmTutorielsVideo); }
    static TfrmTutorielsVideo *lecteurFait()
    {
        return static_cast<TfrmTutorielsVideo *>(TFenetresDuProgramme::lecteurVideo());
    }
    QString contenuPage() const;
    void joue(const QString &pUrl);
    void capture(QWidget *pWidget, const QString &pNom) const;
    // nginx, a plain web server, serving a copy of the demo data and video at pRacine on
    // 127.0.0.1; its base address, or empty when it did not start.
    QString demarreNginx(const QString &pRacine);

    TAutoriteTest FAutorite;
    TEnvironnementFenetres FEnvironnement;
    std::unique_ptr<TServeurDistributionDemo> FServeurTls;
    std::unique_ptr<QTemporaryDir> FDossierNginx;
    std::unique_ptr<QProcess> FNginx;
    TTutorielJson FTutoriel;
};

void TestTutorielsVideo::initTestCase()
{
    TFenetresDuProgramme::declareLecteurVideo([] { return new TfrmTutorielsVideo; });
    // A private authority, trusted as the hub's clients trust it (read once, before any request);
    // the web engine's own store knows nothing of it.
    QVERIFY(FAutorite.cree());
    QVERIFY(FAutorite.signe(QStringLiteral("serveur"), QStringLiteral("IP:127.0.0.1")));
    QVERIFY(FAutorite.signe(QStringLiteral("autreHote"), QStringLiteral("DNS:ailleurs.example")));
    QVERIFY(FAutorite.signe(QStringLiteral("autoSigne"), QStringLiteral("IP:127.0.0.1"), true));
    qputenv("ZELVO_CA_FILE", FAutorite.certificat(QStringLiteral("autorite")).toUtf8());
}

void TestTutorielsVideo::init()
{
    gardeFenetres();
    if (!FEnvironnement.prepare() || !FEnvironnement.demarreServeur())
        return;
    qputenv("ZELVO_VIDEO_EMBED_URL", (FEnvironnement.serveur->url() + "/video/embed.html").toUtf8());

    if (!FEnvironnement.ouvreLesFenetres(QSize(1280, 720)))
        return;
    FEnvironnement.attendLeChargement(10000);
}

void TestTutorielsVideo::cleanup()
{
    FEnvironnement.fenetres.reset();
    if (FNginx) {
        FNginx->terminate();
        if (!FNginx->waitForFinished(10000))
            FNginx->kill();
        FNginx->waitForFinished(5000);
        FNginx.reset();
    }
    FDossierNginx.reset();
    FServeurTls.reset();
    FEnvironnement.arrete();
}

QString TestTutorielsVideo::contenuPage() const
{
    QFile vFichier(pagevideo::cheminPage());
    if (!vFichier.open(QIODevice::ReadOnly))
        return QStringLiteral("(absent)");
    return QString::fromUtf8(vFichier.readAll());
}

void TestTutorielsVideo::joue(const QString &pUrl)
{
    FTutoriel = TTutorielJson();
    FTutoriel.setXiocd(QStringLiteral("ZDUCT"));
    FTutoriel.ajouteUrl({QStringLiteral("FR"), pUrl});
    globaux().interface->afficheFormEnfantTutorielsVideo(&FTutoriel);
}

void TestTutorielsVideo::capture(QWidget *pWidget, const QString &pNom) const
{
    // ZELVO_DOSSIER_CAPTURES=<folder> keeps a picture of each state, to look at the design.
    const QString vCaptures = qEnvironmentVariable("ZELVO_DOSSIER_CAPTURES");
    if (!vCaptures.isEmpty())
        pWidget->grab().save(QStringLiteral("%1/video-%2.png").arg(vCaptures, pNom));
}

void TestTutorielsVideo::pasDeFenetreAuDemarrage()
{
    QVERIFY(!lesFenetres().frmTutorielsVideo);
    QVERIFY(!lesFenetres().frmMain->findChild<TfrmTutorielsVideo *>());
    // Opening the tutorial page does not make it either.
    globaux().interface->afficheFormEnfantTutoriels(lesFenetres().frmMain->lyBody());
    QVERIFY(!lesFenetres().frmTutorielsVideo);
}

void TestTutorielsVideo::sansCodeRienNEstCharge_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("adresse courte") << "https://youtu.be/abc123";
    QTest::newRow("rien après watch?v=") << "https://www.youtube.com/watch?v=";
    QTest::newRow("script") << "https://www.youtube.com/watch?v=abc\"></iframe><script>alert(1)</script>";
    QTest::newRow("second élément") << "https://www.youtube.com/watch?v=abc&t=1\"><img src=x>";
}

void TestTutorielsVideo::sansCodeRienNEstCharge()
{
    QFETCH(QString, url);
    joue(url);
    // The window is open, empty: no page written, nothing loaded.
    QVERIFY(lecteur());
    QVERIFY(lecteur()->estPrete());
    QCOMPARE(lecteur()->pidNavigateur(), 0);
    QVERIFY(lecteur()->urlChargee().isEmpty());
    QCOMPARE(contenuPage(), QStringLiteral("(absent)"));
    QVERIFY(!lecteur()->indicateur()->estActif());
}

void TestTutorielsVideo::pageDeDemoEtFermeture()
{
    // The demo server's embed page plays its own video, offscreen.
    joue(QStringLiteral("https://www.youtube.com/watch?v=zlvDemo0003&t=2s"));
    TfrmTutorielsVideo *vLecteur = lecteur();
    QVERIFY(vLecteur);
    QSignalSpy vChargements(vLecteur, &TfrmTutorielsVideo::chargementTermine);
    QCOMPARE(contenuPage(),
             QStringLiteral("<iframe width=\"1085\" height=\"535\" src=\"%1/video/embed.html?v=zlvDemo0003&amp;t=2s\" "
                            "frameborder=\"0\" allow=\"accelerometer; autoplay; clipboard-write; encrypted-media; "
                            "gyroscope; picture-in-picture\" allowfullscreen></iframe>")
                 .arg(FEnvironnement.serveur->url()));
    QTRY_VERIFY_WITH_TIMEOUT(!vChargements.isEmpty(), 30000);
    QCOMPARE(vChargements.first().first().toBool(), true);
    QCOMPARE(vLecteur->urlChargee(), QUrl::fromLocalFile(pagevideo::cheminPage()));
    // The frame asked the demo video service for its embed page, which asked for its video.
    QTRY_VERIFY_WITH_TIMEOUT(FEnvironnement.serveur->requetes().contains("/video/embed.html"), 30000);
    if (QFile::exists(QStringLiteral(ZELVO_DEMO_DISTRIBUTION_VIDEO "/video/demo.webm")))
        QTRY_VERIFY_WITH_TIMEOUT(FEnvironnement.serveur->requetes().contains("/video/demo.webm"), 30000);
    QTest::qWait(300);
    capture(lesFenetres().frmMain, "lecture");

    // Closing stops the video: the empty page is written and loaded, the window goes away.
    vChargements.clear();
    QTest::mouseClick(vLecteur->fond()->findChild<QWidget *>("imgClose"), Qt::LeftButton);
    QVERIFY(!vLecteur->estPrete());
    QCOMPARE(contenuPage(), QString::fromLatin1(pagevideo::PAGE_VIDE));
    QTRY_VERIFY_WITH_TIMEOUT(!vChargements.isEmpty(), 30000);
    QCOMPARE(vChargements.first().first().toBool(), true);
    QCOMPARE(vLecteur->urlChargee(), QUrl::fromLocalFile(pagevideo::cheminPage()));
    // The player stays for the next video until its delay runs out.
    QVERIFY(vLecteur->pidNavigateur() != 0);
}

void TestTutorielsVideo::indicateurDeChargement()
{
    // The window made first, to watch its first load from its start.
    TfrmTutorielsVideo *vLecteur = lecteurFait();
    QVERIFY(vLecteur);
    int vDebuts = 0;
    int vActifsAuDebut = 0;
    connect(vLecteur, &TfrmTutorielsVideo::chargementDebute, this, [&] {
        ++vDebuts;
        if (vLecteur->indicateur()->estActif() && !vLecteur->indicateur()->isHidden())
            ++vActifsAuDebut;
    });
    joue(QStringLiteral("https://www.youtube.com/watch?v=zlvDemo0004"));
    // The indicator turns in the browser's place from the click to the end of the load, while the
    // player starts; the browser's window shows once the page is there.
    QCOMPARE(vDebuts, 1);
    QCOMPARE(vActifsAuDebut, 1);
    capture(lesFenetres().frmMain, "demarrage");
    QTRY_VERIFY_WITH_TIMEOUT(!vLecteur->indicateur()->estActif(), 30000);
    QVERIFY(vLecteur->indicateur()->isHidden());
    QVERIFY(vLecteur->Chromium()->isVisible());
    // Each load shows it again.
    globaux().interface->closeTutoriel();
    QTRY_COMPARE_WITH_TIMEOUT(vDebuts, 2, 30000);
    QCOMPARE(vActifsAuDebut, 2);
    QTRY_VERIFY_WITH_TIMEOUT(vLecteur->indicateur()->isHidden(), 30000);
}

void TestTutorielsVideo::pleinEcran()
{
    joue(QStringLiteral("https://www.youtube.com/watch?v=zlvDemo0005"));
    TfrmTutorielsVideo *vLecteur = lecteur();
    QTRY_VERIFY_WITH_TIMEOUT(!vLecteur->urlChargee().isEmpty(), 30000);
    QWidget *vMain = lesFenetres().frmMain;
    QWidget *vPanneau = vLecteur->Chromium()->parentWidget();
    vLecteur->ChromiumFullScreenModeChange(true);
    QVERIFY(vLecteur->pleinEcran());
    QVERIFY(vMain->isFullScreen());
    // The browser fills the whole overlay.
    QCOMPARE(vLecteur->Chromium()->parentWidget(), vLecteur->fond());
    QTRY_COMPARE(vLecteur->Chromium()->geometry(), vLecteur->fond()->rect());
    vLecteur->ChromiumFullScreenModeChange(false);
    QVERIFY(!vMain->isFullScreen());
    QCOMPARE(vLecteur->Chromium()->parentWidget(), vPanneau);
    QTRY_VERIFY(vLecteur->Chromium()->width() < vLecteur->fond()->width());
    // Closing in full screen leaves it too.
    vLecteur->ChromiumFullScreenModeChange(true);
    globaux().interface->closeTutoriel();
    QVERIFY(!vMain->isFullScreen());
    QCOMPARE(vLecteur->Chromium()->parentWidget(), vPanneau);
}

void TestTutorielsVideo::certificats_data()
{
    QTest::addColumn<QString>("certificat");
    QTest::addColumn<bool>("accepte");
    // Signed by the authority the hub trusts, for the address asked for: the page loads.
    QTest::newRow("autorité de confiance") << "serveur" << true;
    // Trusted by nobody, or naming another host: refused, as the browser would.
    QTest::newRow("auto-signé") << "autoSigne" << false;
    QTest::newRow("autre nom d'hôte") << "autreHote" << false;
}

void TestTutorielsVideo::certificats()
{
    QFETCH(QString, certificat);
    QFETCH(bool, accepte);
    FServeurTls = std::make_unique<TServeurDistributionDemo>();
    QVERIFY(FServeurTls->demarre(FAutorite.argumentsServeur(certificat)));
    QVERIFY(FServeurTls->url().startsWith("https://127.0.0.1:"));
    qputenv("ZELVO_VIDEO_EMBED_URL", (FServeurTls->url() + "/video/embed.html").toUtf8());
    auto *vLecteur = lecteurFait();
    QVERIFY(vLecteur);
    QSignalSpy vJugements(vLecteur, &TfrmTutorielsVideo::certificatJuge);
    QSignalSpy vChargements(vLecteur, &TfrmTutorielsVideo::chargementTermine);
    joue(QStringLiteral("https://www.youtube.com/watch?v=zlvDemo0006"));
    if (accepte) {
        // The frame's page and then its video came from the server, over the private authority.
        QTRY_VERIFY_WITH_TIMEOUT(FServeurTls->requetes().contains("/video/embed.html"), 30000);
        if (QFile::exists(QStringLiteral(ZELVO_DEMO_DISTRIBUTION_VIDEO "/video/demo.webm")))
            QTRY_VERIFY_WITH_TIMEOUT(FServeurTls->requetes().contains("/video/demo.webm"), 30000);
        QVERIFY(!vJugements.isEmpty());
        QCOMPARE(vJugements.first().at(1).toBool(), true);
        QTRY_VERIFY_WITH_TIMEOUT(!vChargements.isEmpty(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!vLecteur->indicateur()->estActif(), 30000);
        QTest::qWait(300);
        capture(lesFenetres().frmMain, "lecture-tls");
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!vJugements.isEmpty(), 30000);
    QCOMPARE(vJugements.first().at(0).toUrl().host(), QStringLiteral("127.0.0.1"));
    QCOMPARE(vJugements.first().at(1).toBool(), false);
    // The page around the frame still ends its load, and the indicator stops: no endless wait.
    QTRY_VERIFY_WITH_TIMEOUT(!vChargements.isEmpty(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!vLecteur->indicateur()->estActif(), 30000);
    // Refused before a single request: the server never answered one.
    QVERIFY2(!FServeurTls->requetes().contains("/video/embed.html"), qPrintable(FServeurTls->requetes().join(' ')));
    for (const QList<QVariant> &vJugement : std::as_const(vJugements))
        QCOMPARE(vJugement.at(1).toBool(), false);
}

namespace {

// nginx lives in a folder that is not on an ordinary user's path.
QString cheminNginx()
{
    const QString vNginx = QStandardPaths::findExecutable(
        QStringLiteral("nginx"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
    return vNginx.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("nginx")) : vNginx;
}

} // namespace

QString TestTutorielsVideo::demarreNginx(const QString &pRacine)
{
    const QString vNginx = cheminNginx();
    if (vNginx.isEmpty())
        return {};
    const QDir vPrefixe(FDossierNginx->filePath(QStringLiteral("nginx")));
    if (!QDir().mkpath(vPrefixe.filePath(QStringLiteral("temp"))))
        return {};
    // A port found free a moment ago; taken by someone else meanwhile, another one is tried.
    for (int vEssai = 0; vEssai < 5; ++vEssai) {
        QTcpServer vLibre;
        if (!vLibre.listen(QHostAddress::LocalHost, 0))
            return {};
        const quint16 vPort = vLibre.serverPort();
        vLibre.close();
        // Its own process, in the foreground, everything in the test's folder: no root, no
        // system path, nothing left behind.
        const QString vTemp = vPrefixe.filePath(QStringLiteral("temp"));
        const QString vConfiguration =
            QStringLiteral("daemon off;\n"
                           "master_process off;\n"
                           "pid %1/nginx.pid;\n"
                           "error_log %1/error.log info;\n"
                           "events { worker_connections 64; }\n"
                           "http {\n"
                           "  access_log %1/access.log;\n"
                           "  client_body_temp_path %2/corps; proxy_temp_path %2/proxy;\n"
                           "  fastcgi_temp_path %2/fastcgi; uwsgi_temp_path %2/uwsgi; scgi_temp_path %2/scgi;\n"
                           "  types { text/html html; video/webm webm; application/json json;\n"
                           "          application/xml xml; image/png png; }\n"
                           "  default_type application/octet-stream;\n"
                           "  server { listen 127.0.0.1:%3; root %4; }\n"
                           "}\n")
                .arg(vPrefixe.path(), vTemp)
                .arg(vPort)
                .arg(pRacine);
        QFile vFichier(vPrefixe.filePath(QStringLiteral("nginx.conf")));
        if (!vFichier.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        vFichier.write(vConfiguration.toUtf8());
        vFichier.close();
        FNginx = std::make_unique<QProcess>();
        FNginx->setProcessChannelMode(QProcess::ForwardedChannels);
        FNginx->start(vNginx,
                      {QStringLiteral("-p"), vPrefixe.path() + QLatin1Char('/'), QStringLiteral("-c"),
                       vFichier.fileName(), QStringLiteral("-e"), vPrefixe.filePath(QStringLiteral("error.log"))});
        if (!FNginx->waitForStarted(10000))
            return {};
        // Listening once a connection goes through; ended at once when the port was taken.
        QElapsedTimer vDepuis;
        vDepuis.start();
        while (FNginx->state() == QProcess::Running && vDepuis.elapsed() < 10000) {
            QTcpSocket vSonde;
            vSonde.connectToHost(QHostAddress::LocalHost, vPort);
            if (vSonde.waitForConnected(200))
                return QStringLiteral("http://127.0.0.1:%1").arg(vPort);
            FNginx->waitForFinished(100);
        }
        FNginx->kill();
        FNginx->waitForFinished(5000);
        FNginx.reset();
    }
    return {};
}

void TestTutorielsVideo::pageSurUnServeurWebOrdinaire()
{
    if (cheminNginx().isEmpty())
        QSKIP("nginx is not installed (Debian package nginx): no plain web server to serve the embed page");
    // The maker's files as they are, demo video included, on a web server that knows nothing of them.
    FDossierNginx = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossierNginx->isValid());
    const QString vRacine = FDossierNginx->filePath(QStringLiteral("site"));
    for (const QString &vSource :
         {TServeurDistributionDemo::dossierDonneesDemo(), QStringLiteral(ZELVO_DEMO_DISTRIBUTION_VIDEO)}) {
        QDirIterator vFichiers(vSource, QDir::Files, QDirIterator::Subdirectories);
        while (vFichiers.hasNext()) {
            const QString vFichier = vFichiers.next();
            const QString vCible = vRacine + QLatin1Char('/') + QDir(vSource).relativeFilePath(vFichier);
            QVERIFY(QDir().mkpath(QFileInfo(vCible).path()));
            QVERIFY(QFile::copy(vFichier, vCible));
        }
    }
    const QString vUrl = demarreNginx(vRacine);
    QVERIFY2(!vUrl.isEmpty(), "nginx did not start");
    qputenv("ZELVO_VIDEO_EMBED_URL", (vUrl + "/video/embed.html").toUtf8());
    auto *vLecteur = lecteurFait();
    QVERIFY(vLecteur);
    QSignalSpy vChargements(vLecteur, &TfrmTutorielsVideo::chargementTermine);
    joue(QStringLiteral("https://www.youtube.com/watch?v=zlvDemo0007&t=1s"));
    QTRY_VERIFY_WITH_TIMEOUT(!vChargements.isEmpty(), 30000);
    QCOMPARE(vChargements.first().first().toBool(), true);
    // nginx served the embed page for that code, then the video beside it.
    const auto journal = [this] {
        QFile vJournal(FDossierNginx->filePath(QStringLiteral("nginx/access.log")));
        return vJournal.open(QIODevice::ReadOnly) ? QString::fromUtf8(vJournal.readAll()) : QString();
    };
    QTRY_VERIFY2_WITH_TIMEOUT(journal().contains("\"GET /video/embed.html?v=zlvDemo0007&t=1s HTTP/1.1\" 200"),
                              qPrintable(journal()), 30000);
    if (QFile::exists(QStringLiteral(ZELVO_DEMO_DISTRIBUTION_VIDEO "/video/demo.webm")))
        QTRY_VERIFY2_WITH_TIMEOUT(
            journal().contains(QRegularExpression("\"GET /video/demo\\.webm HTTP/1\\.1\" 20[06]")),
            qPrintable(journal()), 30000);
    QTest::qWait(300);
    capture(lesFenetres().frmMain, "lecture-nginx");
}

namespace {

// The libraries this process has loaded, as the kernel maps them.
QString bibliothequesChargees()
{
    QFile vCartes(QStringLiteral("/proc/self/maps"));
    return vCartes.open(QIODevice::ReadOnly) ? QString::fromLatin1(vCartes.readAll()) : QString();
}

// The processes under pPid (its children, theirs...), read from /proc.
std::set<qint64> descendants(qint64 pPid)
{
    std::multimap<qint64, qint64> vEnfants;
    const QStringList vProcessus = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &vNom : vProcessus) {
        bool vOk = false;
        const qint64 vPid = vNom.toLongLong(&vOk);
        QFile vStat(QStringLiteral("/proc/%1/stat").arg(vNom));
        if (!vOk || !vStat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces, the last ")" ends it.
        const QByteArray vLigne = vStat.readAll();
        const QList<QByteArray> vChamps = vLigne.mid(vLigne.lastIndexOf(')') + 2).split(' ');
        if (vChamps.size() > 1)
            vEnfants.emplace(vChamps[1].toLongLong(), vPid);
    }
    std::set<qint64> vTous;
    QList<qint64> vAVoir{pPid};
    while (!vAVoir.isEmpty()) {
        const auto [vDebut, vFin] = vEnfants.equal_range(vAVoir.takeFirst());
        for (auto vIt = vDebut; vIt != vFin; ++vIt) {
            if (vTous.insert(vIt->second).second)
                vAVoir.append(vIt->second);
        }
    }
    return vTous;
}

bool existe(qint64 pPid)
{
    // A process that ended but is not reaped yet is gone too: "Z" in its state.
    QFile vStat(QStringLiteral("/proc/%1/stat").arg(pPid));
    if (!vStat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray vLigne = vStat.readAll();
    return vLigne.mid(vLigne.lastIndexOf(')') + 2, 1) != "Z";
}

} // namespace

void TestTutorielsVideo::leHubNeChargePasLeMoteurWeb()
{
    // Neither at start nor while a video plays: the web engine and its GL context are the player's.
    QVERIFY(!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    QVERIFY(!bibliothequesChargees().contains(QLatin1String("libQt6WebEngine")));
    joue(QStringLiteral("https://www.youtube.com/watch?v=zlvDemo0008"));
    QTRY_VERIFY_WITH_TIMEOUT(!lecteur()->urlChargee().isEmpty(), 30000);
    QVERIFY(lecteur()->pidNavigateur() != 0);
    QVERIFY(!bibliothequesChargees().contains(QLatin1String("libQt6WebEngine")));
    QVERIFY(!bibliothequesChargees().contains(QLatin1String("libLLVM")));
}

void TestTutorielsVideo::arretApresLeDelai()
{
    auto *vLecteur = lecteurFait();
    QVERIFY(vLecteur);
    vLecteur->setDelaiArret(500);
    QSignalSpy vArrets(vLecteur, &TfrmTutorielsVideo::navigateurArrete);
    joue(QStringLiteral("https://www.youtube.com/watch?v=zlvDemo0009"));
    QTRY_VERIFY_WITH_TIMEOUT(!vLecteur->urlChargee().isEmpty(), 30000);
    const qint64 vPid = vLecteur->pidNavigateur();
    QVERIFY(vPid != 0);
    // The web engine's own processes run under the player.
    QTRY_VERIFY_WITH_TIMEOUT(!descendants(vPid).empty(), 30000);
    const std::set<qint64> vProcessus = descendants(vPid);

    // Closed, the player waits for the delay, then ends with every process of its web engine.
    globaux().interface->closeTutoriel();
    QVERIFY(vLecteur->pidNavigateur() != 0);
    QTRY_COMPARE_WITH_TIMEOUT(vArrets.size(), 1, 20000);
    QCOMPARE(vLecteur->pidNavigateur(), 0);
    QVERIFY(!existe(vPid));
    for (const qint64 vEnfant : vProcessus)
        QTRY_VERIFY2_WITH_TIMEOUT(!existe(vEnfant), qPrintable(QString::number(vEnfant)), 20000);

    // A video opened again starts a new player, which plays it.
    vLecteur->setDelaiArret(60000);
    QSignalSpy vChargements(vLecteur, &TfrmTutorielsVideo::chargementTermine);
    joue(QStringLiteral("https://www.youtube.com/watch?v=zlvDemo0010"));
    QTRY_VERIFY(vLecteur->pidNavigateur() != 0);
    QVERIFY(vLecteur->pidNavigateur() != vPid);
    QTRY_VERIFY_WITH_TIMEOUT(!vChargements.isEmpty(), 30000);
    QCOMPARE(vChargements.first().first().toBool(), true);
    QTRY_VERIFY_WITH_TIMEOUT(FEnvironnement.serveur->requetes().contains("/video/embed.html"), 30000);
}

int main(int argc, char **argv)
{
    // The player's web engine sandbox does not start as root, which the test machines often are;
    // the player inherits this.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication vApplication(argc, argv);
    TestTutorielsVideo vTest;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&vTest, argc, argv);
}
#include "tst_tutorielsvideo.moc"
