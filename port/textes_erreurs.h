// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program's own French wording of a system error that the port writers can meet, followed
// by the errno's name for a search, as in "accès refusé (EACCES)". The system's own texts are
// English on most machines, whatever the user's language.
QString texteErreurSysteme(int erreur);
