// SPDX-License-Identifier: GPL-3.0-or-later
// The run of a sequence on its schedule: what each step does, in which order, and when.
#pragma once

#include "motif.h"
#include "tic.h"

#include <QByteArray>
#include <functional>
#include <optional>

// The run of a sequence on its schedule, shared by the window and the run without a window: step
// k is due at the run's start plus the holds of the steps before it, on whole milliseconds, so that
// neither a step's own work nor a late wake-up adds up over a long run.
namespace deroulement {

// A step written this much later than its place on the schedule (the machine stalled, was
// suspended, the port's claim waited for another program...) starts the schedule anew from the
// instant of its write: it and the steps after it keep their whole holds instead of being cut
// short, one after another, to make up for lost time.
inline constexpr quint32 RetardTolereMs = 20;

// What a run acts on.
class Executant {
public:
    virtual ~Executant() = default;
    // The line of the run's step `rang` (0 for the first), or nothing after the last; asked again
    // at every step.
    virtual std::optional<QByteArray> ligne(qint64 rang) = 0;
    // Tested before each step.
    virtual bool arrete() = 0;
    // The pattern's two register writes.
    // - Once the port is ready for them (a claim may wait first), and just before them, calls
    //   `aLInstant` once; a write that sends nothing (test mode) need not call it.
    // - May throw: the step is then shown unwritten and the run ends with the failure.
    virtual void envoyer(const Motif& motif, const std::function<void()>& aLInstant) = 0;
    // What the step shows: right after its write, or after its failure (`ecrit` false) before
    // the failure goes on.
    virtual void montrer(qint64 rang, const Motif& motif, bool ecrit) = 0;
    // Holds the step, due at tick `debut` on the schedule, for `duree` ms (never negative).
    virtual void temporiser(qint64 duree, quint32 debut) = 0;
};

// Runs the steps in order until there is no line or a stop. For each step:
// - its line read once: the pattern by Motif::lu from the line's pattern characters, the hold
//   from its hold-time text, whose failure to convert throws Erreur before anything of the step
//   is done;
// - the pattern written first, on its instant, then shown;
// - then held from the instant of its write, or from its place on the schedule when the write
//   came within RetardTolereMs of it.
// The schedule starts at the first write, where the tick is put on a millisecond boundary
// (caler()). After: a negative hold has thrown Erreur("La valeur doit être comprise entre 1 et
// 2147483647") once its pattern was written and shown.
void derouler(Executant& executant, SourceTic& tic);

// The wait of a step due at tick `debut`, for `duree` ms.
// - Before each pass `arrete()` may end it: the result is then false, else true at the deadline.
// - `afficher(ecoule)` shows the time elapsed: on the first pass, just after the step's write,
//   then once in every `periode` ms of the hold, never at its end (the next step's write comes
//   first); a `periode` of 0 shows the first pass only.
// - Between passes it sleeps (SourceTic::dormir(), which reveiller() cuts short for `arrete()`)
//   until the next display or the deadline, which it meets closely.
bool attendre(SourceTic& tic, qint64 duree, quint32 debut, quint32 periode,
              const std::function<bool()>& arrete,
              const std::function<void(quint64 ecoule)>& afficher);

// How long after `ecoule` ms of a hold of `duree` ms its next display comes, on the periods of
// `periode` ms counted from the step's instant; nothing when that display would fall at or after
// the hold's end. Before: `periode` > 0.
std::optional<quint64> avantProchainAffichage(quint64 ecoule, qint64 duree, quint32 periode);

} // namespace deroulement
