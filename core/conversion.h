// SPDX-License-Identifier: GPL-3.0-or-later
// A hold-time text read as a whole number, and the short quotation of a text in a message.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

// A hold-time text as a whole number, or nothing when it is none:
// - leading spaces, then an optionally signed decimal number, or an unsigned hexadecimal one after
//   "$", "x", "X", "0x" or "0X"; nothing after the last digit;
// - decimal fits in 32 signed bits; hexadecimal in 32 bits, read as two's complement
//   ("$FFFFFFFF" is -1).
std::optional<qint32> essayerConvertirEntier(QByteArrayView texte);

// As above; a text that is no number throws Erreur("'<text>' n'est pas une valeur entière
// correcte"), the text quoted by citationCourte() and escaped.
qint32 convertirEntier(QByteArrayView texte);

// The most characters of a file's text that a message quotes: a box lays out what it is given,
// and a line read from a file can be megabytes long.
constexpr qsizetype CitationMaximale = 200;

// The text for a message: whole up to CitationMaximale characters, else its start and "…".
QString citationCourte(QByteArrayView texte);
