// SPDX-License-Identifier: GPL-3.0-or-later
// The twelve switches as one stop of the Tab order, the arrow keys moving along them.
#include "banc_interrupteurs.h"

#include "interrupteur.h"

#include <QKeyEvent>
#include <algorithm>

BancInterrupteurs::BancInterrupteurs(const QList<Interrupteur*>& inters, QObject* parent)
    : QObject(parent)
    , inters_(inters) {}

void BancInterrupteurs::ouvrirAuClavier() {
    for (Interrupteur* inter : inters_) {
        inter->setAuClavier(true);
        inter->installEventFilter(this);
    }
    choisir(arret_);
}

void BancInterrupteurs::choisir(int rang) {
    arret_ = rang;
    for (int k = 0; k < inters_.size(); ++k)
        inters_.at(k)->setFocusPolicy(k == rang ? Qt::TabFocus : Qt::NoFocus);
}

bool BancInterrupteurs::eventFilter(QObject* objet, QEvent* evenement) {
    if (evenement->type() != QEvent::FocusIn && evenement->type() != QEvent::KeyPress)
        return false;
    // Found among the switches without a cast: the filter also sees a switch's last events while
    // it is being destroyed, when it is no longer one.
    const auto trouve = std::find_if(inters_.cbegin(), inters_.cend(),
                                     [objet](const QObject* inter) { return inter == objet; });
    if (trouve == inters_.cend())
        return false;
    const int rang = int(trouve - inters_.cbegin());
    if (evenement->type() == QEvent::FocusIn) {
        choisir(rang);
        return false;
    }
    const auto* touche = static_cast<QKeyEvent*>(evenement);
    if (touche->modifiers() & ~Qt::KeypadModifier)
        return false;
    int cible;
    switch (touche->key()) {
    case Qt::Key_Left:
        cible = std::max(rang - 1, 0);
        break;
    case Qt::Key_Right:
        cible = std::min(rang + 1, int(inters_.size()) - 1);
        break;
    case Qt::Key_Home:
        cible = 0;
        break;
    case Qt::Key_End:
        cible = int(inters_.size()) - 1;
        break;
    default:
        return false;
    }
    if (cible != rang)
        inters_.at(cible)->setFocus(Qt::OtherFocusReason);
    return true;
}
