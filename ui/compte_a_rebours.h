// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

// The run's countdown panel: a label that assistive technologies read by its number.
class CompteARebours : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};
