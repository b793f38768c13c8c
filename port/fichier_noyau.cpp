// SPDX-License-Identifier: GPL-3.0-or-later
// The kernel's small files (sysfs, procfs) read without waiting on anything.
#include "fichier_noyau.h"

#include "descripteur.h"
#include "echappement.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QByteArray lireFichierNoyau(const QString& chemin, qint64 taille) {
    // Opening a FIFO for reading would wait for a writer, and a device may do anything: the open
    // does not wait, and only a regular file is read.
    const fichier::Descripteur f(::open(QFile::encodeName(chemin).constData(),
                                        O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat etat {};
    if (!f.valide() || ::fstat(f.fd, &etat) != 0 || !S_ISREG(etat.st_mode) || taille <= 0)
        return {};
    // sysfs gives every file 4096 bytes and procfs none: the buffer grows as the text comes.
    QByteArray contenu;
    qsizetype lus = 0;
    for (;;) {
        if (lus == contenu.size()) {
            if (lus >= taille)
                break;
            contenu.resize(qsizetype(
                std::min<qint64>(taille, std::max<qint64>({4096, lus * 2, etat.st_size + 1}))));
        }
        const ssize_t n = ::read(f.fd, contenu.data() + lus, size_t(contenu.size() - lus));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        lus += n;
    }
    contenu.truncate(lus);
    return contenu.trimmed();
}

QString texteNoyau(const QString& chemin, qint64 taille) {
    return echapperControles(QString::fromUtf8(lireFichierNoyau(chemin, taille)));
}
