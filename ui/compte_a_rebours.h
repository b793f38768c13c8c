// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

// The run's countdown panel: a label that assistive technologies read by its number.
//
// Qt's label takes a text control while it can take the focus, and that control tells assistive
// technologies of every new text: ten counts a second, three events each, which a screen reader
// hears and asks about. Within the keyboard's reach the countdown is therefore focusable only
// on the way of Tab (prendreAuClavier) and while it holds the focus.
class CompteARebours : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // Makes it focusable for the Tab or Shift+Tab under way; it stays so only if that gives it
    // the focus (laisser).
    void prendreAuClavier() { setFocusPolicy(Qt::TabFocus); }
    void laisser() {
        if (!hasFocus())
            setFocusPolicy(Qt::NoFocus);
    }

protected:
    void focusOutEvent(QFocusEvent* evenement) override {
        QLabel::focusOutEvent(evenement);
        setFocusPolicy(Qt::NoFocus);
    }
};
