/*
 * Defines the account library's logging category that the header declares.
 */
#include "JournalCompte.h"

Q_LOGGING_CATEGORY(lcAccount, "zelvo.account")
