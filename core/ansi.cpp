// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes of a sequence file as text: the Windows-1252 code page, one character a byte.
#include "ansi.h"

#include <array>

namespace {
// 0x80..0x9F; the rest of the code page matches Latin-1.
constexpr std::array<char16_t, 32> plageC1 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
} // namespace

// One byte gives one QChar, so the string is sized once and filled in place: 0x80 reads entry 0,
// U+20AC, while 0xE9 keeps its value.
QString depuisAnsi(QByteArrayView octets) {
    QString texte(octets.size(), Qt::Uninitialized);
    QChar* sortie = texte.data();
    for (const char c : octets) {
        // Where char is signed, 0x80 would be negative and miss the range test.
        const auto octet = static_cast<unsigned char>(c);
        *sortie++ = (octet >= 0x80 && octet <= 0x9F) ? QChar(plageC1[octet - 0x80]) : QChar(octet);
    }
    return texte;
}
