// SPDX-License-Identifier: GPL-3.0-or-later
// A box made ready for the X window manager before it is first shown: its frame and its time.
#pragma once

class QWidget;

// - Before: the box is not shown yet.
// - After, under X: the window manager has said what frame it will give the box, so that the box
//   is centred with its frame, and Qt's time is the X server's, so that the window manager takes
//   the box for the answer to the user's latest act. Nothing on any other platform.
// Waits on the window's events (no user input) for the answers, half a second at most.
//
// The time, because a close asked through the window manager (Alt+F4, the title bar's button) or
// by the session reaches Qt as a message whose time it does not take: the box then bore the time
// of the last event Qt saw, older than the key the window manager saw. Metacity took it for a
// window that came unasked, denied it the focus and put it beside the window that had it.
void preparerPourLeGestionnaire(QWidget& fenetre);
