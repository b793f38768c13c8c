// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

// Whether the line feeds and tabs of a text are its own layout (a usage, a detail of several
// lines, a message of Qt's), or part of what it quotes.
enum class MiseEnPage { Echappee, Gardee };

// A text for a terminal or a pipe: each control character (C0, DEL and C1, U+0000 to U+001F and
// U+007F to U+009F) written as "\x" and two upper-case hexadecimal digits, so that nothing taken
// from a file, a name or an argument drives the terminal that shows it ("\x1B[2J" clears
// nothing). With MiseEnPage::Gardee, line feeds and tabs stay; every other character is kept.
QString echapperControles(QStringView texte, MiseEnPage miseEnPage = MiseEnPage::Echappee);
