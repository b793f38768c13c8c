// SPDX-License-Identifier: GPL-3.0-or-later
// Raw port output (ioperm + outb), for the three legacy ports.
#pragma once

#include "ecrivain_port.h"
#include "permission_ports.h"

// Raw port output (ioperm + outb). The process needs the I/O permission for the address: root,
// or a program given the CAP_SYS_RAWIO capability; a kernel in lockdown (Secure Boot) refuses
// it to everyone.
class EcrivainBrut final : public EcrivainPort {
public:
    // Takes the permission for this address unless the process already holds it.
    void preparer(quint16 adresse) override;
    void ecrire(quint16 adresse, quint8 octet) override;

    // The refusal's detail for `erreur`, the errno of ioperm().
    static QString detailRefus(quint16 adresse, int erreur);
};
