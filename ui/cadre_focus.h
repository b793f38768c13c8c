// SPDX-License-Identifier: GPL-3.0-or-later
// The dotted focus rectangle that the custom-drawn controls share.
#pragma once

class QPainter;
class QRect;

// Along the inside of `zone`, every other pixel, inverting what is under it: it shows on any
// colour, and drawing it twice takes it away. The painter's settings are as they were after.
void dessinerCadreFocus(QPainter& peintre, const QRect& zone);
