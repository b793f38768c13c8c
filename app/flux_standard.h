// SPDX-License-Identifier: GPL-3.0-or-later
// The standard streams: their numbers kept at the start; writes and a close that say what failed.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdio>
#include <optional>

// - Before: first thing in main(), before anything opens a file.
// - After: each of the descriptors 0, 1 and 2 that the program was started without is noted, and
//   open on /dev/null the way it cannot serve (for writing as 0, for reading as 1 and 2): no file
//   opened later takes its number and receives what was meant for the stream.
void reserverFluxStandard();

// Writes `texte` as it stands (the caller escapes what it quotes), then flushes the stream. Nothing
// when it all went out, else why, worded to end a sentence: "la sortie standard est fermée" for a
// descriptor closed at the start, "le tube est fermé (EPIPE)" for a pipe that lost its reader while
// SIGPIPE is ignored...
std::optional<QString> ecrireFlux(std::FILE* flux, const QString& texte);
// The same for bytes already in the locale's encoding, for a line written often enough that its
// conversion at each write would count.
std::optional<QString> ecrireFlux(std::FILE* flux, QByteArrayView octets);

// From now on, Qt's own messages reach standard error as Qt writes them, controls escaped:
// they may quote an argument (-style, -platform) or a file.
void echapperMessagesQt();

// At the program's end: standard output is flushed and closed. A failure then (a full disk, a
// pipe without a reader, a delayed write error) turns the status 0 into 1, said on standard
// error; any other status, which a message already explains, stays.
int fermerSortieStandard(int statut);
