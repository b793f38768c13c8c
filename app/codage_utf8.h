// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Gives the program a UTF-8 character set where its environment gives none (no locale at all, as
// in a root shell or cron; LANG=C; a locale in another encoding): Qt needs one, and would
// otherwise switch to it itself and say so on standard error at every start. Sets LC_CTYPE in the
// process's own environment to the UTF-8 form of the locale, or to C.UTF-8; an LC_ALL that stood
// in the way is replaced by the same value in each of the other categories, so that the messages,
// the numbers and the language Qt chooses stay as they were. Nothing when the environment's
// character set is UTF-8 already. Before the application object exists, which reads the
// environment again (a setlocale() of the program's own would be undone then).
void choisirCodageUtf8();
