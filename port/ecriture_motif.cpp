// SPDX-License-Identifier: GPL-3.0-or-later
// The write of a pattern to a port as its pair of register bytes.
#include "ecriture_motif.h"

#include "signaux_fin.h"

void ecrireMotif(EcrivainPort& port, registres::AdressesPort adresses, QByteArrayView motif,
                 const std::function<void()>& aLInstant) {
    ecrireMotif(port, adresses, Motif::lu(motif), aLInstant);
}

void ecrireMotif(EcrivainPort& port, registres::AdressesPort adresses, const Motif& motif,
                 const std::function<void()>& aLInstant) {
    const quint8 donnees = registres::octetDonnees(motif);
    const quint8 controle = registres::octetControle(motif);
    port.preparer(adresses.donnees);
    port.preparer(adresses.controle);
    if (aLInstant)
        aLInstant();
    // The outputs never keep half of the new pattern and half of the old.
    const SignauxDeFinRetenus retenus;
    port.ecrire(adresses.donnees, donnees);
    port.ecrire(adresses.controle, controle);
}
