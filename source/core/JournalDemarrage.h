#pragma once

#include <QLoggingCategory>

// The steps of the start-up up to the main window's first paint, each with the milliseconds since
// the program's objects were made: QT_LOGGING_RULES="zelvo.demarrage=true" prints them.
Q_DECLARE_LOGGING_CATEGORY(lcDemarrage)

namespace demarrage {

// Logs pEtape with the time since the start of the program and the thread's processor time, when
// the category is on.
void marque(const char *pEtape);

} // namespace demarrage
