#pragma once

#include <QLoggingCategory>

// The windows' and the interface controller's diagnostics.
Q_DECLARE_LOGGING_CATEGORY(lcInterface)
