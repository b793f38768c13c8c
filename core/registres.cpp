// SPDX-License-Identifier: GPL-3.0-or-later
#include "registres.h"

namespace registres {

namespace {
// A position beyond the end matches neither '0' nor '1', so a short pattern leaves its missing
// bits clear.
bool caractereEst(QByteArrayView motif, int k, char attendu) {
    return k <= motif.size() && motif[k - 1] == attendu;
}
} // namespace

// `adresses` is written only when the choice is in range. Choice 0 succeeds and gives two zero
// addresses.
bool adressesDuChoix(int choix, AdressesPort& adresses) {
    static constexpr AdressesPort table[NombreChoix] = {
        {0, 0}, {0x3BC, 0x3BE}, {0x378, 0x37A}, {0x278, 0x27A}};
    if (choix < 0 || choix >= NombreChoix)
        return false;
    adresses = table[choix];
    return true;
}

// Character 1 drives the lowest bit: "10100000" gives 0x05.
quint8 octetDonnees(QByteArrayView motif) {
    quint8 octet = 0;
    for (int k = 1; k <= 8; ++k)
        if (caractereEst(motif, k, '1'))
            octet |= quint8(1u << (k - 1));
    return octet;
}

// Characters 9, 10 and 12 set their bit on '0', character 11 on '1': "0000" there gives 0x0B,
// "1111" gives 0x04.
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
