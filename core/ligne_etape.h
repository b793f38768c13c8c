// SPDX-License-Identifier: GPL-3.0-or-later
// A step line read and composed by position.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

// A step line is read by position only: pattern = characters 1..12, hold-time text = 19..end,
// display text = 15..end (at most 255). Lines are kept as their exact bytes; nothing validates
// them.
namespace ligne {

inline constexpr qsizetype LongueurMotif = 12;
inline constexpr qsizetype DebutTempo = 18;     // 0-based index of character 19
inline constexpr qsizetype DebutAffichage = 14; // 0-based index of character 15
inline constexpr qsizetype LongueurMaxTexte = 255;
inline constexpr QByteArrayView Separateur = ", T = ";

inline constexpr QByteArrayView ToutAZero = "000000000000";
inline constexpr QByteArrayView ToutAUn = "111111111111";

QByteArrayView motif(QByteArrayView ligne);
QByteArrayView texteTempo(QByteArrayView ligne);
QByteArrayView texteAffiche(QByteArrayView ligne);

// True when character k (1-based) of the text is exactly "1".
bool estActive(QByteArrayView texte, int k);

// Pattern followed by ", T = " and the hold time in decimal.
QByteArray composer(QByteArrayView motif, int tempo);

// The rewrite of a selected line from a step line: its first 12 characters, ", T = ", then its
// characters from the 19th on, at most 255 of them.
QByteArray reecrire(QByteArrayView source);

} // namespace ligne
