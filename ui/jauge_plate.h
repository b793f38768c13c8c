// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProgressBar>

// The run's gauge: a one-pixel black border, a dark green background (#008000) and a lime bar
// (#00FF00) from the left, in flat colours. Drawn by a style of its own rather than through a
// style sheet, whose rule lookups made each redraw of the bar cost as much as the countdown's
// text; the bar still repaints only when its filled part gains a pixel.
class JaugePlate : public QProgressBar {
    Q_OBJECT
public:
    explicit JaugePlate(QWidget* parent = nullptr);

protected:
    bool event(QEvent* evenement) override;
};
