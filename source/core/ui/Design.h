#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// Colours, fonts and sizes of the hub's design (a 1280 x 720 window).
namespace design {

inline const QColor BLEU_ZELVO = QColor(0x27, 0x34, 0x8B); // titles, selected menu entry
inline const QColor BLEU_PRINCIPAL = QColor(0x60, 0x76, 0xB0);
inline const QColor GRIS_FONCE = QColor(0x2A, 0x2A, 0x2A);
inline const QColor GRIS_MENU = QColor(0xE9, 0xEA, 0xEB);
inline const QColor GRIS_BANDEAU = QColor(0xF2, 0xF2, 0xF2); // title bands of the sign-in pages
inline const QColor GRIS_TEXTE = QColor(0x6E, 0x6E, 0x6E);
inline const QColor ROUGE_ERREUR = QColor(0xD0, 0x21, 0x21); // what went wrong, on the sign-in pages
inline const QColor VERT_MAJ = QColor(0xC8, 0xD4, 0x00);     // the "new release" dot
inline const QColor BLANC = Qt::white;
inline const QColor FOND_OPAQUE_80 = QColor(0, 0, 0, 204); // backdrops of the pop-ups

// The design's primary button, white on the blue; pale while it cannot be used. Focused, it shows a
// ring of the design's green, which stands out from the blue as from the white around it: the
// keyboard needs to see where it is. A button whose width follows its text (the property
// "selonTexte") keeps a margin either side of it.
inline const QString STYLE_BOUTON_PRINCIPAL =
    QStringLiteral("QPushButton{background:#27348B;color:white;border:none;border-radius:3px}"
                   "QPushButton[selonTexte=\"true\"]{padding:0 24px}"
                   "QPushButton:hover{background:#3A48A8}"
                   "QPushButton:disabled{background:#B8BCD6}"
                   "QPushButton:focus{border:3px solid #C8D400}");
// The secondary button beside it: the blue on white, outlined.
inline const QString STYLE_BOUTON_SECONDAIRE =
    QStringLiteral("QPushButton{background:white;color:#27348B;border:2px solid #27348B;border-radius:3px}"
                   "QPushButton:hover{background:#E9EAEB}"
                   "QPushButton:focus{border:3px solid #6076B0}");

inline constexpr int LARGEUR = 1280;
inline constexpr int HAUTEUR = 720;
inline constexpr int HAUTEUR_ENTETE = 110;

// Roboto at a size in design pixels; the system's sans font where Roboto is not installed.
QFont police(int pPixels, bool pGras = false);

// Arial at a size in design pixels, where the desktop has it or a metric twin of it; the hub's
// font otherwise. The sign-in window is drawn with it.
QFont policeArial(int pPixels, bool pGras = false);

// A text colour for a label.
void couleurTexte(QLabel *pTexte, const QColor &pCouleur);

// A solid background for a widget.
void couleurFond(QWidget *pControle, const QColor &pCouleur);

// Path of one of the hub's own icons.
QString icone(const QString &pNom);

} // namespace design
