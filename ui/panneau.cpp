// SPDX-License-Identifier: GPL-3.0-or-later
// The lights' panel: reached from the keyboard, it shows its focus by a dotted frame inside its
// bevel.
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
