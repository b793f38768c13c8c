// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProgressBar>

// The run's gauge: a one-pixel black border, a dark green background (#008000) and a lime bar
// (#00FF00) from the left, in flat colours. Painted here rather than through a style sheet, whose
// rule lookups made each redraw of the bar cost as much as the countdown's text.
class JaugePlate : public QProgressBar {
    Q_OBJECT
public:
    explicit JaugePlate(QWidget* parent = nullptr);

    // The width of the bar inside the border, in pixels, for the current value.
    int largeurBarre() const;

protected:
    bool event(QEvent* evenement) override;
    void paintEvent(QPaintEvent*) override;
};
