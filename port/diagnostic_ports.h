// SPDX-License-Identifier: GPL-3.0-or-later
// Why a parallel port does not work, read from the kernel's files.
#pragma once

#include <QList>
#include <QString>

#include <sys/types.h>

// What stands between the user and a working parallel port, found by reading the kernel's files
// under a root folder ("/" on the machine): /sys, /proc, /lib/modules or /usr/lib/modules, /dev.
// Nothing is opened for writing, claimed or run.
struct ConstatPort {
    enum class Sorte {
        Modules,      // parport_pc or ppdev not loaded
        Carte,        // a PCI or PCIe card's parallel function with no kernel port
        CableUsb,     // a USB printer interface, which is no port
        Groupe,       // a device of a group this user is not in
        Verrouillage, // the kernel's lockdown, which refuses raw port access to everyone
        Occupant,     // a kernel port that another device holds
    };
    Sorte sorte;
    // The finding and its remedy, one line in each language.
    QString francais;
    QString anglais;
    // The commands that the remedy names, in its order, each as it is to be typed.
    QStringList commandes = {};
};

// The user whose rights the diagnosis weighs.
struct IdentiteUtilisateur {
    uid_t uid = 0;
    QList<gid_t> groupes;
    QString nom;

    // This process: its effective user and groups, its user's name.
    static IdentiteUtilisateur duProcessus();
};

QList<ConstatPort>
diagnostiquerPorts(const QString& racine,
                   const IdentiteUtilisateur& identite = IdentiteUtilisateur::duProcessus());

// The findings in French, each followed by its English line when `anglais`; one a line.
QString texteConstats(const QList<ConstatPort>& constats, bool anglais);

// What explains a refusal to reach the port at `base`, for the refusal's details:
// - empty when the kernel has a port at that base (its writer's own answer says more), or when
//   nothing explains it;
// - else the findings on the modules, the cards without a port, the USB printer cables and the
//   lockdown, each in French, then in English for English messages, then the commands of its
//   remedy, one a line.
QString explicationDuRefus(const QString& racine, quint16 base);
