// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>

// Calls its action once, as soon as Qt reports its accessibility active, which it does while an
// assistive technology listens. Qt 6.4 learns it once, during start-up, from the desktop's
// accessibility bus (the bus enabled, or a screen reader running), and tells the program only
// through QAccessible::isActive(); so the watch asks at its construction, then at each event the
// application handles until the answer is yes, and asks no more once it has acted.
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
