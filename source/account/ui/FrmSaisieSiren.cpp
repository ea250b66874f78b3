#include "FrmSaisieSiren.h"

#include "ListesReference.h"
#include "LoginUser.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmSaisieSiren::TfrmSaisieSiren(TLoginUser &pLogin)
    // Any form of number is taken: no length limit, no check of its digits.
    : TPageUnChamp(pLogin, QStringLiteral("frmSaisieSiren"), QStringLiteral("lyFondFenetreDeSaisieSiren"),
                   QStringLiteral("lbDonneesManquantes"), QStringLiteral("Données manquantes"),
                   QStringLiteral("edSiren"), 32767)
{
}

QString TfrmSaisieSiren::siren() const
{
    return FChamp.edit->text();
}

void TfrmSaisieSiren::initForm()
{
    habille(QStringLiteral("lb_userLogin_Donnéesmanquantes"), QStringLiteral("lb_userLogin_VotrendeSIREN"),
            {QStringLiteral("lb_userLogin_Lorsdelaverificationdesdonnéesdevotre"), QStringLiteral("\n\r"),
             QStringLiteral("lb_userLogin_Merciderenseignercetteinformationpour")});
}

void TfrmSaisieSiren::btValiderClick()
{
    const QString vSiren = FChamp.edit->text();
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
