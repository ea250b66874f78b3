#pragma once

#include <QRegularExpression>
#include <QTest>

#include <execinfo.h>
#include <unistd.h>

#include <atomic>

// A window that paints or lays itself out wrongly on a real display says so only through Qt's
// warnings, and the offscreen platform forgives most of what it says. A test that drives windows
// calls this in its init(): any such warning then fails the running test function, so the test
// cannot pass while the window is broken.
namespace gardefenetres {

// Such a warning may come rarely, from a paint the display happened to ask at that moment: the
// stack that printed it is written beside it, so that one failure is enough to find its source.
inline std::atomic<QtMessageHandler> gPrecedent{nullptr};
// Set as the application object goes. QtTest's handler matches each warning against the patterns
// failOnWarning() gave it, which are destroyed with the program's static objects: a worker still
// logging then (a load cut short by the end) made it print "invalid QRegularExpression object
// (pattern is '^QPainter::')", which the test's output check read as a painting fault.
inline std::atomic<bool> gFini{false};
// Inside QtTest's handler on this thread. That handler matches a worker's message against the
// failOnWarning() list while the test's thread may be changing it (cleared after each test
// function, filled again by init()); it then reads a pattern being replaced and warns, from within
// itself, "called on an invalid QRegularExpression object (pattern is '^QPainter::')". That line is
// QtTest's, not the window's, and the output check would read it as a painting fault.
inline thread_local int tDansQtTest = 0;

inline void journalAvecPile(QtMsgType pType, const QMessageLogContext &pContexte, const QString &pMessage)
{
    if (gFini.load()) {
        const QByteArray vLigne = qFormatLogMessage(pType, pContexte, pMessage).toLocal8Bit() + '\n';
        [[maybe_unused]] const auto vEcrit = ::write(STDERR_FILENO, vLigne.constData(), size_t(vLigne.size()));
        return;
    }
    if (pType == QtWarningMsg) {
        const QByteArray vTexte = pMessage.toLocal8Bit();
        for (const char *vDebut : {"QPainter::", "QWidget::repaint", "QWidget::paintEngine", "QBackingStore::"}) {
            if (vTexte.startsWith(vDebut)) {
                void *vAdresses[48];
                const int vNombre = backtrace(vAdresses, 48);
                static const char ENTETE[] = "stack of the window warning below:\n";
                [[maybe_unused]] const auto vEcrit = ::write(STDERR_FILENO, ENTETE, sizeof(ENTETE) - 1);
                backtrace_symbols_fd(vAdresses, vNombre, STDERR_FILENO);
                break;
            }
        }
    }
    if (tDansQtTest > 0 && pMessage.contains(QLatin1String("invalid QRegularExpression object")))
        return;
    if (const QtMessageHandler vPrecedent = gPrecedent.load()) {
        ++tDansQtTest;
        vPrecedent(pType, pContexte, pMessage);
        --tDansQtTest;
    }
}

} // namespace gardefenetres

inline void gardeFenetres()
{
    // Installed once, over QtTest's own handler, which still sees every message.
    static const bool vInstalle = [] {
        gardefenetres::gPrecedent = qInstallMessageHandler(&gardefenetres::journalAvecPile);
        qAddPostRoutine([] { gardefenetres::gFini = true; });
        return true;
    }();
    Q_UNUSED(vInstalle);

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
