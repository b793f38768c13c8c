// SPDX-License-Identifier: GPL-3.0-or-later
#include "panneau.h"

#include "cadre_focus.h"

#include <QPainter>

void Panneau::paintEvent(QPaintEvent* evenement) {
    QFrame::paintEvent(evenement);
    if (!hasFocus())
        return;
    QPainter peintre(this);
    dessinerCadreFocus(peintre, contentsRect().adjusted(1, 1, -1, -1));
}
