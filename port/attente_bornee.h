// SPDX-License-Identifier: GPL-3.0-or-later
// A time limit on a blocking system call of the calling thread, by a signal that cuts it.
#pragma once

#include <csignal>
#include <ctime>

// Bounds a blocking system call of the calling thread, such as the claim of a port that another
// program holds.
// - While it lives, a real-time signal of the program's own reaches this thread once the delay
//   is over, and again every 20 ms after, so that a call made at any moment returns with EINTR.
// - The signal's handler does nothing: it ends nothing and handles no window event. The other
//   signals are left as they were.
class AttenteBornee {
public:
    explicit AttenteBornee(int millisecondes);
    ~AttenteBornee();
    AttenteBornee(const AttenteBornee&) = delete;
    AttenteBornee& operator=(const AttenteBornee&) = delete;

    // False when the system gave no timer: the call must then not be made.
    bool armee() const { return armee_; }
    bool echue() const;

    // For a stop that a signal asks for: the wait under way (the latest made, where two overlap)
    // gets its signal at once, and again every 20 ms, and interrompue() holds for every wait
    // until reprendre(). Async-signal-safe, for the stop's handler.
    static void interrompre();
    static void reprendre();
    static bool interrompue();

    // The real-time signal that cuts the wait.
    static int signal();

private:
    timer_t minuterie_{};
    bool armee_ = false;
    timespec fin_{};
    sigset_t avant_{};
};
