// SPDX-License-Identifier: GPL-3.0-or-later
// The run's gauge: a hold's progress as a bar, told to screen readers once a second at most.
#pragma once

#include <QWidget>

class SourceTic;

// A one-pixel black border, a dark green background (#008000) and a lime bar (#00FF00) from the
// left, in flat colours, with no text. The progress is held in 0..maximum in 64 bits: a hold of
// years fills it in milliseconds as a hold of one second does. It repaints at once, and only when
// its bar gains or loses a pixel.
//
// Assistive technologies read its exact value whenever they ask, but are told of a change once a
// second of the tick at most: told at each of a run's ten refreshes a second, the value would be
// a quarter of all that the window sends to a screen reader, which speaks a gauge's progress every
// few seconds at most.
class Jauge : public QWidget {
    Q_OBJECT
public:
    explicit Jauge(SourceTic& tic, QWidget* parent = nullptr);

    qint64 maximum() const { return maximum_; }
    qint64 progression() const { return progression_; }
    // After either, 0 <= progression() <= maximum(): a negative maximum counts as 0, and the
    // progress is brought into the range.
    void setMaximum(qint64 maximum);
    void setProgression(qint64 progression);

protected:
    void paintEvent(QPaintEvent* evenement) override;

private:
    int largeurBarre() const;
    void changer(qint64 maximum, qint64 progression);
    void signalerValeur();

    SourceTic& tic_;
    qint64 maximum_ = 1;
    qint64 progression_ = 0;
    bool signalee_ = false;
    quint32 dernierSignal_ = 0;
};
