/*
 * Logs a failed ZELVO_ASSERT as critical, with condition text, file and line.
 */
#include "Assertion.h"

#include "JournalCore.h"

void zelvo::signaleAssertion(const char *pCondition, const char *pFichier, int pLigne)
{
    qCCritical(lcCore, "wiring fault: \"%s\" failed at %s:%d", pCondition, pFichier, pLigne);
}
