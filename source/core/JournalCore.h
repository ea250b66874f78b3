#pragma once

#include <QLoggingCategory>

// The application core's diagnostics: settings, HTTP, workers, platform seam.
Q_DECLARE_LOGGING_CATEGORY(lcCore)
