// SPDX-License-Identifier: GPL-3.0-or-later
// A sequence's run on a thread of its own, and the priority that thread runs at.
#pragma once

#include "fichier_sequence.h"
#include "motif.h"
#include "temps_reel.h"

#include <QObject>
#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class SourceTic;

// What the run's thread says of the time ahead of it, for whoever sets the priority it runs at.
// Each call comes on the run's thread itself.
class PrioriteDuFil {
public:
    virtual ~PrioriteDuFil() = default;
    // Before the first step.
    virtual void debut() {}
    // Just before each sleep.
    virtual void avantSommeil() {}
    // A hold ended with no sleep in it (a hold of 0, or one whose time had already gone by): the
    // thread goes on, at least to the next step's write, without blocking.
    virtual void sansSommeil() {}
    // After the last step, whatever ended the run.
    virtual void fin() {}
};

// Real-time priority for the run's thread where the system grants it (PrioriteTempsReel): asked
// for at its start, dropped while no sleep is ahead, taken back before the next sleep.
class TempsReelDuFil final : public PrioriteDuFil {
public:
    // `tic`: the run's tick.
    explicit TempsReelDuFil(SourceTic& tic)
        : tic_(tic) {}

    void debut() override;
    void avantSommeil() override;
    void sansSommeil() override;
    void fin() override;

    // What the last run's start was granted; nothing before its thread has asked. From any
    // thread.
    std::optional<PrioriteTempsReel::Octroi> octroi() const;

private:
    SourceTic& tic_;
    // Made and used on the run's thread only.
    std::unique_ptr<PrioriteTempsReel> priorite_;
    mutable std::mutex mutex_;
    std::optional<PrioriteTempsReel::Octroi> octroi_;
};

// The run of a sequence on a thread of its own, shared by the window and the run without a
// window, on the rules of deroulement::derouler().
// - The thread owns the pattern writes and the schedule, and reads its own implicitly shared copy
//   of the lines; each line's pattern is read once, as a Motif, and carried as such to the write
//   and to the signals.
// - What it does is told to this object's own thread, in order, so that a busy or stalled window
//   never delays a step.
// - What comes faster than that thread takes it (holds of 0, a window stalled) waits for it, up to
//   the last EtapesEnAttenteMax steps: older ones are left untold, so that nothing piles up
//   however long the run.
class FilDeroulement : public QObject {
    Q_OBJECT
public:
    // Writes a pattern on the run's thread, calling `aLInstant` just before the pair goes out
    // (see ecrireMotif()); may throw.
    using Envoi = std::function<void(const Motif& motif, const std::function<void()>& aLInstant)>;

    static constexpr std::size_t EtapesEnAttenteMax = 256;

    struct Plan {
        // Shared, not copied: whoever holds the list may change it meanwhile and detaches.
        fichier::Lignes lignes;
        // The index of the first line run; the lines after it follow.
        qint64 debut = 0;
        // How many times the lines run; 0 until a stop.
        qint64 repetitions = 1;
        // How often a hold asks for a refresh of what shows it, in ms; 0 at its start only.
        quint32 periode = 0;
        // Nothing for test mode, where nothing is written.
        Envoi envoi;
        // A stop that comes from elsewhere than arreter() (a signal), tested with it; may be
        // empty. Called on the run's thread.
        std::function<bool()> arretExterne;
    };

    explicit FilDeroulement(SourceTic& tic, QObject* parent = nullptr);
    // Stops a run under way and waits for its thread.
    ~FilDeroulement() override;
    FilDeroulement(const FilDeroulement&) = delete;
    FilDeroulement& operator=(const FilDeroulement&) = delete;

    // Told of the run's sleeps; null for none. Set before demarrer().
    void setPriorite(PrioriteDuFil* priorite) { priorite_ = priorite; }

    // Starts the run on a new thread and returns.
    // - Before: the last run was ended by arreter() or attendre().
    void demarrer(Plan plan);
    // Asks the run to stop, wakes its thread wherever it sleeps (a hold; a port claim's wait is
    // for the caller to cut short) and waits for its end.
    // - A pair of writes under way goes out whole first.
    // - After: what the thread did before its end has been told, fin() last.
    void arreter();
    // Waits for the end of a run that has ended by itself (after fin()).
    void attendre();
    // Between demarrer() and the end of its thread's wait.
    bool actif() const { return fil_.joinable(); }
    // What ended the last run by failure, or null; read after fin() or arreter().
    std::exception_ptr echec() const { return echec_; }
    // The step (from 0) whose line the last run read last; read after fin() or arreter().
    qint64 dernierRang() const { return dernierRang_.load(); }

Q_SIGNALS:
    // On this object's thread, in this order. After the write of the step `rang` (0 for the
    // first), of the list's line `index`, or after its failure (`ecrit` false): the step's
    // pattern, as Motif::lu read it from the line.
    void etape(qint64 rang, qint64 index, const Motif& motif, bool ecrit);
    // The step's hold begins: due at tick `debut` on the schedule, for `duree` ms.
    void maintien(quint32 debut, qint64 duree);
    // Time to show how far the hold has gone: at its start, then every `periode` ms.
    void rafraichir();
    // The run's thread ends: after its last step, a failure (echec()) or a stop.
    void fin();

private:
    // What the thread has to tell of one step.
    struct Nouvelles {
        bool etape = false;
        qint64 rang = 0;
        qint64 index = 0;
        Motif motif;
        bool ecrit = false;
        bool maintien = false;
        quint32 debut = 0;
        qint64 duree = 0;
        bool rafraichir = false;
        bool fin = false;
    };

    void executer(const Plan& plan);
    // On the run's thread: notes what changed, of a new step (`nouvelle`) or of the last, and asks
    // this object's thread to tell it unless it has yet to tell what came before.
    void annoncer(bool nouvelle, const std::function<void(Nouvelles&)>& changer);
    // On this object's thread: tells what the thread noted.
    void livrer();

    SourceTic& tic_;
    PrioriteDuFil* priorite_ = nullptr;
    std::thread fil_;
    std::atomic<bool> arret_ = false;
    std::atomic<qint64> dernierRang_ = 0;
    std::exception_ptr echec_;
    std::mutex mutex_;
    std::deque<Nouvelles> nouvelles_;
    bool livraisonDemandee_ = false;
    // On this object's thread: what livrer() took and has yet to tell.
    std::deque<Nouvelles> aLivrer_;
};
