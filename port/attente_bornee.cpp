// SPDX-License-Identifier: GPL-3.0-or-later
// A time limit on a blocking system call of the calling thread, by a signal that cuts it.
#include "attente_bornee.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <pthread.h>
#include <unistd.h>

namespace {

// Once the delay is over, the signal comes back this often: a call begun just after one signal
// still returns soon.
constexpr long RelanceNs = 20'000'000;

std::atomic<bool> interrompues = false;
// The timer of the wait under way, which interrompre() sets off, plus one: the system numbers its
// first timer 0, which must not read as none.
std::atomic<std::intptr_t> minuterieEnCours = 0;
static_assert(std::atomic<bool>::is_always_lock_free &&
                  std::atomic<std::intptr_t>::is_always_lock_free,
              "used from signal handlers");

std::intptr_t numero(timer_t minuterie) {
    return reinterpret_cast<std::intptr_t>(minuterie) + 1;
}

void rienAFaire(int) {}

// The local static makes sigaction() run once per process, even when several threads arrive
// together.
void installerGestionnaire() {
    static const bool installe = [] {
        struct sigaction action {};
        action.sa_handler = rienAFaire;
        sigemptyset(&action.sa_mask);
        // No SA_RESTART: the interrupted call must return.
        action.sa_flags = 0;
        return sigaction(AttenteBornee::signal(), &action, nullptr) == 0;
    }();
    (void)installe;
}

timespec maintenant() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

} // namespace

int AttenteBornee::signal() {
    return SIGRTMIN;
}

AttenteBornee::AttenteBornee(int millisecondes) {
    installerGestionnaire();
    const long ms = std::max(millisecondes, 1);
    fin_ = maintenant();
    fin_.tv_sec += ms / 1000;
    fin_.tv_nsec += (ms % 1000) * 1'000'000;
    if (fin_.tv_nsec >= 1'000'000'000) {
        ++fin_.tv_sec;
        fin_.tv_nsec -= 1'000'000'000;
    }

    sigevent evenement{};
    evenement.sigev_notify = SIGEV_THREAD_ID;
    evenement.sigev_signo = signal();
    evenement._sigev_un._tid = ::gettid();
    if (timer_create(CLOCK_MONOTONIC, &evenement, &minuterie_) == 0) {
        itimerspec quand{};
        quand.it_value = {ms / 1000, (ms % 1000) * 1'000'000};
        quand.it_interval = {0, RelanceNs};
        armee_ = timer_settime(minuterie_, 0, &quand, nullptr) == 0;
        if (armee_)
            minuterieEnCours.store(numero(minuterie_));
        else
            timer_delete(minuterie_);
    }

    sigset_t seul;
    sigemptyset(&seul);
    sigaddset(&seul, signal());
    pthread_sigmask(SIG_UNBLOCK, &seul, &avant_);
}

AttenteBornee::~AttenteBornee() {
    if (armee_) {
        std::intptr_t moi = numero(minuterie_);
        minuterieEnCours.compare_exchange_strong(moi, 0);
        timer_delete(minuterie_);
    }
    pthread_sigmask(SIG_SETMASK, &avant_, nullptr);
}

void AttenteBornee::interrompre() {
    // Called from signal handlers: the interrupted code's errno stays as it was.
    const int erreur = errno;
    interrompues.store(true);
    // A timer deleted meanwhile only refuses; one made meanwhile in its place belongs to a wait
    // that interrompue() ends anyway.
    if (const std::intptr_t enCours = minuterieEnCours.load()) {
        const auto minuterie = reinterpret_cast<timer_t>(enCours - 1);
        itimerspec maintenant{};
        maintenant.it_value = {0, 1};
        maintenant.it_interval = {0, RelanceNs};
        timer_settime(minuterie, 0, &maintenant, nullptr);
    }
    errno = erreur;
}

void AttenteBornee::reprendre() {
    interrompues.store(false);
}

bool AttenteBornee::interrompue() {
    return interrompues.load();
}

bool AttenteBornee::echue() const {
    const timespec t = maintenant();
    // Nanoseconds count only when the seconds are equal; the exact deadline is already over.
    return t.tv_sec != fin_.tv_sec ? t.tv_sec > fin_.tv_sec : t.tv_nsec >= fin_.tv_nsec;
}
