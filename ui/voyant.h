// SPDX-License-Identifier: GPL-3.0-or-later
// An output's light: a filled circle with a one-pixel black outline, red for an output at 1.
#pragma once

#include <QColor>
#include <QWidget>

// Its tooltip says its state, and so does the name that assistive technologies read; each is told
// to them only when it changes.
class Voyant : public QWidget {
    Q_OBJECT
public:
    explicit Voyant(QWidget* parent = nullptr);

    QColor couleur() const { return couleur_; }
    void setCouleur(const QColor& couleur);
    // Red shows an output at 1; any other colour, an output at 0.
    bool allume() const { return couleur_ == QColor(Qt::red); }

protected:
    bool event(QEvent* evenement) override;
    void paintEvent(QPaintEvent*) override;

private:
    QColor couleur_ = Qt::white;
    // The tooltip, which says the light's state, as assistive technologies last heard it.
    QString descriptionAnnoncee_;
};
