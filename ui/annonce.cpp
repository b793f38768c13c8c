// SPDX-License-Identifier: GPL-3.0-or-later
#include "annonce.h"

#include <QAccessible>

Annonce::Annonce(QWidget* parent)
    : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();
}

void Annonce::annoncer(const QString& texte) {
    // A screen reader speaks a notification as it is shown, not as its name changes.
    hide();
    if (texte != texte_) {
        texte_ = texte;
        if (QAccessible::isActive()) {
            QAccessibleEvent nom(this, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&nom);
        }
    }
    show();
}
