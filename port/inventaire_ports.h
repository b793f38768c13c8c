// SPDX-License-Identifier: GPL-3.0-or-later
// The ports that the program can drive, and whether this user may.
#pragma once

#include <QList>
#include <QString>

// A port that the program can drive, and whether this user may.
struct PortPilotable {
    QString nom;          // "LPT1" to "LPT3", or the kernel's "parportN" at another base
    quint16 base = 0;     // the data register; the control register is at base + DecalageControle
    QString peripherique; // the kernel's device at this base, empty when it has none
    QString refus;        // empty when this user may write to it, else why and what to do
};

// The three legacy ports, then the kernel's ports at other bases (read afresh from
// `racineParports`, as for EcrivainPpdev, with their devices in `racineDev`), each with why this
// user may not write to it, if so.
// - A device is opened and closed again, never claimed, so that the pins do not move.
// - A legacy port without a device is reachable by raw output where the process holds that right;
//   root takes it here, which writes nothing.
QList<PortPilotable> inventairePorts(const QString& racineParports, const QString& racineDev);
