// SPDX-License-Identifier: GPL-3.0-or-later
#include "descripteur.h"

#include "erreur.h"
#include "raison_systeme.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace fichier {

bool Descripteur::fermer() {
    if (fd < 0)
        return true;
    const bool ok = ::close(fd) == 0;
    fd = -1;
    return ok;
}

QString natureNonOrdinaire(mode_t mode) {
    const char* nature = S_ISDIR(mode)    ? "un dossier"
                         : S_ISFIFO(mode) ? "un tube nommé"
                         : S_ISSOCK(mode) ? "une prise (socket)"
                         : S_ISCHR(mode)  ? "un périphérique en mode caractère"
                         : S_ISBLK(mode)  ? "un périphérique en mode bloc"
                         : S_ISLNK(mode)  ? "un lien symbolique"
                                          : "un objet inconnu";
    return QStringLiteral("Ce n'est pas un fichier ordinaire, c'est %1.")
        .arg(QString::fromUtf8(nature));
}

void ouvrirOrdinaire(Descripteur& f, const QByteArray& chemin, int acces, const QString& impossible,
                     struct stat& etat) {
    const int drapeaux = acces | O_NOCTTY | O_CLOEXEC;
    f.fd = ::open(chemin.constData(), drapeaux | O_NONBLOCK);
    // A regular file under another program's lease (a file server's) refuses a non-blocking
    // open: that program is given the time the kernel allows it to let go. The file is reopened
    // through what was found, so that a pipe put in its place meanwhile cannot make us wait.
    int numero = f.valide() ? 0 : errno;
    if (numero == EWOULDBLOCK) {
        Descripteur trouve(::open(chemin.constData(), O_PATH | O_CLOEXEC | (acces & O_NOFOLLOW)));
        struct stat avant {};
        if (trouve.valide() && ::fstat(trouve.fd, &avant) == 0 && S_ISREG(avant.st_mode)) {
            f.fd = ::open(("/proc/self/fd/" + QByteArray::number(trouve.fd)).constData(),
                          drapeaux & ~O_NOFOLLOW);
            numero = f.valide() ? 0 : errno;
        }
    }
    if (!f.valide())
        throw Erreur(impossible, raisonSysteme(numero));
    if (::fstat(f.fd, &etat) != 0)
        throw Erreur(impossible, raisonSysteme(errno));
    if (!S_ISREG(etat.st_mode))
        throw Erreur(impossible, natureNonOrdinaire(etat.st_mode));
    ::fcntl(f.fd, F_SETFL, ::fcntl(f.fd, F_GETFL) & ~O_NONBLOCK);
}

} // namespace fichier
