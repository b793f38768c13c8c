// SPDX-License-Identifier: GPL-3.0-or-later
// A port double's claim that waits for another program, as the kernel's does.
#pragma once

#include "attente_bornee.h"
#include "ecrivain_port.h"

#include <QString>
#include <atomic>
#include <poll.h>

// What a port double's claim does while another program holds the port, as the kernel's claim
// does: it sleeps in a call that the stop's signal cuts short (AttenteBornee::interrompre()), and
// then throws ReservationInterrompue; after `millisecondes` it returns, for the double to say what
// the end of the bound means. `enAttente` is set once it sleeps.
inline void attendreLaReservation(int millisecondes, std::atomic<bool>& enAttente) {
    const AttenteBornee attente(millisecondes);
    if (!attente.armee())
        throw RefusSansDetour(QStringLiteral("no timer"));
    enAttente = true;
    while (!AttenteBornee::interrompue() && !attente.echue())
        ::poll(nullptr, 0, 60'000);
    if (AttenteBornee::interrompue())
        throw ReservationInterrompue(QStringLiteral("Réservation interrompue"));
}
