// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tic.h"

#include <QCoreApplication>
#include <algorithm>
#include <functional>

// A tick the test sets; each wait moves it on by the time asked, so a long hold passes at once,
// then handles what is pending, as a real wait does when it wakes.
class TicControle final : public SourceTic {
public:
    quint32 t = 1000;
    int attentes = 0;
    // A wait woken early by some other event moves the tick on by no more than this.
    quint32 reveilMax = UINT32_MAX;
    // Runs after each wait has moved the tick on; may click controls or change `t`.
    std::function<void()> apresAttente;

    quint32 maintenant() override { return t; }
    void patienter(quint32 ms, bool) override {
        ++attentes;
        t += std::min(ms, reveilMax);
        if (apresAttente)
            apresAttente();
        QCoreApplication::processEvents();
    }
};
