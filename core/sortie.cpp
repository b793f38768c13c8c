// SPDX-License-Identifier: GPL-3.0-or-later
// The names of the twelve outputs, as the window labels them.
#include "sortie.h"

#include <array>

// Reads a 0-based table with a 1-based number, so 9 gives "Strobe"; the caller must keep within
// 1..12.
QString NomSortie(unsigned numero) {
    static const std::array<const char*, 12> noms = {
        "D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "Strobe", "A.Feed", "Init", "Select"};
    Q_ASSERT(numero >= 1 && numero <= noms.size());
    return QString::fromLatin1(noms[numero - 1]);
}
