// SPDX-License-Identifier: GPL-3.0-or-later
// The port choice's table of register addresses, and a pattern's two register bytes.
#pragma once

#include "motif.h"

#include <QByteArrayView>
#include <QtGlobal>

#include <array>

// The port choice of the port list (0 = test mode, 1..3 = LPT1..LPT3) and the encoding of a
// pattern into the two register bytes.
namespace registres {

struct AdressesPort {
    quint16 donnees = 0;
    quint16 controle = 0;
};

// The legacy ports LPT1, LPT2 and LPT3, by their base: the data register's address.
inline constexpr std::array<quint16, 3> BasesLegacy{0x3BC, 0x378, 0x278};
// Offsets from a port's base, the same for every port, legacy or on a card.
inline constexpr quint16 DecalageEtat = 1;
inline constexpr quint16 DecalageControle = 2;
// Data, status and control: the addresses the raw route asks the right to, from the base.
inline constexpr quint16 NombreRegistres = 3;

// The two registers of the port at `base`, which the caller keeps below 0x10000 - 2.
constexpr AdressesPort adressesDeBase(quint16 base) {
    return {base, quint16(base + DecalageControle)};
}

// Whether `base` is that of LPT1, LPT2 or LPT3.
bool estBaseLegacy(quint16 base);

inline constexpr int NombreChoix = 4;

// Addresses of the data and control registers for a choice 0..3, both 0 for test mode. Returns
// false for an index outside 0..3 and leaves `adresses` unchanged then.
bool adressesDuChoix(int choix, AdressesPort& adresses);

// Data byte: bit k-1 set when output k (1..8) is on.
quint8 octetDonnees(const Motif& motif);
// The same of a pattern's text: bit k-1 set when character k (1..8) is exactly "1".
quint8 octetDonnees(QByteArrayView motif);

// Control byte: bit 0 when output 9 is off, bit 1 when 10 is off, bit 2 when 11 is on, bit 3
// when 12 is off; bits 4..7 stay 0. The hardware inverts bits 0, 1 and 3, so "1" is a high pin.
quint8 octetControle(const Motif& motif);
quint8 octetControle(QByteArrayView motif);

} // namespace registres
