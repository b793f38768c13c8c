// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the messages said outside the window get an English line.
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
