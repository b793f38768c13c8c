// SPDX-License-Identifier: GPL-3.0-or-later
#include "essai_routes.h"

#include "ecrivain_ppdev.h"

bool adresseLegacy(quint16 adresse) {
    return EcrivainPpdev::cibleDe(adresse).has_value();
}

void refuserRoutes(const QStringList& reponses) {
    throw RefusPort(reponses.join(QLatin1Char('\n')));
}
