// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QPainter;
class QRect;

// The dotted focus rectangle along the inside of `zone`, every other pixel, inverting what is
// under it, so that it shows on any colour and drawing it twice takes it away.
void dessinerCadreFocus(QPainter& peintre, const QRect& zone);
