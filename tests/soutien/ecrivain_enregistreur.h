// SPDX-License-Identifier: GPL-3.0-or-later
// The port writer of tests and benchmarks: it records writes and can refuse them.
#pragma once

#include "ecrivain_port.h"

#include <QList>
#include <QString>

// Records every write instead of touching hardware; can be told to refuse, like a process
// without the right to the ports.
class EcrivainEnregistreur final : public EcrivainPort {
public:
    struct Ecriture {
        quint16 adresse;
        quint8 octet;
        bool operator==(const Ecriture&) const = default;
    };

    void preparer(quint16 adresse) override;
    void ecrire(quint16 adresse, quint8 octet) override;
    void liberer(quint16 adresse) override { liberations.append(adresse); }

    QList<PortNoyau> portsSupplementaires() const override { return supplementaires; }

    QList<Ecriture> ecritures;
    QList<quint16> liberations;
    bool refuser = false;
    QList<PortNoyau> supplementaires;
};
