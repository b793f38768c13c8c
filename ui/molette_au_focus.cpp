// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps a passing wheel from changing a control that does not have the keyboard focus.
#include "molette_au_focus.h"

#include <QEvent>
#include <QWidget>

void MoletteAuFocus::appliquer(QWidget* controle) {
    // Qt's wheel focus would hand the control the focus before the filter sees the wheel.
    controle->setFocusPolicy(Qt::StrongFocus);
    controle->installEventFilter(new MoletteAuFocus(controle));
}

bool MoletteAuFocus::eventFilter(QObject* objet, QEvent* evenement) {
    if (evenement->type() == QEvent::Wheel && !static_cast<QWidget*>(objet)->hasFocus()) {
        evenement->ignore();
        return true;
    }
    return false;
}
