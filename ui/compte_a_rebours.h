// SPDX-License-Identifier: GPL-3.0-or-later
// The run's countdown: a label read by its number, that takes the focus only as Tab comes to it.
#pragma once

#include <QLabel>

// Qt's label takes a text control while it can take the focus, and that control tells assistive
// technologies of every new text: ten counts a second, three events each, which a screen reader
// hears and asks about. So, within the keyboard's reach, the countdown can take the focus only on
// Tab's way and while it holds it.
class CompteARebours : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // Around a Tab or Shift+Tab:
    // - prendreAuClavier(), before it: the countdown can take the focus;
    // - laisser(), after it: it still can only if it took the focus, until it loses it.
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
