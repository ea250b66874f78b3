#pragma once

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>

class QMenu;
class THoteZoneNotification;

// The hub's notification-area icon, which a tray appearing after the hub still shows. The panel
// that holds the tray often starts after the hub at log-in, or restarts: the icon asked for is
// put in whichever tray appears, a status-notifier host on the session bus or an XEmbed tray
// manager of the X11 screen, and registers anew each time one comes back.
//
// Qt's own icon is only made once a tray is there: Qt chooses the status-notifier protocol once,
// when it first looks, and would never use it if it looked before the panel started.
class TIconeZoneNotification : public QObject
{
    Q_OBJECT

public:
    TIconeZoneNotification(const QIcon &pIcone, const QString &pInfobulle, QMenu *pMenu, QObject *pParent = nullptr);

    // The icon is wanted in the notification area from now on: at once when a tray is there,
    // else as soon as one appears.
    void show();
    void hide();
    // Wanted, tray or not.
    bool isVisible() const { return FVoulue; }
    // Shown in a tray at this moment, as asked of the trays now: what hiding the hub relies on.
    bool estAffichee();
    // Shown in a tray, as last learnt (nothing is asked).
    bool estAfficheeSelonLaDerniereReponse() const { return FAffichee; }

    void showMessage(const QString &pTitre, const QString &pTexte, QSystemTrayIcon::MessageIcon pIcone, int pDureeMs);
    // Qt's icon, made when the first tray appeared; null before.
    QSystemTrayIcon *icone() const { return FIcone; }
    QMenu *contextMenu() const { return FMenu; }
    // The watch of the session bus's status-notifier tray.
    const THoteZoneNotification *hote() const { return FHote; }

Q_SIGNALS:
    void activated(QSystemTrayIcon::ActivationReason pRaison);
    void messageClicked();
    // The icon comes into a tray, or leaves it.
    void afficheeChangee(bool pAffichee);

private:
    void metsAJour();
    void creeIcone();

    QIcon FImage;
    QString FInfobulle;
    QMenu *FMenu;
    THoteZoneNotification *FHote;
    QSystemTrayIcon *FIcone = nullptr;
    // The trays last seen (1: status-notifier host, 2: XEmbed manager), and Qt's word then.
    int FTrays = 0;
    bool FQtPeutAfficher = false;
    bool FVoulue = false;
    bool FAffichee = false;
};
