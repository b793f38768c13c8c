// SPDX-License-Identifier: GPL-3.0-or-later
// The window's port part: the port list's items, the chosen port's registers, and the write there.
#pragma once

#include "fil_deroulement.h"
#include "motif.h"
#include "ports_noyau.h"
#include "registres.h"

#include <QList>
#include <QString>
#include <functional>

class ChoixPort;
class EcrivainPort;

// The four fixed items come first, then one for each port the kernel knows at another base.
class PortChoisi {
public:
    // Before: `liste` holds the four fixed items; it and `port` outlive the part. `racine`: where
    // a refused port's explanation is looked for.
    PortChoisi(ChoixPort& liste, EcrivainPort& port, QString racine);
    PortChoisi(const PortChoisi&) = delete;
    PortChoisi& operator=(const PortChoisi&) = delete;

    registres::AdressesPort adresses() const { return adresses_; }

    // After: one item after the four fixed ones for each of the kernel's ports at other bases,
    // "Envoyer sur parport1 (0x3010)"; the item chosen still stands for the same base address,
    // kept even when the kernel no longer has it. The list's signals stay silent.
    void actualiser();
    // After: the registers are those of the item chosen (unchanged for an item that has none);
    // a port left for another is let go.
    void choisir();
    // Writes `motif` to the chosen port, unless test mode or no item is chosen; see ecrire().
    void envoyer(const Motif& motif, const std::function<void()>& aLInstant = {}) const;
    // envoyer() to the port chosen now, for the run's thread: it keeps these registers whatever
    // is chosen later. Empty when envoyer() would write nothing.
    FilDeroulement::Envoi envoiFige() const;

private:
    // The write to the port at `adresses`, on any thread, `aLInstant` just before the pair goes
    // out (see ecrireMotif). Throws the writer's refusal, its text then saying why the port does
    // not answer as the files under `racine` tell; a stop's interruption as it is.
    static void ecrire(EcrivainPort& port, registres::AdressesPort adresses, const QString& racine,
                       const Motif& motif, const std::function<void()>& aLInstant);
    // Neither test mode nor no item chosen.
    bool ecrit() const;

    ChoixPort& liste_;
    EcrivainPort& port_;
    const QString racine_;
    registres::AdressesPort adresses_;
    // The port of each item after the four fixed ones, in the items' order.
    QList<PortNoyau> supplementaires_;
};
