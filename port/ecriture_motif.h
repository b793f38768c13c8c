// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ecrivain_port.h"
#include "motif.h"
#include "registres.h"

#include <QByteArrayView>
#include <functional>

// Writes a pattern to a port as its pair of register bytes: the data byte to the data register,
// then the control byte to the control register, back to back. Both registers are made reachable
// first, so that a refusal (Erreur from the writer) never leaves half a pair written, save for a
// port that goes away under it, and a signal that ends the program waits for the second write.
// `aLInstant`, when given, runs once both registers are ready, just before the pair.
void ecrireMotif(EcrivainPort& port, registres::AdressesPort adresses, const Motif& motif,
                 const std::function<void()>& aLInstant = {});
// The same of a pattern's text, read by Motif::lu.
void ecrireMotif(EcrivainPort& port, registres::AdressesPort adresses, QByteArrayView motif,
                 const std::function<void()>& aLInstant = {});
