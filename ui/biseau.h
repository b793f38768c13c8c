// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// An etched vertical line along the left edge.
class Biseau : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override;
};
