// SPDX-License-Identifier: GPL-3.0-or-later
// An output's switch: a picture holding the switch's value, clicked with the mouse or Space.
#pragma once

#include <QPixmap>
#include <QWidget>

// Only a real click counts: press and release inside it; the second press of a double click is
// no click. Within the keyboard's reach, Space does what a click does, and the switch with the
// focus shows a dotted frame.
class Interrupteur : public QWidget {
    Q_OBJECT
public:
    explicit Interrupteur(QWidget* parent = nullptr);

    // The switch value (1 on, 0 off), kept with the picture that shows it.
    int tag() const { return tag_; }
    void setTag(int tag);

    const QPixmap& image() const { return image_; }
    void setImage(const QPixmap& image);

    // What a click does, asked by an assistive technology's toggle action.
    void actionner() { Q_EMIT clique(); }

    // Whether the switch bank lets the keyboard reach this switch (Tab or the arrows), whatever
    // its focus policy, which stays off on all of the bank but one: assistive technologies read
    // it as focusable then.
    bool auClavier() const { return auClavier_; }
    void setAuClavier(bool auClavier) { auClavier_ = auClavier; }

Q_SIGNALS:
    void clique();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* evenement) override;
    void mouseReleaseEvent(QMouseEvent* evenement) override;
    void mouseDoubleClickEvent(QMouseEvent* evenement) override;
    void keyPressEvent(QKeyEvent* evenement) override;
    void keyReleaseEvent(QKeyEvent* evenement) override;
    void focusOutEvent(QFocusEvent* evenement) override;

private:
    QPixmap image_;
    int tag_ = 0;
    bool enfonce_ = false;
    // Space pressed with the focus here; its release is the click.
    bool espaceEnfonce_ = false;
    bool auClavier_ = false;
};
