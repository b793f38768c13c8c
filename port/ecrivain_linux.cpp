// SPDX-License-Identifier: GPL-3.0-or-later
// The program's writer on Linux: per port, the kernel's device first, raw output second.
#include "ecrivain_linux.h"

#include "ecrivain_brut.h"
#include "ecrivain_ppdev.h"
#include "essai_routes.h"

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
    // The kernel's device first: it shares the port with other programs, and raw output is
    // the way left where it is missing.
    EcrivainPort& choisie = essayerRoutes<EcrivainPort>(
        {{ppdev_.get()},
         {brut_.get(), QStringLiteral("Accès direct (ioperm) : jamais employé hors des adresses "
                                      "de LPT1, LPT2 et LPT3.")}},
        adresse);
    routes_.insert(cle, &choisie);
    return choisie;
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
