#include "JournalDemarrage.h"

#include <QElapsedTimer>

#include <ctime>

Q_LOGGING_CATEGORY(lcDemarrage, "zelvo.demarrage", QtWarningMsg)

namespace {

// Started with the program's static objects, before main().
const QElapsedTimer &chronoDuProgramme()
{
    static const QElapsedTimer vChrono = [] {
        QElapsedTimer vDepart;
        vDepart.start();
        return vDepart;
    }();
    return vChrono;
}

[[maybe_unused]] const QElapsedTimer &gChronoAuChargement = chronoDuProgramme();

} // namespace

namespace demarrage {

void marque(const char *pEtape)
{
    if (!lcDemarrage().isDebugEnabled())
        return;
    // The processor time of the calling thread too: a busy machine stretches the wall clock only.
    timespec vProcesseur{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &vProcesseur);
    qCDebug(lcDemarrage, "%7.1f ms (thread's processor %6.1f ms) %s",
            static_cast<double>(chronoDuProgramme().nsecsElapsed()) / 1e6,
            static_cast<double>(vProcesseur.tv_sec) * 1e3 + static_cast<double>(vProcesseur.tv_nsec) / 1e6, pEtape);
}

} // namespace demarrage
