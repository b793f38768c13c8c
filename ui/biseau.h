// SPDX-License-Identifier: GPL-3.0-or-later
// An etched vertical line along its left edge: the panel's leader from a caption to its light.
#pragma once

#include <QWidget>

class Biseau : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override;
};
