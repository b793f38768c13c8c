// SPDX-License-Identifier: GPL-3.0-or-later
// The sequence list's lines, each kept as its exact bytes, up to a capacity.
#include "modele_sequence.h"

#include "ansi.h"
#include "en_mots.h"
#include "erreur.h"
#include "nombre_francais.h"

// Keeps the sequence as a flat list of byte strings and announces each change to the attached
// views, with Qt's begin and end calls or with dataChanged. Whatever may add lines asks
// verifierPlace() first, before any announcement, so that a refusal leaves lines and views as they
// were. The bytes become text only when a view asks data() for it.
ModeleSequence::ModeleSequence(QObject* parent)
    : QAbstractListModel(parent) {}

int ModeleSequence::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : nombre();
}

QVariant ModeleSequence::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= nombre())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return depuisAnsi(lignes_.at(index.row()));
    // A screen reader says the line in words: its pattern read as a number takes seconds.
    case Qt::AccessibleTextRole:
        return mots::ligneSequence(lignes_.at(index.row()), index.row(), nombre());
    case RoleOctets:
        return lignes_.at(index.row());
    default:
        return {};
    }
}

void ModeleSequence::verifierPlace(qsizetype ajout) const {
    // `ajout` may be negative, when a shorter list replaces this one. With 3 lines and a capacity
    // of 5, adding 2 passes and adding 3 throws.
    if (ajout > capacite_ - lignes_.size())
        throw Erreur(
            QStringLiteral("Impossible d'insérer une ligne"),
            QStringLiteral("La liste contient déjà %1 lignes ; elle en accepte au plus %2.")
                .arg(nombreEnFrancais(lignes_.size()), nombreEnFrancais(capacite_)));
}

void ModeleSequence::inserer(int index, const QByteArray& ligne) {
    verifierPlace(1);
    beginInsertRows({}, index, index);
    lignes_.insert(index, ligne);
    endInsertRows();
}

int ModeleSequence::ajouter(const QByteArray& ligne) {
    const int index = nombre();
    inserer(index, ligne);
    return index;
}

void ModeleSequence::insererPlusieurs(int index, const fichier::Lignes& lignes) {
    if (lignes.isEmpty())
        return;
    verifierPlace(lignes.size());
    // Qt wants the last new row, not the one after it: 3 lines at index 2 are rows 2 to 4.
    beginInsertRows({}, index, index + int(lignes.size()) - 1);
    lignes_.insert(index, lignes.size(), QByteArray());
    std::copy(lignes.begin(), lignes.end(), lignes_.begin() + index);
    endInsertRows();
}

void ModeleSequence::remplacerTout(fichier::Lignes lignes) {
    // Only the growth is checked: 8 lines in place of 10 ask for -2.
    verifierPlace(lignes.size() - lignes_.size());
    beginResetModel();
    lignes_ = std::move(lignes);
    endResetModel();
}

void ModeleSequence::remplacer(int index, const QByteArray& ligne) {
    lignes_[index] = ligne;
    const QModelIndex position = createIndex(index, 0);
    Q_EMIT dataChanged(position, position);
}

void ModeleSequence::supprimer(int index) {
    beginRemoveRows({}, index, index);
    lignes_.removeAt(index);
    endRemoveRows();
}

void ModeleSequence::vider() {
    beginResetModel();
    lignes_.clear();
    endResetModel();
}
