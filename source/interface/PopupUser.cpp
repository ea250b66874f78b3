/*
 * Builds the user pop-up: a lightly dimmed backdrop that closes the pop-up when clicked, and a
 * fixed 360 by 190 frame at the top right holding a white rounded bubble. The bubble shows an
 * icon, the initials and the e-mail, both empty here and reached through lbInitiales() and
 * lbEmail(). Under them are two clickable labels: one shows the account information and one logs
 * out.
 */
#include "PopupUser.h"

#include "Controles.h"
#include "ControleurPages.h"
#include "Design.h"
#include "Globaux.h"
#include "LoginUser.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

TfrmPopupUser::TfrmPopupUser() : TFenetre(QStringLiteral("frmPopupUser"), QStringLiteral("lyFondUser"))
{
    auto *rectFondPopupUser = new TRectangle(fond());
    rectFondPopupUser->setObjectName(QStringLiteral("rectFondPopupUser"));
    // Black at alpha 40 out of 255 dims the window only lightly.
    rectFondPopupUser->setRemplissage(QColor(0, 0, 0, 40));
    connect(clics(rectFondPopupUser), &TSurveillantClic::clicked, this, [] { controleurPages()->closePopupUser(); });
    clics(rectFondPopupUser)->setActivable(false);
    dispositionFond()->addWidget(rectFondPopupUser, 0, 0);

    // The callout hangs under the header's user area, at the top right.
    auto *vCadre = new QWidget(fond());
    vCadre->setObjectName(QStringLiteral("lyBulleUser"));
    vCadre->setFixedSize(360, 190);
    dispositionFond()->addWidget(vCadre, 0, 0, Qt::AlignRight | Qt::AlignTop);
    auto *vMargeCadre = new QVBoxLayout(vCadre);
    // The 50-pixel top margin and the 10-pixel right margin set the bubble's place inside the
    // frame that is pinned to the top right.
    vMargeCadre->setContentsMargins(0, 50, 10, 0);
    auto *vBulle = new TRectangle(vCadre);
    vBulle->setObjectName(QStringLiteral("rectBulleUser"));
    vBulle->setRemplissage(design::BLANC);
    vBulle->setContour(design::GRIS_MENU, 1);
    vBulle->setRayon(6);
    vMargeCadre->addWidget(vBulle);

    auto *vColonne = new QVBoxLayout(vBulle);
    vColonne->setContentsMargins(20, 16, 20, 16);
    vColonne->setSpacing(8);
    auto *vLigneNom = new QHBoxLayout;
    vLigneNom->setSpacing(12);
    auto *imgUser = new TImage(vBulle);
    imgUser->setObjectName(QStringLiteral("imgUser"));
    imgUser->setFixedSize(36, 36);
    imgUser->setSource(design::icone(QStringLiteral("utilisateur-bleu")));
    // The text starts empty and elision is turned on for it, so a long name does not stretch the
    // fixed-size frame.
    FInitiales = nouveauTexte(vBulle, QStringLiteral("lbInitiales"), QString(), 16, true, design::GRIS_FONCE);
    FInitiales->setElision(true);
    vLigneNom->addWidget(imgUser);
    // Stretch factor 1 gives the initials all the width the icon leaves.
    vLigneNom->addWidget(FInitiales, 1);
    vColonne->addLayout(vLigneNom);

    FEmail = nouveauTexte(vBulle, QStringLiteral("lbEmail"), QString(), 13, false, design::GRIS_TEXTE);
    FEmail->setElision(true);
    vColonne->addWidget(FEmail);

    auto *lbAfficherLeCompte = nouveauTexte(vBulle, QStringLiteral("lbAfficherLeCompte"),
                                            QStringLiteral("Afficher le compte"), 14, true, design::BLEU_ZELVO);
    lbAfficherLeCompte->setCursor(Qt::PointingHandCursor);
    connect(clics(lbAfficherLeCompte), &TSurveillantClic::clicked, this, [] {
        // Without a logged-in user object the account page is not opened, but the pop-up still
        // closes.
        if (globaux().loginUser)
            globaux().loginUser->afficheMesInformationsDeCompte();
        controleurPages()->closePopupUser();
    });
    vColonne->addWidget(lbAfficherLeCompte);

    auto *lbDeconnexion = nouveauTexte(vBulle, QStringLiteral("lbDeconnexion"), QStringLiteral("Se déconnecter"), 14,
                                       true, design::BLEU_ZELVO);
    // Tag 5 is the same tag as the menu pop-up's Déconnexion entry, and the label goes through
    // selectLayoutFromMain the same way.
    lbDeconnexion->setTag(5);
    lbDeconnexion->setCursor(Qt::PointingHandCursor);
    connect(clics(lbDeconnexion), &TSurveillantClic::clicked, this, [lbDeconnexion] {
        controleurPages()->selectLayoutFromMain(lbDeconnexion);
        controleurPages()->closePopupBurger();
    });
    vColonne->addWidget(lbDeconnexion);
    vColonne->addStretch();
}
