// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QToolButton>

// A push button worked with the mouse only: raised frame, never takes the keyboard focus. With a
// picture and a caption, the picture stands 5 pixels from the left edge and the caption 6 pixels
// right of it.
class BoutonSouris : public QToolButton {
    Q_OBJECT
public:
    static constexpr int MargeImage = 5;
    static constexpr int EcartTexte = 6;

    explicit BoutonSouris(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* evenement) override;
};
