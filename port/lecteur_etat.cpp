// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a port's five status inputs, raw first, then through the kernel's device.
#include "lecteur_etat.h"

#include "ecrivain_ppdev.h"
#include "essai_routes.h"
#include "permission_ports.h"
#include "registres.h"

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define BRIVAUNE_PORTS_X86 1
#endif

namespace {

const QString Refus = QStringLiteral(
    "Lecture directe du port %1 (ioperm) : %2. Cet accès demande les droits de root ou la "
    "capacité CAP_SYS_RAWIO ; un noyau verrouillé (lockdown, Secure Boot) le refuse à tous.");
// A kernel built without ioperm (ENOSYS): no right opens this route.
const QString SansAccesDirect = QStringLiteral(
    "Lecture directe du port %1 (ioperm) : %2. Ce noyau n'offre aucun accès direct aux ports, "
    "même à root : le port se lit par ppdev (/dev/parportN, modules parport_pc et ppdev, "
    "groupe lp).");

} // namespace

QString LecteurBrut::detailRefus(quint16 adresse, int erreur) {
    return detailRefusPermission(adresse, erreur, Refus, SansAccesDirect);
}

void LecteurBrut::preparer(quint16 base) {
    // The permission is asked for the status register alone: for base 0x378, that is 0x379.
    exigerPermission(base + registres::DecalageEtat, Refus, SansAccesDirect);
}

quint8 LecteurBrut::lire(quint16 base) {
    // Must come before inb: without the permission the processor faults and the process gets
    // SIGSEGV. Once it is held, this costs one bit test.
    preparer(base);
#ifdef BRIVAUNE_PORTS_X86
    return ::inb(quint16(base + registres::DecalageEtat));
#else
    // Never reached: without ioperm the permission is refused with ENOSYS, and preparer() throws
    // above.
    return 0;
#endif
}

LecteurPpdev::LecteurPpdev(std::unique_ptr<EcrivainPpdev> ppdev)
    : ppdev_(std::move(ppdev)) {}

// Defined here, where EcrivainPpdev is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
LecteurPpdev::~LecteurPpdev() = default;

void LecteurPpdev::preparer(quint16 base) {
    ppdev_->preparer(base);
}

quint8 LecteurPpdev::lire(quint16 base) {
    return ppdev_->lireEtat(base);
}

LecteurEtatLinux::LecteurEtatLinux()
    : LecteurEtatLinux(std::make_unique<LecteurBrut>(),
                       std::make_unique<LecteurPpdev>(std::make_unique<EcrivainPpdev>())) {}

LecteurEtatLinux::LecteurEtatLinux(std::unique_ptr<LecteurEtat> brut,
                                   std::unique_ptr<LecteurEtat> ppdev)
    : brut_(std::move(brut))
    , ppdev_(std::move(ppdev)) {}

void LecteurEtatLinux::preparer(quint16 base) {
    if (route_ && base_ == base)
        return;
    // essayerRoutes() may throw. The old route is dropped first, so after a refusal the next call
    // tries the routes afresh, even for the former base.
    route_ = nullptr;
    // Raw input first: it claims nothing, so the control lines stay as they are.
    route_ = &essayerRoutes<LecteurEtat>(
        {{brut_.get(), QStringLiteral("Lecture directe (ioperm) : jamais employée hors des "
                                      "adresses de LPT1, LPT2 et LPT3.")},
         {ppdev_.get()}},
        base);
    base_ = base;
}

quint8 LecteurEtatLinux::lire(quint16 base) {
    // Returns at once while the base stays the same, and throws when no route takes the port, so
    // route_ is never null below.
    preparer(base);
    return route_->lire(base);
}
