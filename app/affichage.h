// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Whether the window can be shown: a platform was chosen (with -platform, or QT_QPA_PLATFORM),
// which Qt then answers for, or DISPLAY or WAYLAND_DISPLAY leads to a server that takes the
// connection. Without one, Qt would end the program with an abort.
bool affichageJoignable(bool plateformeChoisie);

// What the program says on standard error when no display is reachable: French, followed by an
// English line when the language of messages (LC_ALL, LC_MESSAGES or LANG, the first one set) is
// English.
QString messageSansAffichage();
