// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "erreur.h"
#include "ports_noyau.h"

#include <QtGlobal>

// Writes one byte to a 16-bit I/O port address. A writer that cannot reach an address throws
// RefusPort from preparer(), so a caller that prepares both
// registers first never writes half of a pair; ecrire() throws it too when the port went away
// under the byte, which the pair may then have reached in part only.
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
