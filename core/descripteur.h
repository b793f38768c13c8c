// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// Open files as reading and saving share them: closed on every way out, opened without ever
// blocking on a pipe or a device.
namespace fichier {

struct Descripteur {
    int fd;
    explicit Descripteur(int f = -1)
        : fd(f) {}
    Descripteur(const Descripteur&) = delete;
    Descripteur& operator=(const Descripteur&) = delete;
    ~Descripteur() { fermer(); }
    bool valide() const { return fd >= 0; }
    // The answer of close(), which is where a network file system may report a lost write.
    bool fermer();
};

// "Ce n'est pas un fichier ordinaire, c'est un tube nommé." and the like.
QString natureNonOrdinaire(mode_t mode);

// Opens `chemin` without waiting on a pipe's writer or a device, and keeps it only when it is a
// regular file: anything else is refused with Erreur(impossible, why). The descriptor then blocks
// again for what follows. `etat` is the open file's own.
void ouvrirOrdinaire(Descripteur& f, const QByteArray& chemin, int acces, const QString& impossible,
                     struct stat& etat);

} // namespace fichier
