// SPDX-License-Identifier: GPL-3.0-or-later
// The escaping of control and direction characters in a text that the program shows.
#pragma once

#include <QString>
#include <QStringView>

// Whether the line feeds and tabs of a text are its own layout (a usage, a detail of several
// lines, a message of Qt's), or part of what it quotes.
enum class MiseEnPage { Echappee, Gardee };

// A text for a terminal, a pipe or a box, so that nothing taken from a device, a file, a name or
// an argument drives what shows it ("\x1B[2J" clears nothing), starts a line of its own or turns
// the text around it:
// - each control character (C0, DEL and C1: U+0000 to U+001F, U+007F to U+009F) becomes "\x" and
//   two upper-case hexadecimal digits; with MiseEnPage::Gardee, line feeds and tabs stay;
// - each Unicode direction control (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069)
//   becomes "\u" and four;
// - every other character stays.
// Escape a value where it is quoted, with the default: the text around it may then keep its own
// line breaks.
QString echapperControles(QStringView texte, MiseEnPage miseEnPage = MiseEnPage::Echappee);
