// SPDX-License-Identifier: GPL-3.0-or-later
// The port choice's addresses and the encoding of a pattern into its two register bytes.
#include "registres.h"

#include <algorithm>

namespace registres {

bool estBaseLegacy(quint16 base) {
    return std::find(BasesLegacy.begin(), BasesLegacy.end(), base) != BasesLegacy.end();
}

bool adressesDuChoix(int choix, AdressesPort& adresses) {
    // Indexed by the choice itself: 1 gives 0x3BC and 0x3BE, 2 gives 0x378 and 0x37A.
    static constexpr AdressesPort table[NombreChoix] = {{0, 0},
                                                        adressesDeBase(BasesLegacy[0]),
                                                        adressesDeBase(BasesLegacy[1]),
                                                        adressesDeBase(BasesLegacy[2])};
    if (choix < 0 || choix >= NombreChoix)
        return false;
    adresses = table[choix];
    return true;
}

// Outputs 9 to 12 play no part here; with only outputs 1 and 8 on, the byte is 0x81.
quint8 octetDonnees(const Motif& motif) {
    quint8 octet = 0;
    for (int k = 1; k <= 8; ++k)
        if (motif.active(k))
            octet |= quint8(1u << (k - 1));
    return octet;
}

quint8 octetDonnees(QByteArrayView motif) {
    return octetDonnees(Motif::lu(motif));
}

// All outputs off give 0x01 | 0x02 | 0x08 = 0x0B; all on give 0x04.
quint8 octetControle(const Motif& motif) {
    quint8 octet = 0;
    // Tests "off" rather than "not on": a character that is neither leaves the bit at 0, just as
    // "1" does. For output 11 it reads like "0" instead.
    if (motif.eteinte(9))
        octet |= 0x01;
    if (motif.eteinte(10))
        octet |= 0x02;
    if (motif.active(11))
        octet |= 0x04;
    if (motif.eteinte(12))
        octet |= 0x08;
    return octet;
}

quint8 octetControle(QByteArrayView motif) {
    return octetControle(Motif::lu(motif));
}

} // namespace registres
