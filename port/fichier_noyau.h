// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// One of the kernel's files (sysfs, procfs) read as data: at most `taille` bytes of it, the
// surrounding white space taken off. A FIFO, a device or a socket in its place (a tree that a
// test or a mount put there) is passed over, never waited on: empty, as a file that is not there.
QByteArray lireFichierNoyau(const QString& chemin, qint64 taille = 4096);
