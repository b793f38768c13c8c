// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "erreur.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

class SourceTic;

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

// The longest wait for a program that holds the file under a lease (a file server's) to let go,
// far below the kernel's own break time (45 s by default).
constexpr quint32 AttenteBailMs = 5000;

// The file stayed under another program's lease for all of AttenteBailMs.
class FichierTenu : public Erreur {
public:
    explicit FichierTenu(const QString& impossible);
};

// Opens `chemin` without waiting on a pipe's writer or a device, and keeps it only when it is a
// regular file: anything else is refused with Erreur(impossible, why). The descriptor then blocks
// again for what follows. `etat` is the open file's own.
//
// A file under another program's lease is tried again every few tens of milliseconds, for
// AttenteBailMs at most, on `tic`: its waits handle the window's events, so that the window stays
// alive. Without one, the thread sleeps meanwhile. Throws FichierTenu when the holder never let go.
void ouvrirOrdinaire(Descripteur& f, const QByteArray& chemin, int acces, const QString& impossible,
                     struct stat& etat, SourceTic* tic = nullptr);

} // namespace fichier
