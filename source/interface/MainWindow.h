#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

class QMenu;
class QPushButton;
class QTimer;
class QAction;
class TCalque;
class TIconeZoneNotification;
class TImage;
class IControleurPrincipal;
class TLogicielsJson;
class TLogicielsXml;
class TLoginUser;
class TNotificationsZelvo;
class TPushNewsJson;
class TPanneauEchelle;
class TPresentateurNotifications;
class TParametres;
class TRectangle;
class TTexte;
class TTranslation;

// The hub's main window: it owns the program-wide objects, runs the start-up sequence at its
// first show, and hides to the notification area or ends the program when closed.
class TfrmMain : public QWidget
{
    Q_OBJECT

public:
    // pArguments: the command-line arguments without the program name.
    explicit TfrmMain(const QStringList &pArguments, QWidget *pParent = nullptr);
    ~TfrmMain() override;

    // "MINI" in any letter case, and nothing around it.
    static bool estArgumentMini(const QString &pArgument);
    // A name field as the header shows it: trimmed, first letter upper case, the rest lower case.
    static QString texteCapitalise(const QString &pTexte);

    // Called back by the sign-in controller when it closes its sign-in window.
    void initAfterProtect();
    // Every text on screen in the language pLangue, which the settings take: the windows' texts,
    // the messages, the pages and pop-ups drawn from the feeds, the selected filters (the same
    // selections, renamed) and the account's texts.
    void appliqueLaLangue(int pLangue);
    // Chooses the first page: the news pop-up when an item is due, the settings page on a first
    // launch, otherwise the software page. While the news feed is still on its way the software
    // page shows, and the choice is made when the feed lands, unless the user has moved on.
    void preInitForm();
    void initForm();
    // The account texts of the header and the user pop-up, from the stored account.
    void afficheTextesDuCompte();
    void afficheTextesDuCompte(const QString &pNom, const QString &pPrenom, const QString &pSociete,
                               const QString &pMail);

    TPanneauEchelle *lyScaled() const { return FScaled; }
    TCalque *lyBody() const { return FBody; }
    TTexte *btApplications() const { return FBtApplications; }
    TRectangle *rectApps() const { return FRectApps; }
    TRectangle *rectTutos() const { return FRectTutos; }
    TRectangle *rectProjets() const { return FRectProjets; }
    TRectangle *rectActualites() const { return FRectActualites; }
    TIconeZoneNotification *nTrayIcon1() const { return FTrayIcon; }
    QMenu *PopupMenu1() const { return FPopupMenu1; }
    // The desktop notifications: the session's notification service, else the icon's messages.
    TPresentateurNotifications *NotificationCenter() const { return FNotificationCenter; }
    // A click on a desktop notification: the hub comes to the front on the page the name says;
    // a news notification opens the item it announced (pEvenement, its identifier).
    void NotificationCenterReceiveLocalNotification(const QString &pNom, const QString &pEvenement = QString());
    // Brings the window to the front, back from the notification area when it was hidden there.
    void afficheAuPremierPlan();
    QTimer *TimerRefresh() const { return FTimerRefresh; }

    // The show handler runs before the window becomes visible, so the start-up can decide to
    // keep it hidden (argument "MINI") without it ever flashing on screen.
    void setVisible(bool pVisible) override;

protected:
    void closeEvent(QCloseEvent *pEvent) override;
    void resizeEvent(QResizeEvent *pEvent) override;
    // While a pop-up lies over the window, Tab goes round its controls only.
    bool focusNextPrevChild(bool pSuivant) override;

private:
    void construitFenetre();
    QWidget *construitEntete(QWidget *pParent);
    TTexte *ajouteEntreeMenu(QWidget *pParent, const QString &pNom, const QString &pTexte, int pTag,
                             const QString &pNomSouligne, TRectangle *&pSouligne);
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormDestroy();
    void RefreshTimer();
    void nTrayIcon1Click();
    void nTrayIcon1DblClick();
    void construitIconeZoneNotification();
    // The tray menu's texts, in the messages' language.
    void traduitPopupMenu1();
    void selectLayout(QObject *pControle);
    void choisitPremierePage();
    void construitNotificationCenter();
    // The hub's own new release, announced when the catalogue shows one.
    void annonceMiseAJourDuHub();

    QStringList FArguments;

    // The program-wide objects, in their creation order.
    std::unique_ptr<TLoginUser> FLoginUser;
    std::unique_ptr<TParametres> FParametres;
    std::unique_ptr<TLogicielsJson> FLogicielsJson;
    std::unique_ptr<TLogicielsXml> FLogicielsXml;
    std::unique_ptr<TLogicielsJson> FLogicielsJsonSnapshot;
    std::unique_ptr<TPushNewsJson> FPushNewsJson;
    std::unique_ptr<IControleurPrincipal> FInterface;
    std::unique_ptr<QStringList> FListeImagesCache;
    std::unique_ptr<TNotificationsZelvo> FNotifications;
    std::unique_ptr<TTranslation> FTranslation;

    TPanneauEchelle *FScaled = nullptr;
    TCalque *FBody = nullptr;
    TTexte *FBtApplications = nullptr;
    TRectangle *FRectApps = nullptr;
    TRectangle *FRectTutos = nullptr;
    TRectangle *FRectProjets = nullptr;
    TRectangle *FRectActualites = nullptr;
    TTexte *FInitiales = nullptr;
    TTexte *FSociete = nullptr;
    QPushButton *FBtTrads = nullptr;
    QTimer *FTimerRefresh = nullptr;
    TIconeZoneNotification *FTrayIcon = nullptr;
    QMenu *FPopupMenu1 = nullptr;
    QAction *FActionOuvrir = nullptr;
    QAction *FActionQuitter = nullptr;
    TPresentateurNotifications *FNotificationCenter = nullptr;

    // The sign-in window held the first show: the first page is chosen once the user is through.
    bool FPremierePageApresConnexion = false;
    bool FDansFormShow = false;
    bool FMasqueePendantFormShow = false;
};
