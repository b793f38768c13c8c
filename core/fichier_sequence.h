// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The sequence file: one line per list line, each followed by CR LF, bytes as they stand.
namespace fichier {

using Lignes = QList<QByteArray>;

// Splits file contents into lines: the text ends at the first NUL; CR LF, a lone CR and a lone LF
// each end a line; a final line end adds no empty line. Lines keep their bytes untouched.
Lignes decouperLignes(QByteArrayView contenu);

// Every line followed by CR LF; an empty list gives 0 bytes.
QByteArray assemblerLignes(const Lignes& lignes);

// Reads a whole file. Throws Erreur("Impossible d'ouvrir le fichier <chemin>") when it cannot be
// opened or read, or is too large to hold in memory (the detail says which), and
// Erreur("Impossible d'insérer une ligne") when it has more than `capacite` lines, the most the
// caller's list can still take. Either way nothing has been handed over.
Lignes lireFichier(const QString& chemin, qsizetype capacite);

// Writes the lines to `chemin` through a temporary file that replaces it only once everything
// is written, so a failure leaves the old file intact; a replaced file keeps its permissions.
// Throws Erreur("Impossible de créer le fichier <chemin>") when the file cannot be created or
// replaced, or Erreur("Erreur d'écriture dans le flux") when the disk takes fewer bytes than given.
void ecrireFichier(const QString& chemin, const Lignes& lignes);

} // namespace fichier
