// SPDX-License-Identifier: GPL-3.0-or-later
// The names of the twelve outputs, as the window labels them.
#pragma once

#include <QString>

// Output 1..12: "D0".."D7", "Strobe", "A.Feed", "Init", "Select".
QString NomSortie(unsigned numero);
