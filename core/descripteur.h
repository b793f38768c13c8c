// SPDX-License-Identifier: GPL-3.0-or-later
// Open files shared by reading and saving: never blocking at the open, closed on every way out.
#pragma once

#include "erreur.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

class SourceTic;

namespace fichier {

// An open file, closed when it goes.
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

// The longest wait for a program that holds the file under a lease (a file server's) to let go,
// far below the kernel's own break time (45 s by default).
constexpr quint32 AttenteBailMs = 5000;

// The file stayed under another program's lease for all of AttenteBailMs.
class FichierTenu : public Erreur {
public:
    explicit FichierTenu(const QString& impossible);
};

// Opens `chemin` with `acces`, for a regular file only.
// - The open never waits on a pipe's writer or a device; anything but a regular file throws
//   Erreur(impossible, why), as does a refusal of the system.
// - A file under another program's lease is tried again every 20 ms for AttenteBailMs at most,
//   waiting on `tic` (whose waits handle the window's events) or, without one, asleep; a holder
//   that never lets go throws FichierTenu.
// - After: `f` holds the file, blocking again for what follows; `etat` is its own fstat.
void ouvrirOrdinaire(Descripteur& f, const QByteArray& chemin, int acces, const QString& impossible,
                     struct stat& etat, SourceTic* tic = nullptr);

} // namespace fichier
