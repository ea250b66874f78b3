/*
 * Shows one centred notice on the projects page, whose background is fixed to the design width and
 * to the design height less the header's height.
 */
#include "Projets.h"

#include "Controles.h"
#include "Design.h"

#include <QGridLayout>

TfrmProjets::TfrmProjets() : TFenetre(QStringLiteral("frmProjets"), QStringLiteral("lyFondProjets"))
{
    fond()->setFixedSize(design::LARGEUR, design::HAUTEUR - design::HAUTEUR_ENTETE);
    auto *vTexte = new TTexte(fond());
    vTexte->setObjectName(QStringLiteral("lbTexte"));
    vTexte->setText(QStringLiteral("Cet espace sera disponible très prochainement."));
    vTexte->setFont(design::police(24));
    design::couleurTexte(vTexte, design::BLEU_ZELVO);
    vTexte->setAlignment(Qt::AlignCenter);
    dispositionFond()->addWidget(vTexte, 0, 0, Qt::AlignCenter);
}
