#include "GardeFenetres.h"
#include "Globaux.h"
#include "ImageDistante.h"
#include "ServeurHttpTest.h"
#include "TachesDeFond.h"
#include "VueLogiciels.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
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
    void init() { gardeFenetres(); }
    void jaquetteALaTailleDessinee_data();
    void jaquetteALaTailleDessinee();
    void lesFlechesParcourentLaListe_data();
    void lesFlechesParcourentLaListe();
    void unClicNeFaitPasDefilerLaListe();

private:
    // Six cards without pictures, in a list of pVue shown at 700 x 400.
    std::unique_ptr<TListeLogiciels> listeMontree(TVueLogiciels pVue, TModeleLogiciels &pModele,
                                                  TDelegueLogiciels &pDelegue) const;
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

std::unique_ptr<TListeLogiciels> TestVueLogiciels::listeMontree(TVueLogiciels pVue, TModeleLogiciels &pModele,
                                                                TDelegueLogiciels &pDelegue) const
{
    std::vector<TCarteLogiciel> vCartes;
    for (int i = 0; i < 6; ++i) {
        TCarteLogiciel vCarte;
        vCarte.xiocd = QStringLiteral("X%1").arg(i);
        vCarte.nom = QStringLiteral("Programme %1").arg(i);
        vCartes.push_back(vCarte);
    }
    pModele.remplace(std::move(vCartes));
    auto vListe = std::make_unique<TListeLogiciels>(pVue);
    vListe->setModel(&pModele);
    vListe->setItemDelegate(&pDelegue);
    vListe->resize(700, 400);
    vListe->show();
    return vListe;
}

void TestVueLogiciels::lesFlechesParcourentLaListe_data()
{
    QTest::addColumn<int>("vue");
    QTest::addColumn<int>("touche");
    QTest::addColumn<int>("ligne");
    // Two cards a row at 700 pixels (320 each).
    QTest::newRow("cards, right") << int(TVueLogiciels::Cartes) << int(Qt::Key_Right) << 1;
    QTest::newRow("cards, down") << int(TVueLogiciels::Cartes) << int(Qt::Key_Down) << 2;
    QTest::newRow("cards, end") << int(TVueLogiciels::Cartes) << int(Qt::Key_End) << 5;
    QTest::newRow("lines, down") << int(TVueLogiciels::Lignes) << int(Qt::Key_Down) << 1;
}

void TestVueLogiciels::lesFlechesParcourentLaListe()
{
    QFETCH(int, vue);
    QFETCH(int, touche);
    QFETCH(int, ligne);
    TModeleLogiciels vModele;
    TCacheImages vImages;
    TDelegueLogiciels vDelegue(static_cast<TVueLogiciels>(vue), vImages);
    auto vListe = listeMontree(static_cast<TVueLogiciels>(vue), vModele, vDelegue);
    QVERIFY(QTest::qWaitForWindowExposed(vListe.get()));
    QCOMPARE(vListe->focusPolicy(), Qt::StrongFocus);
    vListe->setFocus(Qt::TabFocusReason);
    vListe->setCurrentIndex(vModele.index(0));
    QTest::keyClick(vListe.get(), Qt::Key(touche));
    QCOMPARE(vListe->currentIndex().row(), ligne);
    // Enter opens the current cell, as a click on its card does.
    QSignalSpy vEntrees(vListe.get(), &TListeLogiciels::entree);
    QTest::keyClick(vListe.get(), Qt::Key_Return);
    QCOMPARE(vEntrees.count(), 1);
    QCOMPARE(vEntrees.first().first().toModelIndex().data(TModeleLogiciels::RoleXiocd).toString(),
             QStringLiteral("X%1").arg(ligne));
}

void TestVueLogiciels::unClicNeFaitPasDefilerLaListe()
{
    TModeleLogiciels vModele;
    TCacheImages vImages;
    TDelegueLogiciels vDelegue(TVueLogiciels::Cartes, vImages);
    auto vListe = listeMontree(TVueLogiciels::Cartes, vModele, vDelegue);
    QVERIFY(QTest::qWaitForWindowExposed(vListe.get()));
    QScrollBar *vBarre = vListe->verticalScrollBar();
    QCOMPARE(vBarre->value(), 0);
    // The second row of cards (290 to 560) is cut by the bottom of the list (400).
    const QPoint vSurLaCarte = vListe->visualRect(vModele.index(2)).topLeft() + QPoint(150, 60);
    QVERIFY(vListe->viewport()->rect().contains(vSurLaCarte));
    QTest::mouseClick(vListe->viewport(), Qt::LeftButton, {}, vSurLaCarte);
    // The view would bring the card into sight once the double-click delay (plus 100 ms) after the
    // press is over. Timers of this thread fire in the order of their deadlines, however late:
    // one due later than that says the moment is past.
    bool vTemoin = false;
    QTimer::singleShot(QApplication::doubleClickInterval() + 300, Qt::PreciseTimer, vListe.get(),
                       [&vTemoin] { vTemoin = true; });
    QTRY_VERIFY_WITH_TIMEOUT(vTemoin, 10000);
    QCOMPARE(vBarre->value(), 0);
    // The keyboard does scroll to the cell it reaches.
    vListe->setFocus(Qt::TabFocusReason);
    vListe->setCurrentIndex(vModele.index(0));
    QTest::keyClick(vListe.get(), Qt::Key_End);
    QTRY_VERIFY(vBarre->value() > 0);
}

QTEST_MAIN(TestVueLogiciels)
#include "tst_vuelogiciels.moc"
