// SPDX-License-Identifier: GPL-3.0-or-later
// The kernel's small files (sysfs, procfs) read without waiting on anything.
#pragma once

#include <QByteArray>
#include <QString>

// One of the kernel's files (sysfs, procfs) read as data: at most `taille` bytes of it, the
// surrounding white space taken off. A FIFO, a device or a socket in its place (a tree that a
// test or a mount put there) is passed over, never waited on: empty, as a file that is not there.
QByteArray lireFichierNoyau(const QString& chemin, qint64 taille = 4096);

// A text of the kernel's or of a device's (a name, a USB device's product string) for a message:
// decoded as UTF-8, its controls and direction controls escaped (echapperControles), so that a
// device's own string neither starts a line of the program's nor turns its text around.
QString texteNoyau(const QString& chemin, qint64 taille = 4096);
