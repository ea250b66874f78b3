#pragma once

#include <QtGlobal>

// A wiring fault (a missing window, a call in the wrong state) must show in the log instead of
// being skipped in silence, yet never bring the hub down in the user's hands:
//   ZELVO_ASSERT(globaux().interface, return);
// logs the condition and its place in "zelvo.core", then runs the recovery action.
namespace zelvo {
void signaleAssertion(const char *pCondition, const char *pFichier, int pLigne);
}

#define ZELVO_ASSERT(cond, action)                                                                                     \
    if (Q_LIKELY(cond)) {                                                                                              \
    } else {                                                                                                           \
        ::zelvo::signaleAssertion(#cond, __FILE__, __LINE__);                                                          \
        action;                                                                                                        \
    }                                                                                                                  \
    do {                                                                                                               \
    } while (false)
