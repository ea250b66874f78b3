#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QGridLayout;
class QPainter;
class QPropertyAnimation;
class TIndicateurActivite;
class TLoginUser;
class TPanneauEchelle;
class TRectangle;
class TTexte;

// The sign-in window: a header with the program's name, a body that borrows the root layout of
// the page shown, the information panel that slides in beside the sign-in page, and the busy
// overlay that covers everything while the service answers. Its design (1280 x 720) follows the
// window's size.
class TfrmLoginUser : public QWidget
{
    Q_OBJECT
    // The information panel's left edge, in design pixels (its slide animates it).
    Q_PROPERTY(double xInformations READ xInformations WRITE setXInformations)

public:
    explicit TfrmLoginUser(TLoginUser &pLogin);

    // Caption, header, background picture, panel text and outline; the overlay hidden.
    void initForm();

    // Centres the window on pPrincipale (on the screen while pPrincipale is hidden or null),
    // shrunk and moved so that its frame, title bar included, lies inside the available area of
    // pPrincipale's screen. Checked again until the window manager has framed the window.
    void placeSur(QWidget *pPrincipale);

    // Lends pFond to the body, centred and moved by pMargeHaute design pixels (negative: up).
    void placeDansLeCorps(QWidget *pFond, int pMargeHaute);

    void afficheInformations();
    void masqueInformations();
    bool informationsAffichees() const;
    void setTexteInformations(const QString &pTexte);
    QString texteInformations() const;

    void afficheLoading();
    void fermeLoading();
    bool loadingAffiche() const;

    double xInformations() const { return FXInformations; }
    void setXInformations(double pX);

    // Paints the part pZone (in this window's coordinates) of the background, at the painter's
    // origin: what the veils of the fades cover the pages with.
    void peintFond(QPainter &pPeintre, const QRect &pZone) const;

    TPanneauEchelle *lyFond() const { return FLyFond; }
    QWidget *lyBody() const { return FLyBody; }

    // Called once the window has closed, whoever closed it.
    void setSurFermeture(std::function<void()> pSurFermeture) { FSurFermeture = std::move(pSurFermeture); }
    // Called on Escape that no control of the page took.
    void setSurEchap(std::function<void()> pSurEchap) { FSurEchap = std::move(pSurEchap); }

protected:
    bool event(QEvent *pEvent) override;
    bool eventFilter(QObject *pObjet, QEvent *pEvent) override;
    void resizeEvent(QResizeEvent *pEvent) override;
    void paintEvent(QPaintEvent *pEvent) override;
    void closeEvent(QCloseEvent *pEvent) override;
    void keyPressEvent(QKeyEvent *pEvent) override;
    void showEvent(QShowEvent *pEvent) override;

private:
    void FormCreate();
    void placeInformations();
    void dessineFond(QPainter &pPeintre) const;
    QRect placeVoulue() const;
    void place(const QRect &pRectangle);
    void prevoitVerification();
    void verifiePlacement();
    QMargins margesDuCadre() const;

    TLoginUser &FLogin;
    QPixmap FImageDeFond;
    TPanneauEchelle *FLyFond = nullptr;
    TTexte *FLbLibelleLogiciel = nullptr;
    QWidget *FLyBody = nullptr;
    QGridLayout *FGrilleBody = nullptr;
    QWidget *FLyLoading = nullptr;
    TIndicateurActivite *FAniLoading = nullptr;
    QPointer<QWidget> FFocusAvantLoading;
    QWidget *FLyInformations = nullptr;
    TRectangle *FRectangleInformations = nullptr;
    TTexte *FMemo = nullptr;
    QPropertyAnimation *FFloatAnimation1 = nullptr;
    double FXInformations = 1000;
    QPointer<QWidget> FPrincipale;
    // Placements left before the window manager's frames are known and the window is where it
    // should be.
    int FPlacementsAVerifier = 0;
    bool FVerificationPrevue = false;
    std::function<void()> FSurFermeture;
    std::function<void()> FSurEchap;
};
