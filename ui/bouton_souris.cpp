// SPDX-License-Identifier: GPL-3.0-or-later
#include "bouton_souris.h"

BoutonSouris::BoutonSouris(QWidget* parent)
    : QToolButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(false);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}
