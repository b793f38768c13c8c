// SPDX-License-Identifier: GPL-3.0-or-later
// Writing through the kernel's parallel-port device, /dev/parportN (ppdev).
#pragma once

#include "ecrivain_port.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <sys/types.h>

// The ppdev requests the writer and the reader of the inputs make. They sit behind this seam so
// that the claim and the writes can be checked without a port; the default ones are the real ioctl
// calls. Each returns 0, or -1 with errno set, like ioctl.
class CommandesPpdev {
public:
    virtual ~CommandesPpdev() = default;
    virtual int reclamer(int fd);
    virtual int relacher(int fd);
    virtual int ecrireDonnees(int fd, quint8 octet);
    virtual int ecrireControle(int fd, quint8 octet);
    // The status register as the port holds it: Busy's bit is the inverse of its pin.
    virtual int lireEtat(int fd, quint8& octet);
};

// Writes through the kernel's parallel-port device, /dev/parportN. One writer serves the whole
// process.
// - A port's device is found by the base address that the kernel reports for each port (it numbers
//   them in the order it found them): the three legacy ports, and those of PCI and PCIe cards at
//   other bases.
// - A device is opened and claimed at the first preparer() or ecrire() for its port, and stays
//   claimed until liberer(); the next preparer() claims it again on the same descriptor, and the
//   kernel then puts back the program's own control byte.
// - A claim waits at most DelaiReservationMs for another holder to let go, and no longer than a
//   stop asked meanwhile (ReservationInterrompue); one given up closes its descriptor, so that the
//   kernel keeps no claim queued to grant later.
// - Before each preparer() and after each byte written, the port's device is looked at: a port
//   that went away is refused and forgotten, and its base looked for afresh at the next call,
//   under whatever number the kernel gives it then.
class EcrivainPpdev final : public EcrivainPort {
public:
    enum class Registre { Donnees, Controle };
    struct Cible {
        quint16 base;
        Registre registre;
        bool operator==(const Cible&) const = default;
    };

    // Long enough for a printer driver between two pages, short enough for the window.
    static constexpr int DelaiReservationMs = 1000;

    // `racineParports` holds one directory per kernel port (parportN/base-addr); `racineDev` holds
    // the devices. Nothing is read or opened here.
    explicit EcrivainPpdev(QString racineParports = QStringLiteral("/proc/sys/dev/parport"),
                           QString racineDev = QStringLiteral("/dev"),
                           std::unique_ptr<CommandesPpdev> commandes = nullptr);
    ~EcrivainPpdev() override;
    EcrivainPpdev(const EcrivainPpdev&) = delete;
    EcrivainPpdev& operator=(const EcrivainPpdev&) = delete;

    // The legacy port and register of an address: base + 0 is data, base + 2 control. Any other
    // address, the status register included, has none.
    static std::optional<Cible> cibleDe(quint16 adresse);

    // The device whose kernel port has this base address, or an empty text when there is none.
    QString peripheriqueDe(quint16 base) const;

    void preparer(quint16 adresse) override;
    // Writes without looking the port up again, which the pair's preparer() has just done; then
    // refuses the byte when the device has gone meanwhile, the pattern perhaps half received.
    void ecrire(quint16 adresse, quint8 octet) override;
    void liberer(quint16 adresse) override;
    QList<PortNoyau> portsSupplementaires() const override;

    // The status register of the port at `base`, through its device, claimed as for a write:
    // the claim makes the kernel put back the control byte it keeps for the device (0x0C for a
    // new one), which moves the control lines. Throws as preparer() does.
    quint8 lireEtat(quint16 base);

private:
    // An open device; a port is in ports_ only while its descriptor is open.
    struct Port {
        QString peripherique;
        QString dossier;   // the kernel's directory of the port, parportN
        QByteArray chemin; // the device, encoded once for the checks around each pattern
        dev_t systeme = 0; // the device's file as it was opened
        ino_t inode = 0;
        int fd = -1;
        bool reclame = false;
    };
    // Whether the device's file is still the one that was opened.
    static bool present(const Port& port);
    using Ports = std::map<quint16, Port>;

    // The register of an address on a port at another base: one open here, or one the kernel
    // knows now.
    std::optional<Cible> cibleSupplementaire(quint16 adresse) const;
    std::optional<Cible> cible(quint16 adresse) const;
    Port& portPret(quint16 adresse, Cible& cible, bool verifier);
    Port& ouvrir(quint16 base);
    void reclamer(Ports::iterator port, quint16 base);
    void fermer(Ports::iterator port);

    QString racineParports_;
    QString racineDev_;
    std::unique_ptr<CommandesPpdev> commandes_;
    // By base address.
    Ports ports_;
};

// What to do about a parallel-port device that cannot be opened, by the system's answer: a
// sentence that starts with a space, or an empty text.
QString remedeOuverturePpdev(int erreur);
