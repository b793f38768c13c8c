// SPDX-License-Identifier: GPL-3.0-or-later
// The kernel's parallel ports and their base addresses.
#include "ports_noyau.h"

#include "fichier_noyau.h"
#include "registres.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

QList<PortNoyau> lirePortsNoyau(const QString& racine) {
    // Each port's base-addr reads "base<TAB>base_hi" in decimal.
    static const QRegularExpression nomPort(QStringLiteral("^parport(\\d+)$"));
    const QDir dossier(racine);
    QList<PortNoyau> ports;
    for (const QString& nom : dossier.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch trouve = nomPort.match(nom);
        if (!trouve.hasMatch())
            continue;
        const QList<QByteArray> champs =
            lireFichierNoyau(dossier.filePath(nom + QStringLiteral("/base-addr")), 64)
                .simplified()
                .split(' ');
        bool baseLue = false;
        const qulonglong base = champs.value(0).toULongLong(&baseLue, 10);
        bool numeroLu = false;
        const int numero = trouve.captured(1).toInt(&numeroLu);
        // The control register lies inside the 16-bit I/O space.
        if (baseLue && numeroLu && base > 0 && base <= 0xFFFFu - registres::DecalageControle)
            ports.append({numero, quint16(base)});
    }
    // The directory's order is the names' (parport10 before parport2), not the numbers'.
    std::sort(ports.begin(), ports.end(), [](const PortNoyau& a, const PortNoyau& b) {
        return a.numero != b.numero ? a.numero < b.numero : a.base < b.base;
    });
    return ports;
}
