// SPDX-License-Identifier: GPL-3.0-or-later
// What a file name stood for, so that a save sees what another program changed.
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

namespace {
bool memeInstant(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
} // namespace

bool Constat::Objet::operator==(const Objet& autre) const {
    return existe == autre.existe && erreur == autre.erreur && appareil == autre.appareil &&
           inode == autre.inode && mode == autre.mode && liens == autre.liens &&
           proprietaire == autre.proprietaire && taille == autre.taille &&
           memeInstant(modification, autre.modification) &&
           memeInstant(changementEtat, autre.changementEtat);
}

Constat::Objet Constat::Objet::de(const struct stat& etat) {
    Objet objet;
    objet.existe = true;
    objet.appareil = etat.st_dev;
    objet.inode = etat.st_ino;
    objet.mode = etat.st_mode;
    objet.liens = etat.st_nlink;
    objet.proprietaire = etat.st_uid;
    objet.taille = etat.st_size;
    objet.modification = etat.st_mtim;
    objet.changementEtat = etat.st_ctim;
    return objet;
}

namespace {
Constat::Objet objetDe(const QByteArray& chemin) {
    struct stat etat {};
    if (::lstat(chemin.constData(), &etat) != 0) {
        Constat::Objet objet;
        objet.erreur = errno;
        return objet;
    }
    return Constat::Objet::de(etat);
}
} // namespace

Constat constater(const QByteArray& chemin) {
    Constat constat;
    constat.nom = objetDe(chemin);
    if (constat.nom.existe && S_ISLNK(constat.nom.mode)) {
        constat.bout = boutDesLiens(chemin);
        if (constat.bout.isEmpty())
            constat.fin.erreur = errno;
        else
            constat.fin = objetDe(constat.bout);
    }
    return constat;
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
    Changement changement{Nature::Aucun, {}, constater(QFile::encodeName(chemin))};
    const Constat& c = changement.constat;
    const auto absent = [&](const Constat::Objet& objet) {
        // Any other refusal is the save's own to report.
        changement.nature = objet.erreur == ENOENT ? Nature::Efface : Nature::Aucun;
        return changement;
    };
    if (!c.nom.existe)
        return absent(c.nom);
    if (S_ISLNK(c.nom.mode)) {
        // Links that lead nowhere (a loop, a folder closed on the way) point at no file that
        // could be named in a question: the save's own error says why it cannot write.
        if (c.bout.isEmpty())
            return absent(c.fin);
        if (!connue.lien || c.bout != connue.bout) {
            changement.nature = Nature::DevenuLien;
            changement.cible = QFile::decodeName(c.bout);
            return changement;
        }
    } else if (connue.lien) {
        changement.nature = Nature::Modifie;
        return changement;
    }
    const Constat::Objet& objet = c.cible();
    if (!objet.existe)
        return absent(objet); // the link's target went away
    const bool meme = objet.appareil == connue.appareil && objet.inode == connue.inode &&
                      objet.taille == connue.taille &&
                      memeInstant(objet.modification, connue.modification);
    changement.nature = meme ? Nature::Aucun : Nature::Modifie;
    return changement;
}

} // namespace fichier
