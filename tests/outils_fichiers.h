// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the file tests share: raw reads and writes of fixtures, a folder's listing, and the
// unprivileged user that permission cases run as (root ignores file permissions).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <utility>

inline QByteArray contenuDe(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return "<illisible>";
    return f.readAll();
}

inline bool ecrireBrut(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(octets) == octets.size();
}

// Hidden files too: a temporary file left behind by a failed save shows here.
inline QStringList fichiersDe(const QString& dossier) {
    return QDir(dossier).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

inline std::pair<uid_t, gid_t> utilisateurSansPrivileges() {
    if (const passwd* p = getpwnam("nobody"))
        return {p->pw_uid, p->pw_gid};
    return {65534, 65534};
}

// For a child process only: becomes the unprivileged user when running as root.
inline bool abandonnerPrivileges() {
    if (geteuid() != 0)
        return true;
    const auto [uid, gid] = utilisateurSansPrivileges();
    return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0 && geteuid() != 0;
}
