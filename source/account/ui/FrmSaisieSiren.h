#pragma once

#include "PageLoginUser.h"

// The SIREN page: after a sign-in, the company number the account still lacks.
class TfrmSaisieSiren : public TPageUnChamp
{
    Q_OBJECT

public:
    explicit TfrmSaisieSiren(TLoginUser &pLogin);

    void initForm() override;
    void btValiderClick() override;

    QString siren() const;
};
