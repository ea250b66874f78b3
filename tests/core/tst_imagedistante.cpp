#include "Globaux.h"
#include "ImageDistante.h"
#include "IndicateurActivite.h"
#include "ServeurHttpTest.h"
#include "Utilitaires.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QByteArray imagePng(QRgb pCouleur)
{
    QImage vImage(8, 8, QImage::Format_RGB32);
    vImage.fill(pCouleur);
    QByteArray vDonnees;
    QBuffer vTampon(&vDonnees);
    vTampon.open(QIODevice::WriteOnly);
    vImage.save(&vTampon, "PNG");
    return vDonnees;
}

QRgb couleurAffichee(const QLabel &pLabel)
{
    return pLabel.pixmap().toImage().pixel(2, 2);
}

TServeurHttpTest::TReponse reponseImage(QRgb pCouleur, int pDelaiMs = 0)
{
    TServeurHttpTest::TReponse vReponse;
    vReponse.corps = imagePng(pCouleur);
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

private:
    QStringList fichiersHorsDuHub() const;

    TServeurHttpTest FServeur;
    std::unique_ptr<QTemporaryDir> FDossier;
    QStringList FListeCache;
};

void TestImageDistante::initTestCase()
{
    QVERIFY(FServeur.demarre());
    FServeur.ajoute("/prog1/icon.png", reponseImage(qRgb(255, 0, 0)));
    FServeur.ajoute("/prog2/icon.png", reponseImage(qRgb(0, 0, 255)));
    FServeur.ajoute("/lente.png", reponseImage(qRgb(0, 255, 0), 400));
    FServeur.ajoute("/pas-une-image.png", {200, "<html>bonjour</html>", "text/html", 0, -1});
    TServeurHttpTest::TReponse vEnorme = reponseImage(qRgb(1, 2, 3));
    vEnorme.longueurAnnoncee = TAILLE_MAX_IMAGE + 1;
    FServeur.ajoute("/enorme.png", vEnorme);
    FServeur.ajoute("/..%2F..%2F.bashrc", reponseImage(qRgb(10, 10, 10)));
    // QUrl decodes "%2E%2E" to "..", and the request may reach the server as "/.." or "/".
    for (const QByteArray &vChemin : {QByteArray("/%2E%2E"), QByteArray("/.."), QByteArray("/")})
        FServeur.ajoute(vChemin, reponseImage(qRgb(20, 20, 20)));
    FServeur.ajoute("/a%00b.png", reponseImage(qRgb(30, 30, 30)));
    globaux().listeImagesCache = &FListeCache;
}

void TestImageDistante::init()
{
    FDossier = std::make_unique<QTemporaryDir>();
    QVERIFY(FDossier->isValid());
    qputenv("XDG_DATA_HOME", FDossier->filePath("data").toUtf8());
    FListeCache.clear();
}

void TestImageDistante::cleanup()
{
    arreteChargementsImages();
    QCoreApplication::processEvents();
}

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
    const int vAvant = FServeur.requetes(vChemin);
    QLabel vPremier;
    loadImageFromUrl(&vPremier, FServeur.url(vChemin).toString());
    QTRY_VERIFY(!vPremier.pixmap().isNull());
    QCOMPARE(FServeur.requetes(vChemin), vAvant + 1);

    QLabel vSecond;
    loadImageFromUrl(&vSecond, FServeur.url(vChemin).toString());
    QTRY_VERIFY(!vSecond.pixmap().isNull());
    QCOMPARE(couleurAffichee(vSecond), qRgb(0, 0, 255));
    QCOMPARE(FServeur.requetes(vChemin), vAvant + 1);

    // A refresh empties the list: the picture is fetched again.
    FListeCache.clear();
    QLabel vTroisieme;
    loadImageFromUrl(&vTroisieme, FServeur.url(vChemin).toString());
    QTRY_VERIFY(!vTroisieme.pixmap().isNull());
    QCOMPARE(FServeur.requetes(vChemin), vAvant + 2);
}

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
    const QString vUrl = QStringLiteral("http://127.0.0.1:%1").arg(FServeur.url("/").port()) + QString::fromLatin1(chemin);
    loadImageFromUrl(&vLabel, vUrl);
    QTRY_VERIFY(!vLabel.pixmap().isNull());
    QCOMPARE(couleurAffichee(vLabel), qRgb(gris, gris, gris));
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
    vLabel.setPixmap(QPixmap::fromImage(QImage(4, 4, QImage::Format_RGB32)));
    loadImageFromUrl(&vLabel, FServeur.url(chemin).toString());
    QVERIFY(vLabel.pixmap().isNull());
    auto *vIndicateur = vLabel.findChild<TIndicateurActivite *>();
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
    delete vLabel;

    // The picture still arrives and is cached, with nobody left to show it.
    QTRY_COMPARE(FListeCache, QStringList{getNomFichierCacheImage(vUrl)});
}

void TestImageDistante::laDerniereDemandeGagne()
{
    QLabel vLabel;
    loadImageFromUrl(&vLabel, FServeur.url("/lente.png").toString());
    loadImageFromUrl(&vLabel, FServeur.url("/prog1/icon.png").toString());
    QTRY_COMPARE(FListeCache.size(), 2);
    QCOMPARE(couleurAffichee(vLabel), qRgb(255, 0, 0));
}

QTEST_MAIN(TestImageDistante)
#include "tst_imagedistante.moc"
