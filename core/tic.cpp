// SPDX-License-Identifier: GPL-3.0-or-later
// The system's millisecond tick and its waits: the window's in the event loop, the run's asleep.
#include "tic.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {
constexpr qint64 NsParMs = 1'000'000;
// How long before a close deadline the timer wakes the wait, which spins the rest: more than
// the system's usual wake-up delay, and little enough to cost nothing against a hold.
constexpr qint64 AvanceNs = 300'000;
// The processor time that the thread asks for at each wake-up: what a pass of the run takes.
constexpr quint64 TrancheNs = 500'000;

// The clock that the timer descriptor counts in.
qint64 horlogeNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// On a busy machine a thread that wakes for a deadline would wait for the end of the running
// task's slice, about 3 ms. Since Linux 6.12 a thread that asks for a shorter slice takes the
// processor at its wake-up instead; no privilege is needed, and older kernels ignore the request.
// Its niceness and policy stay as they are.
void trancheCourte() {
    // The system call's first layout, which every kernel that has the call understands.
    struct Attributs {
        quint32 taille;
        quint32 politique;
        quint64 drapeaux;
        qint32 gentillesse;
        quint32 priorite;
        quint64 duree;
        quint64 echeance;
        quint64 periode;
    } attr{};
    static_assert(sizeof(Attributs) == 48);
    if (::syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) != 0 ||
        attr.politique != SCHED_OTHER)
        return;
    attr.taille = sizeof attr;
    attr.duree = TrancheNs;
    ::syscall(SYS_sched_setattr, 0, &attr, 0);
}
} // namespace

void demanderTrancheCourte() {
    trancheCourte();
}

HorlogeSysteme::HorlogeSysteme() {
    demanderTrancheCourte();
    sommeilFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    reveilFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

HorlogeSysteme::~HorlogeSysteme() {
    notificateur_.reset();
    for (const int fd : {minuterieBoucle_, sommeilFd_, reveilFd_})
        if (fd >= 0)
            ::close(fd);
}

qint64 HorlogeSysteme::tic(qint64 ns) const {
    return (ns - phaseNs_.load(std::memory_order_relaxed)) / NsParMs;
}

quint32 HorlogeSysteme::maintenant() {
    return quint32(tic(horlogeNs()));
}

void HorlogeSysteme::caler() {
    // The count with the new phase is the clock's whole milliseconds, never below the count
    // with the old one.
    phaseNs_.store(horlogeNs() % NsParMs, std::memory_order_relaxed);
}

bool HorlogeSysteme::armerReveil(qint64 echeanceNs) {
    if (!minuterieBoucleEssayee_) {
        minuterieBoucleEssayee_ = true;
        minuterieBoucle_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (minuterieBoucle_ >= 0) {
            notificateur_ =
                std::make_unique<QSocketNotifier>(minuterieBoucle_, QSocketNotifier::Read);
            QObject::connect(notificateur_.get(), &QSocketNotifier::activated, [this] {
                sonne_ = true;
                // Reading clears it; left readable, it would wake every later wait at once.
                quint64 expirations = 0;
                const ssize_t lu = ::read(minuterieBoucle_, &expirations, sizeof expirations);
                Q_UNUSED(lu);
            });
        }
    }
    if (minuterieBoucle_ < 0)
        return false;
    itimerspec quand{};
    quand.it_value.tv_sec = time_t(echeanceNs / 1'000'000'000);
    quand.it_value.tv_nsec = long(echeanceNs % 1'000'000'000);
    return timerfd_settime(minuterieBoucle_, TFD_TIMER_ABSTIME, &quand, nullptr) == 0;
}

void HorlogeSysteme::patienter(quint32 ms, bool echeance) {
    const qint64 ns = horlogeNs();
    const qint64 echeanceNs =
        phaseNs_.load(std::memory_order_relaxed) + (tic(ns) + qint64(ms)) * NsParMs;
    // Whatever wakes the loop, the timer or another event, ends the wait.
    sonne_ = false;
    if (armerReveil(echeance ? echeanceNs - AvanceNs : echeanceNs)) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        while (echeance && sonne_ && horlogeNs() < echeanceNs) {
        }
        return;
    }
    QTimer reveil;
    reveil.setSingleShot(true);
    reveil.setTimerType(Qt::PreciseTimer);
    reveil.start(std::chrono::milliseconds((echeanceNs - ns + NsParMs - 1) / NsParMs));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void HorlogeSysteme::dormir(quint32 ms, bool echeance, const std::function<bool()>& arrete) {
    if (sommeilFd_ < 0 || reveilFd_ < 0) {
        SourceTic::dormir(ms, echeance, arrete);
        return;
    }
    const qint64 ns = horlogeNs();
    const qint64 echeanceNs =
        phaseNs_.load(std::memory_order_relaxed) + (tic(ns) + qint64(ms)) * NsParMs;
    // A wake-up left from before is spent first; one asked from now on is seen, since the stop is
    // tested after.
    quint64 compte = 0;
    while (::read(reveilFd_, &compte, sizeof compte) > 0) {
    }
    if (arrete())
        return;
    // On the deadline itself, to the nanosecond of the clock, so that no computation of a
    // remaining time adds its own delay.
    const qint64 reveilNs = echeance ? echeanceNs - AvanceNs : echeanceNs;
    itimerspec quand{};
    quand.it_value.tv_sec = time_t(reveilNs / 1'000'000'000);
    quand.it_value.tv_nsec = long(reveilNs % 1'000'000'000);
    if (reveilNs > ns && timerfd_settime(sommeilFd_, TFD_TIMER_ABSTIME, &quand, nullptr) != 0) {
        SourceTic::dormir(ms, echeance, arrete);
        return;
    }
    if (reveilNs <= ns) {
        while (echeance && horlogeNs() < echeanceNs) {
        }
        return;
    }
    pollfd attente[2] = {{sommeilFd_, POLLIN, 0}, {reveilFd_, POLLIN, 0}};
    for (;;) {
        // A signal handled on this thread cuts the sleep short; it goes on to its deadline.
        if (::poll(attente, 2, -1) < 0 && errno == EINTR)
            continue;
        break;
    }
    if ((attente[1].revents & POLLIN) != 0)
        return;
    while (::read(sommeilFd_, &compte, sizeof compte) > 0) {
    }
    while (echeance && horlogeNs() < echeanceNs) {
    }
}

void HorlogeSysteme::reveiller() {
    if (reveilFd_ < 0) {
        SourceTic::reveiller();
        return;
    }
    const quint64 un = 1;
    const ssize_t ecrit = ::write(reveilFd_, &un, sizeof un);
    Q_UNUSED(ecrit);
}
