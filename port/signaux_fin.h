// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>

// The signals that end the program and that can wait: SIGHUP (log-off), SIGINT, SIGQUIT,
// SIGTERM, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,
// SIGPWR and SIGSTKFLT. The program ends on them as the system would end it, asking nothing and
// writing nothing more, so the outputs keep the last pattern; but never between the two register
// writes of one pattern, nor during a save. Faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT,
// SIGTRAP, SIGSYS) are not held.
//
// Use: installerFinSurSignal() once in main(); then a SignauxDeFinRetenus on the stack around
// anything that must not be cut short. Holds may nest.

// Makes the calling thread (the window's) the one that ends the program on such a signal, even
// one that the kernel hands to another thread: it is passed on, and so waits while the window's
// thread holds the signals back. A signal that was ignored when the program started (nohup)
// stays ignored. Call it once, from main(), before the window exists.
void installerFinSurSignal();

// Holds those signals back on the calling thread while it lives; one that came meanwhile acts
// when it ends (when the outermost hold ends, for nested holds).
class SignauxDeFinRetenus {
public:
    SignauxDeFinRetenus();
    ~SignauxDeFinRetenus();
    SignauxDeFinRetenus(const SignauxDeFinRetenus&) = delete;
    SignauxDeFinRetenus& operator=(const SignauxDeFinRetenus&) = delete;

private:
    sigset_t avant_;
};
