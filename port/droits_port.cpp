// SPDX-License-Identifier: GPL-3.0-or-later
// At start-up: the raw I/O right taken for the legacy ports, then every capability dropped.
#include "droits_port.h"

#include "ecrivain_brut.h"
#include "raison_systeme.h"
#include "registres.h"

#include <cap-ng.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// libcap-ng's summaries look at the effective set alone, or the permitted set alone; a file
// capability "+p" or an inherited set must count too.
bool aucuneCapacite() {
    if (capng_have_capabilities(CAPNG_SELECT_CAPS) != CAPNG_NONE ||
        capng_have_permitted_capabilities() != CAPNG_NONE)
        return false;
    for (unsigned capacite = 0; capacite <= CAP_LAST_CAP; ++capacite)
        if (capng_have_capability(CAPNG_INHERITABLE, capacite))
            return false;
    return true;
}

} // namespace

void preparerDroitsPort() {
    if (::getuid() == 0 || ::geteuid() == 0)
        return;
    if (capng_get_caps_process() != 0)
        return;
    if (aucuneCapacite())
        return;

    if (capng_have_capability(CAPNG_PERMITTED, CAP_SYS_RAWIO)) {
        // A refusal (lockdown, a kernel without ioperm) leaves the raw route refused later,
        // with the system's answer in the error's detail.
        if (capng_update(CAPNG_ADD, CAPNG_EFFECTIVE, CAP_SYS_RAWIO) == 0 &&
            capng_apply(CAPNG_SELECT_CAPS) == 0)
            for (quint16 base : registres::BasesLegacy)
                prendrePermissionPorts(base, registres::NombreRegistres);
    }

    capng_clear(CAPNG_SELECT_CAPS);
    if (capng_apply(CAPNG_SELECT_CAPS) != 0) {
        const int erreur = errno;
        std::fprintf(stderr, "Brivaune : abandon des capacités impossible : %s\n",
                     raisonSysteme(erreur, Debut::Minuscule).toLocal8Bit().constData());
        std::abort();
    }
}
