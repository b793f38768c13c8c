// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A whole number as the program's French messages write it, whatever the machine's language:
// "268 435 457", with a narrow no-break space (U+202F) between the groups, as Qt's French does.
QString nombreEnFrancais(qint64 nombre);
