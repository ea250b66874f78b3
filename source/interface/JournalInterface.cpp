/*
 * Defines the lcInterface logging category, named "zelvo.interface".
 */
#include "JournalInterface.h"

Q_LOGGING_CATEGORY(lcInterface, "zelvo.interface")
