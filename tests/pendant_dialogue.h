// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs `action` on the modal dialog once it is up: the code that opens it blocks in its own loop.
inline void pendantLeDialogue(std::function<void(QWidget*)> action) {
    auto* minuterie = new QTimer;
    minuterie->setInterval(5);
    QObject::connect(minuterie, &QTimer::timeout, [minuterie, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        minuterie->stop();
        minuterie->deleteLater();
        action(modal);
    });
    minuterie->start();
}
