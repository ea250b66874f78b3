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
    // Taken as typed: no length, digit or checksum rule.
    FLogin.valideLeSiren(FChamp.edit->text());
}
