// SPDX-License-Identifier: GPL-3.0-or-later
// The process's raw I/O permission (ioperm), address by address.
#pragma once

#include <QString>

// For the raw routes that write and read the port.

// Takes the I/O permission for `nombre` addresses from `debut` and remembers it: once the
// capabilities are dropped, ioperm() can no longer be asked again, yet the permission stays.
// Returns 0, or the errno of the refusal.
int prendrePermissionPorts(quint16 debut, quint16 nombre);

// Whether this process took the permission for the address through prendrePermissionPorts().
bool permissionTenue(quint16 adresse);

// - Before: any.
// - After: the process holds the permission for `adresse`; or this threw RefusPort, its detail
//   as detailRefusPermission() words it.
void exigerPermission(quint16 adresse, const QString& refus, const QString& sansAccesDirect);

// The detail of a refusal of `erreur` (an errno) for `adresse`: `refus`, or `sansAccesDirect` for
// ENOSYS (the kernel has no ioperm at all: neither root nor a capability would help), with %1 the
// address and %2 the system's answer.
QString detailRefusPermission(quint16 adresse, int erreur, const QString& refus,
                              const QString& sansAccesDirect);
