// SPDX-License-Identifier: GPL-3.0-or-later
// A port's routes tried in order until one takes it, for the writer and the reader alike.
#pragma once

#include "ecrivain_port.h"

#include <QStringList>

#include <initializer_list>

// The writer and the reader of the inputs each give their own order.

// One route of the list: a writer or a reader of the port, with preparer(quint16).
template <class Route> struct RouteEssayee {
    Route* route;
    // Empty: the route is tried at every address. Otherwise it is tried at the three legacy
    // ports only, and elsewhere answers this: an address outside them is only known through
    // the kernel's table, and raw access there could reach whatever else sits at it.
    QString horsLegacy = {};
};

// Whether the address is a register of LPT1, LPT2 or LPT3 that the routes may reach.
bool adresseLegacy(quint16 adresse);

// The answers of every route, one a line, as the refusal's detail.
[[noreturn]] void refuserRoutes(const QStringList& reponses);

// Before: any. After: the first route of the list, in its order, that prepared `adresse` is
// returned. A RefusSansDetour from a route ends the trying at once: the port is there but may
// not be written now, and another route would write under its holder. When no route takes it,
// throws RefusPort whose detail gives each route's answer in the list's order.
template <class Route>
Route& essayerRoutes(std::initializer_list<RouteEssayee<Route>> routes, quint16 adresse) {
    const bool legacy = adresseLegacy(adresse);
    QStringList reponses;
    for (const RouteEssayee<Route>& essayee : routes) {
        if (!legacy && !essayee.horsLegacy.isEmpty()) {
            reponses.append(essayee.horsLegacy);
            continue;
        }
        try {
            essayee.route->preparer(adresse);
            return *essayee.route;
        } catch (const RefusSansDetour&) {
            throw;
        } catch (const Erreur& e) {
            reponses.append(e.detail());
        }
    }
    refuserRoutes(reponses);
}
