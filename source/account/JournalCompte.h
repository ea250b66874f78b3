#pragma once

#include <QLoggingCategory>

// Diagnostics of the account subsystem. Never an address with its parameters, a body, a
// password, a session text or a whole e-mail.
Q_DECLARE_LOGGING_CATEGORY(lcAccount)
