// SPDX-License-Identifier: GPL-3.0-or-later
// A pattern of the twelve outputs as a value: what the lights show and the port's bytes encode.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

// Output k (1..12) is on when its character is exactly "1", and off when it is exactly "0". A
// line's characters are never validated: one that is neither is kept as such, since the control
// register reads "not 0" where the lights read "not 1" (see registres::octetControle).
class Motif {
public:
    static constexpr int NombreSorties = 12;

    // Every output neither on nor off, as an empty text reads.
    constexpr Motif() = default;

    // From a step line or a bare pattern: its first twelve characters; missing ones are neither.
    static Motif lu(QByteArrayView texte);
    // Every output on (`active`) or every output off.
    static constexpr Motif toutA(bool active) {
        Motif m;
        (active ? m.actives_ : m.eteintes_) = Toutes;
        return m;
    }

    // Before: 1 <= k <= 12, else false.
    bool active(int k) const { return k >= 1 && k <= NombreSorties && (actives_ >> (k - 1)) & 1u; }
    bool eteinte(int k) const {
        return k >= 1 && k <= NombreSorties && (eteintes_ >> (k - 1)) & 1u;
    }
    // Sets output k (1..12) on or off.
    void mettre(int k, bool active);

    // "1" for each output on, "0" for every other: the text of a pattern that is only on or off.
    QByteArray texte() const;

    friend constexpr bool operator==(const Motif&, const Motif&) = default;

private:
    static constexpr quint16 Toutes = (1u << NombreSorties) - 1;
    // Bit k-1: output k on; output k off.
    quint16 actives_ = 0;
    quint16 eteintes_ = 0;
};
