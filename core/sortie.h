// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Name of output 1..12 as the window labels it ("D0".."D7", "Strobe", "A.Feed", "Init", "Select").
QString NomSortie(unsigned numero);
