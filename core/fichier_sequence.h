#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The sequence file: one line per list line, each followed by CR LF, bytes as they stand.
namespace fichier {

using Lignes = QList<QByteArray>;

// Splits file contents into lines: the text ends at the first NUL; CR LF, a lone CR and a lone LF
// each end a line; a final line end adds no empty line.
Lignes decouperLignes(QByteArrayView contenu);

// Every line followed by CR LF; an empty list gives 0 bytes.
QByteArray assemblerLignes(const Lignes& lignes);

// Reads a whole file. Throws Erreur("Impossible d'ouvrir le fichier <chemin>") when it cannot be
// opened for reading, and refuses with a clear message a file too large to hold or one with more
// than `capacite` lines.
Lignes lireFichier(const QString& chemin, qsizetype capacite);

// Writes the lines to `chemin` through a temporary file that replaces it only once everything
// is written, so a failure leaves the old file intact. Throws Erreur("Impossible de créer le
// fichier <chemin>") or Erreur("Erreur d'écriture dans le flux").
void ecrireFichier(const QString& chemin, const Lignes& lignes);

} // namespace fichier
