// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// Says a short text to a screen reader wherever the focus is: a notification, hidden, that is
// shown again for each announcement. It has no size and draws nothing: the window looks the same.
class Annonce : public QWidget {
    Q_OBJECT
public:
    explicit Annonce(QWidget* parent = nullptr);

    const QString& texte() const { return texte_; }
    void annoncer(const QString& texte);

private:
    QString texte_;
};
