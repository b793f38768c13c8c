// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a port's five status inputs, raw first, then through the kernel's device.
#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class EcrivainPpdev;

// Reads a port's status register, at base + 1: the five inputs Error, Select, Paper-End, Ack and
// Busy in bits 3 to 7, as the port's hardware gives them (Busy's bit is the inverse of its pin).
// Nothing is written to the port.
class LecteurEtat {
public:
    virtual ~LecteurEtat() = default;
    // Makes the port's status readable; throws RefusPort.
    virtual void preparer(quint16 base) = 0;
    virtual quint8 lire(quint16 base) = 0;
};

// Raw port input (ioperm + inb) where the process holds the right, or takes it as root.
class LecteurBrut final : public LecteurEtat {
public:
    void preparer(quint16 base) override;
    quint8 lire(quint16 base) override;

    // The refusal's detail for `erreur`, the errno of ioperm() for the status register `adresse`.
    static QString detailRefus(quint16 adresse, int erreur);
};

// Through the kernel's device, claimed at preparer() and held.
class LecteurPpdev final : public LecteurEtat {
public:
    explicit LecteurPpdev(std::unique_ptr<EcrivainPpdev> ppdev);
    ~LecteurPpdev() override;
    void preparer(quint16 base) override;
    quint8 lire(quint16 base) override;

private:
    std::unique_ptr<EcrivainPpdev> ppdev_;
};

// The program's reader; the route found at a port's first preparer() is kept while that port is
// read.
// - Raw input first, for the three legacy ports only: it claims nothing, so the control lines stay
//   as they are, where a ppdev claim makes the kernel put back the control byte it keeps for the
//   device.
// - The kernel's device second.
class LecteurEtatLinux final : public LecteurEtat {
public:
    // The real routes: inb, then /dev/parportN.
    LecteurEtatLinux();
    LecteurEtatLinux(std::unique_ptr<LecteurEtat> brut, std::unique_ptr<LecteurEtat> ppdev);

    void preparer(quint16 base) override;
    quint8 lire(quint16 base) override;

private:
    std::unique_ptr<LecteurEtat> brut_;
    std::unique_ptr<LecteurEtat> ppdev_;
    LecteurEtat* route_ = nullptr;
    quint16 base_ = 0;
};
