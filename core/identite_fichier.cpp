// SPDX-License-Identifier: GPL-3.0-or-later
#include "identite_fichier.h"

#include <QFile>

#include <cerrno>
#include <climits>

#include <unistd.h>

namespace fichier {

namespace {
// The most links followed to reach the file, as the kernel allows.
constexpr int liensMaximum = 40;
} // namespace

// The link flag is derived from `bout`, so the two agree in an Identite made here: an empty `bout`
// records a name that was no link.
Identite identiteDe(const struct stat& etat, const QByteArray& bout) {
    return Identite{etat.st_dev, etat.st_ino, etat.st_size, etat.st_mtim, !bout.isEmpty(), bout};
}

bool estUnLien(const QByteArray& chemin) {
    struct stat etat {};
    return ::lstat(chemin.constData(), &etat) == 0 && S_ISLNK(etat.st_mode);
}

QByteArray boutDesLiens(const QByteArray& chemin) {
    QByteArray nom = chemin;
    // With `<=`, 40 links can be followed and the 41st pass still looks at where the last one led.
    for (int i = 0; i <= liensMaximum; ++i) {
        struct stat etat {};
        // A name that does not exist ends the chain too, so a dangling link gives the file it
        // would create.
        if (::lstat(nom.constData(), &etat) != 0 || !S_ISLNK(etat.st_mode))
            return nom;
        QByteArray cible(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(nom.constData(), cible.data(), size_t(cible.size()));
        if (n < 0)
            return {};
        // readlink adds no final NUL; its count alone bounds the target. A relative one replaces
        // the last part of the name: "a/b" leading to "c" gives "a/c".
        cible.truncate(qsizetype(n));
        // A relative link counts from its own folder.
        nom = cible.startsWith('/') ? cible : nom.left(nom.lastIndexOf('/') + 1) + cible;
    }
    errno = ELOOP;
    return {};
}

Changement changementDepuis(const QString& chemin, const Identite& connue) {
    using Nature = Changement::Nature;
    const QByteArray nom = QFile::encodeName(chemin);
    struct stat etat {};
    if (::lstat(nom.constData(), &etat) != 0)
        // Gone; any other refusal is the save's own to report.
        return {errno == ENOENT ? Nature::Modifie : Nature::Aucun, {}};
    // Kept now, because the stat below overwrites `etat` with the target's own data, which is what
    // the known identity is compared with.
    const bool lien = S_ISLNK(etat.st_mode);
    if (lien) {
        const QByteArray bout = boutDesLiens(nom);
        if (!connue.lien || bout != connue.bout)
            return {Nature::DevenuLien, QFile::decodeName(bout)};
    } else if (connue.lien) {
        return {Nature::Modifie, {}};
    }
    if (lien && ::stat(nom.constData(), &etat) != 0)
        return {Nature::Modifie, {}}; // the link's target went away
    const bool meme = etat.st_dev == connue.appareil && etat.st_ino == connue.inode &&
                      etat.st_size == connue.taille &&
                      etat.st_mtim.tv_sec == connue.modification.tv_sec &&
                      etat.st_mtim.tv_nsec == connue.modification.tv_nsec;
    return {meme ? Nature::Aucun : Nature::Modifie, {}};
}

} // namespace fichier
