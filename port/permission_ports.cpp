// SPDX-License-Identifier: GPL-3.0-or-later
// The process's raw I/O permission (ioperm), address by address.
#include "permission_ports.h"

#include "erreur.h"
#include "hexadecimal.h"
#include "raison_systeme.h"

#include <bitset>
#include <cerrno>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define BRIVAUNE_PORTS_X86 1
#endif

namespace {

// The kernel gives no way to read the permission back, so it is kept here.
std::bitset<0x10000>& permissions() {
    // One bit for each address of the 16-bit I/O space; no bit is cleared once set.
    static std::bitset<0x10000> tenues;
    return tenues;
}

} // namespace

int prendrePermissionPorts(quint16 debut, quint16 nombre) {
#ifdef BRIVAUNE_PORTS_X86
    if (::ioperm(debut, nombre, 1) != 0)
        return errno;
    // The counter is wider than an address on purpose: after 0xFFFF it reaches 0x10000 and the
    // loop ends, where a quint16 would wrap to 0 and go on.
    for (unsigned adresse = debut; adresse < unsigned(debut) + nombre && adresse < 0x10000;
         ++adresse)
        permissions().set(adresse);
    return 0;
#else
    Q_UNUSED(debut);
    Q_UNUSED(nombre);
    // The same answer as a kernel built without ioperm, so detailRefusPermission() picks the text
    // for that case.
    return ENOSYS;
#endif
}

bool permissionTenue(quint16 adresse) {
    return permissions().test(adresse);
}

QString detailRefusPermission(quint16 adresse, int erreur, const QString& refus,
                              const QString& sansAccesDirect) {
    return (erreur == ENOSYS ? sansAccesDirect : refus)
        .arg(hex(adresse), raisonSysteme(erreur, Debut::Minuscule));
}

void exigerPermission(quint16 adresse, const QString& refus, const QString& sansAccesDirect) {
    if (permissionTenue(adresse))
        return;
    // A refusal is not remembered: the next call asks the system again.
    const int erreur = prendrePermissionPorts(adresse, 1);
    if (erreur == 0)
        return;
    throw RefusPort(detailRefusPermission(adresse, erreur, refus, sansAccesDirect));
}
