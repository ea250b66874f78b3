#include "Globaux.h"
#include "ImageDistante.h"
#include "ServeurHttpTest.h"
#include "TachesDeFond.h"
#include "VueLogiciels.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The pictures of the cards and lines are asked for at the pixels they cover, and painted as
// they were decoded.
class TestVueLogiciels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void jaquetteALaTailleDessinee_data();
    void jaquetteALaTailleDessinee();

private:
    TServeurHttpTest FServeur;
    QTemporaryDir FDossier;
    QStringList FListeCache;
    std::unique_ptr<TTachesDeFond> FTaches;
};

void TestVueLogiciels::initTestCase()
{
    FTaches = std::make_unique<TTachesDeFond>();
    QVERIFY(FDossier.isValid());
    qputenv("XDG_DATA_HOME", FDossier.filePath("data").toUtf8());
    globaux().listeImagesCache = &FListeCache;
    QImage vImage(320, 180, QImage::Format_RGB32);
    vImage.fill(qRgb(0, 160, 0));
    QByteArray vPng;
    QBuffer vTampon(&vPng);
    vTampon.open(QIODevice::WriteOnly);
    vImage.save(&vTampon, "PNG");
    QVERIFY(FServeur.demarre());
    FServeur.ajoute("/jaquette.png", {200, vPng, "image/png", 0, -1});
}

void TestVueLogiciels::cleanupTestCase()
{
    FTaches.reset();
    globaux().listeImagesCache = nullptr;
}

void TestVueLogiciels::jaquetteALaTailleDessinee_data()
{
    QTest::addColumn<int>("vue");
    QTest::addColumn<qreal>("densite");
    QTest::addColumn<int>("cote");
    QTest::newRow("carte") << int(TVueLogiciels::Cartes) << 1.0 << 110;
    QTest::newRow("carte, écran dense") << int(TVueLogiciels::Cartes) << 2.0 << 220;
    QTest::newRow("ligne") << int(TVueLogiciels::Lignes) << 1.0 << 50;
    QTest::newRow("ligne, écran dense") << int(TVueLogiciels::Lignes) << 1.5 << 75;
}

void TestVueLogiciels::jaquetteALaTailleDessinee()
{
    QFETCH(int, vue);
    QFETCH(qreal, densite);
    QFETCH(int, cote);

    const auto vVue = static_cast<TVueLogiciels>(vue);
    TModeleLogiciels vModele;
    TCarteLogiciel vCarte;
    vCarte.nom = QStringLiteral("Programme");
    vCarte.couleur = QColor(200, 0, 0);
    vCarte.jaquette = FServeur.url("/jaquette.png").toString();
    std::vector<TCarteLogiciel> vCartes;
    vCartes.push_back(vCarte);
    vModele.remplace(std::move(vCartes));

    TCacheImages vImages;
    QSignalSpy vArrivees(&vImages, &TCacheImages::imageChargee);
    TDelegueLogiciels vDelegue(vVue, vImages);
    const QSize vCellule = TDelegueLogiciels::tailleCellule(vVue);
    QImage vToile(vCellule * densite, QImage::Format_ARGB32_Premultiplied);
    vToile.setDevicePixelRatio(densite);
    QStyleOptionViewItem vOption;
    vOption.rect = QRect(QPoint(0, 0), vCellule);
    const auto peint = [&] {
        vToile.fill(Qt::white);
        QPainter vPeintre(&vToile);
        vDelegue.paint(&vPeintre, vOption, vModele.index(0));
    };

    peint();
    QTRY_COMPARE(vArrivees.count(), 1);
    peint();
    // Decoded at the pixels the picture covers, and only at that size.
    const QPixmap vDecodee = vImages.image(vCarte.jaquette, QSize(cote, cote));
    QCOMPARE(vDecodee.size(), QSize(320, 180).scaled(cote, cote, Qt::KeepAspectRatio));
    // The middle of the coloured block shows the picture.
    const QPoint vCentre = vVue == TVueLogiciels::Cartes ? QPoint(150, 62) : QPoint(35, 35);
    QCOMPARE(vToile.pixel(vCentre * densite), qRgb(0, 160, 0));
}

QTEST_MAIN(TestVueLogiciels)
#include "tst_vuelogiciels.moc"
