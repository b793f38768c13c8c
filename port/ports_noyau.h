// SPDX-License-Identifier: GPL-3.0-or-later
// The kernel's parallel ports and their base addresses.
#pragma once

#include <QList>
#include <QString>

// A parallel port that the kernel knows: parportN, with its base I/O address.
struct PortNoyau {
    int numero = 0; // the N of parportN and of /dev/parportN
    quint16 base = 0;

    QString nom() const { return QStringLiteral("parport%1").arg(numero); }
    bool operator==(const PortNoyau&) const = default;
};

// The kernel's parallel ports, in the order of their numbers, read afresh from `racine` (one
// directory parportN per port). A port whose base is no I/O address that fits its three
// registers (a memory-mapped port) is left out.
QList<PortNoyau> lirePortsNoyau(const QString& racine);
