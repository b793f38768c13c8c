// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

// Text-to-integer conversion of a hold-time text: leading spaces, then either an optionally
// signed decimal number or an unsigned hexadecimal one ("$", "x", "X", "0x", "0X"), with nothing
// after the last digit. Decimal must fit in 32 signed bits; hexadecimal in 32 bits, read as
// two's complement ("$FFFFFFFF" is -1).
std::optional<qint32> essayerConvertirEntier(QByteArrayView texte);

// As above, but throws Erreur("'<text>' n'est pas une valeur entière correcte") on failure, the
// text quoted by citationCourte().
qint32 convertirEntier(QByteArrayView texte);

// The most characters of a file's text that a message quotes: a box lays out what it is given,
// and a line read from a file can be megabytes long.
constexpr qsizetype CitationMaximale = 200;

// The text for a message: whole up to CitationMaximale characters, else its start and "…".
QString citationCourte(QByteArrayView texte);
