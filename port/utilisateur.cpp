// SPDX-License-Identifier: GPL-3.0-or-later
// The name of the user the program runs for, as the remedies name it.
#include "utilisateur.h"

#include <pwd.h>
#include <unistd.h>

QString nomUtilisateur() {
    const passwd* compte = ::getpwuid(::getuid());
    return compte ? QString::fromLocal8Bit(compte->pw_name) : QStringLiteral("$USER");
}
