// SPDX-License-Identifier: GPL-3.0-or-later
#include "registres.h"

#include <algorithm>

namespace registres {

namespace {
bool caractereEst(QByteArrayView motif, int k, char attendu) {
    return k <= motif.size() && motif[k - 1] == attendu;
}
} // namespace

bool estBaseLegacy(quint16 base) {
    return std::find(BasesLegacy.begin(), BasesLegacy.end(), base) != BasesLegacy.end();
}

bool adressesDuChoix(int choix, AdressesPort& adresses) {
    static constexpr AdressesPort table[NombreChoix] = {{0, 0},
                                                        adressesDeBase(BasesLegacy[0]),
                                                        adressesDeBase(BasesLegacy[1]),
                                                        adressesDeBase(BasesLegacy[2])};
    if (choix < 0 || choix >= NombreChoix)
        return false;
    adresses = table[choix];
    return true;
}

quint8 octetDonnees(QByteArrayView motif) {
    quint8 octet = 0;
    for (int k = 1; k <= 8; ++k)
        if (caractereEst(motif, k, '1'))
            octet |= quint8(1u << (k - 1));
    return octet;
}

quint8 octetControle(QByteArrayView motif) {
    quint8 octet = 0;
    if (caractereEst(motif, 9, '0'))
        octet |= 0x01;
    if (caractereEst(motif, 10, '0'))
        octet |= 0x02;
    if (caractereEst(motif, 11, '1'))
        octet |= 0x04;
    if (caractereEst(motif, 12, '0'))
        octet |= 0x08;
    return octet;
}

} // namespace registres
