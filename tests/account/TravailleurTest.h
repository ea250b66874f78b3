#pragma once

#include <QThread>
#include <QTest>

#include <atomic>
#include <optional>
#include <type_traits>
#include <utility>

// The cloud client runs on workers only, and the in-process test servers answer on the main
// thread: pTravail runs on a thread of its own while the main thread's event loop keeps turning,
// and its result comes back here. The client's own deadlines bound the wait.
template <typename TTravail> std::invoke_result_t<TTravail> surUnTravailleur(TTravail pTravail)
{
    using TResultat = std::invoke_result_t<TTravail>;
    std::optional<TResultat> vResultat;
    std::atomic_bool vFini = false;
    QThread *vTravailleur = QThread::create([&] {
        vResultat.emplace(pTravail());
        vFini = true;
    });
    vTravailleur->start();
    while (!vFini)
        QTest::qWait(5);
    vTravailleur->wait();
    delete vTravailleur;
    return std::move(*vResultat);
}
