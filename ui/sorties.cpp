// SPDX-License-Identifier: GPL-3.0-or-later
// Applying an output pattern: the port registers, the indicator lights and the switches.
#include "tfmprincipale.h"

#include "bouton_souris.h"
#include "choix_port.h"
#include "diagnostic_ports.h"
#include "ecriture_motif.h"
#include "ecrivain_port.h"
#include "en_mots.h"
#include "erreur.h"
#include "hexadecimal.h"
#include "interrupteur.h"
#include "registres.h"
#include "sortie.h"
#include "voyant.h"

#include <QSignalBlocker>

#include <algorithm>

namespace {
const QColor Rouge(0xFF, 0x00, 0x00);
const QColor Vert(0x00, 0xFF, 0x00);

// The output number carried by a name such as "Led12" or "INTER3", or 0.
int numeroDansLeNom(const QString& nom, const QString& prefixe) {
    if (nom.left(prefixe.size()).toUpper() != prefixe)
        return 0;
    bool ok = false;
    const int numero = nom.mid(prefixe.size(), 2).toInt(&ok);
    return ok && numero >= 1 && numero <= 12 ? numero : 0;
}
} // namespace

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

void TfmPrincipale::AfficherLeds(const Motif& motif) {
    const QString prefixe = QStringLiteral("LED");
    for (Voyant* voyant : findChildren<Voyant*>()) {
        const int n = numeroDansLeNom(voyant->objectName(), prefixe);
        if (n == 0)
            continue;
        const bool active = motif.active(n);
        voyant->setCouleur(active ? Rouge : Vert);
        voyant->setToolTip(
            QStringLiteral("Sortie ") + NomSortie(unsigned(n)) +
            (active ? QStringLiteral(" : activée") : QStringLiteral(" : desactivée")));
    }
    // The panel says the whole pattern at once; a screen reader hears it only when it changes.
    const QString nom = mots::panneau(motif.texte());
    if (Panel1->accessibleName() != nom)
        Panel1->setAccessibleName(nom);
}

void TfmPrincipale::AfficherInters(const Motif& motif) {
    const QPixmap marche(QStringLiteral(":/INTER_MARCHE"));
    const QPixmap arret(QStringLiteral(":/INTER_ARRET"));
    const QString prefixe = QStringLiteral("INTER");
    for (Interrupteur* inter : findChildren<Interrupteur*>()) {
        const int n = numeroDansLeNom(inter->objectName(), prefixe);
        if (n == 0)
            continue;
        const bool active = motif.active(n);
        inter->setImage(active ? marche : arret);
        inter->setTag(active ? 1 : 0);
    }
}
