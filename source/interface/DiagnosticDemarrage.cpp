#include "DiagnosticDemarrage.h"

#include "JournalDemarrage.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

void TDiagnosticDemarrage::installeSiDemande(QWidget *pFenetre)
{
    const QString vCapture = qEnvironmentVariable("ZELVO_CAPTURE");
    const bool vQuitter = qEnvironmentVariableIntValue("ZELVO_QUITTER_APRES_AFFICHAGE") == 1;
    if (vCapture.isEmpty() && !vQuitter)
        return;
    pFenetre->installEventFilter(new TDiagnosticDemarrage(pFenetre, vCapture, vQuitter));
}

TDiagnosticDemarrage::TDiagnosticDemarrage(QWidget *pFenetre, const QString &pCapture, bool pQuitter)
    : QObject(pFenetre), FFenetre(pFenetre), FCapture(pCapture), FQuitter(pQuitter)
{
}

bool TDiagnosticDemarrage::eventFilter(QObject *pObjet, QEvent *pEvent)
{
    if (pObjet == FFenetre && pEvent->type() == QEvent::Paint) {
        FFenetre->removeEventFilter(this);
        demarrage::marque("first paint");
        if (FQuitter) {
            std::fputs("premier-affichage\n", stdout);
            std::fflush(stdout);
            // exit(), not quit(): quit() asks the main window to close, which may only hide it.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        if (!FCapture.isEmpty())
            // Leave the pictures and fonts a moment to settle before the picture is taken.
            QTimer::singleShot(1500, this, &TDiagnosticDemarrage::capture);
    }
    return false;
}

void TDiagnosticDemarrage::capture()
{
    const QString vChemin = QFileInfo(FCapture).absoluteFilePath();
    QDir().mkpath(QFileInfo(vChemin).absolutePath());
    // The screen where the window lies, so that a window over it (the sign-in window of a
    // newcomer) shows too; the window alone where the screen cannot be read (offscreen).
    QPixmap vImage;
    if (QScreen *vEcran = FFenetre->screen(); vEcran && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        const QRect vZone = FFenetre->frameGeometry();
        vImage = vEcran->grabWindow(0, vZone.x(), vZone.y(), vZone.width(), vZone.height());
    }
    if (vImage.isNull())
        vImage = FFenetre->grab();
    if (vImage.save(vChemin, "PNG"))
        std::printf("capture: %s\n", qPrintable(vChemin));
    else
        std::fprintf(stderr, "capture could not be written: %s\n", qPrintable(vChemin));
    std::fflush(stdout);
}
