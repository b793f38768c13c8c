// SPDX-License-Identifier: GPL-3.0-or-later
// The sequence list's edits and selection, made by the program.
#include "edition_sequence.h"

#include "ligne_etape.h"
#include "modele_sequence.h"
#include "par_programme.h"
#include "vue_sequence.h"

#include <QItemSelectionModel>

// Line edits go to the model and selection changes to the view's selection model; no row is cached
// here, so insertions ask the view for the selected one. Calls that add, remove or select lines
// hold a ParProgramme on parProgramme_, which parLeProgramme() reports meanwhile.
EditionSequence::EditionSequence(ModeleSequence& modele, VueSequence& vue)
    : modele_(modele)
    , vue_(vue) {}

int EditionSequence::indexSelectionne() const {
    const QModelIndexList selection = vue_.selectionModel()->selectedIndexes();
    return selection.isEmpty() ? -1 : selection.constFirst().row();
}

void EditionSequence::selectionner(int index) {
    const ParProgramme parProgramme(parProgramme_);
    const QModelIndex position = modele_.index(index);
    // ClearAndSelect drops the previous selection, so indexSelectionne() finds this row first.
    vue_.selectionModel()->setCurrentIndex(position, QItemSelectionModel::ClearAndSelect);
    vue_.scrollTo(position);
}

void EditionSequence::deselectionner() {
    const ParProgramme parProgramme(parProgramme_);
    vue_.selectionModel()->clear();
}

void EditionSequence::reecrire(int index, QByteArrayView texte) {
    modele_.remplacer(index, ligne::reecrire(texte));
    vue_.scrollTo(modele_.index(index));
}

int EditionSequence::inserer(const QByteArray& ligne, bool aLaFin) {
    const ParProgramme parProgramme(parProgramme_);
    const int index = indexSelectionne();
    if (aLaFin || index < 0)
        return modele_.ajouter(ligne);
    modele_.inserer(index, ligne);
    return index;
}

int EditionSequence::supprimer(int index) {
    // Worked out while the count still includes the line: of 5 lines, removing 4 gives 3, removing
    // 2 gives 2, where the following line moves up. Removing the only line gives -1.
    const int suivante = index == modele_.nombre() - 1 ? index - 1 : index;
    {
        const ParProgramme parProgramme(parProgramme_);
        modele_.supprimer(index);
    }
    return suivante >= 0 && suivante < modele_.nombre() ? suivante : -1;
}

void EditionSequence::remplacerTout(fichier::Lignes lignes) {
    {
        const ParProgramme parProgramme(parProgramme_);
        modele_.remplacerTout(std::move(lignes));
    }
    vue_.scrollToTop();
}

void EditionSequence::insererPlusieurs(const fichier::Lignes& lignes) {
    const int selection = indexSelectionne();
    // An empty list takes the lines at 0 whatever the selection says; with 5 lines and none
    // selected, they go in at 5, the end.
    const int index = modele_.nombre() == 0 ? 0 : selection < 0 ? modele_.nombre() : selection;
    const ParProgramme parProgramme(parProgramme_);
    modele_.insererPlusieurs(index, lignes);
}

qsizetype EditionSequence::place() const {
    return modele_.capacite() - modele_.nombre();
}
