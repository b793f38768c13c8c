// SPDX-License-Identifier: GPL-3.0-or-later
// The lights' panel: reached from the keyboard, it shows its focus by a dotted frame inside its
// bevel.
#pragma once

#include <QFrame>

class Panneau : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent* evenement) override;
};
