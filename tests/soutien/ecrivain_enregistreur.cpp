// SPDX-License-Identifier: GPL-3.0-or-later
// The recording port writer.
#include "ecrivain_enregistreur.h"

#include "erreur.h"

void EcrivainEnregistreur::preparer(quint16 adresse) {
    // The message gives the address in unpadded lower-case hexadecimal: 0x37A reads "0x37a".
    if (refuser)
        throw RefusPort(
            QStringLiteral("Écriture refusée à l'adresse 0x%1 (essai).").arg(adresse, 0, 16));
}

void EcrivainEnregistreur::ecrire(quint16 adresse, quint8 octet) {
    // A refusal throws here, before the append, so a refused write is not recorded.
    preparer(adresse);
    ecritures.append({adresse, octet});
}
