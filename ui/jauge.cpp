// SPDX-License-Identifier: GPL-3.0-or-later
// The run's gauge: a hold's progress as a bar, told to screen readers once a second at most.
#include "jauge.h"

#include "tic.h"

#include <QAccessible>
#include <QPainter>
#include <algorithm>

namespace {
constexpr quint32 IntervalleSignalMs = 1000;
}

Jauge::Jauge(SourceTic& tic, QWidget* parent)
    : QWidget(parent)
    , tic_(tic) {
    // The border and the background cover every pixel: a new value repaints the gauge alone, not
    // the group box and the caption beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Jauge::setMaximum(qint64 maximum) {
    maximum = std::max<qint64>(maximum, 0);
    changer(maximum, std::min(progression_, maximum));
}

void Jauge::setProgression(qint64 progression) {
    changer(maximum_, std::clamp<qint64>(progression, 0, maximum_));
}

void Jauge::changer(qint64 maximum, qint64 progression) {
    if (maximum == maximum_ && progression == progression_)
        return;
    const int avant = largeurBarre();
    const bool valeurChangee = progression != progression_;
    maximum_ = maximum;
    progression_ = progression;
    if (!isVisible())
        return;
    // At once, as the run's wait redraws between two sleeps: the countdown's new text, set just
    // before, goes to the display in the same flush.
    if (largeurBarre() != avant)
        repaint();
    if (valeurChangee)
        signalerValeur();
}

void Jauge::signalerValeur() {
    if (!QAccessible::isActive())
        return;
    // A change within the second is told with the first change after it.
    const quint32 maintenant = tic_.maintenant();
    if (signalee_ && quint32(maintenant - dernierSignal_) < IntervalleSignalMs)
        return;
    signalee_ = true;
    dernierSignal_ = maintenant;
    QAccessibleValueChangeEvent evenement(this, progression_);
    QAccessible::updateAccessibility(&evenement);
}

// As Qt's styles compute a bar's length: a fraction in floating point, then truncated.
int Jauge::largeurBarre() const {
    const int interieur = std::max(0, width() - 2);
    if (maximum_ <= 0 || progression_ <= 0)
        return 0;
    return int(double(progression_) / double(maximum_) * interieur);
}

void Jauge::paintEvent(QPaintEvent*) {
    QPainter peintre(this);
    peintre.fillRect(rect(), Qt::black);
    const QRect interieur = rect().adjusted(1, 1, -1, -1);
    peintre.fillRect(interieur, QColor(0x00, 0x80, 0x00));
    if (const int largeur = largeurBarre(); largeur > 0)
        peintre.fillRect(QRect(interieur.topLeft(), QSize(largeur, interieur.height())),
                         QColor(0x00, 0xFF, 0x00));
}
