// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

// An indicator lamp: a filled circle with a one-pixel black outline.
class Voyant : public QWidget {
    Q_OBJECT
public:
    explicit Voyant(QWidget* parent = nullptr);

    QColor couleur() const { return couleur_; }
    void setCouleur(const QColor& couleur);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor couleur_ = Qt::white;
};
