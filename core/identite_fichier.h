// SPDX-License-Identifier: GPL-3.0-or-later
// What a file name stood for, so that a save sees what another program changed.
#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace fichier {

// What a name stood for when the program last read or wrote the file.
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

// What a name stands for at one instant: the name itself and, when it is a symbolic link, what
// stands at the end of its chain. Two readings are equal when nothing was put in its place,
// moved, rewritten or removed between them.
struct Constat {
    struct Objet {
        bool existe = false;
        // Why it could not be examined when it does not exist: ENOENT when it is not there.
        int erreur = 0;
        dev_t appareil = 0;
        ino_t inode = 0;
        mode_t mode = 0;
        nlink_t liens = 0;
        uid_t proprietaire = 0;
        off_t taille = 0;
        timespec modification{};
        // Changes that leave the content's time alone (a mode, a link, times put back) move it.
        timespec changementEtat{};
        bool operator==(const Objet& autre) const;
        // An existing object, as its own stat describes it.
        static Objet de(const struct stat& etat);
    };
    Objet nom;
    // Where the name's links end; empty when it is no link, or when its chain cannot be read
    // (`fin.erreur` then says why).
    QByteArray bout;
    Objet fin;

    bool operator==(const Constat& autre) const = default;
    // What a save that follows the links reaches: the end of the chain, or the name itself.
    const Objet& cible() const { return bout.isEmpty() ? nom : fin; }
};

// What `chemin` stands for now.
Constat constater(const QByteArray& chemin);

// Whether the name is a symbolic link now; false when it does not exist.
bool estUnLien(const QByteArray& chemin);

// Where the chain of symbolic links that starts at `chemin` ends: the file that a write through
// it reaches, which may not exist (any more); `chemin` itself when it is no link. Empty, with
// errno, when a link cannot be read or the chain is too long.
QByteArray boutDesLiens(const QByteArray& chemin);

struct Changement {
    enum class Nature {
        Aucun,      // the same file, as it was
        Modifie,    // another file, or other content
        Efface,     // nothing there any more: the file, or the end of the link the user opened
        DevenuLien, // a symbolic link the user did not open: the name was a file, or the link
                    // it was now leads elsewhere
    };
    Nature nature = Nature::Aucun;
    // For DevenuLien: the file the link leads to.
    QString cible;
    // What the name stood for when it was compared, for the save to check again.
    Constat constat;
};

// How the file behind `chemin` stands against what was read or written there last.
Changement changementDepuis(const QString& chemin, const Identite& connue);

} // namespace fichier
