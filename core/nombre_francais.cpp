// SPDX-License-Identifier: GPL-3.0-or-later
#include "nombre_francais.h"

#include <QLocale>

// Naming the locale here leaves the program's default locale unchanged.
QString nombreEnFrancais(qint64 nombre) {
    return QLocale(QLocale::French, QLocale::France).toString(nombre);
}
