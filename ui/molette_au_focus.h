// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps a passing wheel from changing a control that does not have the keyboard focus.
#pragma once

#include <QObject>

class QWidget;

class MoletteAuFocus : public QObject {
    Q_OBJECT
public:
    // After, for as long as the control lives:
    // - without the focus, the wheel neither gives it the focus nor reaches it, and goes on to
    //   its parent; with the focus, the control handles the wheel as usual;
    // - Tab and a click still give it the focus.
    static void appliquer(QWidget* controle);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    using QObject::QObject;
};
