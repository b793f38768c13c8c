// SPDX-License-Identifier: GPL-3.0-or-later
// The sequence file format, and the reading of a sequence file.
#pragma once

#include "identite_fichier.h"

#include <QByteArray>
#include <QList>
#include <QString>

class SourceTic;

// The format: one line per list line, each followed by CR LF, its bytes as they stand.
namespace fichier {

using Lignes = QList<QByteArray>;

// Splits file contents into lines: the text ends at the first NUL; CR LF, a lone CR and a lone LF
// each end a line; a final line end adds no empty line. Lines keep their bytes untouched.
Lignes decouperLignes(QByteArrayView contenu);

// Every line followed by CR LF; an empty list gives 0 bytes.
QByteArray assemblerLignes(const Lignes& lignes);

// The largest file that is read: far above any sequence (a million step lines take about 21 MB),
// far below what would bring the machine down.
constexpr qint64 TailleMaximale = qint64(256) * 1024 * 1024;
// The most lines that a sequence holds, the list's and the run's alike.
constexpr qsizetype LignesMaximales = 10'000'000;

// "256 Mio", as the messages and the README write it.
QString texteTailleMaximale();

// Reads the sequence file `chemin` for a list that can still take `capacite` lines.
// - After: its lines, as decouperLignes() splits them, up to the size the file had when opened
//   (to its end when it says it is empty); `identite`, when given, notes what the name stood for.
// - A file under another program's lease is waited for on `tic`, as ouvrirOrdinaire() says.
// - Throws, nothing handed over, the detail saying why:
//   Erreur("Impossible d'ouvrir le fichier <chemin>") when it cannot be opened or read, is not a
//   regular file (refused at once, without waiting) or cannot fit in memory;
//   Erreur("Le fichier <chemin> dépasse 256 Mio, la taille maximale d'une séquence") above
//   TailleMaximale; Erreur("Impossible d'insérer une ligne") above `capacite` lines.
Lignes lireFichier(const QString& chemin, qsizetype capacite, Identite* identite = nullptr,
                   SourceTic* tic = nullptr);

} // namespace fichier
