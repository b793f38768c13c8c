// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>

class Interrupteur;

// The twelve switches as one stop of the Tab order, once they are within the keyboard's reach:
// Tab comes to the switch that last had the focus (the first at the start), Left and Right move
// the focus to the switch beside, Home and End to the first and the last. Only the switch that is
// the stop takes the focus from Tab; a click still gives the focus to none.
class BancInterrupteurs final : public QObject {
    Q_OBJECT
public:
    BancInterrupteurs(const QList<Interrupteur*>& inters, QObject* parent);

    // The switches stand one after the other in the Tab order, each with a focus policy that lets
    // setTabOrder place it; from here on, only the stop keeps its policy.
    void ouvrirAuClavier();

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void choisir(int rang);

    QList<Interrupteur*> inters_;
    int arret_ = 0;
};
