// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Before a box is first shown under X: the window manager is asked what frame it will give it,
// so that the box is centred with its frame, and Qt's time is brought up to the X server's, so
// that the window manager takes the box for the answer to the user's latest act.
//
// A close asked through the window manager (Alt+F4, the title bar's button) or by the session
// reaches Qt as a message whose time it does not take: the box then bore the time of the last
// event Qt saw, older than the key the window manager saw. Metacity took it for a window that
// came unasked, denied it the focus and put it beside the window that had it.
//
// Does nothing on any other platform. Waits on the window's events (no user input) a few
// hundredths of a second at most.
void preparerPourLeGestionnaire(QWidget& fenetre);
