#pragma once

#include "LecteurVideo.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QGridLayout;
class QLocalServer;
class QProcess;
class QWindow;
class TCalque;
class TCanalVideo;
class TImage;
class TIndicateurActivite;

// The video window: a dark overlay holding a white panel with the browser, which plays the
// tutorial through the local page, and the close image. The browser is the web engine, which
// costs the hub a GL context, hundreds of megabytes and three processes: it lives in a program of
// its own (zelvo-video), started the first time a video opens and ended a while after the window
// closes. On X11 its window is embedded in the panel; elsewhere it is a window of its own, placed
// over the panel.
class TfrmTutorielsVideo : public TLecteurVideo
{
    Q_OBJECT

public:
    TfrmTutorielsVideo();
    ~TfrmTutorielsVideo() override;

    void afficheVideo(const QString &pCode) override;
    void arreteVideo() override;

    // The browser's place in the panel: the embedded window, or an empty cell while the program
    // starts or where it cannot be embedded.
    QWidget *Chromium() const { return FChromium; }
    TIndicateurActivite *indicateur() const { return FIndicateur; }
    bool pleinEcran() const { return FPleinEcran; }
    // The video program's process id while it runs, 0 otherwise.
    qint64 pidNavigateur() const;
    // The page the browser last finished loading.
    QUrl urlChargee() const { return FUrlChargee; }

    // How long the video program outlives the closed window, in case another video opens: one
    // minute, or ZELVO_VIDEO_GRACE_MS milliseconds.
    static int delaiArretParDefaut();
    void setDelaiArret(int pMillisecondes) { FArret.setInterval(pMillisecondes); }

    // Handlers of the browser's reports and of the close image.
    void ChromiumLoadStart();
    void ChromiumLoadEnd(bool pOk, const QUrl &pUrl);
    void ChromiumFullScreenModeChange(bool pPleinEcran);
    void closeClick();

Q_SIGNALS:
    void chargementDebute();
    void chargementTermine(bool pOk, const QUrl &pUrl);
    // What became of a certificate the browser did not know, for the page at pUrl: accepted only
    // when its chain leads to an authority the hub's other clients trust and names the host.
    void certificatJuge(const QUrl &pUrl, bool pAccepte);
    // The video program started (its window is on its way), or ended.
    void navigateurDemarre();
    void navigateurArrete();

private:
    void demarreNavigateur();
    void arreteNavigateur();
    void nouvelleConnexion();
    void recoit(const QJsonObject &pMessage);
    void accueilleFenetre(quint64 pIdentifiant);
    void placeFenetreSeparee();
    void navigateurTermine();
    void chargePage();
    void envoie(const QJsonObject &pMessage);

    TCalque *FChromiumPanneau = nullptr;
    QWidget *FCadre = nullptr;
    QGridLayout *FCelluleNavigateur = nullptr;
    QWidget *FCellule = nullptr;
    QWidget *FChromium = nullptr;
    QPointer<QWidget> FConteneur;
    QPointer<QWindow> FFenetreNavigateur;
    TIndicateurActivite *FIndicateur = nullptr;
    TImage *FImgClose = nullptr;
    bool FPleinEcran = false;
    bool FEtaitMaximisee = false;
    bool FChargementEnCours = false;
    QUrl FUrlChargee;

    QProcess *FProcessus = nullptr;
    bool FArretDemande = false;
    bool FDemarrageDemande = false;
    QLocalServer *FServeur = nullptr;
    TCanalVideo *FCanal = nullptr;
    // What the program is told before it connects: kept, sent once it does.
    QList<QJsonObject> FEnAttente;
    QTimer FArret;
};
