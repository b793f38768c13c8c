// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the file tests share: raw reads and writes of fixtures, a folder's listing, the
// unprivileged user that permission cases run as (root ignores file permissions), and a lease
// held on a file, by the test itself or by another process.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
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

// A write lease held by a child process, as a file server holds one, so that the test's own
// threads are the ones an open keeps waiting. The holder ignores the kernel's request to let go:
// an open then waits the kernel's whole break time (/proc/sys/fs/lease-break-time). It lets go
// when the test does.
class BailTenuAilleurs {
public:
    explicit BailTenuAilleurs(const QString& chemin) {
        const QByteArray nom = QFile::encodeName(chemin);
        int etat[2];
        int fin[2];
        if (::pipe2(etat, O_CLOEXEC) != 0)
            return;
        if (::pipe2(fin, O_CLOEXEC) != 0) {
            ::close(etat[0]);
            ::close(etat[1]);
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            // Async-signal-safe calls only: the test has threads.
            struct sigaction ignorer {};
            ignorer.sa_handler = SIG_IGN;
            ::sigaction(SIGIO, &ignorer, nullptr);
            ::close(etat[0]);
            ::close(fin[1]);
            const int fd = ::open(nom.constData(), O_RDONLY);
            const char tenu = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0 ? '1' : '0';
            if (::write(etat[1], &tenu, 1) == 1) {
                char octet;
                while (::read(fin[0], &octet, 1) < 0 && errno == EINTR) {
                }
            }
            ::_exit(0);
        }
        ::close(etat[1]);
        ::close(fin[0]);
        fin_ = fin[1];
        char tenu = '0';
        if (pid_ > 0)
            while (::read(etat[0], &tenu, 1) < 0 && errno == EINTR) {
            }
        ::close(etat[0]);
        tenu_ = tenu == '1';
    }
    BailTenuAilleurs(const BailTenuAilleurs&) = delete;
    BailTenuAilleurs& operator=(const BailTenuAilleurs&) = delete;
    ~BailTenuAilleurs() { rendre(); }

    // False where the file system or the machine gives no lease.
    bool tenu() const { return tenu_; }
    void rendre() {
        if (fin_ >= 0)
            ::close(fin_);
        fin_ = -1;
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        tenu_ = false;
    }

private:
    pid_t pid_ = -1;
    int fin_ = -1;
    bool tenu_ = false;
};
