// SPDX-License-Identifier: GPL-3.0-or-later
// The window's outputs part: the twelve lights, the twelve switches and the panel's words.
#pragma once

#include "motif.h"

#include <QString>

class Interrupteur;
class QPixmap;
class QWidget;

// Shows patterns; writes nothing to any port, and never throws.
class VueSorties {
public:
    // Before: `fenetre` holds the lights Led1..Led12 in `panneau` and the switches `inters`,
    // Inter1..Inter12 in that order, all of which outlive the part.
    VueSorties(QWidget& fenetre, QWidget& panneau,
               Interrupteur* const (&inters)[Motif::NombreSorties]);
    VueSorties(const VueSorties&) = delete;
    VueSorties& operator=(const VueSorties&) = delete;

    // After: each light found by its name is red for an output on, green otherwise, its tooltip
    // says which; the panel's name says the outputs on.
    void afficherLeds(const Motif& motif) const;
    // After: each switch found by its name shows and holds (Tag 1 or 0) its output's state.
    void afficherInters(const Motif& motif) const;
    // The switches' Tags: on where the Tag is 1.
    Motif motifDesInters() const;
    // After: `inter`'s Tag and picture are the other position.
    static void basculer(Interrupteur& inter);
    // "Toutes les sorties à 1" or "Toutes les sorties à 0".
    static QString motsTous(bool actives);

private:
    // The picture of a switch at 1 or at 0.
    static QPixmap image(bool active);

    QWidget& fenetre_;
    QWidget& panneau_;
    Interrupteur* const (&inters_)[Motif::NombreSorties];
};
