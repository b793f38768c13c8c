// SPDX-License-Identifier: GPL-3.0-or-later
// For the run without a window: a terminating signal asks the run to stop between two patterns.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

// While it lives:
// - SIGINT, SIGTERM, SIGHUP and SIGQUIT ask the run to stop instead of ending the process, so that
//   it ends between two patterns, never inside one, and with the signal's status; one ignored
//   when the program started (nohup) stays ignored;
// - the event loop is woken, so that a wait sees the stop at once, and a port's claim that waits
//   for another program ends with ReservationInterrompue.
// The handlers in place before come back when it goes.
class ArretSurSignal {
public:
    ArretSurSignal();
    ~ArretSurSignal();
    ArretSurSignal(const ArretSurSignal&) = delete;
    ArretSurSignal& operator=(const ArretSurSignal&) = delete;

    // The first signal received, 0 while none; from any thread.
    int signal() const;
    // Called by the event loop once a signal has come, to wake what sleeps elsewhere.
    void siArret(std::function<void()> surArret) { surArret_ = std::move(surArret); }

private:
    std::function<void()> surArret_;
    int tube_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notificateur_;
};
