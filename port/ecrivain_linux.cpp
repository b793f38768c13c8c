// SPDX-License-Identifier: GPL-3.0-or-later
#include "ecrivain_linux.h"

#include "ecrivain_brut.h"
#include "ecrivain_ppdev.h"
#include "erreur.h"

namespace {

quint16 cleDuPort(quint16 adresse) {
    const std::optional<EcrivainPpdev::Cible> cible = EcrivainPpdev::cibleDe(adresse);
    return cible ? cible->base : adresse;
}

} // namespace

EcrivainLinux::EcrivainLinux()
    : EcrivainLinux(std::make_unique<EcrivainPpdev>(), std::make_unique<EcrivainBrut>()) {}

EcrivainLinux::EcrivainLinux(std::unique_ptr<EcrivainPort> ppdev,
                             std::unique_ptr<EcrivainPort> brut)
    : ppdev_(std::move(ppdev))
    , brut_(std::move(brut)) {}

EcrivainPort& EcrivainLinux::route(quint16 adresse) {
    const quint16 cle = cleDuPort(adresse);
    if (EcrivainPort* choisie = routes_.value(cle)) {
        choisie->preparer(adresse);
        return *choisie;
    }
    // Outside the legacy ports, an address is only known through the kernel's table: raw output
    // there could reach whatever else sits at it.
    const bool legacy = EcrivainPpdev::cibleDe(adresse).has_value();
    QStringList reponses;
    for (EcrivainPort* candidate : {ppdev_.get(), legacy ? brut_.get() : nullptr}) {
        if (!candidate) {
            reponses.append(QStringLiteral("Accès direct (ioperm) : jamais employé hors des "
                                           "adresses de LPT1, LPT2 et LPT3."));
            continue;
        }
        try {
            candidate->preparer(adresse);
            routes_.insert(cle, candidate);
            return *candidate;
        } catch (const RefusSansDetour&) {
            // Another program holds the port through the kernel: raw output would write under it.
            throw;
        } catch (const Erreur& e) {
            reponses.append(e.detail());
        }
    }
    throw Erreur(QStringLiteral("Instruction privilégiée"), reponses.join(QLatin1Char('\n')));
}

void EcrivainLinux::preparer(quint16 adresse) {
    route(adresse);
}

void EcrivainLinux::ecrire(quint16 adresse, quint8 octet) {
    // A prepared address is written through its route as it stands: preparing it again would
    // look the port up between the two registers of a pattern, and could refuse the second.
    EcrivainPort* choisie = routes_.value(cleDuPort(adresse));
    (choisie ? *choisie : route(adresse)).ecrire(adresse, octet);
}

void EcrivainLinux::liberer(quint16 adresse) {
    if (EcrivainPort* choisie = routes_.value(cleDuPort(adresse)))
        choisie->liberer(adresse);
}

QList<PortNoyau> EcrivainLinux::portsSupplementaires() const {
    return ppdev_->portsSupplementaires();
}
