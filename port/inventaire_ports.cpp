// SPDX-License-Identifier: GPL-3.0-or-later
// The ports that the program can drive, and whether this user may.
#include "inventaire_ports.h"

#include "ecrivain_brut.h"
#include "ecrivain_ppdev.h"
#include "ports_noyau.h"
#include "raison_systeme.h"
#include "registres.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Why this user cannot open the device, or an empty text.
QString refusPeripherique(const QString& peripherique) {
    const int fd = ::open(QFile::encodeName(peripherique).constData(),
                          O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    // errno is copied before any other call, since building the text below could change it.
    const int erreur = errno;
    return raisonSysteme(erreur) + QLatin1Char('.') + remedeOuverturePpdev(erreur);
}

// Only a legacy base gets here: a port at another base comes from the kernel's own list, so its
// device path is never empty. The cheapest answer comes first: a permission already taken, then
// the user's identity, then ioperm itself.
QString refusSansPeripherique(quint16 base) {
    const QString sansNoyau = QStringLiteral("Aucun port du noyau à cette adresse");
    // A program given CAP_SYS_RAWIO took the permission at its start; root takes it now, which
    // writes nothing.
    const registres::AdressesPort adresses = registres::adressesDeBase(base);
    // Writing needs the data and control registers; the status register is not asked about.
    if (permissionTenue(adresses.donnees) && permissionTenue(adresses.controle))
        return {};
    if (::geteuid() != 0)
        return sansNoyau + QStringLiteral(". Les modules parport_pc et ppdev sont-ils chargés "
                                          "(sudo modprobe parport_pc ppdev) ?");
    // A success is remembered by prendrePermissionPorts(), so the next inventory stops at the
    // permissionTenue() test above.
    const int erreur = prendrePermissionPorts(base, registres::NombreRegistres);
    if (erreur == 0)
        return {};
    return sansNoyau + QStringLiteral(", et l'accès direct (ioperm) est refusé : %1.")
                           .arg(raisonSysteme(erreur, Debut::Minuscule));
}

} // namespace

QList<PortPilotable> inventairePorts(const QString& racineParports, const QString& racineDev) {
    const QList<PortNoyau> noyau = lirePortsNoyau(racineParports);
    const auto peripheriqueDe = [&](quint16 base) {
        // The list is sorted by number, so if two ports reported the same base, the lower number
        // would win.
        for (const PortNoyau& port : noyau)
            if (port.base == base)
                return QDir(racineDev).filePath(port.nom());
        return QString();
    };
    QList<PortPilotable> ports;
    int numero = 1;
    for (const quint16 base : registres::BasesLegacy)
        ports.append({QStringLiteral("LPT%1").arg(numero++), base, peripheriqueDe(base), {}});
    // A kernel port at a legacy base already has its LPT entry above, with its device; listing it
    // here would show it twice.
    for (const PortNoyau& port : noyau)
        if (!registres::estBaseLegacy(port.base))
            ports.append({port.nom(), port.base, QDir(racineDev).filePath(port.nom()), {}});
    // The device decides which check is made: where there is one, a refusal to open it is the
    // answer, and ioperm is not tried.
    for (PortPilotable& port : ports)
        port.refus = port.peripherique.isEmpty() ? refusSansPeripherique(port.base)
                                                 : refusPeripherique(port.peripherique);
    return ports;
}
