#include "IconeZoneNotification.h"

#include "platform/HoteZoneNotification.h"
#include "JournalInterface.h"

#include <QGuiApplication>
#include <QMenu>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

struct TLibereXcb {
    void operator()(void *pReponse) const { std::free(pReponse); }
};
template <typename T> using TReponseXcb = std::unique_ptr<T, TLibereXcb>;

// An XEmbed tray manager owns the selection named after the screen, _NET_SYSTEM_TRAY_S0 on the
// first. Asked of the X server directly: Qt's own question would also settle its choice of
// protocol for good (see the header).
bool gestionnaireXEmbedPresent()
{
    const auto *vX11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *vConnexion = vX11 ? vX11->connection() : nullptr;
    if (!vConnexion)
        return false;
    const QByteArray vAffichage = qgetenv("DISPLAY");
    const qsizetype vPoint = vAffichage.lastIndexOf('.');
    const int vEcran = vPoint > vAffichage.lastIndexOf(':') ? vAffichage.mid(vPoint + 1).toInt() : 0;
    const QByteArray vNom = "_NET_SYSTEM_TRAY_S" + QByteArray::number(vEcran);
    const TReponseXcb<xcb_intern_atom_reply_t> vAtome(xcb_intern_atom_reply(
        vConnexion, xcb_intern_atom(vConnexion, 1, static_cast<uint16_t>(vNom.size()), vNom.constData()), nullptr));
    if (!vAtome || vAtome->atom == XCB_ATOM_NONE)
        return false;
    const TReponseXcb<xcb_get_selection_owner_reply_t> vProprietaire(
        xcb_get_selection_owner_reply(vConnexion, xcb_get_selection_owner(vConnexion, vAtome->atom), nullptr));
    return vProprietaire && vProprietaire->owner != XCB_WINDOW_NONE;
}

} // namespace

TIconeZoneNotification::TIconeZoneNotification(const QIcon &pIcone, const QString &pInfobulle, QMenu *pMenu,
                                               QObject *pParent)
    : QObject(pParent), FImage(pIcone), FInfobulle(pInfobulle), FMenu(pMenu), FHote(new THoteZoneNotification(this))
{
    connect(FHote, &THoteZoneNotification::presenceChangee, this, &TIconeZoneNotification::metsAJour);
}

void TIconeZoneNotification::show()
{
    FVoulue = true;
    metsAJour();
}

void TIconeZoneNotification::hide()
{
    FVoulue = false;
    if (FIcone)
        FIcone->hide();
    metsAJour();
}

bool TIconeZoneNotification::estAffichee()
{
    metsAJour();
    return FAffichee;
}

void TIconeZoneNotification::showMessage(const QString &pTitre, const QString &pTexte,
                                         QSystemTrayIcon::MessageIcon pIcone, int pDureeMs)
{
    if (FIcone && FAffichee)
        FIcone->showMessage(pTitre, pTexte, pIcone, pDureeMs);
}

void TIconeZoneNotification::creeIcone()
{
    FIcone = new QSystemTrayIcon(FImage, this);
    FIcone->setToolTip(FInfobulle);
    FIcone->setContextMenu(FMenu);
    connect(FIcone, &QSystemTrayIcon::activated, this, &TIconeZoneNotification::activated);
    connect(FIcone, &QSystemTrayIcon::messageClicked, this, &TIconeZoneNotification::messageClicked);
}

void TIconeZoneNotification::metsAJour()
{
    const bool vSni = FHote->present();
    // Before the bus has answered, an XEmbed tray alone must not make Qt's icon: a status-notifier
    // host may be there too, and Qt would never use it then.
    const bool vXEmbed = FHote->repondu() && gestionnaireXEmbedPresent();
    const int vTrays = (vSni ? 1 : 0) | (vXEmbed ? 2 : 0);
    if (vTrays != FTrays) {
        FTrays = vTrays;
        if (vTrays != 0 && !FIcone)
            creeIcone();
        // Qt's word on whether it can put an icon in what is there: none on a platform without
        // trays of its own (offscreen), whatever the bus says.
        FQtPeutAfficher = vTrays != 0 && QSystemTrayIcon::isSystemTrayAvailable();
        qCInfo(lcInterface) << "notification area: status-notifier host" << vSni << "XEmbed tray" << vXEmbed
                            << "icon possible" << FQtPeutAfficher;
    }
    // Once shown, Qt's icon follows the trays itself: it registers anew with a status-notifier
    // watcher that restarts, and docks in an XEmbed tray that comes back.
    if (FVoulue && FIcone && !FIcone->isVisible())
        FIcone->show();
    const bool vAffichee = FVoulue && FQtPeutAfficher;
    if (vAffichee == FAffichee)
        return;
    FAffichee = vAffichee;
    Q_EMIT afficheeChangee(vAffichee);
}
