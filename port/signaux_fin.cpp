// SPDX-License-Identifier: GPL-3.0-or-later
#include "signaux_fin.h"

#include <atomic>

#include <pthread.h>
#include <unistd.h>

namespace {

// Every signal whose default is to end the program and that another program (or a timer, a
// closed pipe, a limit) sends. Faults of the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT, SIGTRAP, SIGSYS) cannot wait: they are left to the system.
constexpr int signauxDeFin[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGUSR1,
                                SIGUSR2, SIGPIPE, SIGALRM, SIGVTALRM, SIGPROF,
                                SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,    SIGSTKFLT};

// Holds under way, on any thread, and the signal that came meanwhile. Each side writes its own
// and then reads the other's, all in one order (sequentially consistent), so that a handler and
// a hold that meet always see at least one another: either the handler ends the program before
// the hold lets anything start, or it leaves the ending to the hold's end.
std::atomic<int> retenues = 0;
std::atomic<int> recu = 0;
static_assert(std::atomic<int>::is_always_lock_free, "used from signal handlers");

sigset_t ensembleDeFin() {
    sigset_t ensemble;
    sigemptyset(&ensemble);
    for (const int s : signauxDeFin)
        sigaddset(&ensemble, s);
    return ensemble;
}

// The system's own ending, with the signal's exit status: at once when the signal is not
// blocked, once the handler returns when called from one.
void finir(int numero) {
    struct sigaction parDefaut {};
    parDefaut.sa_handler = SIG_DFL;
    sigemptyset(&parDefaut.sa_mask);
    sigaction(numero, &parDefaut, nullptr);
    raise(numero);
}

// Only async-signal-safe calls here. It may run on any thread: the kernel hands a signal sent
// to the process to any thread that does not hold it back.
void finSurSignal(int numero) {
    recu.store(numero);
    if (retenues.load() == 0)
        finir(numero);
    // Otherwise the end of the last hold ends the program.
}

} // namespace

void installerFinSurSignal() {
    struct sigaction action {};
    action.sa_handler = finSurSignal;
    action.sa_mask = ensembleDeFin();
    action.sa_flags = SA_RESTART;
    for (const int s : signauxDeFin) {
        struct sigaction actuelle {};
        if (sigaction(s, nullptr, &actuelle) == 0 && actuelle.sa_handler == SIG_IGN)
            continue;
        sigaction(s, &action, nullptr);
    }
}

SignauxDeFinRetenus::SignauxDeFinRetenus() {
    const sigset_t fin = ensembleDeFin();
    pthread_sigmask(SIG_BLOCK, &fin, &avant_);
    // A handler on another thread that found no hold is ending the program: nothing may start.
    if (retenues.fetch_add(1) == 0 && recu.load() != 0)
        for (;;)
            ::pause();
}

SignauxDeFinRetenus::~SignauxDeFinRetenus() {
    if (retenues.fetch_sub(1) == 1)
        if (const int numero = recu.load(); numero != 0) {
            pthread_sigmask(SIG_SETMASK, &avant_, nullptr);
            finir(numero);
        }
    pthread_sigmask(SIG_SETMASK, &avant_, nullptr);
}
