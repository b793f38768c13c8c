// SPDX-License-Identifier: GPL-3.0-or-later
#include "langue_messages.h"

#include <QByteArray>

bool messagesEnAnglais() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray valeur = qgetenv(variable);
        if (!valeur.isEmpty())
            return valeur.startsWith("en");
    }
    return false;
}
