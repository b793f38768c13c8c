// SPDX-License-Identifier: GPL-3.0-or-later
#include "signaux_fin.h"

#include <pthread.h>

namespace {

// Every signal whose default is to end the program and that another program (or a timer, a
// closed pipe, a limit) sends. Faults of the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT, SIGTRAP, SIGSYS) cannot wait: they are left to the system.
constexpr int signauxDeFin[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGUSR1,
                                SIGUSR2, SIGPIPE, SIGALRM, SIGVTALRM, SIGPROF,
                                SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,    SIGSTKFLT};

pthread_t filDeLaFenetre;

sigset_t ensembleDeFin() {
    sigset_t ensemble;
    sigemptyset(&ensemble);
    for (const int s : signauxDeFin)
        sigaddset(&ensemble, s);
    return ensemble;
}

// Only async-signal-safe calls here.
void finSurSignal(int numero) {
    if (!pthread_equal(pthread_self(), filDeLaFenetre)) {
        pthread_kill(filDeLaFenetre, numero);
        return;
    }
    // The system's own ending, with the signal's exit status, once this handler returns.
    struct sigaction parDefaut {};
    parDefaut.sa_handler = SIG_DFL;
    sigemptyset(&parDefaut.sa_mask);
    sigaction(numero, &parDefaut, nullptr);
    raise(numero);
}

} // namespace

void installerFinSurSignal() {
    filDeLaFenetre = pthread_self();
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
}

SignauxDeFinRetenus::~SignauxDeFinRetenus() {
    pthread_sigmask(SIG_SETMASK, &avant_, nullptr);
}
