#include "Fenetres.h"
#include "FenetresDuProgramme.h"
#include "Controles.h"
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
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

// The video window on the web engine, in the hub, over the demo server's video service.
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

private:
    TfrmTutorielsVideo *lecteur() const { return static_cast<TfrmTutorielsVideo *>(lesFenetres().frmTutorielsVideo); }
    QString contenuPage() const;
    void joue(const QString &pUrl);
    void capture(QWidget *pWidget, const QString &pNom) const;

    std::unique_ptr<QTemporaryDir> FDossier;
    std::unique_ptr<TServeurDistributionDemo> FServeur;
    std::unique_ptr<TFenetresDuProgramme> FFenetres;
    TTutorielJson FTutoriel;
};

void TestTutorielsVideo::initTestCase()
{
    TFenetresDuProgramme::declareLecteurVideo([] { return new TfrmTutorielsVideo; });
}

void TestTutorielsVideo::init()
{
    gardeFenetres();
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    qputenv("XDG_DATA_HOME", FDossier->path().toUtf8());
    qputenv("ZELVO_PROGRAM_FILES", FDossier->filePath("programmes").toUtf8());
    qputenv("ZELVO_NETWORK", "online");
    QDir().mkpath(FDossier->filePath("ZelvoDigitalToolsHub"));
    QFile vParametres(FDossier->filePath("ZelvoDigitalToolsHub/params.dat"));
    QVERIFY(vParametres.open(QIODevice::WriteOnly));
    vParametres.write(R"({"langue":1,"statusFermer":1})"
                      "\r\n");
    vParametres.close();
    FServeur = std::make_unique<TServeurDistributionDemo>();
    QVERIFY(FServeur->demarre());
    FServeur->devientLeServeurDuHub();
    qputenv("ZELVO_VIDEO_EMBED_URL", (FServeur->url() + "/video/embed/").toUtf8());

    FFenetres = std::make_unique<TFenetresDuProgramme>(QStringList{});
    lesFenetres().frmMain->resize(1280, 720);
    lesFenetres().frmMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(lesFenetres().frmMain));
    QTRY_VERIFY_WITH_TIMEOUT(!globaux().interface->chargementEnCours(), 10000);
}

void TestTutorielsVideo::cleanup()
{
    FFenetres.reset();
    FServeur.reset();
    FDossier.reset();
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
    QVERIFY(!lesFenetres().frmMain->findChild<QWebEngineView *>());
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
    QVERIFY(lecteur()->Chromium()->url().isEmpty());
    QCOMPARE(contenuPage(), QStringLiteral("(absent)"));
    QVERIFY(!lecteur()->indicateur()->estActif());
}

void TestTutorielsVideo::pageDeDemoEtFermeture()
{
    // The demo server's embed page plays its own video, offscreen.
    joue(QStringLiteral("https://www.youtube.com/watch?v=zlvDemo0003&t=2s"));
    TfrmTutorielsVideo *vLecteur = lecteur();
    QVERIFY(vLecteur);
    QSignalSpy vChargements(vLecteur->Chromium(), &QWebEngineView::loadFinished);
    QCOMPARE(contenuPage(),
             QStringLiteral("<iframe width=\"1085\" height=\"535\" src=\"%1/video/embed/zlvDemo0003?t=2s\" "
                            "frameborder=\"0\" allow=\"accelerometer; autoplay; clipboard-write; encrypted-media; "
                            "gyroscope; picture-in-picture\" allowfullscreen></iframe>")
                 .arg(FServeur->url()));
    QTRY_VERIFY_WITH_TIMEOUT(!vChargements.isEmpty(), 30000);
    QCOMPARE(vChargements.first().first().toBool(), true);
    QCOMPARE(vLecteur->Chromium()->url(), QUrl::fromLocalFile(pagevideo::cheminPage()));
    // The frame asked the demo video service for its embed page, which asked for its video.
    QTRY_VERIFY_WITH_TIMEOUT(FServeur->requetes().contains("/video/embed/zlvDemo0003"), 30000);
    if (QFile::exists(QStringLiteral(ZELVO_DEMO_DISTRIBUTION_VIDEO "/video/demo.webm")))
        QTRY_VERIFY_WITH_TIMEOUT(FServeur->requetes().contains("/video/demo.webm"), 30000);
    QTest::qWait(300);
    capture(lesFenetres().frmMain, "lecture");

    // Closing stops the video: the empty page is written and loaded, the window goes away.
    vChargements.clear();
    QTest::mouseClick(vLecteur->fond()->findChild<QWidget *>("imgClose"), Qt::LeftButton);
    QVERIFY(!vLecteur->estPrete());
    QCOMPARE(contenuPage(), QString::fromLatin1(pagevideo::PAGE_VIDE));
    QTRY_VERIFY_WITH_TIMEOUT(!vChargements.isEmpty(), 30000);
    QCOMPARE(vLecteur->Chromium()->url(), QUrl::fromLocalFile(pagevideo::cheminPage()));
    QString vHtml;
    vLecteur->Chromium()->page()->toHtml([&vHtml](const QString &pHtml) { vHtml = pHtml; });
    QTRY_VERIFY_WITH_TIMEOUT(!vHtml.isEmpty(), 30000);
    QVERIFY(!vHtml.contains("iframe"));
}

void TestTutorielsVideo::indicateurDeChargement()
{
    // The window made first, to watch its first load from its start.
    TfrmTutorielsVideo *vLecteur = static_cast<TfrmTutorielsVideo *>(TFenetresDuProgramme::lecteurVideo());
    QVERIFY(vLecteur);
    int vDebuts = 0;
    int vActifsAuDebut = 0;
    connect(vLecteur->Chromium(), &QWebEngineView::loadStarted, this, [&] {
        ++vDebuts;
        if (vLecteur->indicateur()->estActif() && !vLecteur->indicateur()->isHidden())
            ++vActifsAuDebut;
    });
    joue(QStringLiteral("https://www.youtube.com/watch?v=zlvDemo0004"));
    // The indicator turns over the browser from the start of the load to its end.
    QTRY_COMPARE_WITH_TIMEOUT(vDebuts, 1, 30000);
    QCOMPARE(vActifsAuDebut, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!vLecteur->indicateur()->estActif(), 30000);
    QVERIFY(vLecteur->indicateur()->isHidden());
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

int main(int argc, char **argv)
{
    // As the program does: the web engine shares the drawing contexts, asked before the application
    // exists, and its sandbox does not start as root, which the test machines often are.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication vApplication(argc, argv);
    TestTutorielsVideo vTest;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&vTest, argc, argv);
}
#include "tst_tutorielsvideo.moc"
