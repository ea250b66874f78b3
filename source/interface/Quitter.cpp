#include "Quitter.h"

#include "Controles.h"
#include "ControleurPages.h"
#include "Design.h"
#include "Globaux.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton *bouton(QWidget *pParent, const QString &pNom, const QString &pTexte, bool pPrincipal)
{
    auto *vBouton = new QPushButton(pTexte, pParent);
    vBouton->setObjectName(pNom);
    vBouton->setFont(design::police(16, true));
    vBouton->setFixedSize(160, 44);
    vBouton->setCursor(Qt::PointingHandCursor);
    // Enter presses the focused answer, as Space does.
    vBouton->setAutoDefault(true);
    vBouton->setStyleSheet(
        pPrincipal ? QStringLiteral("QPushButton{background:#27348B;color:white;border:none;border-radius:3px}"
                                    "QPushButton:hover{background:#3A48A8}"
                                    "QPushButton:focus{border:3px solid #6076B0}")
                   : QStringLiteral("QPushButton{background:white;color:#27348B;border:2px solid #27348B;"
                                    "border-radius:3px}QPushButton:hover{background:#E9EAEB}"
                                    "QPushButton:focus{border:3px solid #6076B0}"));
    return vBouton;
}

} // namespace

TfrmQuitter::TfrmQuitter() : TFenetre(QStringLiteral("frmQuitter"), QStringLiteral("lyFondQuitter"))
{
    // Clicks on the backdrop do nothing: the dialog closes only through its buttons.
    auto *vFond = new TRectangle(fond());
    vFond->setObjectName(QStringLiteral("rectFondQuitter"));
    vFond->setRemplissage(design::FOND_OPAQUE_80);
    clics(vFond);
    dispositionFond()->addWidget(vFond, 0, 0);

    auto *vCarte = new TRectangle(fond());
    vCarte->setObjectName(QStringLiteral("rectQuitter"));
    vCarte->setRemplissage(design::BLANC);
    vCarte->setRayon(4);
    vCarte->setFixedSize(600, 300);
    dispositionFond()->addWidget(vCarte, 0, 0, Qt::AlignCenter);

    auto *vColonne = new QVBoxLayout(vCarte);
    vColonne->setContentsMargins(40, 28, 40, 28);
    vColonne->setSpacing(16);
    auto *lbTitre = new TTexte(vCarte);
    lbTitre->setObjectName(QStringLiteral("lbTitre"));
    lbTitre->setText(QStringLiteral("Quitter"));
    lbTitre->setFont(design::police(32));
    design::couleurTexte(lbTitre, design::BLEU_ZELVO);
    vColonne->addWidget(lbTitre);

    auto *lbTexte = new TTexte(vCarte);
    lbTexte->setObjectName(QStringLiteral("lbTexte"));
    lbTexte->setText(
        QStringLiteral("Voulez-vous vraiment quitter ? Vous pouvez plutôt masquer Zelvo Software Hub pour que vos "
                       "installations et mises à jour continuent à s'exécuter en arrière-plan sans interruption."));
    lbTexte->setWordWrap(true);
    lbTexte->setFont(design::police(16));
    design::couleurTexte(lbTexte, design::GRIS_FONCE);
    vColonne->addWidget(lbTexte, 1, Qt::AlignTop);

    auto *vBoutons = new QHBoxLayout;
    vBoutons->setSpacing(20);
    auto *btAnnuler = bouton(vCarte, QStringLiteral("btAnnuler"), QStringLiteral("Annuler"), false);
    auto *btMasquer = bouton(vCarte, QStringLiteral("btMasquer"), QStringLiteral("Masquer"), false);
    auto *btQuitter = bouton(vCarte, QStringLiteral("btQuitter"), QStringLiteral("Quitter"), true);
    vBoutons->addWidget(btAnnuler);
    vBoutons->addStretch();
    vBoutons->addWidget(btMasquer);
    vBoutons->addWidget(btQuitter);
    vColonne->addLayout(vBoutons);

    connect(btAnnuler, &QPushButton::clicked, this, &TfrmQuitter::btAnnulerClick);
    connect(btMasquer, &QPushButton::clicked, this, &TfrmQuitter::btMasquerClick);
    connect(btQuitter, &QPushButton::clicked, this, &TfrmQuitter::btQuitterClick);
}

void TfrmQuitter::btAnnulerClick()
{
    controleurPages()->closeQuitter();
}

void TfrmQuitter::btMasquerClick()
{
    controleurPages()->closeQuitter();
    controleurPages()->fermePourMinimiser();
}

void TfrmQuitter::btQuitterClick()
{
    controleurPages()->quitteLeHub();
}
