// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader reads of the controls that Qt does not describe as they behave here.
#pragma once

// Gives the controls that the window paints itself (switches, lights, bevels), the mouse buttons,
// the gauge, the countdown, the hold-time field, the port list and the run's announcements what a
// screen reader reads: a role, a name, a state and their actions.
void installerAccessibles();
