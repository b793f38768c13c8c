// SPDX-License-Identifier: GPL-3.0-or-later
// The name of the user the program runs for, as the remedies name it.
#pragma once

#include <QString>

// The name of the user the program runs for, as a remedy names it ("sudo adduser NAME lp"):
// the account of the real user id, or "$USER" when the system has no account for it.
QString nomUtilisateur();
