#pragma once

#include "PageLoginUser.h"

// The forgotten-password page: the e-mail the reset link is sent to.
class TfrmMotDePasseOublie : public TPageUnChamp
{
    Q_OBJECT

public:
    explicit TfrmMotDePasseOublie(TLoginUser &pLogin);

    void initForm() override;
    // The e-mail the page starts with.
    void setMail(const QString &pMail);
    void btValiderClick() override;
};
