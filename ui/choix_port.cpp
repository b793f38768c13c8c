// SPDX-License-Identifier: GPL-3.0-or-later
#include "choix_port.h"

ChoixPort::ChoixPort(QWidget* parent)
    : QComboBox(parent) {}

ChoixPort::~ChoixPort() = default;

void ChoixPort::showPopup() {
    // Before the base class sizes the popup to the items.
    Q_EMIT ouverture();
    QComboBox::showPopup();
}
