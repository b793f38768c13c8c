// SPDX-License-Identifier: GPL-3.0-or-later
// A port's routes tried in order until one takes it, for the writer and the reader alike.
#include "essai_routes.h"

#include "ecrivain_ppdev.h"

bool adresseLegacy(quint16 adresse) {
    return EcrivainPpdev::cibleDe(adresse).has_value();
}

void refuserRoutes(const QStringList& reponses) {
    throw RefusPort(reponses.join(QLatin1Char('\n')));
}
