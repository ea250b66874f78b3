#include "FrmSaisieSiren.h"

#include "ListesReference.h"
#include "LoginUser.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace pagesLogin;

TfrmSaisieSiren::TfrmSaisieSiren(TLoginUser &pLogin)
    : TPageLoginUser(pLogin, QStringLiteral("frmSaisieSiren"), QStringLiteral("lyFondFenetreDeSaisieSiren"),
                     QSize(400, 400))
{
    FRectangle1 = nouveauCadre(fond(), QStringLiteral("Rectangle1"));
    dispositionFond()->addWidget(FRectangle1, 0, 0);
    auto *vColonne = nouvelleColonne(FRectangle1, 0);
    vColonne->setContentsMargins(2, 2, 2, 2);
    vColonne->addWidget(nouveauBandeau(FRectangle1, QStringLiteral("Rectangle2"), QStringLiteral("lbDonneesManquantes"),
                                       QStringLiteral("Données manquantes"), &FLbDonneesManquantes));

    auto *vContenu = new QVBoxLayout;
    vContenu->setContentsMargins(23, 20, 23, 24);
    vContenu->setSpacing(14);
    FMemo = nouveauLibelle(FRectangle1, QStringLiteral("memo"), QStringLiteral("memo"), 14, false, GRIS_TITRE);
    FMemo->setWordWrap(true);
    FMemo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FMemo->setFixedHeight(150);
    vContenu->addWidget(FMemo);
    // Any form of number is taken: no length limit, no check of its digits.
    FChampSiren = nouveauChamp(FRectangle1, QStringLiteral("Rectangle3"), QStringLiteral("edSiren"), 32767);
    vContenu->addWidget(FChampSiren.cadre);
    vContenu->addStretch(1);
    auto *vBoutons = new QHBoxLayout;
    vBoutons->setSpacing(14);
    FBtAnnuler = nouveauBouton(FRectangle1, QStringLiteral("Rectangle7"), QStringLiteral("btAnnuler"),
                               QStringLiteral("Annuler"));
    FBtValider = nouveauBouton(FRectangle1, QStringLiteral("Rectangle5"), QStringLiteral("btValider"),
                               QStringLiteral("Valider"));
    vBoutons->addWidget(FBtAnnuler.fond, 1);
    vBoutons->addWidget(FBtValider.fond, 1);
    vContenu->addLayout(vBoutons);
    vColonne->addLayout(vContenu, 1);

    surClic(FBtValider, this, [this] { btValiderClick(); });
    surClic(FBtAnnuler, this, [this] { btAnnulerClick(); });
    connect(FChampSiren.edit, &QLineEdit::returnPressed, this, &TfrmSaisieSiren::btValiderClick);
}

QWidget *TfrmSaisieSiren::focusInitial() const
{
    return FChampSiren.edit;
}

QString TfrmSaisieSiren::siren() const
{
    return FChampSiren.edit->text();
}

void TfrmSaisieSiren::initForm()
{
    contourPrincipal(FRectangle1);
    contourPrincipal(FChampSiren.cadre);
    themePrincipal(FBtValider);
    themeSecondaire(FBtAnnuler);
    FLbDonneesManquantes->setText(texteMessage(QStringLiteral("lb_userLogin_Donnéesmanquantes")));
    FChampSiren.edit->setPlaceholderText(texteMessage(QStringLiteral("lb_userLogin_VotrendeSIREN")));
    FBtValider.texte->setText(texteMessage(QStringLiteral("lb_userLogin_Valider")));
    FBtAnnuler.texte->setText(texteMessage(QStringLiteral("lb_userLogin_Annuler")));
    FMemo->setText(
        lignes(messages({QStringLiteral("lb_userLogin_Lorsdelaverificationdesdonnéesdevotre"), QStringLiteral("\n\r"),
                         QStringLiteral("lb_userLogin_Merciderenseignercetteinformationpour")})));
}

void TfrmSaisieSiren::btValiderClick()
{
    const QString vSiren = FChampSiren.edit->text();
    if (vSiren.isEmpty())
        return;
    // The local account takes the number only once the service has stored it.
    FLogin.clientCloud()->Siren = vSiren;
    const TClient &vLocal = *FLogin.clientLocal();
    const TClient &vCloud = *FLogin.clientCloud();
    // Nothing to choose between two identical accounts, nor when one side names no account: the
    // other one is stored at once.
    if (!vLocal.nommeUnCompte() && vCloud.nommeUnCompte())
        FLogin.miseAJourDesDonneesDuClient(vCloud);
    else if (!vCloud.nommeUnCompte() || vLocal.estCeQueCEstLeMemeClient(vCloud))
        FLogin.miseAJourDesDonneesDuClient(vLocal);
    else
        FLogin.choixDesDonnees();
}

void TfrmSaisieSiren::btAnnulerClick()
{
    FLogin.connexion();
}
