// SPDX-License-Identifier: GPL-3.0-or-later
#include "sortie.h"

#include "ligne_etape.h"

#include <QStringList>

#include <array>

QString NomSortie(unsigned numero) {
    static const std::array<const char*, 12> noms = {
        "D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "Strobe", "A.Feed", "Init", "Select"};
    Q_ASSERT(numero >= 1 && numero <= noms.size());
    return QString::fromLatin1(noms[numero - 1]);
}

QString SortiesAUn(QByteArrayView motif) {
    QStringList aUn;
    for (int k = 1; k <= ligne::LongueurMotif; ++k)
        if (ligne::estActive(motif, k))
            aUn << NomSortie(unsigned(k));
    if (aUn.isEmpty())
        return QStringLiteral("Aucune sortie à 1");
    return QStringLiteral("Sorties à 1 : ") + aUn.join(QStringLiteral(", "));
}
