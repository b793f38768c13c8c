// SPDX-License-Identifier: GPL-3.0-or-later
// The port list's items and choice, and the write of a pattern to the chosen port's registers.
#include "port_choisi.h"

#include "choix_port.h"
#include "diagnostic_ports.h"
#include "ecriture_motif.h"
#include "ecrivain_port.h"
#include "erreur.h"
#include "hexadecimal.h"

#include <QSignalBlocker>

#include <algorithm>

PortChoisi::PortChoisi(ChoixPort& liste, EcrivainPort& port, QString racine)
    : liste_(liste)
    , port_(port)
    , racine_(std::move(racine)) {}

void PortChoisi::actualiser() {
    QList<PortNoyau> ports = port_.portsSupplementaires();
    const int choisi = liste_.currentIndex() - registres::NombreChoix;
    const bool supplementaireChoisi = choisi >= 0 && choisi < supplementaires_.size();
    // An item stands for a base address: the port that comes back there under another number
    // keeps its item, which shows the new number.
    const auto aLaBase = [&ports](quint16 base) {
        return std::find_if(ports.begin(), ports.end(),
                            [base](const PortNoyau& p) { return p.base == base; });
    };
    // The chosen port stays while it is chosen, even when the kernel no longer has it: the next
    // write then reports the refusal, and the choice never moves to another address by itself.
    if (supplementaireChoisi && aLaBase(supplementaires_.at(choisi).base) == ports.end()) {
        const PortNoyau& garde = supplementaires_.at(choisi);
        ports.insert(std::find_if(ports.begin(), ports.end(),
                                  [&](const PortNoyau& p) { return p.numero > garde.numero; }),
                     garde);
    }
    if (ports == supplementaires_)
        return;

    const QSignalBlocker silence(liste_);
    while (liste_.count() > registres::NombreChoix)
        liste_.removeItem(liste_.count() - 1);
    for (const PortNoyau& port : ports)
        liste_.addItem(QStringLiteral("Envoyer sur %1 (%2)").arg(port.nom(), hex(port.base)));
    if (supplementaireChoisi)
        liste_.setCurrentIndex(registres::NombreChoix +
                               int(aLaBase(supplementaires_.at(choisi).base) - ports.begin()));
    supplementaires_ = ports;
}

void PortChoisi::choisir() {
    const quint16 avant = adresses_.donnees;
    const int supplementaire = liste_.currentIndex() - registres::NombreChoix;
    if (supplementaire >= 0 && supplementaire < supplementaires_.size())
        adresses_ = registres::adressesDeBase(supplementaires_.at(supplementaire).base);
    else
        registres::adressesDuChoix(liste_.currentIndex(), adresses_);
    // The port left behind keeps its pins but is no longer held, so that another program may
    // use it; the same item picked again holds on.
    if (avant != 0 && adresses_.donnees != avant)
        port_.liberer(avant);
}

bool PortChoisi::ecrit() const {
    return liste_.currentIndex() > 0;
}

void PortChoisi::envoyer(const Motif& motif, const std::function<void()>& aLInstant) const {
    if (ecrit())
        ecrire(port_, adresses_, racine_, motif, aLInstant);
}

FilDeroulement::Envoi PortChoisi::envoiFige() const {
    if (!ecrit())
        return {};
    return [&port = port_, adresses = adresses_,
            racine = racine_](const Motif& motif, const std::function<void()>& aLInstant) {
        ecrire(port, adresses, racine, motif, aLInstant);
    };
}

void PortChoisi::ecrire(EcrivainPort& port, registres::AdressesPort adresses, const QString& racine,
                        const Motif& motif, const std::function<void()>& aLInstant) {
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
