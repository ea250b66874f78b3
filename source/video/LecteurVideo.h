#pragma once

#include "Fenetre.h"

// The video window as the interface controller sees it: its overlay is laid over the whole main
// window while a tutorial plays. The window itself needs the web engine, which only the program
// links; it is made the first time a video opens.
class TLecteurVideo : public TFenetre
{
    Q_OBJECT

public:
    using TFenetre::TFenetre;

    // Plays the video pCode (a tutorial's code): writes the local page and loads it. An empty or
    // refused code loads nothing; the window stays open, empty.
    virtual void afficheVideo(const QString &pCode) = 0;
    // Stops the video: the local page is emptied and loaded again.
    virtual void arreteVideo() = 0;

Q_SIGNALS:
    // The close image was clicked.
    void fermeDemandee();
};
