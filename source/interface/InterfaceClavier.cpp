/*
 * Closes the panel in front of the main window's scaled area, or leaves the software detail page
 * when nothing covers it. Both walk the direct children of lyScaled. fermeLaFenetreDeDevant goes
 * from the last child backward and calls the close routine of the first visible panel it
 * recognises. quitteLaPageDeDetail gives up when any visible child other than lyPrincipal takes
 * mouse events. Each returns whether it acted.
 */
#include "Interface.h"

#include "ApplicationsDesktop.h"
#include "ApplicationsSmartphone.h"
#include "Download.h"
#include "Fenetres.h"
#include "LecteurVideo.h"
#include "MainWindow.h"
#include "News.h"
#include "PanneauEchelle.h"
#include "PopupBurger.h"
#include "PopupUser.h"
#include "Quitter.h"
#include "Settings.h"

#include <functional>
#include <utility>

bool TInterface::fermeLaFenetreDeDevant()
{
    const TFenetres &v = lesFenetres();
    // Windows not created are null, and the check below skips them.
    const std::pair<TFenetre *, std::function<void()>> vFermetures[] = {
        {v.frmQuitter, [this] { closeQuitter(); }},
        {v.frmNews, [this] { closeNews(); }},
        {v.frmDownload, [this] { closeDownload(); }},
        {v.frmApplicationsSmartphone, [this] { closeApplicationsSmartphone(); }},
        {v.frmPopupUser, [this] { closePopupUser(); }},
        {v.frmPopupBurger, [this] { closePopupBurger(); }},
        {v.frmSettings, [this] { closeSettingsDepuisLaPage(); }},
        {v.frmTutorielsVideo, [this] { closeTutoriel(); }},
    };
    // The one in front is the last raised of the panels lent over the main window.
    QWidget *vDevant = FFenetrePrincipale->lyScaled();
    const QObjectList vPanneaux = vDevant->children();
    // Going backward finds the top panel first. A visible child missing from the table is skipped
    // and the search goes on beneath it.
    for (auto vPanneau = vPanneaux.crbegin(); vPanneau != vPanneaux.crend(); ++vPanneau) {
        auto *vFond = qobject_cast<QWidget *>(*vPanneau);
        if (!vFond || !vFond->isVisibleTo(vDevant))
            continue;
        for (const auto &[vFenetre, vFerme] : vFermetures) {
            if (vFenetre && vFenetre->fond() == vFond) {
                vFerme();
                return true;
            }
        }
    }
    return false;
}

bool TInterface::quitteLaPageDeDetail()
{
    TfrmApplicationsDesktop *vDetail = lesFenetres().frmApplicationsDesktop;
    if (!vDetail || !vDetail->estPrete())
        return false;
    // A panel over the page (a pop-up, the download window) keeps the keys for itself.
    QWidget *vScaled = FFenetrePrincipale->lyScaled();
    const auto vPanneaux = vScaled->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *vPanneau : vPanneaux) {
        // Children transparent to the mouse do not count as covering the page.
        if (vPanneau->isVisibleTo(vScaled) && !vPanneau->testAttribute(Qt::WA_TransparentForMouseEvents) &&
            vPanneau->objectName() != QLatin1String("lyPrincipal"))
            return false;
    }
    vDetail->backClick();
    return true;
}
