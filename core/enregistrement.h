// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "erreur.h"
#include "fichier_sequence.h"
#include "identite_fichier.h"

class SourceTic;

// Saving a sequence so that the file stays the same file to everyone who uses it, and so that
// no failure or end of the program leaves half a file or debris behind.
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
//
// Commonly through a new, unnamed file in the same folder that takes the old one's place only
// once everything is on the disk, so that a failure leaves the old file intact and a killed save
// leaves nothing; where the file system has no unnamed files, a short hidden name stands in,
// removed on every way out. The new file gets the old one's mode, owner, group, ACL and extended
// attributes. The old file takes the bytes itself when a new one could not be the same file to
// its users: it has other hard links, it is not ours, one of these cannot be given, its folder
// takes no new file (no right, no inode, no room for a second copy), or its name cannot be
// replaced (a file mounted there); the room for the new size is then made sure of first, so that
// a full disk leaves the old bytes as they were.
//
// With `attendu`, what constater() found when the save was decided on (before any question), the
// name must still stand for exactly that: otherwise ChangeEntreTemps, and nothing is written.
// Either way what the name stands for when the save begins is examined again after every wait
// and just before the old file is replaced or first written, and the old file is opened without
// following a link and must be the one examined, as it was: any change meanwhile (other bytes,
// another size, mode, owner, link count or change time, another file in its place) gives
// ChangeEntreTemps, and nothing is written. A rename never writes through a link. A file under a
// lease is waited for on `tic`, as ouvrirOrdinaire() says: its holder may write its own bytes
// back before it lets go.
//
// Throws Erreur("Impossible de créer le fichier <chemin>") when the file cannot be created or
// replaced, or Erreur("Erreur d'écriture dans le flux") when the disk takes fewer bytes than
// given; the detail gives the system's answer in French.
Identite ecrireFichier(const QString& chemin, const Lignes& lignes, Lien lien = Lien::Suivre,
                       const Constat* attendu = nullptr, SourceTic* tic = nullptr);

// Throws the save's Erreur at once when `cible`, what a save would write, is a folder, a pipe, a
// device or a socket: a regular file cannot take its place.
void refuserSiPasOrdinaire(const QString& chemin, const Constat::Objet& cible);

} // namespace fichier
