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
    // The name was a symbolic link to the file, and where its chain of links ended.
    bool lien = false;
    QByteArray bout;
};

// The file `etat` (its own fstat), reached through `chemin`, a symbolic link when `bout`, where
// its links end, is not empty.
Identite identiteDe(const struct stat& etat, const QByteArray& bout = {});

// Whether the name is a symbolic link now; false when it does not exist.
bool estUnLien(const QByteArray& chemin);

// Where the chain of symbolic links that starts at `chemin` ends: the file that a write through
// it reaches, which may not exist (any more); `chemin` itself when it is no link. Empty, with
// errno, when a link cannot be read or the chain is too long.
QByteArray boutDesLiens(const QByteArray& chemin);

struct Changement {
    enum class Nature {
        Aucun,      // the same file, as it was
        Modifie,    // another file, other content, or none any more
        DevenuLien, // a symbolic link the user did not open: the name was a file, or the link
                    // it was now leads elsewhere
    };
    Nature nature = Nature::Aucun;
    // For DevenuLien: the file the link leads to.
    QString cible;
};

// How the file behind `chemin` stands against what was read or written there last.
Changement changementDepuis(const QString& chemin, const Identite& connue);

} // namespace fichier
