// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in system tree of ports, devices and modules for the port code's tests.
#pragma once

#include "ecrivain_ppdev.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

// No test opens a real device: the ppdev writer is pointed at this small tree, where the devices
// are regular files, and its requests go to a spy that notes the file each one reached.

// A stand-in for the system's root as the port code reads it: the kernel's port directories in
// proc, /dev, and what sys and the modules folder tell of modules, cards and USB interfaces. The
// modules parport_pc and ppdev are loaded until told otherwise.
class Arbre {
public:
    Arbre() {
        // The kernel names an open file by its real path; so does the tree.
        racine_ = QFileInfo(dossier_.path()).canonicalFilePath();
        QDir(racine_).mkpath(QStringLiteral("proc/sys/dev/parport/default"));
        QDir(racine_).mkpath(QStringLiteral("dev"));
        for (const char* module : {"parport", "parport_pc", "ppdev"})
            QDir(racine_).mkpath(QStringLiteral("sys/module/") + QLatin1String(module));
        // Readable by the unprivileged children too.
        for (const QString& chemin : {racine_, parports(), dev()})
            QFile::setPermissions(chemin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::ExeOther);
    }
    QString racine() const { return racine_; }
    QString parports() const { return racine_ + QStringLiteral("/proc/sys/dev/parport"); }
    QString dev() const { return racine_ + QStringLiteral("/dev"); }
    QString peripherique(int n) const { return dev() + QStringLiteral("/parport%1").arg(n); }

    // A kernel port as the kernel shows it: base and high base in decimal, the high base
    // base + 0x400 unless given (0 for none).
    void port(int n, quint16 base, int haute = -1) const {
        const QString dossier = parports() + QStringLiteral("/parport%1").arg(n);
        QDir().mkpath(dossier);
        ecrire(dossier + QStringLiteral("/base-addr"),
               QByteArray::number(base) + '\t' +
                   QByteArray::number(haute < 0 ? base + 0x400 : haute) + '\n');
    }
    // The port's interrupt as the kernel shows it, -1 for none.
    void irq(int n, int valeur) const {
        ecrire(parports() + QStringLiteral("/parport%1/irq").arg(n),
               QByteArray::number(valeur) + '\n');
    }
    void ajouterModule(const char* nom) const {
        QDir(racine_).mkpath(QStringLiteral("sys/module/") + QLatin1String(nom));
    }
    void creerPeripherique(int n) const { ecrire(peripherique(n), {}); }
    // What the kernel names as the port's active device ("none" when no one holds it).
    void actif(int n, const QByteArray& nom) const {
        const QString dossier = parports() + QStringLiteral("/parport%1/devices").arg(n);
        QDir().mkpath(dossier);
        ecrire(dossier + QStringLiteral("/active"), nom + '\n');
    }
    // A port that the kernel no longer has, its device gone with it.
    void retirer(int n) const {
        QDir(parports() + QStringLiteral("/parport%1").arg(n)).removeRecursively();
        QFile::remove(peripherique(n));
    }

    void retirerModule(const char* nom) const {
        QDir(racine_ + QStringLiteral("/sys/module/") + QLatin1String(nom)).removeRecursively();
    }
    // The running kernel's release and its modules folder, under /lib (Debian 12) or /usr/lib
    // (Debian 13), with these lines of modules.alias and modules.builtin.
    void modules(const QString& dossier, const QByteArray& alias,
                 const QByteArray& integres = {}) const {
        QDir(racine_).mkpath(QStringLiteral("proc/sys/kernel"));
        ecrire(racine_ + QStringLiteral("/proc/sys/kernel/osrelease"), "6.1.0-essai-amd64\n");
        const QString chemin =
            racine_ + QLatin1Char('/') + dossier + QStringLiteral("/6.1.0-essai-amd64");
        QDir().mkpath(chemin);
        ecrire(chemin + QStringLiteral("/modules.alias"), alias);
        ecrire(chemin + QStringLiteral("/modules.builtin"), integres);
    }

    // A PCI function as sysfs shows it: its class, IDs, modalias, I/O regions ("start end" in
    // hexadecimal, each given the I/O flag) and a memory region, and the driver bound to it.
    struct RegionPci {
        quint32 debut;
        quint32 fin;
    };
    void pci(const QString& fente, quint32 classe, quint16 fabricant, quint16 modele,
             const QList<RegionPci>& regions, const QString& pilote = {}) const {
        const QString dossier = racine_ + QStringLiteral("/sys/bus/pci/devices/") + fente;
        QDir().mkpath(dossier);
        ecrire(dossier + QStringLiteral("/class"),
               QStringLiteral("0x%1\n").arg(classe, 6, 16, QLatin1Char('0')).toLatin1());
        ecrire(dossier + QStringLiteral("/vendor"),
               QStringLiteral("0x%1\n").arg(fabricant, 4, 16, QLatin1Char('0')).toLatin1());
        ecrire(dossier + QStringLiteral("/device"),
               QStringLiteral("0x%1\n").arg(modele, 4, 16, QLatin1Char('0')).toLatin1());
        // The kernel's modalias: the numbers in upper-case hexadecimal.
        const auto h = [](quint32 valeur, int chiffres) {
            return QStringLiteral("%1").arg(valeur, chiffres, 16, QLatin1Char('0')).toUpper();
        };
        ecrire(dossier + QStringLiteral("/modalias"),
               QStringLiteral("pci:v%1d%2sv00001000sd00000002bc%3sc%4i%5\n")
                   .arg(h(fabricant, 8), h(modele, 8), h(classe >> 16, 2),
                        h((classe >> 8) & 0xFF, 2), h(classe & 0xFF, 2))
                   .toLatin1());
        QByteArray ressources;
        const auto ligne = [&ressources](quint64 debut, quint64 fin, quint64 drapeaux) {
            ressources += QStringLiteral("0x%1 0x%2 0x%3\n")
                              .arg(debut, 16, 16, QLatin1Char('0'))
                              .arg(fin, 16, 16, QLatin1Char('0'))
                              .arg(drapeaux, 16, 16, QLatin1Char('0'))
                              .toLatin1();
        };
        for (const RegionPci& r : regions)
            ligne(r.debut, r.fin, 0x40101);
        // A memory region, which no parallel-port driver takes, then the unused ones.
        ligne(0xFE900000, 0xFE900FFF, 0x40200);
        for (qsizetype i = regions.size() + 1; i < 13; ++i)
            ligne(0, 0, 0);
        ecrire(dossier + QStringLiteral("/resource"), ressources);
        lier(dossier, QStringLiteral("pci"), pilote);
    }

    // A USB device with one interface of the printer class, the driver bound to it, and the
    // printer device that usblp made.
    void usb(const QString& appareil, quint16 fabricant, quint16 produit, const QByteArray& nom,
             const QString& pilote = {}, const QString& lp = {}) const {
        const QString dossier = racine_ + QStringLiteral("/sys/bus/usb/devices/");
        QDir().mkpath(dossier + appareil);
        ecrire(dossier + appareil + QStringLiteral("/idVendor"),
               QStringLiteral("%1\n").arg(fabricant, 4, 16, QLatin1Char('0')).toLatin1());
        ecrire(dossier + appareil + QStringLiteral("/idProduct"),
               QStringLiteral("%1\n").arg(produit, 4, 16, QLatin1Char('0')).toLatin1());
        ecrire(dossier + appareil + QStringLiteral("/product"), nom + '\n');
        ecrire(dossier + appareil + QStringLiteral("/bInterfaceClass"), "00\n");
        const QString interface = dossier + appareil + QStringLiteral(":1.0");
        QDir().mkpath(interface);
        ecrire(interface + QStringLiteral("/bInterfaceClass"), "07\n");
        lier(interface, QStringLiteral("usb"), pilote);
        if (!lp.isEmpty())
            QDir().mkpath(interface + QStringLiteral("/usbmisc/") + lp);
    }

    // The kernel's lockdown file: "none [integrity] confidentiality".
    void verrouillage(const QByteArray& contenu) const {
        QDir(racine_).mkpath(QStringLiteral("sys/kernel/security"));
        ecrire(racine_ + QStringLiteral("/sys/kernel/security/lockdown"), contenu + '\n');
    }

    // The usual two ports, numbered against the order of their addresses; none at 0x3BC.
    void deuxPorts() const {
        port(0, 0x278);
        creerPeripherique(0);
        port(1, 0x378);
        creerPeripherique(1);
    }

private:
    // The driver link of a device, to the bus's folder of that driver.
    void lier(const QString& dossier, const QString& bus, const QString& pilote) const {
        if (pilote.isEmpty())
            return;
        const QString cible = racine_ + QStringLiteral("/sys/bus/%1/drivers/%2").arg(bus, pilote);
        QDir().mkpath(cible);
        QVERIFY(QFile::link(cible, dossier + QStringLiteral("/driver")));
    }
    static void ecrire(const QString& chemin, const QByteArray& contenu) {
        QFile fichier(chemin);
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        fichier.write(contenu);
    }
    QTemporaryDir dossier_;
    QString racine_;
};

// A FIFO in place of one of the tree's files. A reader that waits there for a writer is let go
// after `secours` seconds (a writer comes and goes at once), so that a test of code that waits
// ends, and says so, instead of hanging.
class Tube {
public:
    explicit Tube(const QString& chemin, int secours = 5)
        : fil_([chemin, secours, this] {
            QFile::remove(chemin);
            const QByteArray nom = QFile::encodeName(chemin);
            cree_ = ::mkfifo(nom.constData(), 0644) == 0 ? 1 : 0;
            if (cree_ == 0)
                return;
            std::unique_lock verrou(mutex_);
            if (fin_.wait_for(verrou, std::chrono::seconds(secours), [this] { return fini_; }))
                return;
            // A writer's open succeeds only while a reader holds the FIFO open.
            const int fd = ::open(nom.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                attendu_ = true;
                ::close(fd);
            }
        }) {
        while (cree_ < 0)
            std::this_thread::yield();
    }
    ~Tube() { arreter(); }
    Tube(const Tube&) = delete;
    Tube& operator=(const Tube&) = delete;

    bool cree() const { return cree_ == 1; }
    // Whether a reader waited on the FIFO until it was let go.
    bool attendu() {
        arreter();
        return attendu_;
    }

private:
    void arreter() {
        {
            const std::lock_guard verrou(mutex_);
            fini_ = true;
        }
        fin_.notify_all();
        if (fil_.joinable())
            fil_.join();
    }
    std::mutex mutex_;
    std::condition_variable fin_;
    bool fini_ = false;
    std::atomic<bool> attendu_ = false;
    std::atomic<int> cree_ = -1; // not yet, no, yes
    std::thread fil_;
};

// Records the ppdev requests with the file each one went to.
struct Journal {
    QStringList appels;
    int reclamationsARefuser = 0; // how many of the next claims fail
    int refusReclamation = 0;     // with this errno
    int refusEcriture = 0;        // errno of the next write, 0 to accept
    quint8 etat = 0;              // what the status register reads
    int lecturesAvantArret = 0;   // SIGINT comes with the read that makes this many
    int lectures = 0;
    // The port goes away under a pattern: `retrait` runs just after the byte written (data or
    // control) that makes this many, 0 for never.
    int retraitApres = 0;
    std::function<void()> retrait;
    int octetsEcrits = 0;
    // Runs in each claim before it is granted or sleeps: a claim that takes time, say.
    std::function<void()> pendantReclamation;

    // Another holder: while `occupe`, a claim sleeps as the kernel's does, until lacher() or a
    // signal that cuts it (EINTR).
    std::atomic<bool> occupe = false;
    std::atomic<bool> enAttente = false;
    std::atomic<int> attentes = 0; // claims that began to sleep
    int tube[2] = {-1, -1};
    QList<int> descripteursReclames;

    Journal() { QVERIFY(::pipe2(tube, O_CLOEXEC) == 0); }
    ~Journal() {
        ::close(tube[0]);
        ::close(tube[1]);
    }
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // The other holder lets go: a sleeping claim, or the next one, is granted.
    void lacher() {
        occupe = false;
        const char un = 1;
        QVERIFY(::write(tube[1], &un, 1) == 1);
    }
};

// Lets go for the other holder once a claim has slept `attentes` times, or after `secours`
// seconds so that a writer that never gives up still ends the test.
class AutreDetenteur {
public:
    AutreDetenteur(Journal& journal, int attentes, int secours = 10)
        : fil_([&journal, attentes, secours, this] {
            for (int i = 0; i < secours * 1000 && !fini_; ++i) {
                if (attentes > 0 && journal.attentes >= attentes && journal.enAttente) {
                    journal.lacher();
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (!fini_)
                journal.lacher();
        }) {}
    ~AutreDetenteur() {
        fini_ = true;
        fil_.join();
    }

private:
    std::atomic<bool> fini_ = false;
    std::thread fil_;
};

class CommandesEspion final : public CommandesPpdev {
public:
    explicit CommandesEspion(Journal& journal)
        : journal_(journal) {}
    int reclamer(int fd) override {
        journal_.appels.append(QStringLiteral("PPCLAIM ") + fichier(fd));
        journal_.descripteursReclames.append(fd);
        if (journal_.pendantReclamation)
            journal_.pendantReclamation();
        if (journal_.reclamationsARefuser > 0) {
            --journal_.reclamationsARefuser;
            errno = journal_.refusReclamation;
            return -1;
        }
        if (journal_.occupe) {
            journal_.enAttente = true;
            ++journal_.attentes;
            // poll() and not read(): like the kernel's claim, a signal cuts it whether or not its
            // handler asks for restarts.
            pollfd lacher{journal_.tube[0], POLLIN, 0};
            char octet = 0;
            const bool lu = ::poll(&lacher, 1, -1) == 1 && ::read(journal_.tube[0], &octet, 1) == 1;
            const int erreur = errno;
            journal_.enAttente = false;
            if (!lu) {
                errno = erreur;
                return -1;
            }
        }
        return 0;
    }
    int relacher(int fd) override {
        journal_.appels.append(QStringLiteral("PPRELEASE ") + fichier(fd));
        return 0;
    }
    int ecrireDonnees(int fd, quint8 octet) override { return noter("PPWDATA", fd, octet); }
    int ecrireControle(int fd, quint8 octet) override { return noter("PPWCONTROL", fd, octet); }
    int lireEtat(int fd, quint8& octet) override {
        journal_.appels.append(QStringLiteral("PPRSTATUS ") + fichier(fd));
        octet = journal_.etat;
        if (++journal_.lectures == journal_.lecturesAvantArret)
            std::raise(SIGINT);
        return 0;
    }

private:
    static QString fichier(int fd) {
        return QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
    }
    int noter(const char* quoi, int fd, quint8 octet) {
        if (journal_.refusEcriture != 0) {
            errno = std::exchange(journal_.refusEcriture, 0);
            return -1;
        }
        journal_.appels.append(QStringLiteral("%1 %2 0x%3")
                                   .arg(QLatin1String(quoi), fichier(fd))
                                   .arg(octet, 2, 16, QLatin1Char('0')));
        if (++journal_.octetsEcrits == journal_.retraitApres && journal_.retrait)
            journal_.retrait();
        return 0;
    }
    Journal& journal_;
};

inline QString reclamation(const QString& peripherique) {
    return QStringLiteral("PPCLAIM ") + peripherique;
}

inline QString liberation(const QString& peripherique) {
    return QStringLiteral("PPRELEASE ") + peripherique;
}

// Whether this process holds the file open.
inline bool ouvertIci(const QString& chemin) {
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == chemin)
            return true;
    return false;
}
