// SPDX-License-Identifier: GPL-3.0-or-later
#include "ecrivain_brut.h"

#include "erreur.h"
#include "hexadecimal.h"
#include "raison_systeme.h"

#include <QString>

#include <bitset>
#include <cerrno>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define BRIVAUNE_PORTS_X86 1
#endif

namespace {

// The kernel gives no way to read the permission back, so it is kept here.
std::bitset<0x10000>& permissions() {
    static std::bitset<0x10000> tenues;
    return tenues;
}

} // namespace

int prendrePermissionPorts(quint16 debut, quint16 nombre) {
#ifdef BRIVAUNE_PORTS_X86
    if (::ioperm(debut, nombre, 1) != 0)
        return errno;
    for (unsigned adresse = debut; adresse < unsigned(debut) + nombre && adresse < 0x10000;
         ++adresse)
        permissions().set(adresse);
    return 0;
#else
    Q_UNUSED(debut);
    Q_UNUSED(nombre);
    return ENOSYS;
#endif
}

bool permissionTenue(quint16 adresse) {
    return permissions().test(adresse);
}

void EcrivainBrut::preparer(quint16 adresse) {
    if (permissionTenue(adresse))
        return;
    const int erreur = prendrePermissionPorts(adresse, 1);
    if (erreur == 0)
        return;
    throw Erreur(
        QStringLiteral("Instruction privilégiée"),
        QStringLiteral("Accès direct au port %1 (ioperm) : %2. Cet accès demande les droits de "
                       "root ou la capacité CAP_SYS_RAWIO (sudo setcap cap_sys_rawio+ep sur le "
                       "programme) ; un noyau verrouillé (lockdown, Secure Boot) le refuse à tous.")
            .arg(hex(adresse), raisonSysteme(erreur, Debut::Minuscule)));
}

void EcrivainBrut::ecrire(quint16 adresse, quint8 octet) {
    preparer(adresse);
#ifdef BRIVAUNE_PORTS_X86
    ::outb(octet, adresse);
#else
    Q_UNUSED(octet);
#endif
}
