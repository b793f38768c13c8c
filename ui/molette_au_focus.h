// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

// Keeps a passing wheel from changing a control that does not have the keyboard focus: the wheel
// neither gives it the focus nor reaches it, and goes on to its parent. With the focus, the
// control handles the wheel as usual.
class MoletteAuFocus : public QObject {
    Q_OBJECT
public:
    static void appliquer(QWidget* controle);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    using QObject::QObject;
};
