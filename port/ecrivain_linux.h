// SPDX-License-Identifier: GPL-3.0-or-later
// The program's writer on Linux: per port, the kernel's device first, raw output second.
#pragma once

#include "ecrivain_port.h"

#include <QHash>

#include <memory>

// The program's writer on Linux.
// - Each port's route is picked at its first preparer() and kept: the kernel's parallel-port
//   device first, raw port output second, the latter for the three legacy ports only.
// - When no route reaches the port, preparer() throws RefusPort, its detail giving what each
//   route answered and how to get the right.
// - A port that another program holds through the kernel's device is refused as it is, never
//   written the raw way under that program.
class EcrivainLinux final : public EcrivainPort {
public:
    // The real routes: /dev/parportN, then ioperm + outb.
    EcrivainLinux();
    // Routes given by the caller, tried in this order.
    EcrivainLinux(std::unique_ptr<EcrivainPort> ppdev, std::unique_ptr<EcrivainPort> brut);

    void preparer(quint16 adresse) override;
    void ecrire(quint16 adresse, quint8 octet) override;
    void liberer(quint16 adresse) override;
    // Those of the kernel's device route.
    QList<PortNoyau> portsSupplementaires() const override;

private:
    EcrivainPort& route(quint16 adresse);

    std::unique_ptr<EcrivainPort> ppdev_;
    std::unique_ptr<EcrivainPort> brut_;
    // Route of each port, by its base (the address itself outside the three legacy ports), so
    // that the two registers of a port always go the same way.
    QHash<quint16, EcrivainPort*> routes_;
};
