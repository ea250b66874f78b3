/*
 * Defines the core's logging category under the name "zelvo.core".
 */
#include "JournalCore.h"

Q_LOGGING_CATEGORY(lcCore, "zelvo.core")
