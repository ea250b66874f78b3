/*
 * Builds the last page of the sign-up wizard and shows how the sign-up ended. The constructor puts
 * a success block and a failure block in the same grid cell, each with a picture above a wrapped
 * text, and places one button below them. initForm refills the texts, hides both blocks and sends
 * the sign-up through the shared TLoginUser. The answer then arrives through succes or echec,
 * which shows one block and renames the button. btAnnulerClick checks which block is visible to
 * decide where the button leads.
 */
#include "FrmInscriptionEtapeFinale.h"

#include "ListesReference.h"
#include "LoginUser.h"
#include "Design.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace pagesLogin;

namespace {

// A result block: its picture above its text.
QVBoxLayout *colonneDeBloc(QWidget *pBloc)
{
    auto *vColonne = nouvelleColonne(pBloc, 18);
    vColonne->setContentsMargins(10, 10, 10, 10);
    return vColonne;
}

} // namespace

TfrmInscriptionEtapeFinale::TfrmInscriptionEtapeFinale(TLoginUser &pLogin)
    : TPageLoginUser(pLogin, QStringLiteral("frmInscriptionEtapeFinale"),
                     QStringLiteral("lyFondFenetreInscriptionEtapeFinale"), QSize(400, 420))
{
    const TCadrePage vCadre = nouveauCadrePage(fond(), QStringLiteral("lbFenetreInsciptionEtape1"),
                                               QStringLiteral("Créer votre compte"), &FLbFenetreInsciptionEtape1);
    FRectangle1 = vCadre.cadre;
    QVBoxLayout *vColonne = vCadre.colonne;
    auto *vContenu = new QVBoxLayout;
    vContenu->setContentsMargins(23, 16, 23, 20);
    vContenu->setSpacing(14);

    // Both blocks share one place; only the one the answer calls for is shown.
    auto *vBlocs = new QGridLayout;
    vBlocs->setContentsMargins(0, 0, 0, 0);
    FLyOk = nouveauCalque(FRectangle1, QStringLiteral("lyOk"));
    auto *vColonneOk = colonneDeBloc(FLyOk);
    vColonneOk->addWidget(nouvelleImage(FLyOk, QStringLiteral("Image1"), QStringLiteral("termine"), 80, 80), 0,
                          Qt::AlignHCenter);
    FLabel1 = nouveauTexte(FLyOk, QStringLiteral("Label1"),
                           QStringLiteral("Enregistrement réalisé avec succès. Cliquez sur le bouton \"Home\" "
                                          "ci-dessous pour revenir à l'accueil."),
                           design::policeArial(16), design::GRIS_FONCE);
    FLabel1->setWordWrap(true);
    FLabel1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    vColonneOk->addWidget(FLabel1, 1);
    vBlocs->addWidget(FLyOk, 0, 0);

    FLyKO = nouveauCalque(FRectangle1, QStringLiteral("lyKO"));
    auto *vColonneKo = colonneDeBloc(FLyKO);
    vColonneKo->addWidget(nouvelleImage(FLyKO, QStringLiteral("Image2"), QStringLiteral("echec"), 80, 80), 0,
                          Qt::AlignHCenter);
    // The failure text sits in its own layer, FLayout7, inside the failure block. initForm hides
    // that layer, so the text appears only once succes or echec shows it again.
    FLayout7 = nouveauCalque(FLyKO, QStringLiteral("Layout7"));
    FLabel2 = nouveauTexte(FLayout7, QStringLiteral("Label2"),
                           QStringLiteral("Enregistrement réalisé avec succès. Cliquez sur le bouton \"Home\" "
                                          "ci-dessous pour revenir à l'accueil."),
                           design::policeArial(16), design::GRIS_FONCE);
    FLabel2->setWordWrap(true);
    FLabel2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    nouvelleGrille(FLayout7)->addWidget(FLabel2, 0, 0);
    vColonneKo->addWidget(FLayout7, 1);
    vBlocs->addWidget(FLyKO, 0, 0);
    // A stretch of 1 gives the shared cell all the spare height, which pushes the button to the
    // bottom.
    vContenu->addLayout(vBlocs, 1);

    FBtAnnuler = nouveauBouton(FRectangle1, QStringLiteral("Rectangle7"), QStringLiteral("btAnnuler"),
                               QStringLiteral("Précédent"), design::policeArial(16, true));
    vContenu->addWidget(FBtAnnuler.fond);
    vColonne->addLayout(vContenu, 1);

    surClic(FBtAnnuler, this, [this] { btAnnulerClick(); });
}

void TfrmInscriptionEtapeFinale::initForm()
{
    contourPrincipal(FRectangle1);
    themeSecondaire(FBtAnnuler);
    FLbFenetreInsciptionEtape1->setText(texteMessage(QStringLiteral("lb_userLogin_Créervotrecompte")));
    FLabel1->setText(texteMessage(QStringLiteral("lb_userLogin_EnregistrementréaliséavecsuccèsClique")));
    FLabel2->setText(texteMessage(QStringLiteral("lb_userLogin_CecompteéxistedéjàIlsagitsurementdune")));
    FBtAnnuler.texte->setText(texteMessage(QStringLiteral("lb_userLogin_Précédent")));
    // Until the answer arrives, neither block is visible. succesAffiche and echecAffiche are then
    // both false, so the button does nothing.
    FLyOk->hide();
    FLyKO->hide();
    FLayout7->hide();
    // Every display of the page sends the sign-up; its answer shows one of the blocks.
    FLogin.inscriptionDuClient();
}

void TfrmInscriptionEtapeFinale::succes()
{
    FLyKO->hide();
    FLyOk->show();
    // raise puts the shown block above the other one that shares its grid cell.
    FLyOk->raise();
    FLayout7->show();
    // The button now leads home: btAnnulerClick sees the success block and calls connexion.
    FBtAnnuler.texte->setText(texteMessage(QStringLiteral("lb_userLogin_Home")));
}

void TfrmInscriptionEtapeFinale::echec()
{
    FLyOk->hide();
    FLyKO->show();
    FLyKO->raise();
    FLayout7->show();
    // The text is set back to Précédent in case an earlier success on this page had renamed it to
    // Home.
    FBtAnnuler.texte->setText(texteMessage(QStringLiteral("lb_userLogin_Précédent")));
}

bool TfrmInscriptionEtapeFinale::succesAffiche() const
{
    // This uses isHidden rather than isVisible because isHidden reflects the block's own flag,
    // even while the window itself is not shown.
    return !FLyOk->isHidden();
}

bool TfrmInscriptionEtapeFinale::echecAffiche() const
{
    return !FLyKO->isHidden();
}

void TfrmInscriptionEtapeFinale::btAnnulerClick()
{
    // A success goes to the sign-in page and a failure goes back to step one of the wizard. With
    // neither block shown, the click is ignored.
    if (succesAffiche())
        FLogin.connexion();
    else if (echecAffiche())
        FLogin.inscriptionEtape1();
}
