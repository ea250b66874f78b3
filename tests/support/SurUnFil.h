#pragma once

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <future>
#include <utility>

// The feeds load on workers, never on the window's thread: tests run such a load on a thread of
// their own and wait for it, while this thread goes on serving the test's own servers.
template <typename TTravail> auto surUnFil(TTravail &&pTravail)
{
    auto vResultat = std::async(std::launch::async, std::forward<TTravail>(pTravail));
    while (vResultat.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return vResultat.get();
}
