#pragma once

#include "LecteurVideo.h"

#include <QWebEngineCertificateError>

#include <map>

class QGridLayout;
class QUrl;
class QWebEngineView;
class TCalque;
class TImage;
class TIndicateurActivite;

// The video window: a dark overlay holding a white panel with the embedded browser, which plays
// the tutorial through the local page, and the close image.
class TfrmTutorielsVideo : public TLecteurVideo
{
    Q_OBJECT

public:
    TfrmTutorielsVideo();
    ~TfrmTutorielsVideo() override;

    void afficheVideo(const QString &pCode) override;
    void arreteVideo() override;

    QWebEngineView *Chromium() const { return FChromium; }
    TIndicateurActivite *indicateur() const { return FIndicateur; }
    bool pleinEcran() const { return FPleinEcran; }

    // Handlers of the browser and of the close image.
    void ChromiumLoadStart();
    void ChromiumLoadEnd();
    void ChromiumFullScreenModeChange(bool pPleinEcran);
    // A certificate the browser does not know: accepted only when its chain leads to an authority
    // the hub's other clients trust (the system's, ZELVO_CA_FILE's) and names the host; every
    // other certificate error stays fatal.
    void ChromiumCertificateError(const QWebEngineCertificateError &pErreur);
    void closeClick();

Q_SIGNALS:
    // What became of a certificate the browser did not know, for the page at pUrl.
    void certificatJuge(const QUrl &pUrl, bool pAccepte);

private:
    void chargePage();

    TCalque *FChromiumPanneau = nullptr;
    QGridLayout *FCelluleNavigateur = nullptr;
    QWebEngineView *FChromium = nullptr;
    TIndicateurActivite *FIndicateur = nullptr;
    TImage *FImgClose = nullptr;
    bool FPleinEcran = false;
    bool FEtaitMaximisee = false;
    // The certificate errors the browser waits on while a worker checks their chain, by number.
    std::map<int, QWebEngineCertificateError> FCertificatsEnAttente;
    int FNumeroCertificat = 0;
};
