#include "Interface.h"

#include "Globaux.h"

#include <QSystemTrayIcon>
#include <QWidget>

TInterface::TInterface(QWidget *pFenetrePrincipale) : FFenetrePrincipale(pFenetrePrincipale) {}

void TInterface::fermePourMinimiser()
{
    if (QSystemTrayIcon::isSystemTrayAvailable())
        FFenetrePrincipale->hide();
    else
        FFenetrePrincipale->showMinimized();
}

void TInterface::backToLife(QWidget *pFenetre)
{
    if (!pFenetre)
        return;
    FBackAppToLife = true;
    const bool vDejaVisible = pFenetre->isVisible();
    pFenetre->setWindowState((pFenetre->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    pFenetre->show();
    pFenetre->raise();
    pFenetre->activateWindow();
    // A window that was only minimised does not become visible again, so its show handler does
    // not run to clear the flag.
    if (vDejaVisible)
        FBackAppToLife = false;
}

void TInterface::refresh()
{
    // Every picture is fetched again after a refresh.
    if (globaux().listeImagesCache)
        globaux().listeImagesCache->clear();
}
