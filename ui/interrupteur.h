// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QWidget>

// A switch picture that reacts to real clicks only: press and release inside it. The second
// press of a double click is no click.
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

Q_SIGNALS:
    void clique();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* evenement) override;
    void mouseReleaseEvent(QMouseEvent* evenement) override;
    void mouseDoubleClickEvent(QMouseEvent* evenement) override;

private:
    QPixmap image_;
    int tag_ = 0;
    bool enfonce_ = false;
};
