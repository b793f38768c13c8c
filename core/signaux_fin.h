// SPDX-License-Identifier: GPL-3.0-or-later
// The signals that end the program, held off during a pattern's two writes and a save.
#pragma once

#include <csignal>

// - Ending signals: SIGHUP (log-off), SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGPIPE,
//   SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO, SIGPWR, SIGSTKFLT, and SIGABRT, SIGSEGV,
//   SIGBUS, SIGFPE, SIGILL, SIGTRAP and SIGSYS when another program sends them. The program ends
//   as the system would end it, asking nothing and writing nothing more, so the outputs keep the
//   last pattern.
// - Job control's stops (SIGTSTP, SIGTTIN, SIGTTOU): the process stops as SIGSTOP stops it.
// - Both wait for the end of a hold: never between the two register writes of one pattern, nor
//   during a save. A fault of the program itself acts at once; SIGSTOP and SIGKILL cannot wait.
// Use: installerFinSurSignal() once in main(); then a SignauxDeFinRetenus on the stack around
// anything that must not be cut short. Holds may nest.

// Makes such a signal end or stop the program, whichever thread the kernel hands it to, except
// while a hold below lives. A signal that was ignored when the program started (nohup) stays
// ignored. Call it once, from main(), before the window exists.
void installerFinSurSignal();

// While it lives, none of those signals ends or stops the program, on whichever thread it
// arrives; the calling thread also holds back the ending ones and the stops, so that they
// interrupt none of its system calls. One that came meanwhile acts when the last hold ends.
// Cheap enough for every port write.
class SignauxDeFinRetenus {
public:
    SignauxDeFinRetenus();
    ~SignauxDeFinRetenus();
    SignauxDeFinRetenus(const SignauxDeFinRetenus&) = delete;
    SignauxDeFinRetenus& operator=(const SignauxDeFinRetenus&) = delete;

private:
    sigset_t avant_;
};
