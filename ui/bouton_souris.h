// SPDX-License-Identifier: GPL-3.0-or-later
// A push button worked with the mouse: raised frame, no keyboard focus, picture on the left.
#pragma once

#include <QToolButton>

// With a picture and a caption, the picture stands MargeImage pixels from the left edge and the
// caption EcartTexte pixels right of it, where the style would centre the two together.
class BoutonSouris : public QToolButton {
    Q_OBJECT
public:
    static constexpr int MargeImage = 5;
    static constexpr int EcartTexte = 6;

    explicit BoutonSouris(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* evenement) override;
};
