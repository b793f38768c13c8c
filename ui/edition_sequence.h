// SPDX-License-Identifier: GPL-3.0-or-later
// The window's sequence-editing part: the list's lines and its selection, changed by the program.
#pragma once

#include "fichier_sequence.h"

#include <QByteArray>
#include <QByteArrayView>

class ModeleSequence;
class VueSequence;

// Every change it makes to the selection is the program's own (parLeProgramme() meanwhile), so it
// never runs the list's click reaction; it shows nothing else, writes to no port and marks no
// document: the window's handlers do that around it.
class EditionSequence {
public:
    // Before: `vue` shows `modele`; both outlive the part.
    EditionSequence(ModeleSequence& modele, VueSequence& vue);
    EditionSequence(const EditionSequence&) = delete;
    EditionSequence& operator=(const EditionSequence&) = delete;

    // The selected line's index, -1 when none.
    int indexSelectionne() const;
    // The program itself is changing the selection.
    bool parLeProgramme() const { return parProgramme_; }
    // After: line `index` selected, current and in view.
    void selectionner(int index);
    // After: no line selected.
    void deselectionner();

    // After: line `index` reads `texte` rewritten as a step line, and is in view.
    void reecrire(int index, QByteArrayView texte);
    // `ligne` before the selected line, or at the end when none is (`aLaFin`: at the end always).
    // Returns the new line's index; throws Erreur, changing nothing, when the list is full.
    int inserer(const QByteArray& ligne, bool aLaFin);
    // After: line `index` gone. Returns the line to select next (the one that took its place, else
    // the one before), or -1 when the list is empty.
    int supprimer(int index);

    // After: the list holds `lignes`, shown from its top.
    void remplacerTout(fichier::Lignes lignes);
    // `lignes` before the selected line, or at the end when none is, or at 0 in an empty list.
    // Throws Erreur, changing nothing, when they do not fit.
    void insererPlusieurs(const fichier::Lignes& lignes);
    // Lines that insererPlusieurs() can still take.
    qsizetype place() const;

private:
    ModeleSequence& modele_;
    VueSequence& vue_;
    bool parProgramme_ = false;
};
