#pragma once

#include <QObject>

class QWidget;

// Navigation controller of the hub: which page fills the main window, and how the hub hides to
// the notification area and comes back.
class TInterface : public QObject
{
    Q_OBJECT

public:
    explicit TInterface(QWidget *pFenetrePrincipale);

    // True only while the main window is being shown again from the notification area.
    bool backAppToLife() const { return FBackAppToLife; }
    void setBackAppToLife(bool pValeur) { FBackAppToLife = pValeur; }

    // Hides the main window (and so its taskbar entry); the hub keeps running in the notification
    // area. Without a notification area the window is minimised, so it can always be reached.
    void fermePourMinimiser();
    // Shows the main window again, brings it to the front.
    void backToLife(QWidget *pFenetre);

    // The five-minute refresh: reloads the catalogue and its release list.
    void refresh();
    // The catalogue, then the release list over it; the release list's failure is only logged,
    // the catalogue then keeps its file's release data.
    void rechargeCatalogue();

private:
    QWidget *FFenetrePrincipale;
    bool FBackAppToLife = false;
};
