// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For a program given the CAP_SYS_RAWIO file capability and run by a normal user: takes the raw
// I/O permission for the three legacy parallel ports now, then drops every capability, so that
// the window and the file dialogs run with a normal user's rights only. Root is left as it is
// (the raw route takes its permission when first needed), and so is a process without
// capabilities. Capabilities and I/O permissions belong to a thread: call it first in main(),
// before QApplication starts any thread. Aborts if the capabilities cannot be dropped.
void preparerDroitsPort();
