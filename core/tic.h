// SPDX-License-Identifier: GPL-3.0-or-later
// The millisecond tick that the run and the window wait on, and the system's clock behind it.
#pragma once

#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QSocketNotifier;

// The millisecond tick: an unsigned 32-bit count that wraps to 0 after 2^32 ms.
class SourceTic {
public:
    virtual ~SourceTic() = default;
    virtual quint32 maintenant() = 0;
    // Puts a millisecond boundary on this instant, for a source that keeps finer time than its
    // count: N ticks from a reading taken now then last N whole milliseconds, not up to one less.
    // The count never goes back.
    virtual void caler() {}
    // The wait of a thread with an event loop (the window's):
    // - returns once an event for the current thread has come and been processed, or once the
    //   tick has moved on by `ms`, whichever is first;
    // - with `echeance`, the instant is one that the caller must meet closely: a wait that runs
    //   its whole time may spin for a fraction of a millisecond before it, so that it ends without
    //   the system's wake-up delay. Otherwise it never spins.
    virtual void patienter(quint32 ms, bool echeance) = 0;
    // The sleep of a thread that handles no window event (the run's):
    // - `arrete()` is tested before the sleep, so that a stop asked just before is never missed;
    // - returns once the tick has moved on by `ms`, or earlier once reveiller() is called from
    //   another thread (this default: once `arrete()` then holds); the caller tests its stop and
    //   sleeps again as it needs;
    // - `echeance` as for patienter(). This default sleeps on the standard library's steady clock.
    virtual void dormir(quint32 ms, bool echeance, const std::function<bool()>& arrete) {
        Q_UNUSED(echeance);
        const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        std::unique_lock verrou(sommeil_);
        reveil_.wait_until(verrou, fin, arrete);
    }
    // How long `ms` of this tick last on the system's monotonic clock, for a Qt timer that waits
    // for them on an event loop; nothing for a tick that no clock drives (a test's), whose time
    // moves only through its waits.
    virtual std::optional<quint32> enTempsReel(quint32 ms) const {
        Q_UNUSED(ms);
        return std::nullopt;
    }
    // Wakes the sleep of dormir() under way on another thread, which then tests its `arrete()`.
    virtual void reveiller() {
        // Taken, then let go: a sleeper that has tested its stop is then waiting, and hears this.
        { const std::lock_guard verrou(sommeil_); }
        reveil_.notify_all();
    }

private:
    std::mutex sommeil_;
    std::condition_variable reveil_;
};

// Elapsed time since a start tick. Each reading adds the unsigned 32-bit difference from the
// previous one, so the count is right across the wrap and for holds longer than 2^32 ms, as long
// as it is read at least once per wrap period.
class Chronometre {
public:
    explicit Chronometre(quint32 debut)
        : dernier_(debut) {}

    quint64 ecoule(quint32 maintenant) {
        cumul_ += quint32(maintenant - dernier_);
        dernier_ = maintenant;
        return cumul_;
    }

private:
    quint32 dernier_;
    quint64 cumul_ = 0;
};

// Asks the kernel for a short slice for the calling thread, so that on a busy machine it takes
// the processor as soon as it wakes for a deadline (Linux 6.12 and later; others ignore it).
// HorlogeSysteme asks it for the thread that makes it; the run's thread asks it for itself.
void demanderTrancheCourte();

// The system's monotonic clock in milliseconds, and a wait that sleeps in the event loop until
// the exact instant at which the tick reaches its target, on a millisecond boundary.
class HorlogeSysteme final : public SourceTic {
public:
    HorlogeSysteme();
    ~HorlogeSysteme() override;
    HorlogeSysteme(const HorlogeSysteme&) = delete;
    HorlogeSysteme& operator=(const HorlogeSysteme&) = delete;

    // Read from any thread; caler() may come from the run's while the window reads.
    quint32 maintenant() override;
    void caler() override;
    void patienter(quint32 ms, bool echeance) override;
    void dormir(quint32 ms, bool echeance, const std::function<bool()>& arrete) override;
    void reveiller() override;
    std::optional<quint32> enTempsReel(quint32 ms) const override { return ms; }

private:
    qint64 tic(qint64 ns) const;
    bool armerReveil(qint64 echeanceNs);

    // Offset of the millisecond boundaries from whole milliseconds of the clock, 0..999'999 ns.
    std::atomic<qint64> phaseNs_ = 0;
    // The run's sleep: a timer descriptor set to its deadline, and an event descriptor that
    // reveiller() makes readable; -1 when the system gives none (the default sleep then).
    int sommeilFd_ = -1;
    int reveilFd_ = -1;
    // A timer descriptor that the event loop watches; -1 until the first wait, or when the
    // system has none (the wait falls back on a Qt timer then).
    int minuterieBoucle_ = -1;
    bool minuterieBoucleEssayee_ = false;
    // Set when the timer descriptor woke the loop.
    bool sonne_ = false;
    std::unique_ptr<QSocketNotifier> notificateur_;
};
