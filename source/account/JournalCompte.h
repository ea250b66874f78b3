#pragma once

#include <QLoggingCategory>

// The one logging category of the account library, "zelvo.account". Never an address with its
// parameters, a body, a header, a password, a session text or a whole e-mail.
Q_DECLARE_LOGGING_CATEGORY(lcAccount)
