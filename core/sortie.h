// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

// Name of output 1..12 as the window labels it ("D0".."D7", "Strobe", "A.Feed", "Init", "Select").
QString NomSortie(unsigned numero);

// A pattern in words, as the light panel tells it to a screen reader: the outputs at 1 by their
// labels in the window's order ("Sorties à 1 : D0, D3, Strobe"), or "Aucune sortie à 1". Only
// characters 1 to 12 count, and only a "1" is at 1, as on the lights.
QString SortiesAUn(QByteArrayView motif);
