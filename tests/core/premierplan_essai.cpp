// A first run of the hub reduced to its single-instance lock, its call socket and one window: it
// shows the window, hides or minimises it, and when a later start calls, raises it the way the hub
// does and prints what came of it on its output.
#include "platform/InstanceUnique.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <functional>

namespace {
void dit(const QString &pLigne)
{
    std::fprintf(stdout, "%s\n", qPrintable(pLigne));
    std::fflush(stdout);
}

// Calls PSUITE once the compositor shows the window, or after five seconds whatever it does.
void quandExposee(QWidget *pFenetre, const std::function<void()> &pSuite, int pEssais = 100)
{
    if (pEssais == 0 || (pFenetre->windowHandle() && pFenetre->windowHandle()->isExposed())) {
        pSuite();
        return;
    }
    QTimer::singleShot(50, pFenetre, [pFenetre, pSuite, pEssais] { quandExposee(pFenetre, pSuite, pEssais - 1); });
}
} // namespace

int main(int argc, char **argv)
{
    // As the hub does: the lock records the executable's name, which later starts check.
    QCoreApplication::setApplicationName(
        QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), -1));
    TInstanceUnique vInstance(QStringLiteral("ZELVOORLIMO"));
    if (!vInstance.acquiert())
        return 3;
    QApplication vApplication(argc, argv);
    const bool vMinimiser = vApplication.arguments().contains(QStringLiteral("minimiser"));

    QWidget vFenetre;
    vFenetre.resize(320, 200);
    TAppelsInstance vAppels(vInstance.cheminAppel());
    QObject::connect(&vAppels, &TAppelsInstance::premierPlanDemande, &vFenetre,
                     [&vFenetre](const TDemandePremierPlan &pDemande) {
                         const bool vDonne = pDemande.confieALaPlateforme();
                         const QByteArray vVu = qgetenv("XDG_ACTIVATION_TOKEN");
                         vFenetre.setWindowState((vFenetre.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
                         vFenetre.show();
                         vFenetre.raise();
                         vFenetre.activateWindow();
                         const bool vRestant = TDemandePremierPlan::retireLeJetonRestant();
                         quandExposee(&vFenetre, [&vFenetre, vDonne, vVu, vRestant] {
                             dit(QStringLiteral("ramenee visible=%1 minimisee=%2 exposee=%3 jeton=%4 donne=%5 "
                                                "restant=%6")
                                     .arg(vFenetre.isVisible())
                                     .arg(vFenetre.isMinimized())
                                     .arg(vFenetre.windowHandle()->isExposed())
                                     .arg(QString::fromLatin1(vVu))
                                     .arg(vDonne)
                                     .arg(vRestant));
                         });
                     });
    if (!vAppels.ecoute())
        return 4;
    vFenetre.show();
    quandExposee(&vFenetre, [&vFenetre, vMinimiser] {
        if (vMinimiser)
            vFenetre.showMinimized();
        else
            vFenetre.hide();
        dit(QStringLiteral("cachee plateforme=%1 visible=%2")
                .arg(QGuiApplication::platformName())
                .arg(vFenetre.isVisible()));
    });
    return QApplication::exec();
}
