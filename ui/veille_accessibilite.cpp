// SPDX-License-Identifier: GPL-3.0-or-later
// Calls an action once, as soon as Qt reports its accessibility active (an assistive technology
// listens).
#include "veille_accessibilite.h"

#include <QAccessible>
#include <QCoreApplication>

VeilleAccessibilite::VeilleAccessibilite(std::function<void()> action)
    : action_(std::move(action)) {
    if (QAccessible::isActive()) {
        action_();
        return;
    }
    attend_ = true;
    QCoreApplication::instance()->installEventFilter(this);
}

VeilleAccessibilite::~VeilleAccessibilite() {
    if (attend_)
        QCoreApplication::instance()->removeEventFilter(this);
}

bool VeilleAccessibilite::eventFilter(QObject*, QEvent*) {
    // The event that follows the activation, a key press among them, finds the action done.
    if (attend_ && QAccessible::isActive()) {
        attend_ = false;
        QCoreApplication::instance()->removeEventFilter(this);
        action_();
    }
    return false;
}
