// SPDX-License-Identifier: GPL-3.0-or-later
// The port writer's interface, and the refusals that no other route may get round.
#pragma once

#include "erreur.h"
#include "ports_noyau.h"

#include <QtGlobal>

// Writes one byte to a 16-bit I/O port address.
// - preparer() throws RefusPort for an address that the writer cannot reach, so that a caller
//   who prepares both registers first never writes half of a pair;
// - ecrire() throws it too when the port went away under the byte: the pair may then have
//   reached the port in part only.
class EcrivainPort {
public:
    virtual ~EcrivainPort() = default;
    // Makes sure a later ecrire() to this address goes through; throws when it cannot.
    virtual void preparer(quint16 adresse) = 0;
    virtual void ecrire(quint16 adresse, quint8 octet) = 0;
    // Lets other programs use the port of this address until the next preparer() takes it
    // again; its pins keep what they show. Never throws.
    virtual void liberer(quint16 adresse) { Q_UNUSED(adresse); }
    // The kernel's ports at a base other than the three legacy ones (PCI and PCIe cards) that
    // this writer can try, read afresh at every call. The registers of such a port are its base
    // (data) and base + 2 (control).
    virtual QList<PortNoyau> portsSupplementaires() const { return {}; }
};

// A refusal that no other route may get round: the port is there but another program holds it,
// or the port went away under the program.
class RefusSansDetour : public RefusPort {
public:
    using RefusPort::RefusPort;
};

// A claim that a stop asked by a signal cut short (AttenteBornee::interrompre()): nothing was
// written, and the caller stops as it would between two patterns, reporting no failure.
class ReservationInterrompue : public RefusSansDetour {
public:
    using RefusSansDetour::RefusSansDetour;
};
