// SPDX-License-Identifier: GPL-3.0-or-later
// Who holds a kernel port that the program could not claim, for the refusal's detail.
#include "occupant_port.h"

#include "echappement.h"
#include "fichier_noyau.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString actif(const QString& dossierPort) {
    const QString nom = texteNoyau(dossierPort + QStringLiteral("/devices/active"), 256);
    // "none": the holder let go meanwhile.
    return nom == QLatin1String("none") ? QString() : nom;
}

bool tientOuvert(const QByteArray& dossierFd, const QByteArray& cible) {
    DIR* dossier = ::opendir(dossierFd.constData());
    // A process that has ended, or whose descriptors may not be read, counts as not holding the
    // device.
    if (!dossier)
        return false;
    bool tenu = false;
    while (const dirent* entree = ::readdir(dossier)) {
        char lien[4096];
        const ssize_t n = ::readlinkat(::dirfd(dossier), entree->d_name, lien, sizeof lien);
        // readlinkat adds no final zero, so the length n bounds the comparison. It gives -1 for
        // "." and "..", which are not links. The match is byte for byte, so the device's path must
        // be spelt as the kernel resolves it.
        if (n > 0 && QByteArrayView(lien, n) == cible) {
            tenu = true;
            break;
        }
    }
    ::closedir(dossier);
    return tenu;
}

// "name (processus N)" for each process of this user that holds the device open. Those of other
// users cannot be looked into.
QStringList processus(const QString& peripherique) {
    const QByteArray cible = QFile::encodeName(peripherique);
    const QString soi = QString::number(::getpid());
    QStringList trouves;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numero = false;
        pid.toInt(&numero);
        if (!numero || pid == soi)
            continue;
        struct stat etat {};
        if (::stat(QFile::encodeName(proc.filePath(pid)).constData(), &etat) != 0 ||
            etat.st_uid != ::getuid())
            continue;
        if (!tientOuvert(QFile::encodeName(proc.filePath(pid + QStringLiteral("/fd"))), cible))
            continue;
        // Any program may name itself, line feeds and all.
        const QString nom = texteNoyau(proc.filePath(pid + QStringLiteral("/comm")), 64);
        trouves.append(QStringLiteral("%1 (processus %2)")
                           .arg(nom.isEmpty() ? QStringLiteral("?") : nom, pid));
    }
    return trouves;
}

} // namespace

QString occupantPort(const QString& dossierPort, const QString& peripherique) {
    QStringList phrases;
    if (const QString nom = actif(dossierPort); !nom.isEmpty())
        phrases.append(
            QStringLiteral("Le noyau nomme « %1 » le périphérique actif du port.").arg(nom));
    if (const QStringList qui = processus(peripherique); !qui.isEmpty())
        phrases.append(QStringLiteral("%1 est ouvert par %2.")
                           .arg(echapperControles(peripherique), qui.join(QStringLiteral(", "))));
    return phrases.join(QLatin1Char(' '));
}
