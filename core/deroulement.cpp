// SPDX-License-Identifier: GPL-3.0-or-later
// The run's schedule: each step's write, display and hold, and the wait of a hold.
#include "deroulement.h"

#include "conversion.h"
#include "erreur.h"
#include "ligne_etape.h"

#include <algorithm>
#include <climits>

namespace deroulement {

namespace {
// The longest sleep without a display: the elapsed time is read well within each wrap of the
// 32-bit tick.
constexpr quint64 SommeilMaximalMs = 3'600'000;
} // namespace

void derouler(Executant& executant, SourceTic& tic) {
    // The schedule starts at the first write's own instant, not before the line is read and the
    // port claimed: the first hold lasts as long as the others.
    bool commence = false;
    quint32 prevu = 0;
    for (qint64 rang = 0;; ++rang) {
        const std::optional<QByteArray> etape = executant.ligne(rang);
        if (!etape || executant.arrete())
            break;
        // Read once: the write and the display carry it from here.
        const Motif motif = Motif::lu(ligne::motif(*etape));
        const qint32 tempo = convertirEntier(ligne::texteTempo(*etape));
        // Read at the write itself, after whatever the port's claim waited for: a step held up
        // there keeps its whole hold.
        bool instantLu = false;
        const auto aLInstant = [&] {
            instantLu = true;
            if (!commence) {
                commence = true;
                tic.caler();
                prevu = tic.maintenant();
                return;
            }
            // Unsigned: a write before its time, which no wait allows, also starts the schedule
            // anew.
            const quint32 maintenant = tic.maintenant();
            if (quint32(maintenant - prevu) > RetardTolereMs)
                prevu = maintenant;
        };
        // The write meets the step's instant; what shows it comes just after.
        try {
            executant.envoyer(motif, aLInstant);
            if (!instantLu)
                aLInstant();
        } catch (...) {
            executant.montrer(rang, motif, false);
            throw;
        }
        executant.montrer(rang, motif, true);
        const qint64 duree = qint64(tempo) * 1000;
        // The gauge's own refusal of a maximum below its minimum.
        if (duree < 0)
            throw Erreur(
                QStringLiteral("La valeur doit être comprise entre %1 et %2").arg(1).arg(INT_MAX));
        executant.temporiser(duree, prevu);
        prevu += quint32(quint64(duree));
    }
}

bool attendre(SourceTic& tic, qint64 duree, quint32 debut, quint32 periode,
              const std::function<bool()>& arrete,
              const std::function<void(quint64 ecoule)>& afficher) {
    // Elapsed time from the step's place on the schedule, not from this call.
    Chronometre chrono(debut);
    const auto fin = quint64(std::max<qint64>(duree, 0));
    quint64 prochainAffichage = 0;
    for (bool premiere = true;; premiere = false) {
        if (arrete())
            return false;
        const quint64 ecoule = chrono.ecoule(tic.maintenant());
        // At the deadline the next step is written before anything is redrawn; the first pass,
        // just after this step's write, shows its whole hold.
        if (premiere || (periode > 0 && ecoule < fin && ecoule >= prochainAffichage)) {
            afficher(ecoule);
            prochainAffichage = periode > 0 ? (ecoule / periode + 1) * periode : fin;
        }
        if (ecoule >= fin)
            return true;
        const quint64 reveil = std::min({prochainAffichage, fin, ecoule + SommeilMaximalMs});
        // Read again after the display: a sleep measured from before it would end as much later
        // as the display took, or as the thread was kept from running meanwhile.
        const quint64 avantSommeil = chrono.ecoule(tic.maintenant());
        if (avantSommeil >= reveil)
            continue;
        // Until an event, the next refresh or the deadline, which the next step's write must
        // meet closely.
        tic.dormir(quint32(reveil - avantSommeil), reveil == fin, arrete);
    }
}

std::optional<quint64> avantProchainAffichage(quint64 ecoule, qint64 duree, quint32 periode) {
    const quint64 prochain = (ecoule / periode + 1) * periode;
    if (duree < 0 || prochain >= quint64(duree))
        return std::nullopt;
    return prochain - ecoule;
}

} // namespace deroulement
