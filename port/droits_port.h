// SPDX-License-Identifier: GPL-3.0-or-later
// At start-up: the raw I/O right taken for the legacy ports, then every capability dropped.
#pragma once

// For a program given the CAP_SYS_RAWIO file capability and run by a normal user.
// - Before: first in main(), before QApplication starts any thread: capabilities and I/O
//   permissions belong to a thread, and those made later inherit them.
// - After: the raw I/O permission for the three legacy ports is taken where the kernel grants
//   it, and every capability is dropped, so that the window and the file dialogs run with a
//   normal user's rights only; the program aborts if they cannot be dropped.
// - Root is left as it is (the raw route takes its permission when first needed), and so is a
//   process without capabilities.
void preparerDroitsPort();
