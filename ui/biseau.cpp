// SPDX-License-Identifier: GPL-3.0-or-later
// An etched vertical line along its left edge: the panel's leader from a caption to its light.
#include "biseau.h"

#include <QPainter>

// Two adjacent one-pixel columns, dark then light, form the groove; height() - 1 is the last row.
void Biseau::paintEvent(QPaintEvent*) {
    QPainter peintre(this);
    peintre.setPen(palette().color(QPalette::Dark));
    peintre.drawLine(0, 0, 0, height() - 1);
    peintre.setPen(palette().color(QPalette::Light));
    peintre.drawLine(1, 0, 1, height() - 1);
}
