// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// What a name stood for when the program last read or wrote the file, so that a save can tell
// whether someone else changed or swapped it meanwhile.
namespace fichier {

struct Identite {
    dev_t appareil = 0;
    ino_t inode = 0;
    off_t taille = 0;
    timespec modification{};
    // The name was a symbolic link to the file.
    bool lien = false;
};

// The file `etat` (its own fstat), reached through the name `chemin`.
Identite identiteDe(const struct stat& etat, bool lien);

// Whether the name is a symbolic link now; false when it does not exist.
bool estUnLien(const QByteArray& chemin);

struct Changement {
    enum class Nature {
        Aucun,      // the same file, as it was
        Modifie,    // another file, other content, or none any more
        DevenuLien, // the name was a file and is now a symbolic link
    };
    Nature nature = Nature::Aucun;
    // Where the link points, for DevenuLien: the path the kernel would follow.
    QString cible;
};

// How the file behind `chemin` stands against what was read or written there last.
Changement changementDepuis(const QString& chemin, const Identite& connue);

} // namespace fichier
