// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QToolButton>

// A push button worked with the mouse only: raised frame, never takes the keyboard focus.
class BoutonSouris : public QToolButton {
    Q_OBJECT
public:
    explicit BoutonSouris(QWidget* parent = nullptr);
};
