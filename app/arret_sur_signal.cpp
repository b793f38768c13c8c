// SPDX-License-Identifier: GPL-3.0-or-later
// For the run without a window: a terminating signal asks the run to stop between two patterns.
#include "arret_sur_signal.h"

#include "attente_bornee.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace {

constexpr int SignauxDArret[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int NombreSignaux = int(std::size(SignauxDArret));

// Atomic rather than volatile: the handler may run on any thread, not only the one that reads
// them; lock-free atomics are safe in a handler.
std::atomic<int> recu = 0;
std::atomic<int> ecritureReveil = -1;
// Handlers under way, on whatever thread: the pipe is closed only once none is left writing to it.
std::atomic<int> gestionnaires = 0;
static_assert(std::atomic<int>::is_always_lock_free);
struct sigaction precedentes[NombreSignaux];
bool installes[NombreSignaux];

// Only async-signal-safe calls here.
void noter(int numero) {
    ++gestionnaires;
    int aucun = 0;
    recu.compare_exchange_strong(aucun, numero);
    // A port's claim waiting for another program ends now, on whichever thread it waits.
    AttenteBornee::interrompre();
    if (const int reveil = ecritureReveil; reveil >= 0) {
        const int erreur = errno;
        const char octet = 0;
        const ssize_t ecrit = ::write(reveil, &octet, 1);
        (void)ecrit;
        errno = erreur;
    }
    --gestionnaires;
}

} // namespace

ArretSurSignal::ArretSurSignal() {
    recu.store(0);
    AttenteBornee::reprendre();
    if (::pipe2(tube_, O_NONBLOCK | O_CLOEXEC) == 0) {
        ecritureReveil = tube_[1];
        notificateur_ = std::make_unique<QSocketNotifier>(tube_[0], QSocketNotifier::Read);
        QObject::connect(notificateur_.get(), &QSocketNotifier::activated, [this] {
            char octets[16];
            while (::read(tube_[0], octets, sizeof octets) > 0) {
            }
            if (recu.load() != 0 && surArret_)
                surArret_();
        });
    }
    struct sigaction action {};
    action.sa_handler = noter;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int k = 0; k < NombreSignaux; ++k) {
        installes[k] = false;
        if (sigaction(SignauxDArret[k], nullptr, &precedentes[k]) != 0 ||
            precedentes[k].sa_handler == SIG_IGN)
            continue;
        installes[k] = sigaction(SignauxDArret[k], &action, nullptr) == 0;
    }
}

ArretSurSignal::~ArretSurSignal() {
    for (int k = 0; k < NombreSignaux; ++k)
        if (installes[k])
            sigaction(SignauxDArret[k], &precedentes[k], nullptr);
    ecritureReveil = -1;
    // A handler that read the descriptor before is done with it in a few instructions.
    while (gestionnaires != 0)
        std::this_thread::yield();
    AttenteBornee::reprendre();
    notificateur_.reset();
    for (const int fd : tube_)
        if (fd >= 0)
            ::close(fd);
}

int ArretSurSignal::signal() const {
    return recu.load();
}
