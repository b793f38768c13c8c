// SPDX-License-Identifier: GPL-3.0-or-later
#include "droits_port.h"

#include "ecrivain_brut.h"
#include "ecrivain_ppdev.h"

#include <cstdio>
#include <cstdlib>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using Capacites = __user_cap_data_struct[_LINUX_CAPABILITY_U32S_3];

bool lireCapacites(Capacites& capacites) {
    __user_cap_header_struct entete{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &entete, &capacites[0]) == 0;
}

bool ecrireCapacites(Capacites& capacites) {
    __user_cap_header_struct entete{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &entete, &capacites[0]) == 0;
}

constexpr unsigned MotRawio = CAP_SYS_RAWIO / 32;
constexpr __u32 BitRawio = 1u << (CAP_SYS_RAWIO % 32);

} // namespace

void preparerDroitsPort() {
    if (::getuid() == 0 || ::geteuid() == 0)
        return;
    Capacites capacites{};
    if (!lireCapacites(capacites))
        return;
    bool aucune = true;
    for (const auto& mot : capacites)
        aucune = aucune && mot.effective == 0 && mot.permitted == 0 && mot.inheritable == 0;
    if (aucune)
        return;

    if (capacites[MotRawio].permitted & BitRawio) {
        capacites[MotRawio].effective |= BitRawio;
        // A refusal (lockdown, a kernel without ioperm) leaves the raw route refused later,
        // with the system's answer in the error's detail.
        if (ecrireCapacites(capacites))
            for (quint16 base : EcrivainPpdev::BasesLegacy)
                prendrePermissionPorts(base, 3);
    }

    Capacites aucuneCapacite{};
    if (!ecrireCapacites(aucuneCapacite)) {
        std::perror("Brivaune : abandon des capacités impossible");
        std::abort();
    }
}
