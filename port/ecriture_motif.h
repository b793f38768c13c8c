// SPDX-License-Identifier: GPL-3.0-or-later
// The write of a pattern to a port as its pair of register bytes.
#pragma once

#include "ecrivain_port.h"
#include "motif.h"
#include "registres.h"

#include <QByteArrayView>
#include <functional>

// Writes a pattern to a port as its pair of register bytes: the data byte, then the control byte,
// back to back.
// - Before the pair: both registers made reachable, then `aLInstant`, when given.
// - A refusal (Erreur from the writer) leaves no half pair written, save for a port that goes
//   away under it.
// - A signal that ends the program waits for the second write.
void ecrireMotif(EcrivainPort& port, registres::AdressesPort adresses, const Motif& motif,
                 const std::function<void()>& aLInstant = {});
// The same of a pattern's text, read by Motif::lu.
void ecrireMotif(EcrivainPort& port, registres::AdressesPort adresses, QByteArrayView motif,
                 const std::function<void()>& aLInstant = {});
