#include "Interface.h"

#include "Globaux.h"
#include "LogCatalogue.h"
#include "LogicielsJson.h"
#include "LogicielsXml.h"

#include <QSystemTrayIcon>
#include <QWidget>

TInterface::TInterface(QWidget *pFenetrePrincipale) : FFenetrePrincipale(pFenetrePrincipale)
{
}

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
    TGlobaux &vGlobaux = globaux();
    if (vGlobaux.listeImagesCache)
        vGlobaux.listeImagesCache->clear();
    rechargeCatalogue();
}

void TInterface::rechargeCatalogue()
{
    TGlobaux &vGlobaux = globaux();
    if (!vGlobaux.logicielsJson)
        return;
    vGlobaux.logicielsJson->loadAndParse(vGlobaux.connexionInternet);
    if (vGlobaux.logicielsXml &&
        !vGlobaux.logicielsXml->loadAndParse(*vGlobaux.logicielsJson, vGlobaux.connexionInternet))
        qCWarning(lcCatalogue) << vGlobaux.logicielsXml->erreur();
}
