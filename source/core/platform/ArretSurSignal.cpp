/*
 * Turns SIGTERM, SIGINT and SIGHUP into a normal end of the event loop: the handler writes one
 * byte into a socket pair, and a notifier on the other end exits the loop with code 0.
 */
#include "ArretSurSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A signal handler may do almost nothing: it writes one byte that the event loop then reads.
int gTubeSignal[2] = {-1, -1};

void surSignal(int)
{
    const char vOctet = 1;
    [[maybe_unused]] const ssize_t vEcrit = ::write(gTubeSignal[0], &vOctet, 1);
}

} // namespace

void installeArretSurSignal(QObject *pParent)
{
    // A second call returns at once; when no pair can be made, nothing is installed and the
    // signals keep their default action.
    if (gTubeSignal[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gTubeSignal) != 0)
        return;
    auto *vNotification = new QSocketNotifier(gTubeSignal[1], QSocketNotifier::Read, pParent);
    QObject::connect(vNotification, &QSocketNotifier::activated, pParent, [] {
        char vOctet = 0;
        [[maybe_unused]] const ssize_t vLu = ::read(gTubeSignal[1], &vOctet, 1);
        QCoreApplication::exit(0);
    });

    struct sigaction vAction = {};
    vAction.sa_handler = surSignal;
    sigemptyset(&vAction.sa_mask);
    vAction.sa_flags = SA_RESTART;
    for (const int vSignal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(vSignal, &vAction, nullptr);
}

void ignoreLeDepassementDeTailleDeFichier()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
