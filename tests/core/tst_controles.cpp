/*
 * Checks that TTexte, TRectangle and TImage controls become keyboard buttons once a listener is
 * connected to the clicked signal of their clics() watcher, and what follows from that: focus
 * policy, key activation, the focus ring, accessible name, role and press action. init runs
 * gardeFenetres() before every slot. Each slot builds its own stack window that owns its controls,
 * so they go away with it. Slots that send keys, move focus or draw show the window and wait for
 * it to be exposed first.
 */
#include "Controles.h"
#include "Design.h"
#include "GardeFenetres.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// The design's controls as buttons for the keyboard: focus, ring, activation, name.
class TTestControles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { gardeFenetres(); }

    void unControleEcouteEstFocalisable();
    void unFondNEstPasUnBouton();
    void lesTouchesActivent_data();
    void lesTouchesActivent();
    void lAnneauSuitLeFocusDuClavier();
    void leNomVientDuTexte();
    void unePressionAccessibleClique();
    void uneImageSeDessineQuandElleSAffiche();
};

void TTestControles::unControleEcouteEstFocalisable()
{
    QWidget vFenetre;
    auto *vTexte = new TTexte(&vFenetre);
    auto *vMuet = new TTexte(&vFenetre);
    // Calling clics() without connecting anything makes vMuet the control case, checked at the
    // end.
    clics(vMuet);
    QCOMPARE(vTexte->focusPolicy(), Qt::NoFocus);
    // An empty lambda is enough: the connection itself, not what it does, turns the text into a
    // focusable, activable button.
    connect(clics(vTexte), &TSurveillantClic::clicked, this, [] {});
    QCOMPARE(vTexte->focusPolicy(), Qt::StrongFocus);
    QVERIFY(clics(vTexte)->activable());
    // Only swallowing clicks makes no button.
    QCOMPARE(vMuet->focusPolicy(), Qt::NoFocus);
    QVERIFY(!clics(vMuet)->activable());
}

void TTestControles::unFondNEstPasUnBouton()
{
    QWidget vFenetre;
    auto *vFond = new TRectangle(&vFenetre);
    connect(clics(vFond), &TSurveillantClic::clicked, this, [] {});
    // Marking the watcher not activable is what keeps a background out of the focus chain, even
    // though it is listened to.
    clics(vFond)->setActivable(false);
    // A later listener does not turn it back into one.
    connect(clics(vFond), &TSurveillantClic::clicked, this, [] {});
    QCOMPARE(vFond->focusPolicy(), Qt::NoFocus);
    // Compared against false rather than a given role, so any role other than Button passes.
    QCOMPARE(QAccessible::queryAccessibleInterface(vFond)->role() == QAccessible::Button, false);
}

void TTestControles::lesTouchesActivent_data()
{
    // Keys and modifiers travel as plain ints and are cast back to Qt::Key and
    // Qt::KeyboardModifiers in lesTouchesActivent.
    QTest::addColumn<int>("touche");
    QTest::addColumn<int>("modificateurs");
    QTest::addColumn<int>("attendus");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
    // Enter arrives with KeypadModifier, as from the numeric keypad, and must still activate.
    QTest::newRow("Enter of the keypad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << 1;
    // A modifier cancels activation: Return with Ctrl gives no click.
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
    QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << 0;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << 0;
}

void TTestControles::lesTouchesActivent()
{
    QFETCH(int, touche);
    QFETCH(int, modificateurs);
    QFETCH(int, attendus);
    QWidget vFenetre;
    auto *vTexte = new TTexte(&vFenetre);
    vTexte->setText(QStringLiteral("Installer"));
    QSignalSpy vClics(clics(vTexte), &TSurveillantClic::clicked);
    vFenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vFenetre));
    // TabFocusReason gives the control keyboard focus, as a user tabbing to it would.
    vTexte->setFocus(Qt::TabFocusReason);
    QTest::keyClick(vTexte, Qt::Key(touche), Qt::KeyboardModifiers(modificateurs));
    // One click is expected for Return, keypad Enter and Space, none for the other rows.
    QCOMPARE(vClics.count(), attendus);
}

void TTestControles::lAnneauSuitLeFocusDuClavier()
{
    QWidget vFenetre;
    vFenetre.resize(300, 200);
    auto *vColonne = new QVBoxLayout(&vFenetre);
    auto *vPremier = new TTexte(&vFenetre);
    vPremier->setText(QStringLiteral("Un"));
    auto *vSecond = new TRectangle(&vFenetre);
    // A fixed size gives the rectangle a geometry of its own for the ring comparison.
    vSecond->setFixedSize(120, 40);
    vColonne->addWidget(vPremier);
    vColonne->addWidget(vSecond);
    connect(clics(vPremier), &TSurveillantClic::clicked, this, [] {});
    connect(clics(vSecond), &TSurveillantClic::clicked, this, [] {});
    vFenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vFenetre));
    vFenetre.activateWindow();
    // A window manager gives the activation later; focus set before it only takes at that moment.
    QVERIFY(QTest::qWaitForWindowActive(&vFenetre));
    vPremier->setFocus(Qt::TabFocusReason);
    // The ring is looked up again on each call, by object name among the window's direct children,
    // so no pointer is kept across focus changes.
    const auto vAnneau = [&vFenetre] {
        return vFenetre.findChild<QWidget *>(QStringLiteral("zelvoAnneauFocus"), Qt::FindDirectChildrenOnly);
    };
    QVERIFY(vAnneau() && vAnneau()->isVisible());
    // The ring and the control are both direct children of the window, so their geometries are in
    // the same coordinates.
    QCOMPARE(vAnneau()->geometry(), vPremier->geometry());
    // Tab can only reach the rectangle because a listener was connected to it above.
    QTest::keyClick(&vFenetre, Qt::Key_Tab);
    QTRY_VERIFY(vSecond->hasFocus());
    QVERIFY(vAnneau()->isVisible());
    QCOMPARE(vAnneau()->geometry(), vSecond->geometry());
    // A click focuses too, without a ring.
    vSecond->clearFocus();
    QVERIFY(!vAnneau()->isVisible());
    // A mouse click gives focus, yet the ring must stay hidden: it shows for keyboard focus only.
    QTest::mouseClick(vPremier, Qt::LeftButton);
    QVERIFY(vPremier->hasFocus());
    QVERIFY(!vAnneau()->isVisible());
}

void TTestControles::leNomVientDuTexte()
{
    QWidget vFenetre;
    auto *vTexte = new TTexte(&vFenetre);
    // Markup is dropped from the name: "<b>Tout</b> effacer" is read as "Tout effacer".
    vTexte->setText(QStringLiteral("<b>Tout</b> effacer"));
    auto *vCadre = new TRectangle(&vFenetre);
    // The frame has no text of its own; its name is expected to come from this child text.
    auto *vLibelle = new TTexte(vCadre);
    vLibelle->setText(QStringLiteral("Valider"));
    auto *vImage = new TImage(&vFenetre);
    // Captured by reference below, so the name function returns whatever vLangue holds when the
    // name is read.
    QString vLangue = QStringLiteral("Fermer");
    for (QWidget *vControle :
         {static_cast<QWidget *>(vTexte), static_cast<QWidget *>(vCadre), static_cast<QWidget *>(vImage)})
        connect(clics(vControle), &TSurveillantClic::clicked, this, [] {});
    // An image has no text, so its name is given as a function.
    nommeControle(vImage, [&vLangue] { return vLangue; });
    const auto vNom = [](QWidget *pControle) {
        return QAccessible::queryAccessibleInterface(pControle)->text(QAccessible::Name);
    };
    QCOMPARE(vNom(vTexte), QStringLiteral("Tout effacer"));
    QCOMPARE(vNom(vCadre), QStringLiteral("Valider"));
    QCOMPARE(vNom(vImage), QStringLiteral("Fermer"));
    QCOMPARE(QAccessible::queryAccessibleInterface(vImage)->role(), QAccessible::Button);
    // The name follows the language, read when asked.
    vLangue = QStringLiteral("Close");
    vLibelle->setText(QStringLiteral("Confirm"));
    // Both names change with no new connection or call, so they are read at query time and not
    // kept.
    QCOMPARE(vNom(vImage), QStringLiteral("Close"));
    QCOMPARE(vNom(vCadre), QStringLiteral("Confirm"));
}

void TTestControles::unePressionAccessibleClique()
{
    QWidget vFenetre;
    auto *vTexte = new TTexte(&vFenetre);
    vTexte->setText(QStringLiteral("Ouvrir"));
    QSignalSpy vClics(clics(vTexte), &TSurveillantClic::clicked);
    // A real listener is connected next to the spy, as the other slots do to make a control a
    // button.
    connect(clics(vTexte), &TSurveillantClic::clicked, this, [] {});
    QAccessibleActionInterface *vActions = QAccessible::queryAccessibleInterface(vTexte)->actionInterface();
    QVERIFY(vActions);
    QVERIFY(vActions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    vActions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(vClics.count(), 1);
}

namespace {

// Whether a picture has a single pixel that is not clear.
bool aDesPixels(const QImage &pImage)
{
    // Stops at the first pixel whose alpha is not zero; an empty image gives false.
    for (int vY = 0; vY < pImage.height(); ++vY) {
        for (int vX = 0; vX < pImage.width(); ++vX) {
            if (qAlpha(pImage.pixel(vX, vY)) != 0)
                return true;
        }
    }
    return false;
}

} // namespace

void TTestControles::uneImageSeDessineQuandElleSAffiche()
{
    QWidget vFenetre;
    auto *vImage = new TImage(&vFenetre);
    vImage->setFixedSize(32, 32);
    vImage->setSource(design::icone(QStringLiteral("zelvo")));
    // Hidden, it is a clear picture of its size: no drawing yet, and still no text.
    QVERIFY(!vImage->pixmap().isNull());
    QCOMPARE(vImage->pixmap().deviceIndependentSize().toSize(), QSize(32, 32));
    QVERIFY(!aDesPixels(vImage->pixmap().toImage()));
    // A picture of the hidden window shows it all the same.
    QVERIFY(aDesPixels(vImage->grab().toImage()));

    auto *vAutre = new TImage(&vFenetre);
    vAutre->setFixedSize(24, 24);
    // This source is set before show, so showing the window is what draws it.
    vAutre->setSource(design::icone(QStringLiteral("zelvo")));
    vFenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vFenetre));
    QVERIFY(aDesPixels(vAutre->pixmap().toImage()));
    // Resized on screen, it is drawn again at its new size.
    vAutre->setFixedSize(48, 48);
    // deviceIndependentSize divides by the device pixel ratio, so the check holds in logical
    // pixels at any screen scale.
    QCOMPARE(vAutre->pixmap().deviceIndependentSize().toSize(), QSize(48, 48));
    QVERIFY(aDesPixels(vAutre->pixmap().toImage()));
}

// QTEST_MAIN creates a full application object, which the widgets need.
QTEST_MAIN(TTestControles)
#include "tst_controles.moc"
