// SPDX-License-Identifier: GPL-3.0-or-later
// The sequence list's lines, each kept as its exact bytes, up to a capacity.
#pragma once

#include "fichier_sequence.h"

#include <QAbstractListModel>

class ModeleSequence : public QAbstractListModel {
    Q_OBJECT
public:
    // A file can bring many lines, but not more than this.
    static constexpr qsizetype CapaciteParDefaut = fichier::LignesMaximales;
    enum Roles { RoleOctets = Qt::UserRole };

    explicit ModeleSequence(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    int nombre() const { return int(lignes_.size()); }
    const QByteArray& ligne(int index) const { return lignes_.at(index); }
    const fichier::Lignes& lignes() const { return lignes_; }

    qsizetype capacite() const { return capacite_; }
    void setCapacite(qsizetype capacite) { capacite_ = capacite; }

    // `index` is a place from 0 to nombre() for an insertion, a line of the list otherwise.
    // Each of these four throws Erreur("Impossible d'insérer une ligne") when the lines would not
    // fit in the capacity, changing nothing.
    void inserer(int index, const QByteArray& ligne);
    int ajouter(const QByteArray& ligne);
    void insererPlusieurs(int index, const fichier::Lignes& lignes);
    void remplacerTout(fichier::Lignes lignes);

    void remplacer(int index, const QByteArray& ligne);
    void supprimer(int index);
    void vider();

private:
    void verifierPlace(qsizetype ajout) const;

    fichier::Lignes lignes_;
    qsizetype capacite_ = CapaciteParDefaut;
};
