#pragma once

#include "SurUnFil.h"

#include <utility>

// The cloud client runs on workers only, and the in-process test servers answer on the main
// thread: the call runs on a thread of its own while the main thread's event loop keeps turning.
// The client's own deadlines bound the wait.
template <typename TTravail> auto surUnTravailleur(TTravail pTravail)
{
    return surUnFil(std::move(pTravail));
}
