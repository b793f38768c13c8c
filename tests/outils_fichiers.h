// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the file tests share: raw reads and writes of fixtures, a folder's listing, the
// unprivileged user that permission cases run as (root ignores file permissions), and a lease
// held on a file.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <csignal>
#include <fcntl.h>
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

// A lease on a file the test owns, as a file server holds one: another open of the file waits
// for it to be let go, up to the kernel's break time. The test is the holder, so the kernel's
// signal that asks it to let go is ignored while it lives.
class BailTenu {
public:
    explicit BailTenu(const QString& chemin)
        : avant_(std::signal(SIGIO, SIG_IGN))
        , fd_(::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ >= 0 && ::fcntl(fd_, F_SETLEASE, F_WRLCK) != 0)
            rendre();
    }
    BailTenu(const BailTenu&) = delete;
    BailTenu& operator=(const BailTenu&) = delete;
    ~BailTenu() {
        rendre();
        std::signal(SIGIO, avant_);
    }

    // False where the file system or the machine gives no lease.
    bool tenu() const { return fd_ >= 0; }
    void rendre() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    void (*avant_)(int);
    int fd_;
};
