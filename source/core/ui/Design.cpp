/*
 * Makes the design's fonts, palette colours and icon paths; policeArial() builds on police(), and
 * each colour helper changes one palette role of the widget it is given.
 */
#include "Design.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace design {

QFont police(int pPixels, bool pGras)
{
    // Chosen at the first call and kept for the whole process, so a Roboto installed later is not
    // seen.
    static const QString FAMILLE = QFontDatabase::families().contains(QStringLiteral("Roboto"))
                                       ? QStringLiteral("Roboto")
                                       : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    QFont vPolice(FAMILLE);
    vPolice.setPixelSize(pPixels);
    vPolice.setBold(pGras);
    return vPolice;
}

QFont policeArial(int pPixels, bool pGras)
{
    QFont vPolice = police(pPixels, pGras);
    // Arial comes first and the chosen family after it, so Qt falls back to that family where
    // Arial is missing.
    vPolice.setFamilies({QStringLiteral("Arial"), vPolice.family()});
    return vPolice;
}

void couleurTexte(QLabel *pTexte, const QColor &pCouleur)
{
    QPalette vPalette = pTexte->palette();
    vPalette.setColor(QPalette::WindowText, pCouleur);
    pTexte->setPalette(vPalette);
}

void couleurFond(QWidget *pControle, const QColor &pCouleur)
{
    QPalette vPalette = pControle->palette();
    vPalette.setColor(QPalette::Window, pCouleur);
    pControle->setPalette(vPalette);
    pControle->setAutoFillBackground(true);
}

QString icone(const QString &pNom)
{
    return QStringLiteral(":/icons/") + pNom + QStringLiteral(".svg");
}

} // namespace design
