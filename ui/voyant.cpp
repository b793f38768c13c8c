// SPDX-License-Identifier: GPL-3.0-or-later
#include "voyant.h"

#include <QPainter>

Voyant::Voyant(QWidget* parent)
    : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void Voyant::setCouleur(const QColor& couleur) {
    if (couleur == couleur_)
        return;
    couleur_ = couleur;
    update();
}

void Voyant::paintEvent(QPaintEvent*) {
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(QPen(Qt::black, 1));
    peintre.setBrush(couleur_);
    peintre.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
