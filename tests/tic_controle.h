// SPDX-License-Identifier: GPL-3.0-or-later
// The tick that a test moves, in step with the run's thread.
#pragma once

#include "tic.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

// A tick the test sets; each wait moves it on by the time asked, so a long hold passes at once,
// then handles what is pending, as a real wait does when it wakes.
//
// The run's thread sleeps in step with the application's thread: its sleep is handed to the
// application's event loop, which moves the tick on, runs `apresAttente` and handles what is
// pending, while the run's thread waits; so a test sees each pass as the window saw it after the
// step's signals, and nothing of the run moves while `apresAttente` looks. reveiller() lets a
// stop asked from `apresAttente` end the sleep at once.
class TicControle final : public SourceTic {
public:
    std::atomic<quint32> t = 1000;
    int attentes = 0;
    // A wait woken early by some other event moves the tick on by no more than this.
    quint32 reveilMax = UINT32_MAX;
    // Runs after each wait has moved the tick on, on the application's thread; may click
    // controls or change `t`.
    std::function<void()> apresAttente;

    quint32 maintenant() override { return t; }
    void patienter(quint32 ms, bool) override {
        ++attentes;
        t += std::min(ms, reveilMax);
        if (apresAttente)
            apresAttente();
        QCoreApplication::processEvents();
    }
    void dormir(quint32 ms, bool echeance, const std::function<bool()>& arrete) override {
        if (QCoreApplication::instance() == nullptr ||
            QThread::currentThread() == QCoreApplication::instance()->thread()) {
            patienter(ms, echeance);
            return;
        }
        std::unique_lock verrou(mutex_);
        if (arrete())
            return;
        const quint64 numero = ++demandes_;
        QMetaObject::invokeMethod(
            &contexte_, [this, numero, ms] { servir(numero, ms); }, Qt::QueuedConnection);
        condition_.wait(verrou, [&] { return servies_ >= numero || arrete(); });
        // A sleep that a stop ended before its turn is not served after.
        servies_ = std::max(servies_, numero);
    }
    void reveiller() override {
        { const std::lock_guard verrou(mutex_); }
        condition_.notify_all();
    }

private:
    // On the application's thread.
    void servir(quint64 numero, quint32 ms) {
        {
            const std::lock_guard verrou(mutex_);
            // Ended by a stop before its turn came.
            if (servies_ >= numero)
                return;
        }
        patienter(ms, true);
        {
            const std::lock_guard verrou(mutex_);
            servies_ = std::max(servies_, numero);
        }
        condition_.notify_all();
    }

    // On the application's thread: a sleep handed over and never served goes with this tick.
    QObject contexte_;
    std::mutex mutex_;
    std::condition_variable condition_;
    quint64 demandes_ = 0;
    quint64 servies_ = 0;
};
