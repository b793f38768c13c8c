// SPDX-License-Identifier: GPL-3.0-or-later
// The port list, which says when its drop-down list is about to open.
#include "choix_port.h"

#include <QAccessible>

ChoixPort::ChoixPort(QWidget* parent)
    : QComboBox(parent) {
    // Assistive technologies read the chosen port in the description (the name is the list's).
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (QAccessible::isActive()) {
            QAccessibleEvent description(this, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&description);
        }
    });
}

ChoixPort::~ChoixPort() = default;

void ChoixPort::showPopup() {
    // Before the base class sizes the popup to the items.
    Q_EMIT ouverture();
    QComboBox::showPopup();
}
