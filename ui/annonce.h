// SPDX-License-Identifier: GPL-3.0-or-later
// Says a short text to a screen reader wherever the focus is; a run's steps once a second at most.
#pragma once

#include <QWidget>

// A hidden notification, shown again for each text, as a screen reader speaks one when it is
// shown. It has no size and draws nothing: the window looks the same. The paced texts (a run's
// steps) come once a second at most: a screen reader cuts a sentence off at the next one, and
// steps a tenth of a second long would have it say nothing whole.
class Annonce : public QWidget {
    Q_OBJECT
public:
    static constexpr quint32 IntervalleMs = 1000;

    explicit Annonce(QWidget* parent = nullptr);

    const QString& texte() const { return texte_; }
    // Said at once. After: no text waits (this one says what is now), and the next paced text is
    // said at once.
    void annoncer(const QString& texte);
    // A paced text, on the tick `maintenant`:
    // - said at once when no paced text was said in the second before;
    // - otherwise it waits, in place of any text waiting, until direEnAttente() finds its second
    //   up.
    void annoncerAuPlusParSeconde(const QString& texte, quint32 maintenant);
    // Says the text waiting, if any, once its second is up.
    void direEnAttente(quint32 maintenant);
    const QString& enAttente() const { return enAttente_; }

private:
    void dire(const QString& texte);

    QString texte_;
    QString enAttente_;
    bool limite_ = false;
    quint32 dernier_ = 0;
};
