/*
 * Builds the modal quit dialog. A 600 by 300 card made by carteModale holds a title, a wrapped
 * explanation and three buttons, laid out with the disposition helpers. Each button forwards to
 * the page controller: cancel closes the dialog, hide closes it and then hides the window, and
 * quit ends the hub without closing the dialog first.
 */
#include "Quitter.h"

#include "Controles.h"
#include "ControleurPages.h"
#include "Design.h"
#include "Disposition.h"
#include "Globaux.h"

#include <QPushButton>

using namespace disposition;

namespace {

// Every answer gets the same 160 by 44 size and 16-pixel text; only the main action uses the
// primary style.
QPushButton *bouton(QWidget *pParent, const QString &pNom, const QString &pTexte, bool pPrincipal)
{
    const QSize vTaille(160, 44);
    QPushButton *vBouton = pPrincipal ? boutonPrincipal(pParent, pNom, pTexte, 16, vTaille)
                                      : boutonSecondaire(pParent, pNom, pTexte, 16, vTaille);
    // Enter presses the focused answer, as Space does.
    vBouton->setAutoDefault(true);
    return vBouton;
}

} // namespace

TfrmQuitter::TfrmQuitter() : TFenetre(QStringLiteral("frmQuitter"), QStringLiteral("lyFondQuitter"))
{
    // Clicks on the backdrop do nothing: the dialog closes only through its buttons.
    TRectangle *vCarte = carteModale({.fond = QStringLiteral("rectFondQuitter"),
                                      .carte = QStringLiteral("rectQuitter"),
                                      .taille = QSize(600, 300)})
                             .carte;
    auto *lbTitre =
        nouveauTexte(vCarte, QStringLiteral("lbTitre"), QStringLiteral("Quitter"), 32, false, design::BLEU_ZELVO);
    auto *lbTexte = nouveauTexte(
        vCarte, QStringLiteral("lbTexte"),
        QStringLiteral("Voulez-vous vraiment quitter ? Vous pouvez plutôt masquer Zelvo Software Hub pour que vos "
                       "installations et mises à jour continuent à s'exécuter en arrière-plan sans interruption."),
        16, false, design::GRIS_FONCE);
    lbTexte->setWordWrap(true);
    auto *btAnnuler = bouton(vCarte, QStringLiteral("btAnnuler"), QStringLiteral("Annuler"), false);
    auto *btMasquer = bouton(vCarte, QStringLiteral("btMasquer"), QStringLiteral("Masquer"), false);
    auto *btQuitter = bouton(vCarte, QStringLiteral("btQuitter"), QStringLiteral("Quitter"), true);
    // The text takes stretch 1 and is aligned to the top, which pushes the buttons to the bottom.
    // Etirement keeps Annuler on the left and moves Masquer and Quitter to the right.
    Colonne{Marges{40, 28, 40, 28}, Espacement{16}, lbTitre, Place{lbTexte, 1, Qt::AlignTop},
            Ligne{Espacement{20}, btAnnuler, Etirement{}, btMasquer, btQuitter}}
        .dispose(vCarte);

    connect(btAnnuler, &QPushButton::clicked, this, &TfrmQuitter::btAnnulerClick);
    connect(btMasquer, &QPushButton::clicked, this, &TfrmQuitter::btMasquerClick);
    connect(btQuitter, &QPushButton::clicked, this, &TfrmQuitter::btQuitterClick);
}

void TfrmQuitter::btAnnulerClick()
{
    controleurPages()->closeQuitter();
}

// The dialog closes before fermePourMinimiser is called.
void TfrmQuitter::btMasquerClick()
{
    controleurPages()->closeQuitter();
    controleurPages()->fermePourMinimiser();
}

void TfrmQuitter::btQuitterClick()
{
    // Quitting does not call closeQuitter first.
    controleurPages()->quitteLeHub();
}
