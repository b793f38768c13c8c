// SPDX-License-Identifier: GPL-3.0-or-later
// Says a short text to a screen reader wherever the focus is; a run's steps once a second at most.
#include "annonce.h"

#include <QAccessible>
#include <utility>

Annonce::Annonce(QWidget* parent)
    : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();
}

void Annonce::annoncer(const QString& texte) {
    enAttente_.clear();
    limite_ = false;
    dire(texte);
}

void Annonce::annoncerAuPlusParSeconde(const QString& texte, quint32 maintenant) {
    if (limite_ && quint32(maintenant - dernier_) < IntervalleMs) {
        enAttente_ = texte;
        return;
    }
    enAttente_.clear();
    limite_ = true;
    dernier_ = maintenant;
    dire(texte);
}

void Annonce::direEnAttente(quint32 maintenant) {
    if (enAttente_.isEmpty() || quint32(maintenant - dernier_) < IntervalleMs)
        return;
    dernier_ = maintenant;
    dire(std::exchange(enAttente_, QString()));
}

void Annonce::dire(const QString& texte) {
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
