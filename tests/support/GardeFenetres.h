#pragma once

#include <QRegularExpression>
#include <QTest>

// A window that paints or lays itself out wrongly on a real display says so only through Qt's
// warnings, and the offscreen platform forgives most of what it says. A test that drives windows
// calls this in its init(): any such warning then fails the running test function, so the test
// cannot pass while the window is broken.
inline void gardeFenetres()
{
    // zelvo_test_fenetres (cmake/ZelvoCommon.cmake) reads this list too, to fail the test on the same
    // warnings printed outside a test function: one quoted pattern a line, plain text after the "^".
    static const char *const vMotifs[] = {
        "^QPainter::",       // two painters on one device, painting outside a paint event
        "^QWidget::repaint", // recursive repaint
        "^QWidget::paintEngine",
        "^QBackingStore::",
        "^QLayout", // a layout given twice, or to a widget that already has one
        "^QWidget::setLayout",
        "^QWidget::setMinimumSize",
        "^QWidget::setMaximumSize",
        "^QWidgetWindow",
        "Unable to set geometry",
        "^QGraphicsEffect",
    };
    for (const char *vMotif : vMotifs) {
        QTest::failOnWarning(QRegularExpression(QString::fromLatin1(vMotif)));
    }
}
