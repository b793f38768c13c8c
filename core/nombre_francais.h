// SPDX-License-Identifier: GPL-3.0-or-later
// Whole numbers written as the French messages write them.
#pragma once

#include <QString>

// "268 435 457", whatever the machine's language: a narrow no-break space (U+202F) between the
// groups, as Qt's French does.
QString nombreEnFrancais(qint64 nombre);
