// SPDX-License-Identifier: GPL-3.0-or-later
// Raw port output (ioperm + outb), for the three legacy ports.
#include "ecrivain_brut.h"

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define BRIVAUNE_PORTS_X86 1
#endif

namespace {

const QString Refus = QStringLiteral(
    "Accès direct au port %1 (ioperm) : %2. Cet accès demande les droits de root ou la capacité "
    "CAP_SYS_RAWIO (sudo setcap cap_sys_rawio+ep sur le programme) ; un noyau verrouillé "
    "(lockdown, Secure Boot) le refuse à tous.");
// A kernel built without ioperm (ENOSYS): no right opens this route.
const QString SansAccesDirect = QStringLiteral(
    "Accès direct au port %1 (ioperm) : %2. Ce noyau n'offre aucun accès direct aux ports, même "
    "à root : le port se commande par ppdev (/dev/parportN, modules parport_pc et ppdev, "
    "groupe lp).");

} // namespace

QString EcrivainBrut::detailRefus(quint16 adresse, int erreur) {
    return detailRefusPermission(adresse, erreur, Refus, SansAccesDirect);
}

void EcrivainBrut::preparer(quint16 adresse) {
    exigerPermission(adresse, Refus, SansAccesDirect);
}

void EcrivainBrut::ecrire(quint16 adresse, quint8 octet) {
    // An outb without the permission raises a fault that kills the process; here a refusal leaves
    // as an exception before the instruction is reached.
    preparer(adresse);
#ifdef BRIVAUNE_PORTS_X86
    ::outb(octet, adresse);
#else
    Q_UNUSED(octet);
#endif
}
