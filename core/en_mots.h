// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader says of the window's states, in French words.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Words, not digits: a pattern read as a number ("cent dix milliards…") takes longer to say than
// a short step lasts.
namespace mots {

// A count and its noun, singular below 2 as French has it: "0 seconde", "1 étape", "2 secondes".
QString compte(qint64 nombre, QStringView singulier, QStringView pluriel);

// The outputs that a pattern puts at 1, as the window labels them, in their order:
// "D0, D1, Init, Select"; empty when none is.
QString sortiesAUn(QByteArrayView motif);

// A pattern in words, as the light panel tells it: "Sorties à 1 : D0, D3, Strobe", or "Aucune
// sortie à 1". Only characters 1 to 12 count, and only a "1" is at 1, as on the lights.
QString panneau(QByteArrayView motif);

// The line at `index` (from 0) of a list of `nombre` lines: "Ligne 2 sur 8 : D0, D1, Init, Select
// à 1 ; 1 seconde", "… : aucune sortie à 1 ; 0 seconde". A line whose pattern is not twelve "0"
// and "1", or whose hold time is not a whole number, is said as its text, its start when long.
QString ligneSequence(QByteArrayView ligne, qsizetype index, qsizetype nombre);

// What a line holds, as ligneSequence says it after the line's place: "D0, D1 à 1 ; 1 seconde".
QString contenuLigne(QByteArrayView ligne);

// A step of a run as it starts: "Étape 2 sur 3 : D1 à 1 ; 2 secondes".
QString etape(qint64 rang, qint64 nombre, QByteArrayView ligne);

// The gauge's progress: "1,5 seconde écoulée sur 2", "0 seconde écoulée sur 3600".
QString progression(qint64 ecouleMs, qint64 dureeMs);

// The countdown's caption, "2000 ms " or "3 s ": "2000 millisecondes", "3 secondes".
QString tempsRestant(QStringView affiche);

} // namespace mots
