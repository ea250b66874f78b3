#pragma once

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
