#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

class QMenu;
class QSystemTrayIcon;
class QTimer;
class TInterface;
class TLogicielsJson;
class TLogicielsXml;
class TParametres;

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

    QSystemTrayIcon *nTrayIcon1() const { return FTrayIcon; }
    QTimer *TimerRefresh() const { return FTimerRefresh; }

    // The show handler runs before the window becomes visible, so the start-up can decide to
    // keep it hidden (argument "MINI") without it ever flashing on screen.
    void setVisible(bool pVisible) override;

protected:
    void closeEvent(QCloseEvent *pEvent) override;

private:
    void construitFenetre();
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormDestroy();
    void RefreshTimer();
    void nTrayIcon1Click();
    void nTrayIcon1DblClick();

    QStringList FArguments;

    // The program-wide objects, in their creation order.
    std::unique_ptr<TParametres> FParametres;
    std::unique_ptr<TLogicielsJson> FLogicielsJson;
    std::unique_ptr<TLogicielsXml> FLogicielsXml;
    std::unique_ptr<TLogicielsJson> FLogicielsJsonSnapshot;
    std::unique_ptr<TInterface> FInterface;
    std::unique_ptr<QStringList> FListeImagesCache;

    QTimer *FTimerRefresh = nullptr;
    QSystemTrayIcon *FTrayIcon = nullptr;
    QMenu *FPopupMenu1 = nullptr;

    bool FDansFormShow = false;
    bool FMasqueePendantFormShow = false;
};
