// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// Says a short text to a screen reader wherever the focus is: a notification, hidden, that is
// shown again for each announcement. It has no size and draws nothing: the window looks the same.
//
// The steps of a quick run are told at most once a second: a screen reader cuts a sentence off
// at the next one, and a step a tenth of a second long would have it say nothing whole. A step
// that comes too soon waits, in place of any that waited before it, until its second is up.
class Annonce : public QWidget {
    Q_OBJECT
public:
    static constexpr quint32 IntervalleMs = 1000;

    explicit Annonce(QWidget* parent = nullptr);

    const QString& texte() const { return texte_; }
    // Said at once; a text waiting is dropped, this one says what is now.
    void annoncer(const QString& texte);
    // Said at once when nothing was said in the last second of the tick `maintenant`; otherwise
    // kept until direEnAttente() finds its second up.
    void annoncerAuPlusParSeconde(const QString& texte, quint32 maintenant);
    void direEnAttente(quint32 maintenant);
    const QString& enAttente() const { return enAttente_; }

private:
    void dire(const QString& texte);

    QString texte_;
    QString enAttente_;
    bool limite_ = false;
    quint32 dernier_ = 0;
};
