// SPDX-License-Identifier: GPL-3.0-or-later
#include "interrupteur.h"

#include "image_pixels.h"

#include <QAccessible>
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
        QAccessible::State coche;
        coche.checked = true;
        QAccessibleStateChangeEvent evenement(this, coche);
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
