// SPDX-License-Identifier: GPL-3.0-or-later
// A pattern read from its text, and written back as one.
#include "motif.h"

#include <algorithm>

// Character i sets bit i in one mask at most: "1x0" gives `actives_` 0b001 and `eteintes_` 0b100,
// with output 2 in neither.
Motif Motif::lu(QByteArrayView texte) {
    Motif m;
    const qsizetype n = std::min<qsizetype>(texte.size(), NombreSorties);
    for (qsizetype i = 0; i < n; ++i) {
        if (texte[i] == '1')
            m.actives_ |= quint16(1u << i);
        else if (texte[i] == '0')
            m.eteintes_ |= quint16(1u << i);
    }
    return m;
}

void Motif::mettre(int k, bool active) {
    Q_ASSERT(k >= 1 && k <= NombreSorties);
    const quint16 bit = quint16(1u << (k - 1));
    // The bit enters one mask as it leaves the other, so no output is ever both on and off.
    actives_ = active ? quint16(actives_ | bit) : quint16(actives_ & ~bit);
    eteintes_ = active ? quint16(eteintes_ & ~bit) : quint16(eteintes_ | bit);
}

// An output that is neither on nor off is written "0", so reading this text back makes it off.
QByteArray Motif::texte() const {
    QByteArray t(NombreSorties, '0');
    for (int k = 1; k <= NombreSorties; ++k)
        if (active(k))
            t[k - 1] = '1';
    return t;
}
