#pragma once

#include "LecteurVideo.h"

class QGridLayout;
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
    void closeClick();

private:
    void chargePage();

    TCalque *FChromiumPanneau = nullptr;
    QGridLayout *FCelluleNavigateur = nullptr;
    QWebEngineView *FChromium = nullptr;
    TIndicateurActivite *FIndicateur = nullptr;
    TImage *FImgClose = nullptr;
    bool FPleinEcran = false;
    bool FEtaitMaximisee = false;
};
