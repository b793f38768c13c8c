// SPDX-License-Identifier: GPL-3.0-or-later
#include "jauge_plate.h"

#include <QEvent>
#include <QPainter>

JaugePlate::JaugePlate(QWidget* parent)
    : QProgressBar(parent) {}

bool JaugePlate::event(QEvent* evenement) {
    const bool traite = QProgressBar::event(evenement);
    // The border and the background cover every pixel: a new value repaints the bar alone, not
    // the group box and the caption beneath it. Set again after each polish, which clears it.
    if (evenement->type() == QEvent::Polish)
        setAttribute(Qt::WA_OpaquePaintEvent);
    return traite;
}

int JaugePlate::largeurBarre() const {
    const int interieur = std::max(0, width() - 2);
    const qint64 etendue = qint64(maximum()) - minimum();
    if (etendue <= 0)
        return 0;
    // As Qt's styles compute it: a fraction in floating point, then truncated.
    return int(double(qint64(value()) - minimum()) / double(etendue) * interieur);
}

void JaugePlate::paintEvent(QPaintEvent*) {
    QPainter peintre(this);
    const QRect tout = rect();
    peintre.fillRect(tout, Qt::black);
    const QRect interieur = tout.adjusted(1, 1, -1, -1);
    peintre.fillRect(interieur, QColor(0x00, 0x80, 0x00));
    const int barre = value() < minimum() ? 0 : largeurBarre();
    if (barre > 0)
        peintre.fillRect(QRect(interieur.topLeft(), QSize(barre, interieur.height())),
                         QColor(0x00, 0xFF, 0x00));
}
