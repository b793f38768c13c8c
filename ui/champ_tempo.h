// SPDX-License-Identifier: GPL-3.0-or-later
// The hold-time field: a spin box that only its arrows and the Up and Down keys change.
#pragma once

#include <QSpinBox>
#include <QStyle>
#include <QTimer>

// Its number cannot be typed, pasted or cut; only the arrows and the Up and Down keys change it,
// one step at a time, also with Ctrl. A click on an arrow steps when the button is released over
// it; a held arrow repeats 400 ms after the press, then every 100 ms, while the mouse stays over
// it.
class ChampTempo : public QSpinBox {
    Q_OBJECT
public:
    explicit ChampTempo(QWidget* parent = nullptr);
    ~ChampTempo() override;

    // The line its number shows in, which assistive technologies read.
    QLineEdit* ligne() const { return lineEdit(); }

protected:
    void keyPressEvent(QKeyEvent* evenement) override;
    void wheelEvent(QWheelEvent* evenement) override;
    void mousePressEvent(QMouseEvent* evenement) override;
    void mouseMoveEvent(QMouseEvent* evenement) override;
    void mouseReleaseEvent(QMouseEvent* evenement) override;
    void initStyleOption(QStyleOptionSpinBox* option) const override;

private:
    QStyle::SubControl flecheSous(const QPoint& position) const;
    void pas();
    void repeter();

    // The arrow pressed, SC_None when none; whether the mouse is still over it.
    QStyle::SubControl flecheTenue_ = QStyle::SC_None;
    bool dessus_ = false;
    QTimer repetition_;
};
