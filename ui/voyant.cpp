// SPDX-License-Identifier: GPL-3.0-or-later
// An output's light: a filled circle with a one-pixel black outline, red for an output at 1.
#include "voyant.h"

#include <QAccessible>
#include <QPainter>

Voyant::Voyant(QWidget* parent)
    : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void Voyant::setCouleur(const QColor& couleur) {
    if (couleur == couleur_)
        return;
    const bool avant = allume();
    couleur_ = couleur;
    update();
    if (allume() != avant && QAccessible::isActive()) {
        QAccessibleEvent nom(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&nom);
    }
}

bool Voyant::event(QEvent* evenement) {
    // The tooltip is set with every pattern shown, changed or not: only a new text is told.
    if (evenement->type() == QEvent::ToolTipChange && toolTip() != descriptionAnnoncee_) {
        descriptionAnnoncee_ = toolTip();
        if (QAccessible::isActive()) {
            QAccessibleEvent description(this, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&description);
        }
    }
    return QWidget::event(evenement);
}

void Voyant::paintEvent(QPaintEvent*) {
    // Not smoothed: like the switch pictures, a light is its outline, its fill and the panel.
    QPainter peintre(this);
    peintre.setPen(QPen(Qt::black, 0));
    peintre.setBrush(couleur_);
    peintre.drawEllipse(rect().adjusted(0, 0, -1, -1));
}
