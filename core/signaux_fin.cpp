// SPDX-License-Identifier: GPL-3.0-or-later
// The signals that end the program, held off during a pattern's two writes and a save.
#include "signaux_fin.h"

#include <atomic>
#include <cerrno>
#include <iterator>

#include <pthread.h>
#include <time.h>
#include <unistd.h>

namespace {

// Every signal whose default is to end the program and that another program (or a timer, a
// closed pipe, a limit) sends.
constexpr int signauxDeFin[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGUSR1,
                                SIGUSR2, SIGPIPE, SIGALRM, SIGVTALRM, SIGPROF,
                                SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,    SIGSTKFLT};
// Job control's stops. Held back, they would not wait all the same: whichever thread takes one
// stops the whole process. Their handler puts the stop off instead.
constexpr int signauxDArret[] = {SIGTSTP, SIGTTIN, SIGTTOU};
// The program's own faults, which cannot wait: going on would run the faulting code again. Sent
// by another program (kill, sigqueue), they are like the signals that end it; so is the
// program's own abort(), which ends it all the same once the handler returns.
constexpr int signauxDeFaute[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

// Holds under way, on any thread, and the signal that came meanwhile. Each side writes its own
// and then reads the other's, all in one order (sequentially consistent), so that a handler and
// a hold that meet always see at least one another: either the handler ends the program before
// the hold lets anything start, or it leaves the ending to the hold's end.
std::atomic<int> retenues = 0;
std::atomic<int> recu = 0;
// A stop put off, and the stops under way, in the same order: whoever takes the stop that was
// asked for stops the process, once, and a hold that starts meanwhile waits for that.
std::atomic<bool> arretDemande = false;
std::atomic<int> arretsEnCours = 0;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "used from signal handlers");

// What a fault did before the program's handler.
struct sigaction avantFaute[std::size(signauxDeFaute)];

// What the hold keeps from the calling thread: the ending signals and the stops.
sigset_t ensembleRetenu() {
    sigset_t ensemble;
    sigemptyset(&ensemble);
    for (const int s : signauxDeFin)
        sigaddset(&ensemble, s);
    for (const int s : signauxDArret)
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

// Stops the process for the stop asked, if no one else took it; returns once it goes on.
void prendreArret() {
    arretsEnCours.fetch_add(1);
    // As a shell's job control stops it, and shows it stopped.
    if (arretDemande.exchange(false))
        raise(SIGSTOP);
    arretsEnCours.fetch_sub(1);
}

// Only async-signal-safe calls in the handlers. They may run on any thread: the kernel hands a
// signal sent to the process to any thread that does not hold it back.
void finSurSignal(int numero) {
    recu.store(numero);
    if (retenues.load() == 0)
        finir(numero);
    // Otherwise the end of the last hold ends the program.
}

void arretSurSignal(int) {
    const int erreur = errno;
    arretDemande.store(true);
    if (retenues.load() == 0)
        prendreArret();
    // Otherwise the end of the last hold stops the process.
    errno = erreur;
}

void faute(int numero, siginfo_t* info, void* contexte) {
    if (info != nullptr && info->si_code <= 0) {
        finSurSignal(numero);
        return;
    }
    // A real fault: whatever acted on it before acts now (a sanitizer's report, say), then the
    // system's ending, which a handler that returns would otherwise leave to the fault again.
    for (std::size_t k = 0; k < std::size(signauxDeFaute); ++k) {
        if (signauxDeFaute[k] != numero)
            continue;
        const struct sigaction& avant = avantFaute[k];
        if ((avant.sa_flags & SA_SIGINFO) != 0 && avant.sa_sigaction != nullptr)
            avant.sa_sigaction(numero, info, contexte);
        else if ((avant.sa_flags & SA_SIGINFO) == 0 && avant.sa_handler != SIG_DFL &&
                 avant.sa_handler != SIG_IGN)
            avant.sa_handler(numero);
        break;
    }
    finir(numero);
}

// Installs `action` for each signal, except those ignored at the start (nohup), which stay so.
// Notes what each had before in `avant` when given.
template <std::size_t N>
void installer(const int (&signaux)[N], const struct sigaction& action,
               struct sigaction* avant = nullptr) {
    for (std::size_t k = 0; k < N; ++k) {
        struct sigaction actuelle {};
        if (sigaction(signaux[k], nullptr, &actuelle) != 0 || actuelle.sa_handler == SIG_IGN)
            continue;
        if (avant)
            avant[k] = actuelle;
        sigaction(signaux[k], &action, nullptr);
    }
}

} // namespace

void installerFinSurSignal() {
    struct sigaction action {};
    action.sa_mask = ensembleRetenu();
    action.sa_flags = SA_RESTART;
    action.sa_handler = finSurSignal;
    installer(signauxDeFin, action);
    action.sa_handler = arretSurSignal;
    installer(signauxDArret, action);
    // On the stack that a sanitizer keeps for an overflow of the thread's own, where there is one.
    action.sa_flags = SA_RESTART | SA_SIGINFO | SA_ONSTACK;
    action.sa_sigaction = faute;
    installer(signauxDeFaute, action, avantFaute);
}

SignauxDeFinRetenus::SignauxDeFinRetenus() {
    const sigset_t retenu = ensembleRetenu();
    pthread_sigmask(SIG_BLOCK, &retenu, &avant_);
    if (retenues.fetch_add(1) == 0) {
        // A handler on another thread that found no hold is ending the program: nothing may
        // start.
        if (recu.load() != 0)
            for (;;)
                ::pause();
        // A stop asked before the hold is taken before anything starts; one that a handler on
        // another thread is taking is waited for. Asleep, not yielding: at a real-time priority
        // sched_yield never lets that thread run on the same processor, and the wait would spin.
        for (;;) {
            prendreArret();
            if (arretsEnCours.load() == 0 && !arretDemande.load())
                break;
            const struct timespec unInstant { 0, 1000000 };
            ::nanosleep(&unInstant, nullptr);
        }
    }
}

SignauxDeFinRetenus::~SignauxDeFinRetenus() {
    if (retenues.fetch_sub(1) == 1) {
        if (const int numero = recu.load(); numero != 0) {
            pthread_sigmask(SIG_SETMASK, &avant_, nullptr);
            finir(numero);
        }
        prendreArret();
    }
    pthread_sigmask(SIG_SETMASK, &avant_, nullptr);
}
