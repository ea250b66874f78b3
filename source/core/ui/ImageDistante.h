#pragma once

#include <QCache>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>

class QLabel;

// Shows the picture at pUrl in pImage. The picture is fetched by a worker thread (or read from the
// hub folder when it was cached earlier in the run), while an activity indicator turns over the
// control; the result is applied on the user-interface thread. A failed download leaves the
// control empty. The control may be destroyed before the picture arrives.
void loadImageFromUrl(QLabel *pImage, const QString &pUrl);

// Largest picture accepted from the network.
inline constexpr qint64 TAILLE_MAX_IMAGE = 20LL * 1024 * 1024;

// Cancels the downloads under way and waits for the workers; called once when the hub ends.
void arreteChargementsImages();

// Pictures by address, for views that paint their items (a painting delegate has no label to
// fill). A picture is fetched once, as loadImageFromUrl does, and kept while it fits in the
// cache's budget; imageChargee() tells the view to paint again.
class TCacheImages : public QObject
{
    Q_OBJECT

public:
    explicit TCacheImages(QObject *pParent = nullptr);

    // The picture when it has arrived (a null pixmap otherwise, and the fetch starts).
    QPixmap image(const QString &pUrl);
    // Forgets every picture; answers still under way are dropped.
    void vide();

    // Budget of the kept pictures, in kilobytes of pixels.
    static constexpr int BUDGET_KO = 48 * 1024;

Q_SIGNALS:
    void imageChargee(const QString &pUrl);

private:
    QCache<QString, QPixmap> FImages;
    QSet<QString> FEnCours;
    QSet<QString> FEchecs;
    int FGeneration = 0;
};
