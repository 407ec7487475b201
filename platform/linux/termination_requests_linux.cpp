#include "platform/termination_requests.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace quorvia {
namespace {

// The write end of the pipe that carries a signal into the event loop.
volatile sig_atomic_t wake_fd = -1;

// Only what is safe in a signal handler: one write, errno kept for the code it interrupted.
void on_signal(int number) {
    const int saved = errno;
    const char byte = static_cast<char>(number);
    (void)!::write(wake_fd, &byte, 1);
    errno = saved;
}

} // namespace

void quit_on_termination_requests(std::function<void()> quit) {
    int ends[2];
    if (wake_fd >= 0 || ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    wake_fd = ends[1];
    // Owned by the application object, so it goes before the event dispatcher does.
    auto* notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [read_end = ends[0], quit] {
        char bytes[64];
        while (::read(read_end, bytes, sizeof bytes) > 0) {
        }
        quit();
    });
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction inherited {};
        // A signal ignored by whoever started the program (nohup) stays ignored.
        if (::sigaction(number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) {
            continue;
        }
        ::sigaction(number, &action, nullptr);
    }
}

} // namespace quorvia
