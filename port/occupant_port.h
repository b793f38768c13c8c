// SPDX-License-Identifier: GPL-3.0-or-later
// Who holds a kernel port that the program could not claim, for the refusal's detail.
#pragma once

#include <QString>

// Who holds a kernel port that this program could not claim, as sentences for the refusal's
// detail: the device that the kernel names as the port's active one (`dossierPort` is the port's
// directory, parportN), and the processes of this user, other than this one, that hold
// `peripherique` open. What cannot be learnt is left out; the text is empty when nothing can.
QString occupantPort(const QString& dossierPort, const QString& peripherique);
