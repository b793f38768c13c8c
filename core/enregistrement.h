// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a sequence: the file stays the same file to its users, and nothing is left half done.
#pragma once

#include "erreur.h"
#include "fichier_sequence.h"
#include "identite_fichier.h"

class SourceTic;

namespace fichier {

// What to do with a name that is a symbolic link.
enum class Lien {
    Suivre,    // the file it leads to is written, created when it went away; the link stays
    Remplacer, // the link itself gives way to a plain file; nothing is written through it
};

// The name no longer stands for what the save checked: nothing was written. The caller may ask
// about the new state and save again.
class ChangeEntreTemps : public Erreur {
public:
    explicit ChangeEntreTemps(const QString& impossible);
};

// Writes the lines to `chemin` and answers what the name now stands for.
// - Before: with `attendu` (what constater() found when the save was decided on, before any
//   question) the name must still stand for exactly that.
// - After: the file holds the lines, all on the disk, and keeps its mode, owner, group, ACL,
//   extended attributes and hard links.
// - Commonly a new, unnamed file in the same folder takes the old one's place once all its bytes
//   are on the disk, so that a failure before leaves the old file intact and a killed save leaves
//   nothing; a short hidden name, removed on every way out, where the file system has no unnamed
//   files.
// - The old file takes the bytes itself where a new one could not be the same file to its users:
//   other hard links, another owner, an attribute that cannot be given, a folder that takes no
//   new file (no right, no inode, no room for a second copy), a name mounted over. The room for
//   the bytes is made sure of first, so that a full disk leaves the old ones as they were.
// - What the name stands for is examined again after every wait and just before the old file is
//   replaced or first written; the old file is opened without following a link and must be the
//   one examined, unchanged (size, times, mode, owner, link count). Any change throws
//   ChangeEntreTemps, nothing written. A rename never writes through a link.
// - A file under a lease is waited for on `tic`, as ouvrirOrdinaire() says: its holder may write
//   its own bytes back before it lets go.
// - Throws Erreur("Impossible de créer le fichier <chemin>") when the file cannot be created or
//   replaced, Erreur("Erreur d'écriture dans le flux") when the disk takes fewer bytes than given;
//   the detail gives the system's answer in French.
Identite ecrireFichier(const QString& chemin, const Lignes& lignes, Lien lien = Lien::Suivre,
                       const Constat* attendu = nullptr, SourceTic* tic = nullptr);

// Throws the save's Erreur at once when `cible`, what a save would write, is a folder, a pipe, a
// device or a socket: a regular file cannot take its place.
void refuserSiPasOrdinaire(const QString& chemin, const Constat::Objet& cible);

} // namespace fichier
