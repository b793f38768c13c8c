// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers in hexadecimal, as the messages write them.
#include "hexadecimal.h"

QString hex(qulonglong valeur, Chiffres chiffres) {
    const QString chiffresHex = QString::number(valeur, 16);
    return QStringLiteral("0x") +
           (chiffres == Chiffres::Majuscules ? chiffresHex.toUpper() : chiffresHex);
}
