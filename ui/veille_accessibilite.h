// SPDX-License-Identifier: GPL-3.0-or-later
// Calls an action once, as soon as Qt reports its accessibility active (an assistive technology
// listens).
#pragma once

#include <QObject>
#include <functional>

// Qt 6.4 learns it once, during start-up, from the desktop's accessibility bus (the bus enabled,
// or a screen reader running), and tells the program only through QAccessible::isActive(). So the
// watch:
// - asks at its construction, and acts at once on a yes;
// - otherwise asks at each event the application handles, until the answer is yes;
// - asks no more once it has acted.
class VeilleAccessibilite final : public QObject {
    Q_OBJECT
public:
    explicit VeilleAccessibilite(std::function<void()> action);
    ~VeilleAccessibilite() override;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    std::function<void()> action_;
    bool attend_ = false;
};
