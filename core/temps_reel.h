// SPDX-License-Identifier: GPL-3.0-or-later
// Real-time priority for the run's thread, asked for and kept without starving a processor.
#pragma once

#include "tic.h"
#include "traduction.h"

#include <QString>
#include <QtGlobal>
#include <memory>

class QDBusConnection;

// The priority is asked for the way desktop audio asks: first from RealtimeKit on the system bus
// (Debian's rtkit, which grants it through polkit, with no root), else SCHED_FIFO set directly
// where RLIMIT_RTPRIO or the process's rights allow, else the normal priority with the smallest
// timer slack. The run goes on whatever is granted.
//
// One object per run, made and used on the run's thread only; on the application's main thread,
// which draws the window, demander() grants nothing.
//
// A thread at real-time priority stands above every normal task: if it ran without blocking it
// would starve its core, and once past RLIMIT_RTTIME the kernel would end the process. So the run
// tells the object, at each step, whether a sleep is ahead:
//
// demander(), once, at the thread's start, before the first write:
//   - before any request, RLIMIT_RTTIME (soft and hard) is at or below RealtimeKit's
//     RTTimeUSecMax, or at or below RTTimeGardeUs for SCHED_FIFO set directly;
//   - the priority asked for is within RealtimeKit's MaxRealtimePriority, or within
//     RLIMIT_RTPRIO unless the process may set any;
//   - after it, the thread is SCHED_FIFO (with SCHED_RESET_ON_FORK) at the priority granted, or at
//     its normal priority with a timer slack of 1 ns; the result says which, and why not.
// sansSommeil(), at each step that goes on without a sleep (a hold of 0, a schedule caught up):
//   - a thread at real-time priority keeps it for at most EtapesSansSommeilMax such steps in a
//     row, and no longer than SansSommeilMaxMs ticks from the first of them; past that it is at
//     the normal priority until its next sleep. A step or two without a sleep between holds
//     costs nothing; a loop of zero holds goes on at the normal priority after its first few
//     steps.
// avantSommeil(), just before each sleep of a hold:
//   - a thread that dropped to the normal priority (or that rtkit's watchdog took it from) takes
//     real-time back: directly where the limits allow, else from RealtimeKit, at most once in
//     IntervalleRedemandeMs ticks (doubled after each refusal, up to IntervalleRedemandeMaxMs),
//     since rtkit grants a user few requests a burst and the desktop's audio shares them; between
//     two requests it sleeps at the normal priority;
//   - a thread at real-time priority stays so (one system call, that reads its policy).
class PrioriteTempsReel {
public:
    enum class Voie { RealtimeKit, Directe, Aucune };

    struct Octroi {
        Voie voie = Voie::Aucune;
        // The SCHED_FIFO priority granted; 0 without.
        int priorite = 0;
        // Why RealtimeKit granted nothing, in both languages (a D-Bus error keeps its name and
        // message); empty when it granted.
        Bilingue refusRealtimeKit;
        // Why SCHED_FIFO could not be set directly (with the errno's name); empty when it was, or
        // was not tried.
        Bilingue refusDirect;
    };

    // What the run without a window says on a terminal when it runs without real-time priority:
    // both refusals, and where the manual page says how to get it.
    static Bilingue texteSansTempsReel(const Octroi& octroi);

    // The priority that the run asks for: above any desktop program, below what audio servers and
    // the kernel's own threads take.
    static constexpr int PrioriteVoulue = 10;
    // RLIMIT_RTTIME that a thread made real-time directly runs under, in microseconds: a thread
    // that overran it would have held its core that long.
    static constexpr quint64 RTTimeGardeUs = 200'000;
    static constexpr int EtapesSansSommeilMax = 8;
    static constexpr quint32 SansSommeilMaxMs = 2;
    static constexpr quint32 IntervalleRedemandeMs = 5'000;
    static constexpr quint32 IntervalleRedemandeMaxMs = 300'000;
    // How long each call to RealtimeKit may take: the run's first write waits for it.
    static constexpr int DelaiAppelMs = 1'000;

    // `tic` is the run's own tick: it paces the requests to RealtimeKit and bounds the steps
    // without a sleep.
    explicit PrioriteTempsReel(SourceTic& tic);
    ~PrioriteTempsReel();
    PrioriteTempsReel(const PrioriteTempsReel&) = delete;
    PrioriteTempsReel& operator=(const PrioriteTempsReel&) = delete;

    Octroi demander();
    void sansSommeil();
    void avantSommeil();

    // Whether the thread is at real-time priority now, by what the object did.
    bool enTempsReel() const { return enTempsReel_; }
    // The requests made to RealtimeKit so far, the first one included.
    int demandesRealtimeKit() const { return demandes_; }

private:
    bool demanderRealtimeKit(Bilingue& refus);
    bool demanderDirect(Bilingue& refus);
    void retomber();

    SourceTic& tic_;
    Voie voie_ = Voie::Aucune;
    int priorite_ = 0;
    bool enTempsReel_ = false;
    // Steps in a row without a sleep, and the tick of the first.
    int sansSommeil_ = 0;
    quint32 debutSansSommeil_ = 0;
    int demandes_ = 0;
    quint32 derniereDemande_ = 0;
    quint32 intervalle_ = IntervalleRedemandeMs;
    QString nomConnexion_;
    std::unique_ptr<QDBusConnection> bus_;
};
