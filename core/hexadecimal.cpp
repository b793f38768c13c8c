// SPDX-License-Identifier: GPL-3.0-or-later
#include "hexadecimal.h"

QString hex(qulonglong valeur, Chiffres chiffres) {
    const QString chiffresHex = QString::number(valeur, 16);
    return QStringLiteral("0x") +
           (chiffres == Chiffres::Majuscules ? chiffresHex.toUpper() : chiffresHex);
}
