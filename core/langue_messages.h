// SPDX-License-Identifier: GPL-3.0-or-later
// The rule that chooses whether the messages said outside the window get an English line.
#pragma once

// Whether the language of messages (LC_ALL, LC_MESSAGES or LANG, the first one set) is English:
// the program then adds an English line after the French of what it says outside the window.
bool messagesEnAnglais();
