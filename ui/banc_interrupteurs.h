// SPDX-License-Identifier: GPL-3.0-or-later
// The twelve switches as one stop of the Tab order, the arrow keys moving along them.
#pragma once

#include <QList>
#include <QObject>

class Interrupteur;

// Once the switches are within the keyboard's reach: Tab comes to the one that last had the focus
// (the first at the start), Left and Right move the focus to the one beside, Home and End to the
// first and the last. Only the stop takes the focus from Tab; a click still gives it to none.
class BancInterrupteurs final : public QObject {
    Q_OBJECT
public:
    BancInterrupteurs(const QList<Interrupteur*>& inters, QObject* parent);

    // - Before: the switches stand one after the other in the Tab order, each with the focus
    //   policy that let setTabOrder place it.
    // - After: each is within the keyboard's reach; only the stop keeps its policy.
    void ouvrirAuClavier();

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void choisir(int rang);

    QList<Interrupteur*> inters_;
    int arret_ = 0;
};
