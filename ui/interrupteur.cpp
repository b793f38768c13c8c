// SPDX-License-Identifier: GPL-3.0-or-later
// An output's switch: a picture holding the switch's value, clicked with the mouse or Space.
#include "interrupteur.h"

#include "cadre_focus.h"
#include "image_pixels.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

Interrupteur::Interrupteur(QWidget* parent)
    : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void Interrupteur::setTag(int tag) {
    if (tag == tag_)
        return;
    tag_ = tag;
    // A screen reader hears the switch go on or off, whoever moved it.
    if (QAccessible::isActive()) {
        QAccessible::State changement;
        changement.checked = true;
        QAccessibleStateChangeEvent evenement(this, changement);
        QAccessible::updateAccessibility(&evenement);
    }
}

void Interrupteur::setImage(const QPixmap& image) {
    // The same picture again, as for most switches at each step of a run, repaints nothing.
    if (!image_.isNull() && image.cacheKey() == image_.cacheKey())
        return;
    image_ = image;
    update();
}

void Interrupteur::paintEvent(QPaintEvent*) {
    QPainter peintre(this);
    dessinerImagePixels(peintre, rect(), image_);
    // Two rings along the edge: one over the picture's white frame, one over its black outline.
    if (hasFocus()) {
        dessinerCadreFocus(peintre, rect());
        dessinerCadreFocus(peintre, rect().adjusted(1, 1, -1, -1));
    }
}

void Interrupteur::mousePressEvent(QMouseEvent* evenement) {
    if (evenement->button() == Qt::LeftButton)
        enfonce_ = true;
}

void Interrupteur::mouseReleaseEvent(QMouseEvent* evenement) {
    if (evenement->button() != Qt::LeftButton || !enfonce_)
        return;
    enfonce_ = false;
    if (rect().contains(evenement->position().toPoint()))
        Q_EMIT clique();
}

void Interrupteur::mouseDoubleClickEvent(QMouseEvent*) {
    // Qt would treat it as a press; the release that follows must not count.
    enfonce_ = false;
}

void Interrupteur::keyPressEvent(QKeyEvent* evenement) {
    // As a check box: the press arms, the release clicks; a held key clicks once.
    if (evenement->key() == Qt::Key_Space && evenement->modifiers() == Qt::NoModifier) {
        if (!evenement->isAutoRepeat())
            espaceEnfonce_ = true;
        return;
    }
    QWidget::keyPressEvent(evenement);
}

void Interrupteur::keyReleaseEvent(QKeyEvent* evenement) {
    if (evenement->key() == Qt::Key_Space && !evenement->isAutoRepeat() && espaceEnfonce_) {
        espaceEnfonce_ = false;
        Q_EMIT clique();
        return;
    }
    QWidget::keyReleaseEvent(evenement);
}

void Interrupteur::focusOutEvent(QFocusEvent* evenement) {
    espaceEnfonce_ = false;
    QWidget::focusOutEvent(evenement);
}
