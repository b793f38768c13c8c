// SPDX-License-Identifier: GPL-3.0-or-later
// A UTF-8 character set for the process where its environment gives none.
#pragma once

// Qt needs a UTF-8 character set, and would otherwise switch to one itself and say so on standard
// error at every start, where the environment gives none (no locale at all, as in a root shell or
// cron; LANG=C; a locale in another encoding).
// - Before: the application object does not exist yet; it reads the environment again, and would
//   undo a setlocale() of the program's own.
// - After: LC_CTYPE in the process's environment is the UTF-8 form of the locale, or C.UTF-8; an
//   LC_ALL that stood in the way is replaced by its value in each of the other categories, so
//   that the messages, the numbers and the language Qt chooses stay as they were. Nothing changes
//   where the character set is UTF-8 already.
void choisirCodageUtf8();
