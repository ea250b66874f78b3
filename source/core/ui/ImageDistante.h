#pragma once

#include "TachesDeFond.h"

#include <QCache>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QString>

#include <deque>

class QImage;
class QLabel;

// Shows the picture at pUrl in pImage. The picture is fetched by a worker (or read from the hub
// folder when it was cached earlier in the run) and decoded there at the control's size, in
// device pixels, proportions kept and centred; an activity indicator turns over the control
// meanwhile and the result is applied on the window's thread. A failed download leaves the
// control empty. The control may be destroyed before the picture arrives.
void loadImageFromUrl(QLabel *pImage, const QString &pUrl);

// Largest picture accepted from the network.
inline constexpr qint64 TAILLE_MAX_IMAGE = 20LL * 1024 * 1024;

// Cancels the picture loads under way, without waiting: their transfers end early and their
// results are dropped. Called when the hub ends.
void arreteChargementsImages();

namespace imagedistante {
// How many pictures were decoded since the start (for tests: a picture must not be decoded at
// every paint).
int nombreDecodages();
} // namespace imagedistante

// Pictures by address and size, for views that paint their items (a painting delegate has no
// label to fill). Asking costs only a few look-ups: the fetch, the cache file and the decoding
// happen on a worker, at the size the picture is drawn. imageChargee() tells the view to paint
// again. A picture that cannot be shown (not a picture, or larger than the whole budget) is
// never fetched again in the run; one that could not be downloaded is tried again after vide().
class TCacheImages : public QObject
{
    Q_OBJECT

public:
    explicit TCacheImages(QObject *pParent = nullptr);
    ~TCacheImages() override;

    // The picture fitted in pBoite (device pixels, proportions kept) when it is ready; a null
    // pixmap otherwise, and the fetch starts unless it failed before.
    QPixmap image(const QString &pUrl, QSize pBoite);
    // Forgets every picture kept and every download failure; fetches under way are cancelled.
    // Pictures that cannot be shown stay refused.
    void vide();

    // Budget of the kept pictures, in kilobytes of pixels.
    static constexpr int BUDGET_KO = 32 * 1024;
    // Fetches waiting at most; beyond, the oldest is cancelled: its card was scrolled away, and a
    // paint asks for it again if it is still on screen.
    static constexpr int MAX_EN_COURS = 64;

Q_SIGNALS:
    void imageChargee(const QString &pUrl);

private:
    void recoit(const QString &pCle, const QString &pUrl, const QImage &pImage, bool pImageInvalide);

    QCache<QString, QPixmap> FImages;
    QHash<QString, TArret> FEnCours;
    std::deque<QString> FOrdre; // keys of FEnCours, oldest first (finished ones are skipped)
    QSet<QString> FEchecs;      // download failed: until vide()
    QSet<QString> FRefusees;    // not a picture, or too large to keep: for the run
};
