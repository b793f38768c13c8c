// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSpinBox>

// The hold-time field: its number cannot be typed, pasted or cut; only the arrows and the Up and
// Down keys change it, one step at a time. A held arrow repeats 400 ms after the press, then
// every 100 ms.
class ChampTempo : public QSpinBox {
    Q_OBJECT
public:
    explicit ChampTempo(QWidget* parent = nullptr);
    ~ChampTempo() override;

protected:
    void keyPressEvent(QKeyEvent* evenement) override;
    void wheelEvent(QWheelEvent* evenement) override;
};
