/*
 * Tests the loading of remote pictures into labels and the decoded-picture cache TCacheImages,
 * against a local HTTP test server. initTestCase registers every served path once, so the server's
 * request counts keep growing across tests. init gives each test a fresh background-task pool, an
 * empty temporary XDG_DATA_HOME and an empty FListeCache, which the global cache list points at;
 * emptying it makes every address uncached again, as a refresh does. cleanup stops loads and
 * destroys the pool before the next test runs. Tests call loadImageFromUrl or TCacheImages::image,
 * then wait with QTRY on pixmaps, imageChargee spies, server request counts and
 * imagedistante::nombreDecodages.
 */
#include "GardeFenetres.h"
#include "Globaux.h"
#include "ImageDistante.h"
#include "IndicateurActivite.h"
#include "ServeurHttpTest.h"
#include "TachesDeFond.h"
#include "Utilitaires.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Encodes a solid picture of the given size as PNG bytes in memory; used for server bodies and to
// recompute a source size in imageALaTailleDuControle.
QByteArray imagePng(QRgb pCouleur, QSize pTaille = QSize(8, 8))
{
    // RGB32 has no alpha channel, so any transparent pixel found in a shown picture was added by
    // the code under test.
    QImage vImage(pTaille, QImage::Format_RGB32);
    vImage.fill(pCouleur);
    QByteArray vDonnees;
    QBuffer vTampon(&vDonnees);
    vTampon.open(QIODevice::WriteOnly);
    vImage.save(&vTampon, "PNG");
    return vDonnees;
}

// The picture is centred in the control: its middle shows it whatever the proportions.
QRgb couleurAffichee(const QLabel &pLabel)
{
    const QImage vImage = pLabel.pixmap().toImage();
    return vImage.pixel(vImage.width() / 2, vImage.height() / 2);
}

// Builds a PNG answer; pDelaiMs holds the reply back, as for /lente.png (400 ms) and the /defile/
// paths (300 ms).
TServeurHttpTest::TReponse reponseImage(QRgb pCouleur, int pDelaiMs = 0, QSize pTaille = QSize(8, 8))
{
    TServeurHttpTest::TReponse vReponse;
    vReponse.corps = imagePng(pCouleur, pTaille);
    vReponse.typeContenu = "image/png";
    vReponse.delaiMs = pDelaiMs;
    return vReponse;
}

} // namespace

class TestImageDistante : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void afficheEtMetEnCache();
    void uneImageEnCacheNeRepassePasParLeReseau();
    void memesNomsDeFichierAAdressesDifferentes();
    void adressesPiegeesRestentDansLeDossierDuHub_data();
    void adressesPiegeesRestentDansLeDossierDuHub();
    void echecLaisseLeControleVide_data();
    void echecLaisseLeControleVide();
    void controleDetruitAvantLArrivee();
    void laDerniereDemandeGagne();
    void imageALaTailleDuControle_data();
    void imageALaTailleDuControle();

    void cacheDecodeALaTailleDessinee_data();
    void cacheDecodeALaTailleDessinee();
    void tropGrandePourLeCacheDecodeeUneFois();
    void echecNEstPasRedemande_data();
    void echecNEstPasRedemande();
    void demandeSansAccesAuDisque();
    void copieDuDossierServieSansReseau();
    void lesDemandesDefileesSontAbandonnees();

private:
    QStringList fichiersHorsDuHub() const;
    // Calls pCache.image() as paints would, letting answers in between.
    static void peintPlusieursFois(TCacheImages &pCache, const QString &pUrl, QSize pBoite, int pFois);

    // Lives for the whole run, so its routes and request counters are shared by every test.
    TServeurHttpTest FServeur;
    // Recreated in init and destroyed in cleanup, so each test gets its own workers.
    std::unique_ptr<TTachesDeFond> FTaches;
    std::unique_ptr<QTemporaryDir> FDossier;
    QStringList FListeCache;
};

// Registers every route once; tests read a request count before acting and compare against it,
// since earlier tests may already have fetched the same path.
void TestImageDistante::initTestCase()
{
    QVERIFY(FServeur.demarre());
    FServeur.ajoute("/prog1/icon.png", reponseImage(qRgb(255, 0, 0)));
    FServeur.ajoute("/prog2/icon.png", reponseImage(qRgb(0, 0, 255)));
    FServeur.ajoute("/lente.png", reponseImage(qRgb(0, 255, 0), 400));
    // An HTML body served as text/html: the download succeeds but decoding has to fail.
    FServeur.ajoute("/pas-une-image.png", {200, "<html>bonjour</html>", "text/html", 0, -1});
    TServeurHttpTest::TReponse vEnorme = reponseImage(qRgb(1, 2, 3));
    // Only the announced length exceeds TAILLE_MAX_IMAGE; the real body is a small PNG, so the
    // refusal must rest on the announced length alone.
    vEnorme.longueurAnnoncee = TAILLE_MAX_IMAGE + 1;
    FServeur.ajoute("/enorme.png", vEnorme);
    FServeur.ajoute("/..%2F..%2F.bashrc", reponseImage(qRgb(10, 10, 10)));
    // QUrl decodes "%2E%2E" to "..", and the request may reach the server as "/.." or "/".
    for (const QByteArray &vChemin : {QByteArray("/%2E%2E"), QByteArray("/.."), QByteArray("/")})
        FServeur.ajoute(vChemin, reponseImage(qRgb(20, 20, 20)));
    FServeur.ajoute("/a%00b.png", reponseImage(qRgb(30, 30, 30)));
    // 320 x 180 picture used by the scaling tests; its 16:9 shape leaves margins in square boxes.
    FServeur.ajoute("/large.png", reponseImage(qRgb(0, 128, 0), 0, QSize(320, 180)));
    // Five separate paths, so tests using /cache/N never share a cached file.
    for (const QByteArray &vChemin :
         {QByteArray("/cache/1.png"), QByteArray("/cache/2.png"), QByteArray("/cache/3.png"),
          QByteArray("/cache/4.png"), QByteArray("/cache/5.png")})
        FServeur.ajoute(vChemin, reponseImage(qRgb(0, 0, 128), 0, QSize(320, 180)));
    FServeur.ajoute("/petite.png", reponseImage(qRgb(128, 0, 0), 0, QSize(16, 16)));
    // Three times the in-flight limit of slow answers, so most requests have to wait in the queue.
    for (int vNumero = 0; vNumero < 3 * TCacheImages::MAX_EN_COURS; ++vNumero)
        FServeur.ajoute("/defile/" + QByteArray::number(vNumero) + ".png", reponseImage(qRgb(1, 1, 1), 300));
    // Points the global list at the fixture's own, so what the code under test records can be
    // compared directly.
    globaux().listeImagesCache = &FListeCache;
}

void TestImageDistante::init()
{
    gardeFenetres();
    FTaches = std::make_unique<TTachesDeFond>();
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    // Cache files go under this fresh folder, in data/ZelvoDigitalToolsHub as fichiersHorsDuHub
    // expects, so each test starts with nothing on disk.
    qputenv("XDG_DATA_HOME", FDossier->filePath("data").toUtf8());
    FListeCache.clear();
}

void TestImageDistante::cleanup()
{
    // Stops pending loads first, so destroying the pool does not wait on their downloads.
    arreteChargementsImages();
    // Waits for the workers, so that none writes into the next test's folder.
    FTaches.reset();
    // Lets events still queued by the finished workers run here rather than during the next test.
    QCoreApplication::processEvents();
}

// The 5 ms wait spins the event loop, so replies and worker results are delivered between two
// calls, as between real paints.
void TestImageDistante::peintPlusieursFois(TCacheImages &pCache, const QString &pUrl, QSize pBoite, int pFois)
{
    for (int vFois = 0; vFois < pFois; ++vFois) {
        pCache.image(pUrl, pBoite);
        QTest::qWait(5);
    }
}

// Walks every file under the temporary folder, hidden and system ones included, and keeps those
// outside the hub folder; an empty list means nothing was written elsewhere.
QStringList TestImageDistante::fichiersHorsDuHub() const
{
    QStringList vFichiers;
    QDirIterator vParcours(FDossier->path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (vParcours.hasNext()) {
        const QString vChemin = vParcours.next();
        if (!vChemin.startsWith(FDossier->filePath("data/ZelvoDigitalToolsHub/")))
            vFichiers.append(vChemin);
    }
    return vFichiers;
}

// The indicator must be active right after the call and hidden once the picture shows; the cache
// list then holds exactly this address's name.
void TestImageDistante::afficheEtMetEnCache()
{
    QLabel vLabel;
    vLabel.resize(64, 64);
    const QString vUrl = FServeur.url("/prog1/icon.png").toString();
    loadImageFromUrl(&vLabel, vUrl);

    auto *vIndicateur = vLabel.findChild<TIndicateurActivite *>();
    QVERIFY(vIndicateur && vIndicateur->estActif());
    QTRY_VERIFY(!vLabel.pixmap().isNull());
    QCOMPARE(couleurAffichee(vLabel), qRgb(255, 0, 0));
    QVERIFY(!vIndicateur->estActif());
    QVERIFY(vIndicateur->isHidden());

    const QString vNom = getNomFichierCacheImage(vUrl);
    QCOMPARE(FListeCache, QStringList{vNom});
    QVERIFY(QFile::exists(getCheminImageCache(vNom)));
}

void TestImageDistante::uneImageEnCacheNeRepassePasParLeReseau()
{
    const QByteArray vChemin = "/prog2/icon.png";
    // Counts before acting, since earlier tests may already have fetched this path.
    const int vAvant = FServeur.requetes(vChemin);
    QLabel vPremier;
    loadImageFromUrl(&vPremier, FServeur.url(vChemin).toString());
    QTRY_VERIFY(!vPremier.pixmap().isNull());
    QCOMPARE(FServeur.requetes(vChemin), vAvant + 1);

    QLabel vSecond;
    loadImageFromUrl(&vSecond, FServeur.url(vChemin).toString());
    QTRY_VERIFY(!vSecond.pixmap().isNull());
    QCOMPARE(couleurAffichee(vSecond), qRgb(0, 0, 255));
    // Still one request: the second label was served from the cached file.
    QCOMPARE(FServeur.requetes(vChemin), vAvant + 1);

    // A refresh empties the list: the picture is fetched again.
    FListeCache.clear();
    QLabel vTroisieme;
    loadImageFromUrl(&vTroisieme, FServeur.url(vChemin).toString());
    QTRY_VERIFY(!vTroisieme.pixmap().isNull());
    QCOMPARE(FServeur.requetes(vChemin), vAvant + 2);
}

// Both addresses end in icon.png; the two list entries and the two colours show their cache names
// do not collide.
void TestImageDistante::memesNomsDeFichierAAdressesDifferentes()
{
    QLabel vProg1;
    QLabel vProg2;
    loadImageFromUrl(&vProg1, FServeur.url("/prog1/icon.png").toString());
    QTRY_VERIFY(!vProg1.pixmap().isNull());
    loadImageFromUrl(&vProg2, FServeur.url("/prog2/icon.png").toString());
    QTRY_VERIFY(!vProg2.pixmap().isNull());

    // Both are cached now; shown again from the cache, each keeps its own picture.
    QLabel vProg1Cache;
    QLabel vProg2Cache;
    loadImageFromUrl(&vProg1Cache, FServeur.url("/prog1/icon.png").toString());
    loadImageFromUrl(&vProg2Cache, FServeur.url("/prog2/icon.png").toString());
    QTRY_VERIFY(!vProg1Cache.pixmap().isNull() && !vProg2Cache.pixmap().isNull());
    QCOMPARE(couleurAffichee(vProg1Cache), qRgb(255, 0, 0));
    QCOMPARE(couleurAffichee(vProg2Cache), qRgb(0, 0, 255));
    QCOMPARE(FListeCache.size(), 2);
}

void TestImageDistante::adressesPiegeesRestentDansLeDossierDuHub_data()
{
    QTest::addColumn<QByteArray>("chemin");
    QTest::addColumn<int>("gris");
    QTest::newRow("barres encodées") << QByteArray("/..%2F..%2F.bashrc") << 10;
    QTest::newRow("points encodés") << QByteArray("/%2E%2E") << 20;
    QTest::newRow("NUL encodé") << QByteArray("/a%00b.png") << 30;
}

void TestImageDistante::adressesPiegeesRestentDansLeDossierDuHub()
{
    QFETCH(QByteArray, chemin);
    QFETCH(int, gris);

    QLabel vLabel;
    // Built as a string rather than through QUrl, so the escapes in the row's path are kept as
    // written; only the port comes from the server.
    const QString vUrl =
        QStringLiteral("http://127.0.0.1:%1").arg(FServeur.url("/").port()) + QString::fromLatin1(chemin);
    loadImageFromUrl(&vLabel, vUrl);
    QTRY_VERIFY(!vLabel.pixmap().isNull());
    QCOMPARE(couleurAffichee(vLabel), qRgb(gris, gris, gris));
    // One entry whose file exists and, by fichiersHorsDuHub, lies inside the hub folder.
    QCOMPARE(FListeCache.size(), 1);
    QVERIFY(QFile::exists(getCheminImageCache(FListeCache.first())));
    QCOMPARE(fichiersHorsDuHub(), QStringList{});
}

void TestImageDistante::echecLaisseLeControleVide_data()
{
    QTest::addColumn<QByteArray>("chemin");
    QTest::newRow("404") << QByteArray("/absente.png");
    QTest::newRow("pas une image") << QByteArray("/pas-une-image.png");
    QTest::newRow("plus de 20 Mio annoncés") << QByteArray("/enorme.png");
}

void TestImageDistante::echecLaisseLeControleVide()
{
    QFETCH(QByteArray, chemin);

    QLabel vLabel;
    // A picture is set beforehand, to show the call clears it at once, before any waiting, and
    // that it stays cleared after the failure.
    vLabel.setPixmap(QPixmap::fromImage(QImage(4, 4, QImage::Format_RGB32)));
    loadImageFromUrl(&vLabel, FServeur.url(chemin).toString());
    QVERIFY(vLabel.pixmap().isNull());
    auto *vIndicateur = vLabel.findChild<TIndicateurActivite *>();
    // The indicator stops when the attempt ends; only then is the outcome checked.
    QTRY_VERIFY(!vIndicateur->estActif());
    QVERIFY(vLabel.pixmap().isNull());
    QVERIFY(FListeCache.isEmpty());

    // Nothing was remembered: the next call asks the server again.
    const int vAvant = FServeur.requetes(chemin);
    loadImageFromUrl(&vLabel, FServeur.url(chemin).toString());
    QTRY_COMPARE(FServeur.requetes(chemin), vAvant + 1);
}

void TestImageDistante::controleDetruitAvantLArrivee()
{
    auto *vLabel = new QLabel;
    const QString vUrl = FServeur.url("/lente.png").toString();
    loadImageFromUrl(vLabel, vUrl);
    // The label is gone while the 400 ms reply is still pending.
    delete vLabel;

    // The picture still arrives and is cached, with nobody left to show it.
    QTRY_COMPARE(FListeCache, QStringList{getNomFichierCacheImage(vUrl)});
}

void TestImageDistante::laDerniereDemandeGagne()
{
    QLabel vLabel;
    // The slow reply is asked first, the fast one second, so the fast one arrives first on the
    // same label.
    loadImageFromUrl(&vLabel, FServeur.url("/lente.png").toString());
    loadImageFromUrl(&vLabel, FServeur.url("/prog1/icon.png").toString());
    // Waiting for two entries ensures the slow reply also arrived; red still showing means that
    // later reply did not replace the latest request's picture.
    QTRY_COMPARE(FListeCache.size(), 2);
    QCOMPARE(couleurAffichee(vLabel), qRgb(255, 0, 0));
}

void TestImageDistante::imageALaTailleDuControle_data()
{
    QTest::addColumn<QSize>("taille");
    QTest::addColumn<QByteArray>("chemin");
    QTest::addColumn<QRgb>("couleur");
    QTest::newRow("petite image agrandie") << QSize(64, 64) << QByteArray("/prog1/icon.png") << qRgb(255, 0, 0);
    QTest::newRow("grande image réduite") << QSize(100, 100) << QByteArray("/large.png") << qRgb(0, 128, 0);
    QTest::newRow("contrôle en largeur") << QSize(300, 60) << QByteArray("/large.png") << qRgb(0, 128, 0);
}

void TestImageDistante::imageALaTailleDuControle()
{
    QFETCH(QSize, taille);
    QFETCH(QByteArray, chemin);
    QFETCH(QRgb, couleur);

    QLabel vLabel;
    vLabel.setScaledContents(true);
    vLabel.resize(taille);
    loadImageFromUrl(&vLabel, FServeur.url(chemin).toString());
    QTRY_VERIFY(!vLabel.pixmap().isNull());
    // Exactly the control's pixels: shown without any further scaling.
    QCOMPARE(vLabel.pixmap().size(), taille * vLabel.devicePixelRatio());
    QCOMPARE(vLabel.pixmap().deviceIndependentSize().toSize(), taille);
    QCOMPARE(couleurAffichee(vLabel), couleur);
    // Proportions kept: a picture of another shape leaves transparent margins, never stretched.
    const QImage vImage = vLabel.pixmap().toImage();
    // Recomputes the source size from the same generator: 320 x 180 for /large.png, 8 x 8
    // otherwise.
    const QSize vSource =
        QImage::fromData(imagePng(couleur, chemin == "/large.png" ? QSize(320, 180) : QSize(8, 8))).size();
    // For example 320 x 180 in 100 x 100 gives 100 x 56, so the top row is a transparent margin;
    // in 300 x 60 at ratio 1 it gives 106 x 60, so the left column is transparent.
    const QSize vDessinee = vSource.scaled(vImage.size(), Qt::KeepAspectRatio);
    if (vDessinee.height() < vImage.height())
        QCOMPARE(qAlpha(vImage.pixel(vImage.width() / 2, 0)), 0);
    if (vDessinee.width() < vImage.width())
        QCOMPARE(qAlpha(vImage.pixel(0, vImage.height() / 2)), 0);
}

void TestImageDistante::cacheDecodeALaTailleDessinee_data()
{
    QTest::addColumn<QSize>("boite");
    QTest::newRow("carte") << QSize(110, 110);
    QTest::newRow("ligne") << QSize(50, 50);
    QTest::newRow("carte, écran dense et fenêtre agrandie") << QSize(275, 275);
    QTest::newRow("boîte plate") << QSize(138, 40);
    QTest::newRow("plus grande que l'image") << QSize(400, 400);
}

// The first call returns null and starts the load; after one imageChargee the same call returns
// the source fitted to the box.
void TestImageDistante::cacheDecodeALaTailleDessinee()
{
    QFETCH(QSize, boite);

    TCacheImages vCache;
    QSignalSpy vArrivees(&vCache, &TCacheImages::imageChargee);
    const QString vUrl = FServeur.url("/large.png").toString();
    QVERIFY(vCache.image(vUrl, boite).isNull());
    QTRY_COMPARE(vArrivees.count(), 1);
    const QPixmap vImage = vCache.image(vUrl, boite);
    // For example 110 x 110 gives 110 x 61, 138 x 40 gives 71 x 40, and 400 x 400 gives 400 x 225,
    // larger than the source.
    QCOMPARE(vImage.size(), QSize(320, 180).scaled(boite, Qt::KeepAspectRatio));
    QCOMPARE(vImage.toImage().pixel(vImage.width() / 2, vImage.height() / 2), qRgb(0, 128, 0));
}

void TestImageDistante::tropGrandePourLeCacheDecodeeUneFois()
{
    // 3100 x 3100 pixels take about 37 MB, more than the cache's whole budget.
    const QSize vBoite(3100, 3100);
    // 3100 x 3100 x 4 bytes is about 37 539 KiB, checked against BUDGET_KO so the case holds if
    // the budget changes.
    QVERIFY(qint64(vBoite.width()) * vBoite.height() * 4 / 1024 > TCacheImages::BUDGET_KO);
    const QByteArray vChemin = "/petite.png";
    const QString vUrl = FServeur.url(vChemin).toString();
    // The decode counter is global, so only its growth during this test is compared.
    const int vDecodages = imagedistante::nombreDecodages();
    const int vRequetes = FServeur.requetes(vChemin);

    TCacheImages vCache;
    QSignalSpy vArrivees(&vCache, &TCacheImages::imageChargee);
    vCache.image(vUrl, vBoite);
    // The answer is back once its file is listed: from then on the cache knows the picture is too big,
    // however slowly the worker got there.
    QTRY_COMPARE(FListeCache, QStringList{getNomFichierCacheImage(vUrl)});
    // Exactly one decode for the first paint, which found the picture too big.
    QCOMPARE(imagedistante::nombreDecodages(), vDecodages + 1);
    peintPlusieursFois(vCache, vUrl, vBoite, 40);
    // The refresh retries downloads, not pictures already known to be unshowable.
    vCache.vide();
    peintPlusieursFois(vCache, vUrl, vBoite, 20);

    QCOMPARE(imagedistante::nombreDecodages(), vDecodages + 1);
    QCOMPARE(FServeur.requetes(vChemin), vRequetes + 1);
    // No imageChargee was ever sent, and the cache still hands back nothing for this box.
    QCOMPARE(vArrivees.count(), 0);
    QVERIFY(vCache.image(vUrl, vBoite).isNull());
}

void TestImageDistante::echecNEstPasRedemande_data()
{
    QTest::addColumn<QByteArray>("chemin");
    QTest::addColumn<bool>("retenteApresRafraichissement");
    QTest::newRow("404") << QByteArray("/absente-du-cache.png") << true;
    QTest::newRow("pas une image") << QByteArray("/pas-une-image.png") << false;
}

// A failed address is asked once, whatever the box; after vide() a 404 is asked once more, while
// an answer that would not decode is not.
void TestImageDistante::echecNEstPasRedemande()
{
    QFETCH(QByteArray, chemin);
    QFETCH(bool, retenteApresRafraichissement);

    TCacheImages vCache;
    const QString vUrl = FServeur.url(chemin).toString();
    const int vAvant = FServeur.requetes(chemin);
    const int vDecodages = imagedistante::nombreDecodages();
    QVERIFY(vCache.image(vUrl, QSize(50, 50)).isNull());
    // The first request reaches the server; the paints after it must add none.
    QTRY_COMPARE(FServeur.requetes(chemin), vAvant + 1);
    peintPlusieursFois(vCache, vUrl, QSize(50, 50), 30);
    // Another size of the same picture does not ask again either.
    peintPlusieursFois(vCache, vUrl, QSize(110, 110), 10);
    QCOMPARE(FServeur.requetes(chemin), vAvant + 1);

    vCache.vide();
    peintPlusieursFois(vCache, vUrl, QSize(50, 50), 10);
    if (retenteApresRafraichissement) {
        QTRY_COMPARE(FServeur.requetes(chemin), vAvant + 2);
        peintPlusieursFois(vCache, vUrl, QSize(50, 50), 30);
        QCOMPARE(FServeur.requetes(chemin), vAvant + 2);
    } else {
        QCOMPARE(FServeur.requetes(chemin), vAvant + 1);
        // The single decode is the failed one from the first request.
        QCOMPARE(imagedistante::nombreDecodages(), vDecodages + 1);
    }
}

// Holds all four picture workers so whatever image() queues cannot start; anything found on disk
// meanwhile would have been done by the calling thread.
void TestImageDistante::demandeSansAccesAuDisque()
{
    // The picture queue's four workers are held, so that what image() starts cannot run yet:
    // whatever touched the disk now would have been done by the caller, that is by a paint.
    QSemaphore vDemarres;
    QSemaphore vLiberation;
    QObject vContexte;
    // Releases the workers even if a check below fails early, so cleanup does not wait on blocked
    // tasks.
    const auto vLibere = qScopeGuard([&vLiberation] { vLiberation.release(4); });
    for (int vNumero = 0; vNumero < 4; ++vNumero) {
        lanceEnFond(
            &vContexte,
            [&vDemarres, &vLiberation] {
                vDemarres.release();
                vLiberation.acquire();
            },
            [] {}, TTachesDeFond::TFile::Images);
    }
    // All four tasks are running, so every worker of the Images queue is taken.
    QTRY_COMPARE(vDemarres.available(), 4);

    // The hub folder is made by the first look-up of a cache path; it does not exist yet.
    const QString vDonnees = FDossier->filePath("neuf");
    // Points the data folder at a path that does not exist, so any hub folder appearing later
    // shows a disk access.
    qputenv("XDG_DATA_HOME", vDonnees.toUtf8());
    const int vDecodages = imagedistante::nombreDecodages();
    TCacheImages vCache;
    QSignalSpy vArrivees(&vCache, &TCacheImages::imageChargee);
    const QString vUrl = FServeur.url("/cache/1.png").toString();
    QVERIFY(vCache.image(vUrl, QSize(110, 110)).isNull());
    QVERIFY(vCache.image(vUrl, QSize(110, 110)).isNull());
    // Two calls and still no folder, no decode and no list entry: image() left the disk and
    // decoding to the workers.
    QVERIFY(!QFileInfo::exists(vDonnees));
    QCOMPARE(imagedistante::nombreDecodages(), vDecodages);
    QVERIFY(FListeCache.isEmpty());

    // Frees the workers; the queued load can now run.
    vLiberation.release(4);
    QTRY_COMPARE(vArrivees.count(), 1);
    // The hub folder appears only now, made by the worker's first cache-path look-up.
    QVERIFY(QFileInfo::exists(vDonnees + QStringLiteral("/ZelvoDigitalToolsHub")));
    QCOMPARE(FListeCache, QStringList{getNomFichierCacheImage(vUrl)});
}

void TestImageDistante::copieDuDossierServieSansReseau()
{
    const QByteArray vChemin = "/cache/2.png";
    const QString vUrl = FServeur.url(vChemin).toString();
    const int vAvant = FServeur.requetes(vChemin);
    TCacheImages vCache;
    QSignalSpy vArrivees(&vCache, &TCacheImages::imageChargee);
    vCache.image(vUrl, QSize(110, 110));
    QTRY_COMPARE(vArrivees.count(), 1);
    QCOMPARE(FListeCache.size(), 1);

    // Another size, and the same after the kept pictures were dropped: read from the hub folder.
    vCache.image(vUrl, QSize(50, 50));
    QTRY_COMPARE(vArrivees.count(), 2);
    // 320 x 180 fitted into 50 x 50 gives 50 x 28.
    QCOMPARE(vCache.image(vUrl, QSize(50, 50)).size(), QSize(50, 28));
    QCOMPARE(FServeur.requetes(vChemin), vAvant + 1);

    // Once the list is emptied (a refresh), the network serves it again.
    FListeCache.clear();
    // Both the list and the kept pictures are dropped, so the next call must download again.
    vCache.vide();
    vCache.image(vUrl, QSize(110, 110));
    QTRY_COMPARE(vArrivees.count(), 3);
    QCOMPARE(FServeur.requetes(vChemin), vAvant + 2);
}

void TestImageDistante::lesDemandesDefileesSontAbandonnees()
{
    TCacheImages vCache;
    QSignalSpy vArrivees(&vCache, &TCacheImages::imageChargee);
    QStringList vDernieres;
    const int vTotal = 3 * TCacheImages::MAX_EN_COURS;
    for (int vNumero = 0; vNumero < vTotal; ++vNumero) {
        const QString vUrl = FServeur.url("/defile/" + QByteArray::number(vNumero) + ".png").toString();
        vCache.image(vUrl, QSize(50, 50));
        // The last MAX_EN_COURS addresses are the ones expected to arrive.
        if (vNumero >= vTotal - TCacheImages::MAX_EN_COURS)
            vDernieres.append(vUrl);
    }
    // Only the latest cards on screen get their pictures; the ones scrolled away were cancelled.
    QTRY_COMPARE_WITH_TIMEOUT(vArrivees.count(), TCacheImages::MAX_EN_COURS, 20000);
    // Leaves time for any cancelled request that still arrives late, so it would show up in the
    // spy.
    QTest::qWait(300);
    QStringList vRecues;
    for (const QList<QVariant> &vArrivee : std::as_const(vArrivees))
        vRecues.append(vArrivee.value(0).toString());
    vRecues.sort();
    vDernieres.sort();
    QCOMPARE(vRecues, vDernieres);
    int vDemandees = 0;
    // Sums server hits for the cancelled addresses only.
    for (int vNumero = 0; vNumero < vTotal - TCacheImages::MAX_EN_COURS; ++vNumero)
        vDemandees += FServeur.requetes("/defile/" + QByteArray::number(vNumero) + ".png");
    // At most the few already running when they were cancelled reached the server.
    QVERIFY2(vDemandees <= 8, qPrintable(QString::number(vDemandees)));
}

// QTEST_MAIN builds a QApplication, which the QLabel widgets need.
QTEST_MAIN(TestImageDistante)
#include "tst_imagedistante.moc"
