// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers in hexadecimal, as the messages write them.
#pragma once

#include <QString>

enum class Chiffres {
    Majuscules, // an address of the program's own: 0x378
    Minuscules, // a value as the kernel writes it in sysfs: 0xe000
};

// "0x", then the value's hexadecimal digits, without leading zeros.
QString hex(qulonglong valeur, Chiffres chiffres = Chiffres::Majuscules);
