// SPDX-License-Identifier: GPL-3.0-or-later
// The port choice, and the write of a pattern to the chosen port's two registers.
#include "tfmprincipale.h"

#include "choix_port.h"
#include "diagnostic_ports.h"
#include "ecriture_motif.h"
#include "ecrivain_port.h"
#include "erreur.h"
#include "hexadecimal.h"
#include "registres.h"

#include <QSignalBlocker>

#include <algorithm>

void TfmPrincipale::actualiserPorts() {
    QList<PortNoyau> ports = services_.port.portsSupplementaires();
    const int choisi = cbListeActionPort->currentIndex() - registres::NombreChoix;
    const bool supplementaireChoisi = choisi >= 0 && choisi < portsSupplementaires_.size();
    // An item stands for a base address: the port that comes back there under another number
    // keeps its item, which shows the new number.
    const auto aLaBase = [&ports](quint16 base) {
        return std::find_if(ports.begin(), ports.end(),
                            [base](const PortNoyau& p) { return p.base == base; });
    };
    // The chosen port stays while it is chosen, even when the kernel no longer has it: the next
    // write then reports the refusal, and the choice never moves to another address by itself.
    if (supplementaireChoisi && aLaBase(portsSupplementaires_.at(choisi).base) == ports.end()) {
        const PortNoyau& garde = portsSupplementaires_.at(choisi);
        ports.insert(std::find_if(ports.begin(), ports.end(),
                                  [&](const PortNoyau& p) { return p.numero > garde.numero; }),
                     garde);
    }
    if (ports == portsSupplementaires_)
        return;

    const QSignalBlocker silence(cbListeActionPort);
    while (cbListeActionPort->count() > registres::NombreChoix)
        cbListeActionPort->removeItem(cbListeActionPort->count() - 1);
    for (const PortNoyau& port : ports)
        cbListeActionPort->addItem(
            QStringLiteral("Envoyer sur %1 (%2)").arg(port.nom(), hex(port.base)));
    if (supplementaireChoisi)
        cbListeActionPort->setCurrentIndex(
            registres::NombreChoix +
            int(aLaBase(portsSupplementaires_.at(choisi).base) - ports.begin()));
    portsSupplementaires_ = ports;
}

void TfmPrincipale::cbListeActionPortChange() {
    if (occupee())
        return;
    const quint16 avant = PortDonnees_;
    const int supplementaire = cbListeActionPort->currentIndex() - registres::NombreChoix;
    if (supplementaire >= 0 && supplementaire < portsSupplementaires_.size()) {
        const registres::AdressesPort adresses =
            registres::adressesDeBase(portsSupplementaires_.at(supplementaire).base);
        PortDonnees_ = adresses.donnees;
        PortControle_ = adresses.controle;
    } else {
        registres::AdressesPort adresses{PortDonnees_, PortControle_};
        if (registres::adressesDuChoix(cbListeActionPort->currentIndex(), adresses)) {
            PortDonnees_ = adresses.donnees;
            PortControle_ = adresses.controle;
        }
    }
    // The port left behind keeps its pins but is no longer held, so that another program may
    // use it; the same item picked again holds on.
    if (avant != 0 && PortDonnees_ != avant)
        services_.port.liberer(avant);
}

void TfmPrincipale::EnvoyerSurPort(const Motif& motif, const std::function<void()>& aLInstant) {
    // Test mode, or no port chosen yet.
    if (cbListeActionPort->currentIndex() <= 0)
        return;
    ecrireSurPort(services_.port, {PortDonnees_, PortControle_}, services_.racineSysteme, motif,
                  aLInstant);
}

void TfmPrincipale::ecrireSurPort(EcrivainPort& port, registres::AdressesPort adresses,
                                  const QString& racine, const Motif& motif,
                                  const std::function<void()>& aLInstant) {
    try {
        ecrireMotif(port, adresses, motif, aLInstant);
    } catch (const ReservationInterrompue&) {
        // A stop, not a port at fault: the run ends as between two steps.
        throw;
    } catch (const RefusSansDetour& erreur) {
        // A port gone under the program: what became of the pattern comes first.
        const QString explication = explicationDuRefus(racine, adresses.donnees);
        if (explication.isEmpty())
            throw;
        throw RefusSansDetour(erreur.detail() + QLatin1Char('\n') + explication);
    } catch (const RefusPort&) {
        // A port that the kernel lacks: why it lacks it says more than each route's refusal.
        const QString explication = explicationDuRefus(racine, adresses.donnees);
        if (explication.isEmpty())
            throw;
        throw RefusPort(explication);
    }
}
