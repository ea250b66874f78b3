/*
 * Draws a turning three-quarter arc over its parent control. A 40 ms timer advances the angle by
 * 30 degrees and repaints only the centred square. demarre and arrete start and stop the timer and
 * show or hide the widget.
 */
#include "IndicateurActivite.h"

#include <QPainter>

#include <algorithm>

TIndicateurActivite::TIndicateurActivite(QWidget *pParent) : QWidget(pParent)
{
    // Clicks pass through to the control underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    FTimer.setInterval(40);
    connect(&FTimer, &QTimer::timeout, this, [this] {
        FAngle = (FAngle + 30) % 360;
        // Only the circle turns: repainting the whole control it covers would cost far more.
        const int vCote = std::min({width(), height(), 48});
        update((width() - vCote) / 2, (height() - vCote) / 2, vCote, vCote);
    });
}

void TIndicateurActivite::demarre()
{
    FTimer.start();
    show();
    raise();
}

void TIndicateurActivite::arrete()
{
    FTimer.stop();
    hide();
}

void TIndicateurActivite::paintEvent(QPaintEvent *)
{
    const int vCote = std::min({width(), height(), 48});
    if (vCote < 8)
        return;
    QPainter vPeintre(this);
    vPeintre.setRenderHint(QPainter::Antialiasing);
    const int vEpaisseur = std::max(2, vCote / 10);
    const QRectF vCercle((width() - vCote) / 2.0 + vEpaisseur, (height() - vCote) / 2.0 + vEpaisseur,
                         vCote - 2.0 * vEpaisseur, vCote - 2.0 * vEpaisseur);
    vPeintre.setPen(QPen(QColor(0x27, 0x34, 0x8B), vEpaisseur, Qt::SolidLine, Qt::RoundCap));
    // Qt arc angles are in sixteenths of a degree; the negative start makes the arc turn
    // clockwise.
    vPeintre.drawArc(vCercle, -FAngle * 16, 270 * 16);
}
