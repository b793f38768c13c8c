// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ecrivain_port.h"

// Raw port output (ioperm + outb). The process needs the I/O permission for the address: root,
// or a program given the CAP_SYS_RAWIO capability; a kernel in lockdown (Secure Boot) refuses
// it to everyone.
class EcrivainBrut final : public EcrivainPort {
public:
    // Takes the permission for this address unless the process already holds it.
    void preparer(quint16 adresse) override;
    void ecrire(quint16 adresse, quint8 octet) override;
};

// Takes the I/O permission for `nombre` addresses from `debut` and remembers it: once the
// capabilities are dropped, ioperm() can no longer be asked again, yet the permission stays.
// Returns 0, or the errno of the refusal.
int prendrePermissionPorts(quint16 debut, quint16 nombre);

// Whether this process took the permission for the address through prendrePermissionPorts().
bool permissionTenue(quint16 adresse);
