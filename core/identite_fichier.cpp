// SPDX-License-Identifier: GPL-3.0-or-later
#include "identite_fichier.h"

#include <QFile>

#include <cerrno>
#include <climits>

#include <unistd.h>

namespace fichier {

Identite identiteDe(const struct stat& etat, bool lien) {
    return Identite{etat.st_dev, etat.st_ino, etat.st_size, etat.st_mtim, lien};
}

bool estUnLien(const QByteArray& chemin) {
    struct stat etat {};
    return ::lstat(chemin.constData(), &etat) == 0 && S_ISLNK(etat.st_mode);
}

Changement changementDepuis(const QString& chemin, const Identite& connue) {
    using Nature = Changement::Nature;
    const QByteArray nom = QFile::encodeName(chemin);
    struct stat etat {};
    if (::lstat(nom.constData(), &etat) != 0)
        // Gone; any other refusal is the save's own to report.
        return {errno == ENOENT ? Nature::Modifie : Nature::Aucun, {}};
    const bool lien = S_ISLNK(etat.st_mode);
    if (lien && !connue.lien) {
        QByteArray cible(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(nom.constData(), cible.data(), size_t(cible.size()));
        cible.truncate(n < 0 ? 0 : qsizetype(n));
        if (!cible.startsWith('/'))
            cible.prepend(nom.left(nom.lastIndexOf('/') + 1));
        return {Nature::DevenuLien, QFile::decodeName(cible)};
    }
    if (lien != connue.lien)
        return {Nature::Modifie, {}};
    if (lien && ::stat(nom.constData(), &etat) != 0)
        return {Nature::Modifie, {}}; // the link's target went away
    const bool meme = etat.st_dev == connue.appareil && etat.st_ino == connue.inode &&
                      etat.st_size == connue.taille &&
                      etat.st_mtim.tv_sec == connue.modification.tv_sec &&
                      etat.st_mtim.tv_nsec == connue.modification.tv_nsec;
    return {meme ? Nature::Aucun : Nature::Modifie, {}};
}

} // namespace fichier
