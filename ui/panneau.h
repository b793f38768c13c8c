// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>

// A panel that, reached from the keyboard, shows its focus by a dotted frame inside its bevel.
class Panneau : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent* evenement) override;
};
